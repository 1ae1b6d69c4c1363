// The placement of an object that a cell draws instead of text (a check box, a picture) in the cell's text
// rectangle.
#pragma once

#include <cstdint>

#include "model/NvTypes.h"

namespace nv {

// The rectangle an object of Width x Height pixels is drawn into inside R:
// - wmClip: the object's own size, aligned by the layout;
// - wmEllipsis: fitted into R keeping its proportions (the scaled side rounded half to even), then aligned;
// - wmWrapWords: stretched over R, no alignment.
// Centring truncates toward zero: Left = (R.Left + R.Right - width) / 2. The result is not clipped to R. An
// object without width or height fitted into R gives an empty rectangle, which callers do not draw.
TRect PlaceObjectRect(const TRect& R, int32_t Width, int32_t Height, const TNvLayout& Layout);

}  // namespace nv
