/*
 * Tests the import and export of delimited text, from single fields up to files on disk. The
 * reading tests pass literal text through one helper into a sheet that lives for the whole test,
 * so a later read must also clear what an earlier one left. The writing tests place cells by sheet
 * coordinates, where title lines have negative indices, and compare the exported text as a whole.
 * One of them imports the raw export into a second sheet and compares both cell by cell. The file
 * tests look at what remains on disk and in the sheet after a save or load fails.
 */
#include "interchange/NvCsv.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "InterchangeTestSupport.h"
#include "cells/NvCBoolean.h"
#include "cells/NvCDateTime.h"
#include "cells/NvCNumber.h"
#include "cells/NvCStrings.h"
#include "cells/NvCells.h"
#include "interchange/NvSafeFile.h"
#include "model/NvLimits.h"
#include "model/NvSheet.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace nv::test {
namespace {

// Peeks, so asking creates no cell; an empty position answers "none", which makes a failed
// comparison readable and avoids a null access.
std::string ClassOf(TNvSheet& Sheet, int32_t Col, int32_t Row) {
  TNvCell* Cell = Sheet.GetPeekCell(Col, Row);
  return Cell ? Cell->ClassName() : "none";
}

// GoogleTest builds a new fixture object for each test, so Sheet starts fresh there, but it
// carries over between Read calls within one test. The table loops rely on an import replacing the
// earlier content.
class CsvRead : public ::testing::Test {
 protected:
  TNvSheet Sheet;
  void SetUp() override { NvCellsInitialize(); }
  // Without options the separator is detected from the text, as the "a;b" read at the end of
  // DetectsTheSeparator shows.
  TNvInterchangeReport Read(std::string_view Text, TNvCsvReadOptions Options = {}) {
    return NvImportCsv(Sheet, Text, Options);
  }
};

TEST_F(CsvRead, SplitsFieldsAsTheStandardSays) {
  struct Case {
    const char* Name;
    std::string Text;
    std::vector<std::vector<std::string>> Rows;  // expected texts, "" for no cell
  };
  // The UTF-16 case passes its length of 10 because the text holds zero bytes: a two-byte mark and
  // four two-byte units. Built from a plain literal, the string would end at the first zero.
  const Case Cases[] = {
      {"crlf", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"lf without a last line end", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
      {"lone cr", "a,b\rc,d\r", {{"a", "b"}, {"c", "d"}}},
      {"quoted separator", "\"a,b\",c\n", {{"a,b", "c"}}},
      {"doubled quotes", "\"say \"\"hi\"\"\",x\n", {{"say \"hi\"", "x"}}},
      {"line breaks in quotes", "\"one\r\ntwo\",\"3\n4\"\nz\n", {{"one\r\ntwo", "3\n4"}, {"z", ""}}},
      {"empty fields make no cell", "a,,c\n,,\n", {{"a", "", "c"}, {"", "", ""}}},
      {"byte-order mark", "\xEF\xBB\xBFh\xC3\xA9,b\n", {{"h\xC3\xA9", "b"}}},
      {"latin-1", "caf\xE9,\xFC\n", {{"caf\xC3\xA9", "\xC3\xBC"}}},
      {"utf-16", std::string("\xFF\xFEx\0,\0y\0\n\0", 10), {{"x", "y"}}},
      {"unterminated quote runs to the end", "a,\"b\nc", {{"a", "b\nc"}}},
      {"text after a closing quote stays", "\"ab\"cd,e\n", {{"abcd", "e"}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Typing is off and the separator fixed, so a failure here points at the splitting or
    // decoding, not at detection or value recognition.
    TNvCsvReadOptions O;
    O.TypeValues = false;
    O.Separator = ',';
    Read(C.Text, O);
    // Also shows that a final line end opens no further row: "a,b\r\nc,d\r\n" gives 2 rows, not 3.
    EXPECT_EQ(Sheet.GetRowCount(), static_cast<int32_t>(C.Rows.size()));
    for (size_t R = 0; R < C.Rows.size(); ++R)
      for (size_t K = 0; K < C.Rows[R].size(); ++K) {
        auto Col = static_cast<int32_t>(K), Row = static_cast<int32_t>(R);
        EXPECT_EQ(Sheet.GetString(Col, Row), C.Rows[R][K]) << "row " << R << " col " << K;
        // The text alone can't tell a missing cell from one that holds an empty string, so
        // presence is compared separately.
        EXPECT_EQ(Sheet.GetPeekCell(Col, Row) != nullptr, !C.Rows[R][K].empty()) << "row " << R << " col " << K;
      }
  }
}

TEST_F(CsvRead, TypesValuesAsASpreadsheetDoes) {
  struct Case {
    const char* Field;
    const char* Class;
    const char* Shown;  // the display text with the cell's format
  };
  // 3000000000 is a double because it exceeds 2147483647, the largest 32-bit integer. Impossible
  // dates and times such as 2024-02-30 and 25:00 must stay text unchanged rather than be adjusted.
  // Booleans show an empty text, so their values are checked after the loop.
  const Case Cases[] = {
      {"42", "TNvCInteger", "42"},
      {"-7", "TNvCInteger", "-7"},
      {"+7", "TNvCInteger", "7"},
      {" 12 ", "TNvCInteger", "12"},
      {"007", "TNvCInteger", "7"},
      {"3000000000", "TNvCDouble", "3000000000"},
      {"2.5", "TNvCDouble", "2.5"},
      {"-.5", "TNvCDouble", "-0.5"},
      {"1e3", "TNvCDouble", "1000"},
      {"1.5E-2", "TNvCDouble", "0.015"},
      {"2024-03-15", "TNvCDateTime", "2024-03-15"},
      {"2024-03-15 18:30:05", "TNvCDateTime", "2024-03-15 18:30:05"},
      {"2024-03-15T18:30", "TNvCDateTime", "2024-03-15 18:30"},
      {"18:30", "TNvCDateTime", "18:30"},
      {"7:05:09", "TNvCDateTime", "07:05:09"},
      {"TRUE", "TNvCBoolean", ""},
      {"false", "TNvCBoolean", ""},
      {"2024-02-30", "TNvCString", "2024-02-30"},
      {"25:00", "TNvCString", "25:00"},
      {"1,5", "TNvCString", "1,5"},
      {"12abc", "TNvCString", "12abc"},
      {"+-1", "TNvCString", "+-1"},
      {"inf", "TNvCString", "inf"},
      {"-nan", "TNvCString", "-nan"},
      {"yes", "TNvCString", "yes"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Field);
    TNvCsvReadOptions O;
    // A semicolon keeps "1,5" in one field; with a comma it would split into 1 and 5, and the case
    // would no longer test a decimal comma.
    O.Separator = ';';
    Read(std::string(C.Field) + "\n", O);
    EXPECT_EQ(ClassOf(Sheet, 0, 0), C.Class);
    // EXPECT_EQ lets the test go on after a mismatch, so a missing cell must not be dereferenced
    // here.
    if (TNvCell* Cell = Sheet.GetPeekCell(0, 0)) {
      EXPECT_EQ(Cell->FormatValue(), C.Shown);
    }
  }
  Read("TRUE,FALSE\n");
  EXPECT_TRUE(Sheet.GetBoolean(0, 0));
  EXPECT_FALSE(Sheet.GetBoolean(1, 0));
  Read("2024-03-15 18:00\n");
  // A date-time is a day number plus a fraction of a day: 18:00 is 18/24 = 0.75.
  EXPECT_DOUBLE_EQ(Sheet.GetDateTime(0, 0), EncodeDate(2024, 3, 15) + 0.75);
}

TEST_F(CsvRead, OptionsTurnTypingOffAndKeepQuotedFieldsText) {
  TNvCsvReadOptions Off;
  Off.TypeValues = false;
  Read("1,TRUE,2024-01-01\n", Off);
  for (int32_t Col = 0; Col < 3; ++Col) EXPECT_EQ(ClassOf(Sheet, Col, 0), "TNvCString");
  TNvCsvReadOptions Quoted;
  // The same digit stands in both fields, so only the quotes can account for the different
  // classes.
  Quoted.QuotedAsText = true;
  Read("\"1\",1\n", Quoted);
  EXPECT_EQ(ClassOf(Sheet, 0, 0), "TNvCString");
  EXPECT_EQ(ClassOf(Sheet, 1, 0), "TNvCInteger");
}

TEST_F(CsvRead, DetectsTheSeparator) {
  struct Case {
    const char* Text;
    char Sep;
  };
  // In "1,5;2,5" each line has two commas but one semicolon, so picking the more frequent
  // character would give the wrong answer. Text without a separator, even empty text, falls back
  // to the comma.
  const Case Cases[] = {
      {"a,b,c\n1,2,3\n", ','},
      {"a;b;c\n1;2;3\n", ';'},
      {"a\tb\n1\t2\n", '\t'},
      {"1,5;2,5\n3,5;4,5\n", ';'},            // decimal commas beside semicolons
      {"\"x;y\",b\n\"z;w\",c\n", ','},        // separators inside quotes do not count
      {"name,comment\nx,\"a; b; c\"\n", ','},
      {"single\n", ','},
      {"", ','},
  };
  for (const Case& C : Cases) EXPECT_EQ(NvDetectCsvSeparator(C.Text), C.Sep) << C.Text;
  Read("a;b\n1;2\n");
  EXPECT_EQ(Sheet.GetInteger(1, 1), 2);
}

TEST_F(CsvRead, ReplacesTheContentAndSetsTheLineCounts) {
  // Leaves three kinds of old state for the import to remove: a cell outside the new area, a
  // merged area and a changed column width.
  Sheet.SetString(8, 8, "old");
  Sheet.GetSection(sClient)->MergeArea(Rect(0, 0, 2, 2));
  Sheet.SetCellSize(3, sCols, 99);
  Read("a,b,c,\nd\n");
  EXPECT_EQ(Sheet.GetPeekCell(8, 8), nullptr);
  EXPECT_TRUE(Sheet.GetSection(sClient)->GetUnions().empty());
  EXPECT_EQ(Sheet.GetCellSize(3, sCols), Sheet.GetColDefWidth());
  EXPECT_EQ(Sheet.GetColCount(), 4);  // the trailing separator opens a fourth, empty field
  EXPECT_EQ(Sheet.GetRowCount(), 2);
  EXPECT_EQ(Sheet.GetTitleRows(), 0);
  EXPECT_EQ(Sheet.GetTitleCols(), 0);
  // A count of zero means the import has released its update lock.
  EXPECT_FALSE(Sheet.GetUpdateCount());
  // Empty text leaves a sheet of one column and one row, not zero.
  Read("");
  EXPECT_EQ(Sheet.GetColCount(), 1);
  EXPECT_EQ(Sheet.GetRowCount(), 1);
}

TEST_F(CsvRead, PutsLeadingLinesAndFieldsIntoTheTitles) {
  TNvCsvReadOptions O;
  O.TitleRows = 1;
  O.TitleCols = 1;
  // The first line becomes row -1 and the first field column -1, so "Feb", the third field, lands
  // at (1, -1) and the 4 of the last line at (1, 1).
  Read(",Jan,Feb\nBolts,1,2\nNuts,3,4\n", O);
  EXPECT_EQ(Sheet.GetTitleRows(), 1);
  EXPECT_EQ(Sheet.GetTitleCols(), 1);
  EXPECT_EQ(Sheet.GetColCount(), 2);
  EXPECT_EQ(Sheet.GetRowCount(), 2);
  EXPECT_EQ(Sheet.GetString(1, -1), "Feb");
  EXPECT_EQ(Sheet.GetString(-1, 1), "Nuts");
  EXPECT_EQ(Sheet.GetInteger(1, 1), 4);
}

TEST_F(CsvRead, KeepsTheSheetInsideItsLimits) {
  TNvCsvReadOptions O;
  // Far more title rows than the text has lines; the request is reduced to the limit instead of
  // being refused.
  O.TitleRows = 5000;
  Read("a\nb\n", O);
  EXPECT_EQ(Sheet.GetTitleRows(), NvMaxTitleLines);
  std::string Long(NvMaxStringLength + 10, 'x');
  TNvInterchangeReport R = Read(Long + ",short\n");
  EXPECT_EQ(R.Count("texts cut to the 1,048,576 bytes a cell holds"), 1);
  EXPECT_EQ(Sheet.GetString(0, 0).size(), static_cast<size_t>(NvMaxStringLength));
  // The field after the cut text must still arrive whole.
  EXPECT_EQ(Sheet.GetString(1, 0), "short");
}

TEST_F(CsvRead, SkipsAndCountsFieldsBeyondTheWorkbookLimits) {
  std::string Line;
  // The loop writes NvMaxCols + 5 fields and the next line one more, so exactly 6 lie beyond the
  // last column, and the report counts each of them.
  for (int i = 0; i < NvMaxCols + 5; ++i) Line += "x,";
  Line += "x\n";
  TNvInterchangeReport Report = Read(Line);
  EXPECT_EQ(Sheet.GetColCount(), NvMaxCols);
  EXPECT_EQ(Report.Count("fields beyond column 16,384"), 6);
  EXPECT_EQ(Sheet.GetString(NvMaxCols - 1, 0), "x");
  EXPECT_EQ(Sheet.GetPeekCell(NvMaxCols, 0), nullptr);
}

class CsvWrite : public ::testing::Test {
 protected:
  TNvSheet Sheet;
  void SetUp() override {
    NvCellsInitialize();
    Sheet.SetTitleCols(1);
    Sheet.SetTitleRows(1);
    Sheet.SetColCount(4);
    Sheet.SetRowCount(3);
  }
  // Takes sheet coordinates; MapToSector picks the section and sets P to the position inside it.
  // The cast relies on GetClassCell being asked for the same class T.
  template <class T>
  T* Make(int32_t Col, int32_t Row) {
    TPoint P;
    TNvSector S = Sheet.MapToSector(Col, Row, P);
    return static_cast<T*>(Sheet.GetSection(S)->GetClassCell(P, T::ClassType()));
  }
};

TEST_F(CsvWrite, WritesShownTextOrRawValues) {
  auto* D = Make<TNvCDouble>(0, 0);
  D->SetFormat("#,##0.00");
  D->SetDouble(1234.5);
  Make<TNvCBoolean>(1, 0)->SetBoolean(true);
  auto* T = Make<TNvCDateTime>(2, 0);
  T->SetFormat("DD.MM.YY");
  T->SetDateTime(EncodeDate(2023, 3, 15) + 0.75);
  Make<TNvCString>(0, 1)->SetString("say \"hi\", ok");
  Make<TNvCString>(1, 1)->SetString("42");
  // The raw currency value counts ten-thousandths: -123450 is -12.345.
  Make<TNvCCurrency>(2, 1)->SetCurrency(TCurrency::FromRaw(-123450));
  auto* Hidden = Make<TNvCInteger>(3, 1);
  Hidden->SetInteger(9);
  Hidden->SetVisible(false);
  // The hidden 9 is left out but its field stays, and the empty third row is not written. 1,234.50
  // gets quotes because it contains the separator.
  EXPECT_EQ(NvExportCsv(Sheet), "\"1,234.50\",TRUE,15.03.23,\r\n\"say \"\"hi\"\", ok\",42,-12.345,\r\n");
  TNvCsvWriteOptions Raw;
  Raw.RawValues = true;
  Raw.CrLf = false;
  Raw.Separator = ';';
  // Raw mode ignores display formats and visibility, so the 9 appears. The text 42 is quoted to
  // set it apart from a number when read with QuotedAsText.
  EXPECT_EQ(NvExportCsv(Sheet, Raw), "1234.5;TRUE;2023-03-15 18:00:00;\n\"say \"\"hi\"\", ok\";\"42\";-12.345;9\n");
}

TEST_F(CsvWrite, WritesTitleLinesWhenTheyHoldCells) {
  Make<TNvCInteger>(0, 0)->SetInteger(1);
  TNvCsvWriteOptions O;
  O.CrLf = false;
  EXPECT_EQ(NvExportCsv(Sheet, O), "1\n");
  O.Titles = ctAlways;
  EXPECT_EQ(NvExportCsv(Sheet, O), ",\n,1\n");
  // Title row and title column are judged separately: a cell in the title row adds that line but
  // no leading field, until the title column holds a cell too.
  O.Titles = ctWhenFilled;
  Make<TNvCString>(1, -1)->SetString("B");
  EXPECT_EQ(NvExportCsv(Sheet, O), ",B\n1,\n");
  Make<TNvCString>(-1, 0)->SetString("row");
  EXPECT_EQ(NvExportCsv(Sheet, O), ",,B\nrow,1,\n");
  O.Titles = ctNever;
  O.ByteOrderMark = true;
  // The literal is split because a hexadecimal escape takes every hex digit after it and would
  // swallow the 1.
  EXPECT_EQ(NvExportCsv(Sheet, O), "\xEF\xBB\xBF" "1\n");
}

TEST_F(CsvWrite, WritesAMergedAreasValueOnceAndNothingBeyondTheLineCounts) {
  Make<TNvCString>(0, 0)->SetString("wide");
  // Right and bottom are exclusive: the area covers columns 0 to 2 and rows 0 to 1, so "end" at
  // (3, 2) lies outside it.
  Sheet.GetSection(sClient)->MergeArea(Rect(0, 0, 3, 2));
  Make<TNvCString>(3, 2)->SetString("end");
  Make<TNvCString>(7, 0)->SetString("beyond the columns");
  TNvCsvWriteOptions O;
  O.CrLf = false;
  EXPECT_EQ(NvExportCsv(Sheet, O), "wide,,,\n,,,\n,,,end\n");
}

TEST_F(CsvWrite, RawValuesReadBackWithTheirTypes) {
  // Written as a subtraction because 2147483648 does not fit an int, so the smallest int has no
  // direct literal.
  Make<TNvCInteger>(0, 0)->SetInteger(-2147483647 - 1);
  Make<TNvCDouble>(1, 0)->SetDouble(0.1 + 0.2);
  Make<TNvCDouble>(2, 2)->SetDouble(2);  // a whole real stays a real
  Make<TNvCDateTime>(2, 0)->SetDateTime(EncodeDate(1999, 12, 31));
  Make<TNvCDateTime>(3, 0)->SetDateTime(EncodeTime(6, 7, 8, 9));
  Make<TNvCBoolean>(0, 1)->SetBoolean(false);
  Make<TNvCString>(1, 1)->SetString("2024-01-01");
  Make<TNvCString>(2, 1)->SetString("line\nbreak");
  Make<TNvCString>(3, 1)->SetString(" padded ");
  Make<TNvCString>(0, 2)->SetString("caf\xC3\xA9");
  Make<TNvCDateTime>(1, 2)->SetDateTime(EncodeDate(1012, 1, 1) - 0.75);  // before 1899: days down, time up
  TNvCsvWriteOptions W;
  W.RawValues = true;
  TNvCsvReadOptions R;
  // Without this, the text "2024-01-01" would come back as a date.
  R.QuotedAsText = true;
  TNvSheet Back;
  NvImportCsv(Back, NvExportCsv(Sheet, W), R);
  for (int32_t Row = 0; Row < 3; ++Row)
    for (int32_t Col = 0; Col < 4; ++Col) {
      TNvCell* A = Sheet.GetPeekCell(Col, Row);
      TNvCell* B = Back.GetPeekCell(Col, Row);
      // Both cells must exist or both be missing; with that asserted, skipping a null A also
      // guards the uses of B below.
      ASSERT_EQ(A != nullptr, B != nullptr) << Col << "," << Row;
      if (!A) continue;
      EXPECT_EQ(A->ClassName(), B->ClassName()) << Col << "," << Row;
      EXPECT_EQ(A->GetString(), B->GetString()) << Col << "," << Row;
    }
  EXPECT_EQ(Back.GetFloat(1, 0), 0.1 + 0.2);  // the shortest form that reads back exactly
  EXPECT_EQ(Back.GetInteger(0, 0), -2147483647 - 1);
}

class CsvFiles : public ScratchFixture {};

TEST_F(CsvFiles, SavingReplacesTheFileOnlyWhenWritingSucceeded) {
  std::string Target = PathOf("out.csv");
  WriteFile(Target, "previous");
  // The callback writes part of the temporary file and then throws. The error must reach the
  // caller, the target keep its old content and the temporary file disappear.
  EXPECT_THROW(NvWriteFileSafely(Target, [](const std::string& Temp) {
                 WriteFile(Temp, "half");
                 throw EWriteError("disk full");
               }),
               EWriteError);
  EXPECT_EQ(ReadFile(Target), "previous");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), {}), 1) << "the temporary file is left behind";
  TNvSheet Sheet;
  Sheet.SetInteger(0, 0, 5);
  NvExportCsvFile(Sheet, Target);
  EXPECT_EQ(ReadFile(Target), "5\r\n");
  // A folder in the way: the rename fails, nothing is lost, the error names the file.
  std::filesystem::create_directory(PathOf("dir.csv"));
  WriteFile(PathOf("dir.csv/keep"), "x");
  // A try block instead of EXPECT_THROW, because the message is examined as well.
  try {
    NvExportCsvFile(Sheet, PathOf("dir.csv"));
    ADD_FAILURE() << "no error";
  } catch (const EFCreateError& E) {
    EXPECT_NE(std::string(E.what()).find("dir.csv"), std::string::npos) << E.what();
  }
  EXPECT_EQ(ReadFile(PathOf("dir.csv/keep")), "x");
  EXPECT_THROW(NvImportCsvFile(Sheet, PathOf("missing.csv")), EFOpenError);
  // The failed load must leave the sheet as it was, still holding the 5.
  EXPECT_EQ(Sheet.GetInteger(0, 0), 5);
}

}  // namespace
}  // namespace nv::test
