// XLSX workbooks written from a sheet and read into one.
//
// The sheet's grid maps onto the worksheet with its title lines first: title rows are the first rows, title
// columns the first columns, and both are written as frozen panes and as the rows and columns repeated on
// every printed page. Exported: values with their cell types (integers, reals, currency as numbers, dates
// as date serials, Booleans, strings), number and date formats translated where the two languages agree
// (other values as their shown text), fonts, fill colors, horizontal and vertical alignment, indents, word
// wrapping, borders (single, medium, double, with their colors, diagonals included), merged areas, column
// widths and row heights (pixels at 96 dpi), hidden and protected cells (with the sheet protected when any
// cell is), hints as comments, page margins and the sheet title as the workbook title.
//
// Imported from the first worksheet: shared and inline strings, numbers, Booleans, dates by their number
// format, error values as text, formulas' cached values, fonts, solid fills, borders, alignment, wrapping,
// protection, merged cells, column widths and row heights (hidden lines as size 0), default sizes, frozen
// panes as title lines where they fit, comments as hints, page margins. What is not understood is skipped
// and counted in the report. A damaged or hostile file fails with EReadError or imports what is sound; what
// is unpacked is capped against the file's size and a fixed limit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "interchange/NvReport.h"

namespace nv {

class TNvSheet;

struct TNvXlsxWriteOptions {
  std::string SheetName;  // empty: the sheet's name, else "Sheet1"
};

// Writes to a temporary file in the target's folder and renames it over the target: a failure leaves an
// existing file as it was. EWriteError or EFCreateError on failure. The report counts what was not written
// (pictures, wrap modes a workbook lacks, cells beyond the workbook's limits).
TNvInterchangeReport NvExportXlsx(TNvSheet& Sheet, const std::string& FileName, const TNvXlsxWriteOptions& Options = {});

struct TNvXlsxReadOptions {
  int32_t MaxTitleLines = 16;   // frozen rows or columns beyond this count stay sheet lines
};

// The most a workbook may unpack: a fixed limit, and at most this many times the file's size plus a
// small allowance (XML compresses well, but not a thousandfold).
constexpr int64_t NvXlsxUnpackLimit = int64_t{1} << 30;
constexpr int64_t NvXlsxUnpackRatio = 200;
constexpr int64_t NvXlsxUnpackAllowance = int64_t{32} << 20;
// Merged areas a workbook may bring, and the cells they may cover together.
constexpr int32_t NvXlsxMaxMerges = 10000;
constexpr int64_t NvXlsxMaxMergedCells = int64_t{4} << 20;

// Replaces the sheet's content with the first worksheet of the workbook in Bytes. Nothing of the sheet
// changes when the workbook cannot be read (EReadError).
TNvInterchangeReport NvImportXlsx(TNvSheet& Sheet, std::string_view Bytes, const TNvXlsxReadOptions& Options = {});
TNvInterchangeReport NvImportXlsxFile(TNvSheet& Sheet, const std::string& FileName,
                                      const TNvXlsxReadOptions& Options = {});

}  // namespace nv
