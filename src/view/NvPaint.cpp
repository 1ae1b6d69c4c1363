#include "view/NvPaint.h"

namespace nv {

namespace {

// Closed rectangles: a corner point on the far edges still lies in the rectangle.
bool InClosed(const TRect& R, TPoint P) { return P.X >= R.Left && P.X <= R.Right && P.Y >= R.Top && P.Y <= R.Bottom; }

// A band from three candidate corners: the top-left is the first candidate that lies in A or B, the
// bottom-right the third when the top-left was the first and the third lies in A or B, else the second
// (or the third when the top-left was the second).
// False when neither of the first two lies in A or B: the band stays empty.
bool Band(const TRect& A, const TRect& B, TPoint First, TPoint Second, TPoint Third, TRect& Result) {
  auto In = [&](TPoint P) { return InClosed(A, P) || InClosed(B, P); };
  TPoint TopLeft, BottomRight;
  if (In(First)) {
    TopLeft = First;
    BottomRight = In(Third) ? Third : Second;
  } else if (In(Second)) {
    TopLeft = Second;
    BottomRight = Third;
  } else {
    return false;
  }
  Result = Rect(TopLeft.X, TopLeft.Y, BottomRight.X, BottomRight.Y);
  return true;
}

}  // namespace

std::array<TRect, 4> DiffRects(const TRect& A, const TRect& B) {
  std::array<TRect, 4> R{};
  TRect I;
  if (!IntersectRect(I, A, B)) {
    R[0] = A;
    R[1] = B;
    return R;
  }
  TRect U = Rect(IMin(A.Left, B.Left), IMin(A.Top, B.Top), IMax(A.Right, B.Right), IMax(A.Bottom, B.Bottom));
  if (Band(A, B, {U.Left, U.Top}, {U.Left, I.Top}, {U.Left, I.Bottom}, R[0])) R[0].Right = I.Left;
  if (Band(A, B, {I.Left, U.Top}, {I.Right, U.Top}, {U.Right, U.Top}, R[1])) R[1].Bottom = I.Top;
  if (Band(A, B, {U.Right, I.Top}, {U.Right, I.Bottom}, {U.Right, U.Bottom}, R[2])) R[2].Left = I.Right;
  if (Band(A, B, {U.Left, U.Bottom}, {I.Left, U.Bottom}, {I.Right, U.Bottom}, R[3])) R[3].Top = I.Bottom;
  return R;
}

}  // namespace nv
