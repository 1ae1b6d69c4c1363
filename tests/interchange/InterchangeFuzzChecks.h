// What the interchange fuzz targets check for one input, shared with the suite, which reads the inputs
// that once failed (tests/data/fuzz/csv-*.bin, xlsx-*.bin). Each returns the broken expectation, empty
// when the input was handled soundly.
#pragma once

#include <zip.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// A workbook container holding Parts (name, bytes), made in memory.
inline std::string Zip(const std::vector<std::pair<std::string, std::string>>& Parts) {
  zip_error_t Error;
  zip_error_init(&Error);
  zip_source_t* Buffer = zip_source_buffer_create(nullptr, 0, 0, &Error);
  zip_t* Z = Buffer ? zip_open_from_source(Buffer, ZIP_TRUNCATE, &Error) : nullptr;
  zip_error_fini(&Error);
  if (!Z) return {};
  zip_source_keep(Buffer);
  for (const auto& [Name, Data] : Parts)
    if (zip_source_t* S = zip_source_buffer(Z, Data.data(), Data.size(), 0))
      if (zip_file_add(Z, Name.c_str(), S, ZIP_FL_OVERWRITE) < 0) zip_source_free(S);
  std::string Bytes;
  if (zip_close(Z) == 0 && zip_source_open(Buffer) == 0) {
    char Chunk[65536];
    zip_int64_t N;
    while ((N = zip_source_read(Buffer, Chunk, sizeof Chunk)) > 0) Bytes.append(Chunk, static_cast<size_t>(N));
    zip_source_close(Buffer);
  } else {
    zip_discard(Z);
  }
  zip_source_free(Buffer);
  return Bytes;
}

// The parts of a workbook around a worksheet, styles, shared strings and comments given as XML, so that a
// fuzzer reaches the XML readers (a mutated container mostly fails its checksums).
inline std::string WorkbookAround(std::string_view Pieces) {
  std::vector<std::string> P(4);
  size_t K = 0, Start = 0;
  while (K < 4) {
    size_t End = Pieces.find("\n----\n", Start);
    P[K++] = std::string(Pieces.substr(Start, End == std::string_view::npos ? std::string_view::npos : End - Start));
    if (End == std::string_view::npos) break;
    Start = End + 6;
  }
  const std::string Rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  auto Rels = [&](std::vector<std::pair<std::string, std::string>> Items) {
    std::string X = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    int Id = 1;
    for (const auto& [Type, Target] : Items)
      X += "<Relationship Id=\"rId" + std::to_string(Id++) + "\" Type=\"" + Rel + Type + "\" Target=\"" + Target + "\"/>";
    return X + "</Relationships>";
  };
  return Zip({{"_rels/.rels", Rels({{"officeDocument", "xl/workbook.xml"}})},
              {"xl/workbook.xml",
               "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
                   Rel.substr(0, Rel.size() - 1) + "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
              {"xl/_rels/workbook.xml.rels",
               Rels({{"worksheet", "worksheets/sheet1.xml"}, {"styles", "styles.xml"}, {"sharedStrings", "sharedStrings.xml"}})},
              {"xl/worksheets/_rels/sheet1.xml.rels", Rels({{"comments", "../comments1.xml"}})},
              {"xl/worksheets/sheet1.xml", P[0]},
              {"xl/styles.xml", P[1]},
              {"xl/sharedStrings.xml", P[2]},
              {"xl/comments1.xml", P[3]}});
}

// An input starting with "<" holds the XML of the parts (see WorkbookAround), any other the file's bytes.
// A read either succeeds or raises EReadError (no other exception); either way the sections stay
// consistent and the update lock is released, and a failed read leaves the sheet as it was.
inline std::string CheckXlsx(std::string_view Input) {
  std::string Built;
  if (!Input.empty() && Input[0] == '<') {
    Built = WorkbookAround(Input);
    Input = Built;
  }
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
