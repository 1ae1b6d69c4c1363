/*
 * Works out where an object goes in a cell: the wrap mode settles its size, the alignments place
 * its top left corner, and the far edges follow from the size.
 */
#include "cells/NvPlaceObject.h"

#include <algorithm>
#include <cmath>

namespace nv {

namespace {

// Round half to even, independent of the floating-point rounding mode.
int64_t RoundHalfEven(double V) {
  double Floor = std::floor(V);
  double Diff = V - Floor;
  // A tie moves up only from an odd floor: 2.5 gives 2 and 3.5 gives 4.
  if (Diff > 0.5 || (Diff == 0.5 && std::fmod(Floor, 2.0) != 0.0)) Floor += 1.0;
  return static_cast<int64_t>(std::clamp(Floor, -9.0e18, 9.0e18));
}

}  // namespace

TRect PlaceObjectRect(const TRect& R, int32_t Width, int32_t Height, const TNvLayout& Layout) {
  if (Layout.WrapMode == wmWrapWords) return R;
  int64_t W = Width, H = Height;
  if (Layout.WrapMode == wmEllipsis) {
    // This also keeps a zero divisor out of the two factors below.
    if (Width <= 0 || Height <= 0) return Rect(R.Left, R.Top, R.Left, R.Top);
    double KX = static_cast<double>(R.Width()) / Width;
    double KY = static_cast<double>(R.Height()) / Height;
    // The smaller factor wins so that both sides fit: 200 x 50 into 100 x 50 has factors 0.5 and
    // 1, giving 100 x 25.
    if (KX > KY) {
      W = RoundHalfEven(Width * KY);
      H = R.Height();
    } else {
      W = R.Width();
      H = RoundHalfEven(Height * KX);
    }
  }
  int64_t Left = R.Left, Top = R.Top;
  switch (Layout.HorzAlign) {
    case haLeft: break;
    case haRight: Left = int64_t{R.Right} - W; break;
    case haCenter: Left = HalfDown(int64_t{R.Left} + R.Right - W); break;
  }
  switch (Layout.VertAlign) {
    case vaTop: break;
    case vaBottom: Top = int64_t{R.Bottom} - H; break;
    case vaCenter: Top = HalfDown(int64_t{R.Top} + R.Bottom - H); break;
  }
  // The sums stay in 64 bits until here, so edges beyond the 32-bit range are clamped instead of
  // wrapping.
  return Rect(ClampToInt32(Left), ClampToInt32(Top), ClampToInt32(Left + W), ClampToInt32(Top + H));
}

}  // namespace nv
