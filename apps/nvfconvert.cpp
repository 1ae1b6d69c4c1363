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
#include <vector>

#include "NvCommandLine.h"
#include "cells/NvCellRegistry.h"
#include "interchange/NvCsv.h"
#include "interchange/NvXlsx.h"
#include "model/NvSheet.h"

using namespace nv;

namespace {

// The defaults named here are decided elsewhere: the separators partly in main, the rest in the
// option structures. Changing one there means changing this text.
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
    "Options for another format than the input's or the output's are an error.\n"
    "\n"
    "  -h, --help          this text\n"
    "  --version           the program's version\n"
    "Exit codes: 0 done, 1 a file could not be read or written, 2 wrong options.\n";

// Returns the part after the last dot in lower case and without the dot: "data/My.CSV" gives
// "csv". Without a dot the result is empty, which Known refuses.
std::string Extension(const std::string& File) {
  size_t Dot = File.rfind('.');
  size_t Slash = File.rfind('/');
  // A dot before the last slash belongs to a folder: "dir.v2/table" has no extension.
  if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash)) return {};
  std::string E = File.substr(Dot + 1);
  // The cast matters for bytes above 127: where char is signed they would be negative, which
  // tolower does not accept.
  for (char& C : E) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return E;
}

bool Known(const std::string& E) { return E == "nvf" || E == "csv" || E == "tsv" || E == "xlsx"; }

// Lets the helpers below report through the command line without being handed it. It points to a
// local of main, which sets it before the first helper runs; until then it is null.
cli::TCommandLine* Line = nullptr;

// Being noreturn, it lets ParseSeparator end in a call to it without returning a value.
[[noreturn]] void UsageError(const std::string& Message) { Line->UsageError(Message); }

// Accepts a whole decimal number from 0 to 1048576. On false, Value is untouched.
bool ParseCount(const char* Text, int32_t& Value) {
  char* End = nullptr;
  long V = std::strtol(Text, &End, 10);
  // *End catches trailing characters as in "12x", End == Text an empty argument. A number too
  // large for long needs no check of errno, since strtol then returns the largest long, which is
  // above the limit. The limit also makes the cast below lossless.
  if (!End || *End || End == Text || V < 0 || V > 1048576) return false;
  Value = static_cast<int32_t>(V);
  return true;
}

char ParseSeparator(const std::string& S) {
  // The second spelling is a backslash followed by the letter t, as it arrives when the shell does
  // not translate it.
  if (S == "tab" || S == "\\t") return '\t';
  if (S == "comma") return ',';
  if (S == "semicolon") return ';';
  // The quote and the line ends already have a meaning in CSV, so they cannot separate fields. The
  // size is counted in bytes, so a character that takes several bytes in UTF-8 is refused.
  if (S.size() == 1 && S[0] != '"' && S[0] != '\n' && S[0] != '\r') return S[0];
  UsageError("'" + S + "' is no field separator (one character, or tab, comma, semicolon).");
}

