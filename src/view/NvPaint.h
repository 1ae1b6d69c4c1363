// The panes' side of cell painting: the paint record and the section painter (model/NvPaint.h, shared with
// printing) and the rectangle arithmetic with which a pane finds the strips it must repaint.
#pragma once

#include <array>

#include "model/NvPaint.h"
#include "platform/Types.h"

namespace nv {

// The parts of A and B outside their intersection: a left, a top, a right and a bottom band, in that order
// (unused bands are empty). Two rectangles that do not intersect come back unchanged as the first two. For two
// rectangles with the same top-left corner (a pane's old and new content) the result is the L-shaped
// difference: a right band and a bottom band.
std::array<TRect, 4> DiffRects(const TRect& A, const TRect& B);

}  // namespace nv
