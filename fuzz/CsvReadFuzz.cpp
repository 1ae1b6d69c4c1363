// Reads arbitrary bytes as a CSV file. The first byte picks the options (separator named or detected,
// typing on or off, title lines), the rest is the file. Reading never fails for text: afterwards the
// sections are consistent, the update lock is released, and writing the sheet in both modes works; the raw
// values read back (strings quoted, quoted fields as text) give the same cell texts.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cells/NvCellRegistry.h"
#include "interchange/NvCsv.h"
#include "model/NvSheet.h"

using namespace nv;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  NvCellsInitialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  uint8_t Mode = Data[0];
  std::string_view Bytes(reinterpret_cast<const char*>(Data + 1), Size - 1);
  TNvCsvReadOptions Options;
  const char Seps[4] = {0, ',', ';', '\t'};
  Options.Separator = Seps[Mode & 3];
  Options.TypeValues = (Mode & 4) == 0;
  Options.TitleRows = (Mode >> 3) & 1;
  Options.TitleCols = (Mode >> 4) & 1;
  TNvSheet Sheet;
  NvImportCsv(Sheet, Bytes, Options);
  for (int S = sCols; S <= sClient; ++S) Sheet.GetSection(static_cast<TNvSector>(S))->CheckConsistency();
  if (Sheet.GetUpdateCount() != 0) std::abort();
  NvExportCsv(Sheet);
  TNvCsvWriteOptions Raw;
  Raw.RawValues = true;
  Raw.Titles = ctAlways;
  Raw.Separator = ',';
  std::string Text = NvExportCsv(Sheet, Raw);
  TNvSheet Again;
  TNvCsvReadOptions Back;
  Back.Separator = ',';
  Back.QuotedAsText = true;
  Back.TypeValues = Options.TypeValues;
  Back.TitleRows = Sheet.GetTitleRows();
  Back.TitleCols = Sheet.GetTitleCols();
  NvImportCsv(Again, Text, Back);
  for (int32_t Row = -Sheet.GetTitleRows(); Row < Sheet.GetRowCount(); ++Row)
    for (int32_t Col = -Sheet.GetTitleCols(); Col < Sheet.GetColCount(); ++Col) {
      TNvCell* A = Sheet.GetPeekCell(Col, Row);
      TNvCell* B = Again.GetPeekCell(Col, Row);
      if (!A || A->GetString().empty()) continue;  // empty strings write as empty fields, which make no cell
      if (!B || A->GetClassType() != B->GetClassType() || A->GetString() != B->GetString()) std::abort();
    }
  return 0;
}
