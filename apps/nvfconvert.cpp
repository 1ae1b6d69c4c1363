// nvfconvert: converts a sheet between the library's sheet files and the files of other spreadsheets. The
// formats follow the file extensions: .nvf (sheet file), .csv and .tsv (text), .xlsx (workbook).
//
//   nvfconvert IN OUT [options]
//
// What a reader skipped or a writer could not carry over is printed as warnings on the error stream; the
// conversion still succeeds. Exit codes: 0 done, 1 a file could not be read or written, 2 wrong usage.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "NvCommandLine.h"
#include "cells/NvCellRegistry.h"
#include "interchange/NvCsv.h"
#include "interchange/NvSafeFile.h"
#include "interchange/NvXlsx.h"
#include "model/NvSheet.h"
#include "platform/Streams.h"

using namespace nv;

namespace {

constexpr const char* Usage =
    "Usage: nvfconvert IN OUT [options]\n"
    "Converts a sheet between sheet files (.nvf), CSV and TSV text (.csv, .tsv) and workbooks (.xlsx);\n"
    "the formats follow the extensions. Only the first worksheet of a workbook is read.\n"
    "\n"
    "Reading CSV and TSV:\n"
    "  --separator C       the field separator: a character, or tab, comma, semicolon (default: detected;\n"
    "                      .tsv files: tab)\n"
    "  --no-typing         every field becomes a string cell (default: numbers, ISO dates and times,\n"
    "                      TRUE and FALSE are typed as a spreadsheet types them)\n"
    "  --quoted-as-text    quoted fields stay strings\n"
    "  --title-rows N      the first N lines become title rows (default 0)\n"
    "  --title-cols N      the first N fields of each line become title columns (default 0)\n"
    "Writing CSV and TSV:\n"
    "  --out-separator C   the field separator (default: .csv comma, .tsv tab)\n"
    "  --raw               raw values instead of the shown text\n"
    "  --titles WHEN       write the title lines: filled (when they hold cells; the default), always, never\n"
    "  --bom               start with a UTF-8 byte-order mark\n"
    "  --lf                LF line ends (default CR LF)\n"
    "Writing workbooks:\n"
    "  --sheet-name NAME   the worksheet's name (default: Sheet1)\n"
    "\n"
    "  --help              this text\n"
    "  --version           the program's version\n";

std::string Extension(const std::string& File) {
  size_t Dot = File.rfind('.');
  size_t Slash = File.rfind('/');
  if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash)) return {};
  std::string E = File.substr(Dot + 1);
  for (char& C : E) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return E;
}

bool Known(const std::string& E) { return E == "nvf" || E == "csv" || E == "tsv" || E == "xlsx"; }

char ParseSeparator(const cli::TCommandLine& Line, const std::string& S) {
  if (S == "tab" || S == "\\t") return '\t';
  if (S == "comma") return ',';
  if (S == "semicolon") return ';';
  if (S.size() == 1 && S[0] != '"' && S[0] != '\n' && S[0] != '\r') return S[0];
  Line.UsageError("\"" + S + "\" is no field separator (one character, or tab, comma, semicolon).");
}

void Warn(const TNvInterchangeReport& Report) {
  for (const std::string& Line : Report.Lines()) std::cerr << "nvfconvert: warning: skipped " << Line << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  cli::TCommandLine Line("nvfconvert", Usage, argc, argv);
  std::string In, Out;
  TNvCsvReadOptions ReadCsv;
  TNvCsvWriteOptions WriteCsv;
  TNvXlsxWriteOptions WriteXlsx;
  bool SeparatorGiven = false, OutSeparatorGiven = false;
  std::string A;
  while (Line.Next(A)) {
    if (A == "--separator") {
      ReadCsv.Separator = ParseSeparator(Line, Line.Value());
      SeparatorGiven = true;
    } else if (A == "--out-separator") {
      WriteCsv.Separator = ParseSeparator(Line, Line.Value());
      OutSeparatorGiven = true;
    } else if (A == "--no-typing") {
      ReadCsv.TypeValues = false;
    } else if (A == "--quoted-as-text") {
      ReadCsv.QuotedAsText = true;
    } else if (A == "--title-rows") {
      ReadCsv.TitleRows = Line.NumberValue("--title-rows", 0, 1048576);
    } else if (A == "--title-cols") {
      ReadCsv.TitleCols = Line.NumberValue("--title-cols", 0, 16384);
    } else if (A == "--raw") {
      WriteCsv.RawValues = true;
    } else if (A == "--titles") {
      std::string V = Line.Value();
      if (V == "filled") WriteCsv.Titles = ctWhenFilled;
      else if (V == "always") WriteCsv.Titles = ctAlways;
      else if (V == "never") WriteCsv.Titles = ctNever;
      else Line.UsageError("--titles takes filled, always or never, not \"" + V + "\".");
    } else if (A == "--bom") {
      WriteCsv.ByteOrderMark = true;
    } else if (A == "--lf") {
      WriteCsv.CrLf = false;
    } else if (A == "--sheet-name") {
      WriteXlsx.SheetName = Line.Value();
    } else if (A.size() > 1 && A[0] == '-') {
      Line.UnknownOption(A);
    } else if (In.empty()) {
      In = A;
    } else if (Out.empty()) {
      Out = A;
    } else {
      Line.UsageError("more than two files given.");
    }
  }
  if (In.empty() || Out.empty()) Line.UsageError("an input and an output file are needed.");
  std::string InExt = Extension(In), OutExt = Extension(Out);
  if (!Known(InExt)) Line.UsageError("\"" + In + "\" has none of the extensions .nvf, .csv, .tsv, .xlsx.");
  if (!Known(OutExt)) Line.UsageError("\"" + Out + "\" has none of the extensions .nvf, .csv, .tsv, .xlsx.");

  NvCellsInitialize();
  TNvSheet Sheet;
  std::string Stage = In;
  try {
    if (InExt == "nvf") {
      Sheet.LoadFromFile(In);
    } else if (InExt == "xlsx") {
      Warn(NvImportXlsxFile(Sheet, In));
    } else {
      TNvCsvReadOptions Options = ReadCsv;
      if (InExt == "tsv" && !SeparatorGiven) Options.Separator = '\t';
      Warn(NvImportCsvFile(Sheet, In, Options));
    }
    Stage = Out;
    if (OutExt == "nvf") {
      TMemoryStream Stream;
      Sheet.SaveToStream(Stream);
      std::vector<uint8_t> Bytes = Stream.Bytes();
      NvWriteFileSafely(Out, std::string_view(reinterpret_cast<const char*>(Bytes.data()), Bytes.size()));
    } else if (OutExt == "xlsx") {
      Warn(NvExportXlsx(Sheet, Out, WriteXlsx));
    } else {
      TNvCsvWriteOptions Options = WriteCsv;
      if (!OutSeparatorGiven) Options.Separator = OutExt == "tsv" ? '\t' : ',';
      NvExportCsvFile(Sheet, Out, Options);
    }
  } catch (const std::exception& E) {
    Line.Failure(Stage + ": " + E.what());
  }
  return 0;
}
