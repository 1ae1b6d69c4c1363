/*
 * Checks the basic value types: rectangles, clamped coordinates, sets, colors and currency. Mostly
 * these are plain values, tested by computing a result and comparing it with a literal, with the
 * cases placed at the borders where rounding, overflow or emptiness decides. System colors are the
 * exception: they resolve through a palette shared by the whole process, so their test resets it
 * before and after.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Exceptions.h"
#include "platform/Types.h"

using namespace nv;
using testing::HasSubstr;
using testing::ThrowsMessage;

TEST(Rect, IntersectKeepsTheCommonPartAndEmptiesDisjointOnes) {
  struct Case { TRect A, B; bool Overlap; TRect Expected; };
  const Case Cases[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, true, {5, 5, 10, 10}},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, true, {2, 3, 4, 5}},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, false, {0, 0, 0, 0}},  // touching edges share nothing: right is excluded
      {{0, 0, 10, 10}, {3, 12, 4, 14}, false, {0, 0, 0, 0}},
      {{0, 0, 0, 10}, {0, 0, 10, 10}, false, {0, 0, 0, 0}},
  };
  for (const Case& C : Cases) {
    // Starts with values that no case expects, so a call that leaves the target unwritten when
    // there is no overlap is caught.
    TRect Dest{99, 99, 99, 99};
    EXPECT_EQ(IntersectRect(Dest, C.A, C.B), C.Overlap) << C.B.Left << "," << C.B.Top;
    EXPECT_EQ(Dest, C.Expected) << C.B.Left << "," << C.B.Top;
  }
}

TEST(Rect, UnionIgnoresEmptyRectangles) {
  TRect Dest;
  EXPECT_TRUE(UnionRect(Dest, {0, 0, 2, 2}, {5, 1, 6, 8}));
  EXPECT_EQ(Dest, Rect(0, 0, 6, 8));
  EXPECT_TRUE(UnionRect(Dest, {100, 100, 100, 200}, {1, 2, 3, 4}));
  EXPECT_EQ(Dest, Rect(1, 2, 3, 4));
  // The second rectangle has its right side left of its left one, 5 against 7, and counts as empty
  // just like one of zero width.
  EXPECT_TRUE(UnionRect(Dest, {1, 2, 3, 4}, {7, 7, 5, 9}));
  EXPECT_EQ(Dest, Rect(1, 2, 3, 4));
  // With two empty inputs the target is still written, to all zeros, and the result is false.
  EXPECT_FALSE(UnionRect(Dest, {1, 1, 1, 1}, {4, 4, 3, 5}));
  EXPECT_EQ(Dest, TRect{});
}

TEST(Rect, PointsOnTheRightAndBottomEdgeAreOutside) {
  // Bounds takes a width and a height: 2 + 4 = 6 and 3 + 5 = 8. The last point inside is therefore
  // 5, 7.
  TRect R = Bounds(2, 3, 4, 5);
  EXPECT_EQ(R, Rect(2, 3, 6, 8));
  EXPECT_TRUE(PtInRect(R, {2, 3}));
  EXPECT_TRUE(PtInRect(R, {5, 7}));
  EXPECT_FALSE(PtInRect(R, {6, 7}));
  EXPECT_FALSE(PtInRect(R, {5, 8}));
  EXPECT_FALSE(PtInRect(R, {1, 3}));
  EXPECT_TRUE(IsRectEmpty({3, 3, 3, 9}));
  EXPECT_TRUE(IsRectEmpty({3, 9, 5, 2}));
  EXPECT_FALSE(IsRectEmpty(R));
}

TEST(Rect, OffsetAndInflateMoveAllSides) {
  TRect R{1, 2, 3, 4};
  OffsetRect(R, 10, -2);
  EXPECT_EQ(R, Rect(11, 0, 13, 2));
  // The amounts apply to each side, so the width grows by twice the first one: 11 to 13 becomes 10
  // to 14.
  InflateRect(R, 1, 2);
  EXPECT_EQ(R, Rect(10, -2, 14, 4));
  // Negative amounts shrink; 10 + 2 and 14 - 2 meet at 12, which leaves an empty rectangle.
  InflateRect(R, -2, -3);
  EXPECT_EQ(R, Rect(12, 1, 12, 1));
  EXPECT_EQ(R.Width(), 0);
  EXPECT_TRUE(IsRectEmpty(R));
}

TEST(Coordinate, ClampToInt32SticksToTheLimitsInsteadOfWrapping) {
  struct Case { int64_t Value; int32_t Expected; };
  // The sums are done in 64 bits, so the values one past each limit really exist. A plain cast
  // would wrap them to the opposite end.
  const Case Cases[] = {
      {0, 0},
      {-5, -5},
      {int64_t{INT32_MAX}, INT32_MAX},
      {int64_t{INT32_MAX} + 1, INT32_MAX},
      {int64_t{INT32_MIN}, INT32_MIN},
      {int64_t{INT32_MIN} - 1, INT32_MIN},
      {std::numeric_limits<int64_t>::max(), INT32_MAX},
      {std::numeric_limits<int64_t>::min(), INT32_MIN},
  };
  for (const Case& C : Cases) EXPECT_EQ(ClampToInt32(C.Value), C.Expected) << C.Value;
}

// The last item has ordinal 63, the highest that fits the 64-bit mask behind the set.
enum TTestItem { tiA, tiB, tiC, tiD, tiLast = 63 };
using TTestSet = TSet<TTestItem>;

TEST(Set, OperatorsWorkOnMembers) {
  TTestSet AB{tiA, tiB};
  TTestSet BC{tiB, tiC};
  EXPECT_EQ(AB + BC, (TTestSet{tiA, tiB, tiC}));
  EXPECT_EQ(AB - BC, TTestSet{tiA});
  EXPECT_EQ(AB * BC, TTestSet{tiB});
  // The operator tests for a subset: each member on the left must also be on the right.
  EXPECT_TRUE(TTestSet{tiB} <= AB);
  EXPECT_FALSE(BC <= AB);
  EXPECT_TRUE(TTestSet{}.Empty());
  EXPECT_TRUE((AB - AB).Empty());

  TTestSet S;
  S.Include(tiD);
  S += tiA;
  EXPECT_TRUE(S.Contains(tiD));
  EXPECT_TRUE(S.Contains(tiA));
  EXPECT_FALSE(S.Contains(tiB));
  S.Exclude(tiD);
  S -= tiA;
  EXPECT_TRUE(S.Empty());
}

TEST(Set, BitNIsOrdinalN) {
  EXPECT_EQ((TTestSet{tiA, tiC}).Bits(), 0b101u);
  // The one has to be 64 bits wide, as shifting an int by 63 is undefined.
  EXPECT_EQ(TTestSet{tiLast}.Bits(), uint64_t{1} << 63);
  EXPECT_EQ(TTestSet::FromBits(0b1010), (TTestSet{tiB, tiD}));
  // Both ends belong to the range, so ordinals 1 to 3 give 1110.
  EXPECT_EQ(TTestSet::Range(tiB, tiD).Bits(), 0b1110u);
  EXPECT_TRUE(TTestSet::Range(tiC, tiC).Contains(tiC));
}

TEST(Color, SystemColorsResolveThroughThePalette) {
  // Another test may have changed the shared palette, so the defaults are restored before they are
  // checked.
  ResetSystemColors();
  EXPECT_EQ(ColorToRGB(clWindow), RGB(255, 255, 255));
  EXPECT_EQ(ColorToRGB(clWindowText), RGB(0, 0, 0));
  EXPECT_EQ(ColorToRGB(clRed), clRed);
  EXPECT_EQ(ColorToRGB(RGB(1, 2, 3)), 0x030201);
  // These special values stand for no real color and must pass through unchanged instead of being
  // looked up.
  EXPECT_EQ(ColorToRGB(clNone), clNone);
  EXPECT_EQ(ColorToRGB(clDefault), clDefault);

  SetSystemColor(SystemColorIndex(clBtnFace), RGB(10, 20, 30));
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(10, 20, 30));
  SetSystemColor(SystemColorIndex(clBtnFace), static_cast<TColor>(0xFF112233));  // the high byte is dropped
  EXPECT_EQ(ColorToRGB(clBtnFace), 0x112233);
  // Undoes the changes above so that other tests see the default palette.
  ResetSystemColors();
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(240, 240, 240));
}

TEST(Color, ComponentsReadTheBGRLayout) {
  TColor C = RGB(0x12, 0x34, 0x56);
  // Red sits in the lowest byte: 0x12 + (0x34 << 8) + (0x56 << 16) = 0x563412.
  EXPECT_EQ(C, 0x563412);
  EXPECT_EQ(GetRValue(C), 0x12);
  EXPECT_EQ(GetGValue(C), 0x34);
  EXPECT_EQ(GetBValue(C), 0x56);
  EXPECT_EQ(static_cast<uint32_t>(clWindowText), 0x80000008u);
  EXPECT_TRUE(IsSystemColor(clHighlight));
  EXPECT_FALSE(IsSystemColor(clNone));
  EXPECT_FALSE(IsSystemColor(clWhite));
}

TEST(Currency, FromDoubleRoundsHalfAwayFromZeroToFourDecimals) {
  struct Case { double Value; int64_t Raw; };
  // The raw count is the value times 10000: 0.12345 gives 1234.5 and rounds to 1235, its negative
  // to -1235, and 0.00004 gives 0.4 and rounds to 0.
  const Case Cases[] = {
      {1.5, 15000}, {-5.0, -50000}, {0.0, 0}, {0.12345, 1235}, {-0.12345, -1235},
      {0.00004, 0}, {123456789.0123, 1234567890123},
  };
  for (const Case& C : Cases) EXPECT_EQ(TCurrency::FromDouble(C.Value).Raw(), C.Raw) << C.Value;
}

TEST(Currency, FromDoubleOutOfRangeRaisesNamingTheValue) {
  // The raw count must fit 64 signed bits, about 9.22e18, and 1e15 would need 1e19. Comparisons
  // with NaN are false, so a range check has to be written to reject it as well.
  const double Bad[] = {1e15, -1e15, std::numeric_limits<double>::infinity(), std::nan("")};
  for (double V : Bad) EXPECT_THROW(TCurrency::FromDouble(V), EConvertError) << V;
  // The message spells the number out in digits and not as 2e+15.
  EXPECT_THAT([&] { TCurrency::FromDouble(2e15); }, ThrowsMessage<EConvertError>(HasSubstr("2000000000000000")));
  EXPECT_EQ(TCurrency::FromDouble(900000000000000.0).Raw(), 9000000000000000000);
}

TEST(Currency, ArithmeticAndOrderWorkOnTheRawCount) {
  // A raw count of 2500 is 0.25, so with 3 as 30000 the sum is 32500, or 3.25.
  TCurrency A = TCurrency::FromInt(3), B = TCurrency::FromRaw(2500);
  EXPECT_EQ((A + B).Raw(), 32500);
  EXPECT_EQ((A - B).Raw(), 27500);
  EXPECT_EQ((-A).Raw(), -30000);
  EXPECT_LT(B, A);
  EXPECT_EQ(TCurrency::FromDouble(3.0), A);
  EXPECT_DOUBLE_EQ((A + B).ToDouble(), 3.25);
}
