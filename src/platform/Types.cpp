/*
 * Does the rectangle arithmetic, resolves system colors and converts floating-point numbers to
 * currency. Rectangle edges are computed in 64 bits and clamped, and intersection and union rely
 * on IsRectEmpty to settle degenerate input. Color lookups read one table shared by the whole
 * program, which starts as a copy of the default palette, so a replaced entry shows in later
 * lookups until the palette is reset.
 */
#include "platform/Types.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/Exceptions.h"

namespace nv {

// Widening one operand first makes the subtraction 64-bit. A rectangle with Right below Left
// reports a negative width.
int32_t TRect::Width() const { return ClampToInt32(int64_t{Right} - Left); }
int32_t TRect::Height() const { return ClampToInt32(int64_t{Bottom} - Top); }

// Clamping can shorten the result: a Left 10 below INT32_MAX with a Width of 100 gives a rectangle
// 10 wide.
TRect Bounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  return {Left, Top, ClampToInt32(int64_t{Left} + Width), ClampToInt32(int64_t{Top} + Height)};
}

// Each edge is clamped by itself, so a rectangle pushed against the limit shrinks instead of
// keeping its size.
void OffsetRect(TRect& R, int32_t DX, int32_t DY) {
  R.Left = ClampToInt32(int64_t{R.Left} + DX);
  R.Right = ClampToInt32(int64_t{R.Right} + DX);
  R.Top = ClampToInt32(int64_t{R.Top} + DY);
  R.Bottom = ClampToInt32(int64_t{R.Bottom} + DY);
}

// Negative amounts shrink, and the edges may cross: {0, 0, 10, 10} with -6 becomes {6, 6, 4, 4},
// which counts as empty.
void InflateRect(TRect& R, int32_t DX, int32_t DY) {
  R.Left = ClampToInt32(int64_t{R.Left} - DX);
  R.Right = ClampToInt32(int64_t{R.Right} + DX);
  R.Top = ClampToInt32(int64_t{R.Top} - DY);
  R.Bottom = ClampToInt32(int64_t{R.Bottom} + DY);
}

bool IntersectRect(TRect& Dest, const TRect& A, const TRect& B) {
  // Built in a local, so Dest may be A or B itself. Rectangles that only touch give Left equal to
  // Right or Top equal to Bottom, hence an empty result.
  TRect R{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
  if (IsRectEmpty(R)) {
    Dest = TRect{};
    return false;
  }
  Dest = R;
  return true;
}

bool UnionRect(TRect& Dest, const TRect& A, const TRect& B) {
  if (IsRectEmpty(A)) {
    Dest = IsRectEmpty(B) ? TRect{} : B;
    return !IsRectEmpty(B);
  }
  if (IsRectEmpty(B)) {
    Dest = A;
    return true;
  }
  Dest = {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right), std::max(A.Bottom, B.Bottom)};
  return true;
}

namespace {
// A light desktop palette, the colors a classic 3-D look gives its system colors.
constexpr std::array<TColor, SystemColorCount> DefaultSystemColors = {
    RGB(200, 200, 200),  // scroll bar
    RGB(0, 128, 128),    // background
    RGB(0, 84, 227),     // active caption
    RGB(122, 150, 223),  // inactive caption
    RGB(240, 240, 240),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(212, 208, 200),  // active border
    RGB(212, 208, 200),  // inactive border
    RGB(128, 128, 128),  // application work space
    RGB(0, 120, 215),    // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(240, 240, 240),  // button face
    RGB(160, 160, 160),  // button shadow
    RGB(109, 109, 109),  // gray text
    RGB(0, 0, 0),        // button text
    RGB(0, 0, 0),        // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(105, 105, 105),  // 3-D dark shadow
    RGB(227, 227, 227),  // 3-D light
    RGB(0, 0, 0),        // info text
    RGB(255, 255, 225),  // info background
};
// The position in the table is the index inside the cl constants, so the order of the entries must
// match theirs.
std::array<TColor, SystemColorCount> SystemColors = DefaultSystemColors;
}  // namespace

TColor ColorToRGB(TColor Color) {
  if (Color == clNone || Color == clDefault || !IsSystemColor(Color)) return Color;
  int Index = SystemColorIndex(Color);
  // The index is the low byte, so it can reach 255; values past the palette resolve to black.
  return Index < SystemColorCount ? SystemColors[Index] : clBlack;
}

void SetSystemColor(int Index, TColor RGBValue) {
  // The mask clears the system color bit, so an entry is a plain color and one lookup resolves it.
  if (Index >= 0 && Index < SystemColorCount) SystemColors[Index] = RGBValue & 0xFFFFFF;
}
TColor GetSystemColor(int Index) { return Index >= 0 && Index < SystemColorCount ? SystemColors[Index] : clBlack; }
void ResetSystemColors() { SystemColors = DefaultSystemColors; }

TCurrency TCurrency::FromDouble(double Value) {
  double Scaled = Value * 10000.0;
  // Checked before rounding, as llround has no defined result for values that do not fit. The
  // bound is 2^63 and is refused on both sides; NaN and infinity fail the first test. In range,
  // 1.23456 scales to 12345.6 and is stored as 12346.
  if (!std::isfinite(Scaled) || std::fabs(Scaled) >= 9.2233720368547758e18)
    throw EConvertError("The value " + std::to_string(Value) + " is out of the range of a currency.");
  return FromRaw(static_cast<int64_t>(std::llround(Scaled)));
}

}  // namespace nv