void Warn(const TNvInterchangeReport& Report) {
  // Warnings go to the error stream and leave the exit code alone.
  for (const std::string& Line : Report.Lines()) std::cerr << "nvfconvert: warning: skipped " << Line << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  cli::TCommandLine CommandLine("nvfconvert", Usage, argc, argv);
  Line = &CommandLine;
  std::string In, Out;
  std::vector<std::string> CsvReading, CsvWriting, XlsxWriting;  // the options given, checked against the files
  TNvCsvReadOptions ReadCsv;
  TNvCsvWriteOptions WriteCsv;
  TNvXlsxWriteOptions WriteXlsx;
  // Record whether the user chose a separator, so that the defaults by extension further down do
  // not override the choice.
  bool SeparatorGiven = false, OutSeparatorGiven = false;
  std::string A;
  while (CommandLine.Next(A)) {
    // This chain only files the option's name under the format it belongs to; the next one carries
    // it out. A new option needs both, otherwise it would be accepted for files it does not apply
    // to.
    if (A == "--separator" || A == "--no-typing" || A == "--quoted-as-text" || A == "--title-rows" ||
        A == "--title-cols")
      CsvReading.push_back(A);
    else if (A == "--out-separator" || A == "--raw" || A == "--titles" || A == "--bom" || A == "--lf")
      CsvWriting.push_back(A);
    else if (A == "--sheet-name")
      XlsxWriting.push_back(A);
    if (A == "--separator") {
      ReadCsv.Separator = ParseSeparator(CommandLine.Value());
      SeparatorGiven = true;
    } else if (A == "--out-separator") {
      WriteCsv.Separator = ParseSeparator(CommandLine.Value());
      OutSeparatorGiven = true;
    } else if (A == "--no-typing") {
      ReadCsv.TypeValues = false;
    } else if (A == "--quoted-as-text") {
      ReadCsv.QuotedAsText = true;
    } else if (A == "--title-rows" || A == "--title-cols") {
      std::string V = CommandLine.Value();
      // The conditional yields the field itself, not a copy, so ParseCount writes straight into
      // the chosen option.
      if (!ParseCount(V.c_str(), A == "--title-rows" ? ReadCsv.TitleRows : ReadCsv.TitleCols))
        UsageError("'" + V + "' is no line count for " + A + ".");
    } else if (A == "--raw") {
      WriteCsv.RawValues = true;
    } else if (A == "--titles") {
      std::string V = CommandLine.Value();
      if (V == "filled") WriteCsv.Titles = ctWhenFilled;
      else if (V == "always") WriteCsv.Titles = ctAlways;
      else if (V == "never") WriteCsv.Titles = ctNever;
      else UsageError("'" + V + "' is none of filled, always, never.");
    } else if (A == "--bom") {
      WriteCsv.ByteOrderMark = true;
    } else if (A == "--lf") {
      WriteCsv.CrLf = false;
    } else if (A == "--sheet-name") {
      WriteXlsx.SheetName = CommandLine.Value();
    } else if (A.size() > 1 && A[0] == '-') {
      CommandLine.UnknownOption(A);
    } else if (In.empty()) {
      In = A;
    } else if (Out.empty()) {
      Out = A;
    } else {
      UsageError("more than two files given.");
    }
  }
  if (In.empty() || Out.empty()) UsageError("an input and an output file are needed.");
  std::string InExt = Extension(In), OutExt = Extension(Out);
  if (!Known(InExt)) UsageError("'" + In + "' has none of the extensions .nvf, .csv, .tsv, .xlsx.");
  if (!Known(OutExt)) UsageError("'" + Out + "' has none of the extensions .nvf, .csv, .tsv, .xlsx.");
  auto Text = [](const std::string& E) { return E == "csv" || E == "tsv"; };
  // These checks wait until the whole line is read, because an option may precede the file names.
  // With "--bom a.csv b.xlsx" the list for CSV writing holds --bom while the output is a workbook,
  // so the program ends with exit code 2 before a file is opened. The message names the first such
  // option.
  if (!CsvReading.empty() && !Text(InExt))
    UsageError(CsvReading.front() + " applies to reading CSV or TSV, not to '" + In + "'.");
  if (!CsvWriting.empty() && !Text(OutExt))
    UsageError(CsvWriting.front() + " applies to writing CSV or TSV, not to '" + Out + "'.");
  if (!XlsxWriting.empty() && OutExt != "xlsx")
    UsageError(XlsxWriting.front() + " applies to writing workbooks, not to '" + Out + "'.");

  NvCellsInitialize();
  TNvSheet Sheet;
  // The file being worked on, for the message in the catch below: the input until reading has
  // finished, then the output.
  std::string Stage = In;
  try {
    if (InExt == "nvf") {
      Sheet.LoadFromFile(In);
    } else if (InExt == "xlsx") {
      Warn(NvImportXlsxFile(Sheet, In));
    } else {
      TNvCsvReadOptions Options = ReadCsv;
      // Only .tsv has its separator fixed here; for .csv without --separator the reader's default
      // stays.
      if (InExt == "tsv" && !SeparatorGiven) Options.Separator = '\t';
      Warn(NvImportCsvFile(Sheet, In, Options));
    }
    Stage = Out;
    if (OutExt == "nvf") {
      Sheet.SaveToFile(Out);
    } else if (OutExt == "xlsx") {
      Warn(NvExportXlsx(Sheet, Out, WriteXlsx));
    } else {
      TNvCsvWriteOptions Options = WriteCsv;
      // On writing, both text formats get their separator here unless the user gave one.
      if (!OutSeparatorGiven) Options.Separator = OutExt == "tsv" ? '\t' : ',';
      NvExportCsvFile(Sheet, Out, Options);
    }
  } catch (const std::exception& E) {
    // Failure ends the program with exit code 1, so the return below is reached only after a
    // complete conversion.
    CommandLine.Failure(Stage + ": " + E.what());
  }
  return 0;
}
