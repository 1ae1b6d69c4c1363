/*
 * Packs a border into one 32-bit code and back, and raises the model's errors as ENvGridError.
 */
#include "model/NvTypes.h"

#include "platform/Exceptions.h"

namespace nv {

uint32_t PackColorPointer(const TNvSideBorder& Border) {
  if (Border.Color == clNone || Border.Line == slNone) return 0;
  // Line is 1 to 3 here, so a drawn border never packs to 0: color 0 with slSingle gives
  // 0x20000000.
  return (static_cast<uint32_t>(Border.Color) & 0x9FFFFFFFu) | (static_cast<uint32_t>(Border.Line & 3) << 29);
}

void UnpackColorPointer(uint32_t Code, TNvSideBorder& Border) {
  if (Code == 0) {
    Border.Line = slNone;
    Border.Color = clNone;
    return;
  }
  Border.Line = static_cast<TNvSideLine>((Code >> 29) & 3u);
  Border.Color = static_cast<TColor>(Code & 0x9FFFFFFFu);
}

TNvSideBorder NvSideBorder(TColor Color, TNvSideLine Line) { return TNvSideBorder{Line, Color}; }

void InvalidOp(const std::string& Message) { throw ENvGridError(Message); }

}  // namespace nv
