export { DataTable, type DataTableProps } from './DataTable'
export { type Column, type ColumnMeta, parseSort, formatSort, nextSort, clampPage } from './table-state'
export { useDebouncedValue } from './use-debounced-value'
export { tableBinding, type FilterHandle, type BindingNames } from './table-binding'
