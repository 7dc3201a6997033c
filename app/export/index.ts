// The shared workbook and CSV export. A screen describes its list as sheets of typed columns and
// hands them to <ExportButton> (app/components/ExportButton.tsx), either as they are or as a
// function that gathers them, which then runs under the "Gathering data…" notice:
//
//   <ExportButton disabled={rows.length === 0} source={() => branchesWorkbook(rows, t)} />
//
//   <ExportButton csv source={async () => ({
//     filename: 'Tavro-Waste',
//     sheets: [{ name: 'Waste log', title, columns, rows: await fetchAllForExport(({ offset, limit, headers, signal }) =>
//       getWaste(branch, { offset, limit }, { headers, signal }).then((r) => ({ rows: r.data, total: r.total }))) }],
//   })} />
//
// Money columns take piastres; date columns take instants and are written on the business's wall clock.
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
  type NoticeDetails,
  type SavedDownload,
  type Translate,
} from './run'
