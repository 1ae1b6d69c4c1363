/*
 * Checks what happens to cells when a value, a class or a format is applied to a whole range or a
 * class to one position. Filling a range with its own value takes that of the top-left cell and
 * converts it for cells of other classes. A change of class replaces the cell object but carries
 * over its value, hint and own formatting. The section's consistency check runs after several of
 * these operations, since they create and replace cells in its storage.
 */
#include <gtest/gtest.h>

#include "cells/NvCBoolean.h"
#include "cells/NvCNumber.h"
#include "cells/NvCPicture.h"
#include "cells/NvCells.h"
#include "model/NvRange.h"
#include "model/NvSheet.h"

using namespace nv;

namespace {

// A 1 x Height 24-bit bitmap file with a BITMAPINFOHEADER; its bytes differ with Height.
std::vector<uint8_t> Bmp(uint32_t Height) {
  std::vector<uint8_t> B;
  // Appends the value lowest byte first, as bitmap files require.
  auto U32 = [&B](uint32_t V) {
    for (int i = 0; i < 4; ++i) B.push_back(static_cast<uint8_t>(V >> (8 * i)));
  };
  auto U16 = [&B](uint16_t V) {
    B.push_back(static_cast<uint8_t>(V));
    B.push_back(static_cast<uint8_t>(V >> 8));
  };
  B.push_back('B');
  B.push_back('M');
  // The headers take 14 + 40 = 54 bytes. A row is one pixel of 3 bytes padded to 4, so a height of
  // 2 gives a file of 62 bytes.
  U32(54 + 4 * Height);
  U32(0);
  U32(54);
  U32(40);
  U32(1);
  U32(Height);
  U16(1);
  U16(24);
  U32(0);
  U32(4 * Height);
  U32(3780);
  U32(3780);
  U32(0);
  U32(0);
  B.resize(B.size() + 4 * Height, 0);
  return B;
}

class RangeCellsTest : public ::testing::Test {
 protected:
  TNvSheet Sheet;
  TNvSection* S = nullptr;
  void SetUp() override {
    Sheet.GetBaseClientStyle()->SetCellClass(TNvCString::ClassType());
    S = Sheet.GetSection(sClient);
  }
  TNvCPicture* PictureAt(int X, int Y, uint32_t Height) {
    // The cast relies on GetClassCell returning a cell of exactly the class asked for.
    auto* Cell = static_cast<TNvCPicture*>(S->GetClassCell(Point(X, Y), TNvCPicture::ClassType()));
    TBitmap Bitmap;
    Bitmap.SetData(Bmp(Height));
    // The bitmap is local and gone on return, while the tests read the picture later, so the
    // picture has to keep its own copy.
    Cell->GetPicture()->SetGraphic(&Bitmap);
    return Cell;
  }
};

TEST_F(RangeCellsTest, FillingARangeOfPicturesKeepsEachPicture) {
  TNvCPicture* First = PictureAt(0, 0, 2);
  TNvCPicture* Second = PictureAt(1, 0, 3);
  TNvRange R(S, Rect(0, 0, 2, 1));
  // A picture cell's value as a variant is empty. Writing that back over the range must not wipe
  // the pictures, nor spread the first one to its neighbour.
  R.SetValue(R.GetValue());
  S->CheckConsistency();
  ASSERT_TRUE(First->HasImage());
  ASSERT_TRUE(Second->HasImage());
  EXPECT_EQ(First->GetPicture()->GetHeight(), 2);
  EXPECT_EQ(Second->GetPicture()->GetHeight(), 3);
}

TEST_F(RangeCellsTest, FillingConvertsTheValueForCellsOfAnotherClass) {
  Sheet.SetString(0, 0, "12");
  auto* Number = S->GetClassCell(Point(1, 0), TNvCInteger::ClassType());
  Number->SetInteger(5);
  // The right and bottom edges are exclusive, so this covers the positions 0, 1 and 2 of one row.
  TNvRange R(S, Rect(0, 0, 3, 1));
  R.SetValue(R.GetValue());
  // The number cell keeps its class and takes the text "12" as 12.
  EXPECT_EQ(Number->GetInteger(), 12);
  // Position 2 had no cell; filling creates one with the class of the base style.
  EXPECT_EQ(S->GetPeekCell(Point(2, 0))->GetCellClass(), TNvCString::ClassType());
  EXPECT_EQ(Sheet.GetString(2, 0), "12");
}

TEST_F(RangeCellsTest, AClassChangeMakesEveryPositionACellOfThatClass) {
  Sheet.SetString(0, 0, "7");
  Sheet.SetString(1, 1, "8");
  TNvRange R(S, Rect(0, 0, 2, 2));
  // Only two of the four positions hold a cell, and the class change has to create the other two.
  R.SetCellClass(TNvCInteger::ClassType());
  S->CheckConsistency();
  for (int Y = 0; Y < 2; ++Y)
    for (int X = 0; X < 2; ++X) {
      TNvCell* Cell = S->GetPeekCell(Point(X, Y));
      ASSERT_NE(Cell, nullptr);
      EXPECT_EQ(Cell->GetCellClass(), TNvCInteger::ClassType()) << X << "," << Y;
    }
  // Filling then gives every cell the top-left value.
  R.SetInteger(3);
  EXPECT_EQ(Sheet.GetInteger(1, 1), 3);
}

struct ClassChangeCase {
  const char* Name;
  TNvCellClass From;
  TVariant Value;
  const char* FromFormat;
  TNvCellClass To;
  TVariant Expected;
};

TEST_F(RangeCellsTest, AClassChangeKeepsTheValueThroughTheVariantConversion) {
  // A number turned into text takes the text it shows, so 3.5 under "0.00" becomes "3.50". Text
  // that is no number becomes 0 here, whereas setting such a text on a number cell throws.
  const ClassChangeCase Cases[] = {
      {"text to number", TNvCString::ClassType(), TVariant("12.75"), "", TNvCDouble::ClassType(), TVariant(12.75)},
      {"integer to number", TNvCInteger::ClassType(), TVariant(42), "", TNvCDouble::ClassType(), TVariant(42.0)},
      {"number to integer", TNvCDouble::ClassType(), TVariant(7.0), "", TNvCInteger::ClassType(), TVariant(7)},
      {"number to its shown text", TNvCDouble::ClassType(), TVariant(3.5), "0.00", TNvCString::ClassType(),
       TVariant("3.50")},
      {"integer to Boolean", TNvCInteger::ClassType(), TVariant(1), "", TNvCBoolean::ClassType(), TVariant(true)},
      {"text that is no number", TNvCString::ClassType(), TVariant("abc"), "", TNvCInteger::ClassType(),
       TVariant(0)},
  };
  for (const ClassChangeCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TNvCell* Old = S->GetClassCell(Point(2, 2), C.From);
    Old->SetFormat(C.FromFormat);
    Old->SetValue(C.Value);
    // The hint stands for what the cell holds besides its value; it must survive the replacement
    // of the cell.
    Old->SetHint("note");
    S->SetCellClass(Point(2, 2), C.To);
    TNvCell* New = S->GetPeekCell(Point(2, 2));
    ASSERT_NE(New, nullptr);
    EXPECT_EQ(New->GetCellClass(), C.To);
    // The type is compared as well as the text, because 42 as an integer and 42.0 as a double can
    // read the same as text.
    EXPECT_EQ(New->GetValue().VarType(), C.Expected.VarType());
    EXPECT_EQ(New->GetValue().AsString(), C.Expected.AsString());
    EXPECT_EQ(New->GetHint(), "note");
    S->CheckConsistency();
    // Removes the cell, so the next case does not inherit its format or hint.
    Sheet.SetCell(2, 2, nullptr);
  }
}

TEST_F(RangeCellsTest, ARangeFormatChangeKeepsTheNumbersOfTheCellsItConverts) {
  auto* Corner = S->GetClassCell(Point(0, 0), TNvCDouble::ClassType());
  Corner->SetDouble(1.5);
  auto* Other = S->GetClassCell(Point(1, 0), TNvCInteger::ClassType());
  Other->SetInteger(42);
  Other->GetFont()->SetStyle(TFontStyles() + fsBold);
  Other->SetHorzAlign(haRight);
  TNvRange R(S, Rect(0, 0, 2, 1));
  // The range takes the class of its top-left cell along with the format, so the integer cell
  // beside it becomes a double cell.
  R.SetFormat("0.00");
  // The cell is fetched again because an object cannot change its class: the converted cell is a
  // new one, and Other must not be used from here on.
  TNvCell* Converted = S->GetPeekCell(Point(1, 0));
  ASSERT_EQ(Converted->GetCellClass(), TNvCDouble::ClassType());
  Converted->Reformat();
  EXPECT_EQ(Converted->GetDisplayText(), "42.00");
  // The formatting the cell defined itself stays with it.
  EXPECT_TRUE(Converted->GetFont()->GetStyle().Contains(fsBold));
  EXPECT_EQ(Converted->GetHorzAlign(), haRight);
  S->CheckConsistency();
}

}  // namespace
