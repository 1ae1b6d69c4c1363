// CSV and TSV files (RFC 4180) read into a sheet and written from one.
//
// Reading: a UTF-8 byte-order mark is dropped; text that is not valid UTF-8 is taken as Latin-1, a UTF-16
// byte-order mark selects UTF-16. Fields may be quoted ("a ""b"" c"), and quoted fields may hold separators
// and line breaks; lines end in CR LF, LF or CR. The separator (comma, semicolon or tab) is detected from
// the first lines unless named. Values are typed the way a spreadsheet types them: integers, decimals
// (point as the decimal separator, exponents allowed), ISO dates and times ("2024-03-15", "18:30",
// "2024-03-15 18:30:05", "2024-03-15T18:30"), TRUE and FALSE in any letter case; everything else, and
// every field when typing is off, is a string cell. An empty field makes no cell.
//
// Writing: the content of the sheet from its first line to the last one holding a cell, every cell as it is
// shown (its display text) or, by option, as its raw value in the forms the reader types back. Title lines
// are written first when they hold a cell, or always or never by option.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "interchange/NvReport.h"

namespace nv {

class TNvSheet;

struct TNvCsvReadOptions {
  char Separator = 0;        // 0: detect comma, semicolon or tab
  bool TypeValues = true;    // false: every field is a string cell
  bool QuotedAsText = false; // a quoted field is a string cell even when it looks like a number or date
  // The first TitleRows lines go into the title rows, the first TitleCols fields of each line into the title
  // columns; the sheet gets exactly these title counts (at most the 1,024 title lines a sheet has).
  int32_t TitleRows = 0;
  int32_t TitleCols = 0;
};

enum TNvCsvTitles { ctWhenFilled, ctAlways, ctNever };

struct TNvCsvWriteOptions {
  char Separator = ',';
  bool RawValues = false;       // false: the shown text; true: the value in the forms the reader types back
  bool ByteOrderMark = false;   // a UTF-8 byte-order mark first
  bool CrLf = true;             // CR LF line ends (RFC 4180); false: LF
  // Raw values only: string cells that the reader would type as something else are quoted, which a reader
  // with QuotedAsText reads back as strings.
  TNvCsvTitles Titles = ctWhenFilled;
};

// The separator the reader would choose for Text (after decoding): tab, semicolon or comma.
char NvDetectCsvSeparator(std::string_view Text);
// Decodes the bytes of a CSV file into UTF-8 (byte-order marks, UTF-16, Latin-1 fallback).
std::string NvDecodeCsvText(std::string_view Bytes);

// Replaces the sheet's content (cells, merged areas, colors, borders, hints, sizes stay at their defaults)
// with the fields of Bytes. The line counts become the extent of the data (at least one line each). Lines
// beyond the workbook limit of 1,048,576 rows and fields beyond 16,384 columns are skipped and counted.
TNvInterchangeReport NvImportCsv(TNvSheet& Sheet, std::string_view Bytes, const TNvCsvReadOptions& Options = {});
// The file is read whole; EFOpenError when it cannot be opened.
TNvInterchangeReport NvImportCsvFile(TNvSheet& Sheet, const std::string& FileName,
                                     const TNvCsvReadOptions& Options = {});

std::string NvExportCsv(TNvSheet& Sheet, const TNvCsvWriteOptions& Options = {});
// Written to a temporary file in the target's folder and renamed over the target, so that a failure leaves
// an existing file as it was. EFCreateError or EWriteError on failure.
void NvExportCsvFile(TNvSheet& Sheet, const std::string& FileName, const TNvCsvWriteOptions& Options = {});

}  // namespace nv
