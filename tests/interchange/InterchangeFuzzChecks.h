// What the interchange fuzz targets check for one input, shared with the suite, which reads the inputs
// that once failed (tests/data/fuzz/csv-*.bin, xlsx-*.bin). Each returns the broken expectation, empty
// when the input was handled soundly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "interchange/NvCsv.h"
#include "interchange/NvXlsx.h"
#include "model/NvSheet.h"
#include "platform/Exceptions.h"

namespace nv::fuzzcheck {

inline std::string Consistent(TNvSheet& Sheet) {
  try {
    for (int S = sCols; S <= sClient; ++S) Sheet.GetSection(static_cast<TNvSector>(S))->CheckConsistency();
  } catch (const std::exception& E) {
    return E.what();
  }
  if (Sheet.GetUpdateCount() != 0) return "the update lock is still held";
  return "";
}

// The first byte picks the options (separator named or detected, typing, title lines), the rest is the
// file. Reading text never fails; the sheet then writes in both modes, and its raw values read back (strings
// quoted, quoted fields as text) give cells of the same classes and texts.
inline std::string CheckCsv(std::string_view Input) {
  if (Input.empty()) return "";
  auto Mode = static_cast<uint8_t>(Input[0]);
  std::string_view Bytes = Input.substr(1);
  TNvCsvReadOptions Options;
  const char Seps[4] = {0, ',', ';', '\t'};
  Options.Separator = Seps[Mode & 3];
  Options.TypeValues = (Mode & 4) == 0;
  Options.TitleRows = (Mode >> 3) & 1;
  Options.TitleCols = (Mode >> 4) & 1;
  TNvSheet Sheet;
  NvImportCsv(Sheet, Bytes, Options);
  if (std::string E = Consistent(Sheet); !E.empty()) return E;
  NvExportCsv(Sheet);
  TNvCsvWriteOptions Raw;
  Raw.RawValues = true;
  Raw.Titles = ctAlways;
  TNvSheet Again;
  TNvCsvReadOptions Back;
  Back.Separator = ',';
  Back.QuotedAsText = true;
  Back.TypeValues = Options.TypeValues;
  Back.TitleRows = Sheet.GetTitleRows();
  Back.TitleCols = Sheet.GetTitleCols();
  NvImportCsv(Again, NvExportCsv(Sheet, Raw), Back);
  for (int32_t Row = -Sheet.GetTitleRows(); Row < Sheet.GetRowCount(); ++Row)
    for (int32_t Col = -Sheet.GetTitleCols(); Col < Sheet.GetColCount(); ++Col) {
      TNvCell* A = Sheet.GetPeekCell(Col, Row);
      TNvCell* B = Again.GetPeekCell(Col, Row);
      if (!A || A->GetString().empty()) continue;  // empty strings write as empty fields, which make no cell
      std::string Where = " at " + std::to_string(Col) + ", " + std::to_string(Row);
      if (!B) return "no cell read back" + Where;
      if (A->ClassName() != B->ClassName()) return A->ClassName() + " read back as " + B->ClassName() + Where;
      if (A->GetString() != B->GetString()) return "\"" + A->GetString() + "\" read back as \"" + B->GetString() + "\"" + Where;
    }
  return "";
}

// A read either succeeds or raises EReadError (no other exception); either way the sections stay
// consistent and the update lock is released, and a failed read leaves the sheet as it was.
inline std::string CheckXlsx(std::string_view Input) {
  TNvSheet Sheet;
  Sheet.SetString(0, 0, "before");
  try {
    NvImportXlsx(Sheet, Input);
  } catch (const EReadError&) {
    if (Sheet.GetString(0, 0) != "before" || Sheet.GetColCount() != 5) return "a failed read changed the sheet";
  }
  return Consistent(Sheet);
}

}  // namespace nv::fuzzcheck
