/*
 * Checks the function that places an object of a given size in a rectangle, without any cell or
 * canvas. The wrap mode chooses the size, which is natural, fitted with the proportions kept, or
 * stretched, and the alignment then chooses the position, except when stretching. The last two
 * tests cover sizes without area and coordinates near the 32-bit limits.
 */
#include <gtest/gtest.h>

#include "cells/NvPlaceObject.h"

using namespace nv;

namespace {

TEST(PlaceObjectRect, SizesByWrapModeAndAlignsByLayout) {
  struct Case {
    const char* Name;
    TRect R;
    int32_t W, H;
    TWrapMode Wrap;
    THorzAlign Horz;
    TVertAlign Vert;
    TRect Expected;
  };
  // Right and bottom alignment subtract the size from the far edge: 45 - 10 = 35 and 45 - 8 = 37.
  // Centring takes (5 + 45 - 11) / 2 = 19.5 and rounds down to 19. Fitting uses the smaller of the
  // two ratios, so a 4 x 4 object in 40 x 20 grows to 20 x 20.
  const Case Cases[] = {
      {"clip, top left", Rect(5, 5, 45, 45), 10, 8, wmClip, haLeft, vaTop, Rect(5, 5, 15, 13)},
      {"clip, bottom right", Rect(5, 5, 45, 45), 10, 8, wmClip, haRight, vaBottom, Rect(35, 37, 45, 45)},
      {"clip, centre rounds down", Rect(5, 5, 45, 45), 11, 9, wmClip, haCenter, vaCenter, Rect(19, 20, 30, 29)},
      {"clip, larger than R, not clipped", Rect(0, 0, 10, 10), 30, 20, wmClip, haLeft, vaTop, Rect(0, 0, 30, 20)},
      // (0 + 10 - 13) / 2 rounds down to -2, so the object keeps its place in R wherever R lies: shifted by one
      // pixel, (1 + 11 - 13) / 2 gives -1.
      {"clip, centre of a wider object", Rect(0, 0, 10, 10), 13, 13, wmClip, haCenter, vaCenter, Rect(-2, -2, 11, 11)},
      {"clip, wider object moved", Rect(1, 1, 11, 11), 13, 13, wmClip, haCenter, vaCenter, Rect(-1, -1, 12, 12)},
      {"fit, wide object", Rect(0, 0, 40, 40), 100, 50, wmEllipsis, haLeft, vaTop, Rect(0, 0, 40, 20)},
      {"fit, tall object", Rect(0, 0, 40, 40), 50, 100, wmEllipsis, haRight, vaTop, Rect(20, 0, 40, 40)},
      {"fit, upscales a small object", Rect(0, 0, 40, 20), 4, 4, wmEllipsis, haCenter, vaTop, Rect(10, 0, 30, 20)},
      // 1 * 2.5 = 2.5 and 3 * 2.5 = 7.5: ties go to the even neighbour.
      {"fit, tie rounds down to even", Rect(0, 0, 5, 10), 2, 1, wmEllipsis, haLeft, vaTop, Rect(0, 0, 5, 2)},
      {"fit, tie rounds up to even", Rect(0, 0, 10, 10), 4, 3, wmEllipsis, haLeft, vaBottom, Rect(0, 2, 10, 10)},
      {"fit, equal ratios take the width", Rect(0, 0, 20, 10), 2, 1, wmEllipsis, haLeft, vaTop, Rect(0, 0, 20, 10)},
      {"stretch ignores alignment", Rect(3, 4, 30, 40), 100, 50, wmWrapWords, haCenter, vaBottom, Rect(3, 4, 30, 40)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TNvLayout L;
    L.WrapMode = C.Wrap;
    L.HorzAlign = C.Horz;
    L.VertAlign = C.Vert;
    L.Indent = 7;  // the caller has applied the indent already
    EXPECT_EQ(PlaceObjectRect(C.R, C.W, C.H, L), C.Expected);
  }
}

TEST(PlaceObjectRect, ObjectWithoutAreaFitsAsNothing) {
  TNvLayout L;
  L.WrapMode = wmEllipsis;
  L.HorzAlign = haCenter;
  // The fit ratio divides by the object's size, so zero and negative sizes need an answer of their
  // own: an empty rectangle.
  for (auto [W, H] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{0, 0}, std::pair{-3, 5}}) {
    SCOPED_TRACE(std::to_string(W) + "x" + std::to_string(H));
    EXPECT_TRUE(IsRectEmpty(PlaceObjectRect(Rect(0, 0, 40, 40), W, H, L)));
  }
}

TEST(PlaceObjectRect, HugeObjectsDoNotOverflow) {
  TNvLayout L;
  L.HorzAlign = haRight;
  L.VertAlign = vaCenter;
  // The rectangle is 4000000000 wide, more than a 32-bit integer holds, so widths and sums need a
  // wider type. A wrapped result would show up as edges in the wrong order.
  TRect D = PlaceObjectRect(Rect(-2000000000, 0, 2000000000, 10), INT32_MAX, INT32_MAX, L);
  EXPECT_LE(D.Left, D.Right);
  EXPECT_LE(D.Top, D.Bottom);
  EXPECT_EQ(D.Right, 2000000000);
}

}  // namespace
