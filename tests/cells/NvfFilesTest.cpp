// The example sheet files of examples/ (written by apps/nvfexamples) and the typed fields of cell records
// that only typed cells exercise: format indexes by the registry's lists, visibility.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cells/CellTestSupport.h"
#include "cells/NvCBoolean.h"
#include "cells/NvCDateTime.h"
#include "cells/NvCNumber.h"
#include "cells/NvCPicture.h"
#include "cells/NvCStrings.h"
#include "cells/NvCellRegistry.h"
#include "cells/NvCells.h"
#include "model/NvSheet.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/Streams.h"

using namespace nv;
using namespace nv::test;

namespace {

// NV_SOURCE_DIR when the environment names the source tree, else the tree this file was compiled from.
std::string Example(const std::string& Name) {
  // The variable's value replaces the whole root: with NV_SOURCE_DIR=/src, invoice.nvf becomes
  // /src/examples/invoice.nvf.
  if (const char* Source = std::getenv("NV_SOURCE_DIR")) return std::string(Source) + "/examples/" + Name;
  std::string Here = __FILE__;
  // The last "/tests/" marks the root, so /a/tests/nv/tests/cells/NvfFilesTest.cpp gives
  // /a/tests/nv/examples/. The compiler must have been given a path that contains "/tests/" with
  // forward slashes.
  return Here.substr(0, Here.rfind("/tests/")) + "/examples/" + Name;
}

// Each test gets its own fixture and so a fresh Sheet; SetUp runs before the test body and
// therefore before any file is loaded.
class NvfFiles : public ::testing::Test {
 protected:
  TNvSheet Sheet;
  void SetUp() override { NvCellsInitialize(); }

