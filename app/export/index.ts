export * from './types'
export { cellValue, dateSerial, MONEY_FORMAT, NUMBER_FORMATS } from './cells'
export { cleanTabName, exportFileName } from './names'
export { sheetLayout, columnLetter, ROW } from './layout'
export { sheetToCsv, neutralise, quoteField } from './csv'
export {
  fetchAllForExport,
  ExportTooLargeError,
  type ExportPage,
  type ExportPageFn,
  type ExportPageRequest,
} from './fetch-all'
export { fitLogo, svgRasterScale, loadLogo, DEFAULT_LOGO_URL, type LogoImage } from './logo'
export { buildWorkbook, XLSX_TYPE } from './workbook'
export {
  exportWorkbook,
  exportCsv,
  exportErrorMessage,
  loadExcelJs,
  type ExportEnv,
  type ExportSource,
  type Notifier,
  type Translate,
} from './run'
