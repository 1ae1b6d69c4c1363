#include <gtest/gtest.h>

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
  auto U32 = [&B](uint32_t V) {
    for (int i = 0; i < 4; ++i) B.push_back(static_cast<uint8_t>(V >> (8 * i)));
  };
  auto U16 = [&B](uint16_t V) {
    B.push_back(static_cast<uint8_t>(V));
    B.push_back(static_cast<uint8_t>(V >> 8));
  };
  B.push_back('B');
  B.push_back('M');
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
    auto* Cell = static_cast<TNvCPicture*>(S->GetClassCell(Point(X, Y), TNvCPicture::ClassType()));
    TBitmap Bitmap;
    Bitmap.SetData(Bmp(Height));
    Cell->GetPicture()->SetGraphic(&Bitmap);
    return Cell;
  }
};

TEST_F(RangeCellsTest, FillingARangeOfPicturesKeepsEachPicture) {
  TNvCPicture* First = PictureAt(0, 0, 2);
  TNvCPicture* Second = PictureAt(1, 0, 3);
  TNvRange R(S, Rect(0, 0, 2, 1));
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
  TNvRange R(S, Rect(0, 0, 3, 1));
  R.SetValue(R.GetValue());
  EXPECT_EQ(Number->GetInteger(), 12);
  EXPECT_EQ(S->GetPeekCell(Point(2, 0))->GetCellClass(), TNvCString::ClassType());
  EXPECT_EQ(Sheet.GetString(2, 0), "12");
}

TEST_F(RangeCellsTest, AClassChangeMakesEveryPositionACellOfThatClass) {
  Sheet.SetString(0, 0, "7");
  Sheet.SetString(1, 1, "8");
  TNvRange R(S, Rect(0, 0, 2, 2));
  R.SetCellClass(TNvCInteger::ClassType());
  S->CheckConsistency();
  for (int Y = 0; Y < 2; ++Y)
    for (int X = 0; X < 2; ++X) {
      TNvCell* Cell = S->GetPeekCell(Point(X, Y));
      ASSERT_NE(Cell, nullptr);
      EXPECT_EQ(Cell->GetCellClass(), TNvCInteger::ClassType()) << X << "," << Y;
    }
  // A replaced cell starts anew; filling then gives every cell the top-left value.
  R.SetInteger(3);
  EXPECT_EQ(Sheet.GetInteger(1, 1), 3);
}

}  // namespace