  // Fills Sheet from an example and returns the file's bytes unchanged, so that a later save can
  // be compared with them.
  std::vector<uint8_t> Load(const std::string& Name) {
    TMemoryStream File;
    File.LoadFromFile(Example(Name));
    Sheet.LoadFromStream(File);
    return File.Bytes();
  }
  template <class T>
  T* At(int32_t Col, int32_t Row) {
    // The cast gives null both for an empty position and for a cell of another class. The check is
    // an EXPECT because a gtest ASSERT cannot stand in a function that returns a value; a caller
    // that must stop on null asserts for itself.
    T* Cell = dynamic_cast<T*>(Sheet.GetPeekCell(Col, Row));
    EXPECT_NE(Cell, nullptr) << "no " << T::ClassType()->Name << " at (" << Col << ", " << Row << ")";
    return Cell;
  }
  TNvSideBorder Border(int32_t Col, int32_t Row, TNvSide Side) { return Sheet.GetCell(Col, Row)->GetBorder(Side); }
};

TEST_F(NvfFiles, ExamplesWriteBackTheBytesTheyWereReadFrom) {
  for (const char* Name : {"invoice.nvf", "timesheet.nvf"}) {
    // Both files go through the same Sheet, so the second pass also shows that nothing of the
    // invoice is left to leak into the saved timesheet.
    std::vector<uint8_t> Bytes = Load(Name);
    TMemoryStream Again;
    Sheet.SaveToStream(Again);
    EXPECT_TRUE(Again.Bytes() == Bytes) << Name;
    for (int S = sCols; S <= sClient; ++S) Sheet.GetSection(static_cast<TNvSector>(S))->CheckConsistency();
  }
}

TEST_F(NvfFiles, InvoiceHoldsItsTitlesFiguresAndFormatting) {
  Load("invoice.nvf");
  EXPECT_EQ(Sheet.GetName(), "Invoice");
  EXPECT_EQ(Sheet.GetTitle(), "Invoice 2026-0142");
  EXPECT_EQ(Sheet.GetColCount(), 6);
  EXPECT_EQ(Sheet.GetRowCount(), 18);
  EXPECT_EQ(Sheet.GetCellSize(1, sCols), 220);
  EXPECT_EQ(Sheet.GetPrintBottomMargin(), 64);

  // The heading: merged over the six columns, bold white on navy, centred.
  TNvCell* Heading = At<TNvCString>(0, 0);
  ASSERT_NE(Heading, nullptr);
  // The right and bottom edges are exclusive: columns 0 to 5 of row 0.
  EXPECT_EQ(Heading->GetBounds(), Rect(0, 0, 6, 1));
  // Column 5 is the far end of the merged area, and asking there still gives the text of the cell
  // at column 0.
  EXPECT_EQ(Sheet.GetString(5, 0), "INVOICE");
  EXPECT_TRUE(Heading->GetFont()->GetStyle().Contains(fsBold));
  EXPECT_EQ(Heading->GetFont()->GetColor(), clWhite);
  EXPECT_EQ(Heading->GetHorzAlign(), haCenter);
  EXPECT_EQ(Sheet.GetSection(sClient)->GetColor(Point(3, 0)), RGB(0x1F, 0x3A, 0x68));
  // Negative indexes address the titles, -1 being the line next to the client cells. Captions
  // count from 1 while indexes count from 0, so row 17 reads "18".
  EXPECT_EQ(Sheet.GetString(0, -1), "A");
  EXPECT_EQ(Sheet.GetString(-1, 17), "18");

  auto* Issued = At<TNvCDateTime>(3, 2);
  ASSERT_NE(Issued, nullptr);
  // The date is a count of days from 30 December 1899, and a whole number means midnight.
  EXPECT_EQ(Issued->GetDateTime(), 46374.0);  // 18 December 2026
  EXPECT_EQ(Issued->FormatValue(), "18.12.26");
  EXPECT_EQ(At<TNvCInteger>(1, 2)->GetInteger(), 20260142);

  auto* Logo = At<TNvCPicture>(4, 2);
  ASSERT_NE(Logo, nullptr);
  EXPECT_TRUE(Logo->HasImage());
  EXPECT_EQ(Logo->GetPicture()->GetWidth(), 48);
  EXPECT_EQ(Logo->GetPicture()->GetHeight(), 32);
  EXPECT_EQ(Logo->GetBounds(), Rect(4, 2, 6, 4));
  EXPECT_EQ(Logo->GetWrap(), wmEllipsis);

  EXPECT_EQ(Border(1, 5, sBottom), NvSideBorder(clBlack, slDouble));
  EXPECT_EQ(Border(1, 5, sTop), NvSideBorder(clBlack, slSingle));
  EXPECT_EQ(Border(2, 8, sRight), NvSideBorder(RGB(0xA6, 0xA6, 0xA6), slSingle));
  EXPECT_EQ(Border(5, 13, sBias1), NvSideBorder(RGB(0xA6, 0xA6, 0xA6), slSingle));

  // Raw currency counts ten-thousandths: 359900 is 35.99, and the 143.96 beside it is four times
  // that.
  EXPECT_EQ(At<TNvCCurrency>(3, 9)->GetCurrency(), TCurrency::FromRaw(359900));
  EXPECT_EQ(At<TNvCCurrency>(4, 9)->FormatValue(), "143.96");
  EXPECT_TRUE(At<TNvCBoolean>(5, 6)->GetBoolean());
  EXPECT_FALSE(At<TNvCBoolean>(5, 8)->GetBoolean());

  auto* Total = At<TNvCCurrency>(4, 14);
  ASSERT_NE(Total, nullptr);
  EXPECT_EQ(Total->GetCurrency(), TCurrency::FromRaw(3530400));  // 303.86 + 49.18
  EXPECT_TRUE(Total->GetProtect());
  EXPECT_EQ(Total->GetBorder(sBottom), NvSideBorder(clBlack, slDouble));
  EXPECT_EQ(Sheet.GetSection(sClient)->GetColor(Point(4, 14)), RGB(0xFF, 0xF2, 0xCC));

  auto* Terms = At<TNvCStrings>(2, 16);
  ASSERT_NE(Terms, nullptr);
  EXPECT_EQ(Terms->GetItems().GetCount(), 3);
  EXPECT_EQ(Terms->FormatValue(), "7 days, 2 % discount");
  EXPECT_EQ(Terms->GetHint(), "Choose the terms agreed with the customer");
  // A hidden cell is still present in the sheet, so it is found first and then asked for its
  // visibility.
  EXPECT_FALSE(At<TNvCString>(0, 17)->GetVisible());
}

TEST_F(NvfFiles, TimesheetHoldsItsTitleLinesAndSheetProperties) {
  Load("timesheet.nvf");
  EXPECT_EQ(Sheet.GetTag(), 51);
  EXPECT_TRUE(Sheet.GetReadOnly());
  EXPECT_EQ(Sheet.GetTitleCols(), 2);
  EXPECT_EQ(Sheet.GetTitleRows(), 2);
  EXPECT_EQ(Sheet.GetColDefWidth(), 52);
  EXPECT_EQ(Sheet.GetCellSize(-1, sCols), 90);
  // Column 4 reports the default width checked above, while title column -1 has a width of its
  // own.
  EXPECT_EQ(Sheet.GetCellSize(4, sCols), 52);
  EXPECT_EQ(Sheet.GetBackground()->GetWidth(), 16);
  EXPECT_EQ(Sheet.GetBaseClientStyle()->GetCellClass(), TNvCDouble::ClassType());
  EXPECT_EQ(Sheet.GetBaseClientStyle()->GetLinesColor(), RGB(0xD0, 0xD0, 0xD0));
  EXPECT_EQ(Sheet.GetBaseTitleStyle()->GetColor(), RGB(0xE6, 0xEC, 0xF5));

  // Bounds count from 0 inside the section, unlike the sheet's indexes: with two title rows, sheet
  // row -2 is section row 0 and row -1 is section row 1.
  EXPECT_EQ(Sheet.GetPeekCell(6, -2)->GetBounds(), Rect(0, 0, 8, 1));  // the week, over every column
  EXPECT_EQ(Sheet.GetString(3, -2), "Week 51: 14.12.2026 - 20.12.2026");
  EXPECT_EQ(Sheet.GetString(-2, -2), "Team");
  EXPECT_EQ(Sheet.GetString(-1, 3), "Engineer");
  EXPECT_EQ(Sheet.GetFloat(2, 0), 7.5);
  EXPECT_EQ(Sheet.GetPeekCell(2, 5)->FormatValue(), "25.50");
  EXPECT_TRUE(Sheet.GetPeekCell(2, 5)->GetFont()->GetStyle().Contains(fsBold));
  EXPECT_EQ(Border(3, 3, sBias1), NvSideBorder(clRed, slSingle));
  EXPECT_EQ(Border(3, 3, sBias2), NvSideBorder(clRed, slSingle));
  EXPECT_EQ(Sheet.GetSection(sClient)->GetColor(Point(6, 4)), RGB(0xEE, 0xEE, 0xEE));
  // Same row as the grey cell above, but this column has no color set and falls back to the window
  // color.
  EXPECT_EQ(Sheet.GetSection(sClient)->GetColor(Point(4, 4)), clWindow);
  EXPECT_FALSE(At<TNvCBoolean>(7, 2)->GetBoolean());
  EXPECT_EQ(Sheet.GetPeekCell(2, 2)->GetHint(), "Off sick, certificate received");
}

// The control fields of a record: a format found in the class's list (in any letter case) is written as
// its index and read back in the list's spelling; any other format is written as -1 and the text.
TEST_F(NvfFiles, FormatsAreStoredByTheirIndexInTheClassList) {
  // An index of -1 means that the text itself is expected in the record.
  struct Case { TNvCellClass cls; const char* format; int32_t index; const char* readBack; };
  const Case cases[] = {
      {TNvCDouble::ClassType(), "0.00", 0, "0.00"},
      {TNvCDouble::ClassType(), "#,##0", 1, "#,##0"},
      {TNvCDouble::ClassType(), "0.00%", 4, "0.00%"},
      {TNvCDouble::ClassType(), "0.000", -1, "0.000"},
      {TNvCDateTime::ClassType(), "dd.mm.yy", 0, "DD.MM.YY"},
      {TNvCInteger::ClassType(), "0.00", -1, "0.00"},
      {TNvCBoolean::ClassType(), "yes", -1, "yes"},  // a class without formats
  };
  for (const Case& c : cases) {
    // The cell is made in the class under test, since the same text can be listed for one class
    // and not for another: "0.00" is 0 for TNvCDouble and -1 for TNvCInteger.
    TNvCell* Cell = Sheet.GetSection(sClient)->GetClassCell(Point(0, 0), c.cls);
    Cell->SetFormat(c.format);
    TMemoryStream Record;
    // The qualified call bypasses virtual dispatch, so the record holds only the base fields and
    // no value of the derived class.
    Cell->TNvCell::Save(Record);
    std::vector<uint8_t> Bytes = Record.Bytes();
    // Props (prControl and prShowing), the editor, the index, and the text only for -1.
    std::vector<uint8_t> Expected = Concat({{0x09, 0x00}, LE32(0), LE32(c.index)});
    // The text follows as a four-byte length and its bytes without a terminator, so "0.000" makes
    // 10 + 4 + 5 = 19 bytes.
    if (c.index < 0) Expected = Concat({Expected, LE32(static_cast<int32_t>(std::string(c.format).size())),
                                        std::vector<uint8_t>(c.format, c.format + std::string(c.format).size())});
    EXPECT_EQ(Bytes, Expected) << c.cls->Name << " " << c.format;
    // A new sheet ensures that the format read back can come only from the record.
    TNvSheet Other;
    TNvCell* Loaded = Other.GetSection(sClient)->GetClassCell(Point(0, 0), c.cls);
    TBytesStream In(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    // Must be the base Load to match the base Save above, as the record has no value for a derived
    // class to read.
    Loaded->TNvCell::Load(In);
    EXPECT_EQ(Loaded->GetFormat(), c.readBack) << c.cls->Name << " " << c.format;
    // Clears the position so that the next case starts without this cell's format or class.
    Sheet.GetSection(sClient)->SetCell(Point(0, 0), nullptr);
  }
}

}  // namespace
