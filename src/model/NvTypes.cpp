#include "model/NvTypes.h"

#include "platform/Exceptions.h"

namespace nv {

uint32_t PackColorPointer(const TNvSideBorder& Border) {
  if (Border.Color == clNone || Border.Line == slNone) return 0;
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

uint32_t PackLayout(const TNvLayout& Layout) {
  return static_cast<uint32_t>(Layout.Indent) | (static_cast<uint32_t>(Layout.HorzAlign & 15) << 16) |
         (static_cast<uint32_t>(Layout.VertAlign & 15) << 20) | (static_cast<uint32_t>(Layout.WrapMode & 15) << 24);
}

TNvLayout UnpackLayout(uint32_t Word) {
  TNvLayout L;
  L.Indent = static_cast<uint16_t>(Word & 0xFFFFu);
  L.HorzAlign = static_cast<THorzAlign>((Word >> 16) & 15u);
  L.VertAlign = static_cast<TVertAlign>((Word >> 20) & 15u);
  L.WrapMode = static_cast<TWrapMode>((Word >> 24) & 15u);
  return L;
}

}  // namespace nv
