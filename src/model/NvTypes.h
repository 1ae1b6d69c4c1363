// The vocabulary shared by the sheet model, the view and the cell classes: sectors and axes, property groups,
// state flags, sides and borders with their packed codes, frames, alignments, and the small records built
// from them.
#pragma once

#include <cstdint>
#include <string>

#include "model/NvClassInfo.h"
#include "platform/Types.h"

namespace nv {

enum TNvSector { sCols, sRows, sTitle, sClient };
using TNvSectors = TSet<TNvSector>;
// An axis is sCols (the columns) or sRows (the rows); per-axis properties are indexed by its ordinal.
using TNvAxis = TNvSector;
using TNvAxises = TSet<TNvSector>;
constexpr int NvSectorCount = 4;

enum TNvProp {
  prControl,
  prLayout,
  prProtect,
  prShowing,
  prColor,
  prFont,
  prBorder,
  prFrame,
  prBasedOn,
  prValue,
  prHint,
};
using TNvProps = TSet<TNvProp>;
constexpr int NvPropCount = 11;

enum TNvState {
  csHidden,
  csProtect,
  csEditing,
  csInvalidate,
  csNotify,
  csError,
  csAssign,
  csReformat,
  csUnited,
};
using TNvStates = TSet<TNvState>;

// Color slots of a holder: the eight border sides (TNvSide is sLeft..sVInside), the background and the frame.
enum TNvSideEx { sLeft, sTop, sRight, sBottom, sBias1, sBias2, sHInside, sVInside, sColor, sFrame };
using TNvSide = TNvSideEx;
using TNvSides = TSet<TNvSideEx>;
constexpr int NvSideCount = 8;
constexpr int NvSideExCount = 10;

enum TNvSideLine : uint8_t { slNone, slSingle, slMedium, slDouble };

struct TNvSideBorder {
  TNvSideLine Line = slNone;
  TColor Color = clNone;
  friend bool operator==(const TNvSideBorder&, const TNvSideBorder&) = default;
};

enum TNvFrame { frNone, frFlatUp, frFlatDown, frDeepUp, frDeepDown, frBevelUp, frBevelDown };

enum THorzAlign : uint8_t { haLeft, haRight, haCenter };
enum TVertAlign : uint8_t { vaTop, vaBottom, vaCenter };
enum TWrapMode : uint8_t { wmClip, wmEllipsis, wmWrapWords };

// The unpacked layout word.
struct TNvLayout {
  THorzAlign HorzAlign = haLeft;
  TVertAlign VertAlign = vaTop;
  uint16_t Indent = 0;
  TWrapMode WrapMode = wmClip;
  friend bool operator==(const TNvLayout&, const TNvLayout&) = default;
};

// The control group: the cell class, the in-place editor index and the display format.
struct TNvControl {
  TNvCellClass CellClass = nullptr;
  int32_t Editor = 0;
  std::string Format;
  friend bool operator==(const TNvControl&, const TNvControl&) = default;
};

// What part of an area a repaint request covers.
enum TNvInvalidate { iFull, iFrame, iInterior };

// The five per-area line lists of a section.
enum TNvColorInfo { ciColLines, ciRowLines, ciBias1, ciBias2, ciColor };
constexpr int NvColorInfoCount = 5;

// Border code: color in bits 0-28 and 31, line style in bits 29-30; 0 is no border. A color with bit 29 or 30
// set cannot be carried by a border.
uint32_t PackColorPointer(const TNvSideBorder& Border);
void UnpackColorPointer(uint32_t Code, TNvSideBorder& Border);
TNvSideBorder NvSideBorder(TColor Color, TNvSideLine Line);
inline TPoint NvSize(int32_t X, int32_t Y) { return {X, Y}; }
// Raises ENvGridError with Message.
[[noreturn]] void InvalidOp(const std::string& Message);

// Packed layout word: indent in bits 0-15, horizontal alignment 16-19, vertical 20-23, wrap mode 24-27.
// The bits of a layout word that PackLayout fills; PackLayout(UnpackLayout(W)) is W & PackedLayoutMask.
constexpr uint32_t PackedLayoutMask = 0x0FFFFFFFu;
inline uint32_t PackLayout(const TNvLayout& Layout) {
  return static_cast<uint32_t>(Layout.Indent) | (static_cast<uint32_t>(Layout.HorzAlign & 15) << 16) |
         (static_cast<uint32_t>(Layout.VertAlign & 15) << 20) | (static_cast<uint32_t>(Layout.WrapMode & 15) << 24);
}
inline TNvLayout UnpackLayout(uint32_t Word) {
  TNvLayout L;
  L.Indent = static_cast<uint16_t>(Word & 0xFFFFu);
  L.HorzAlign = static_cast<THorzAlign>((Word >> 16) & 15u);
  L.VertAlign = static_cast<TVertAlign>((Word >> 20) & 15u);
  L.WrapMode = static_cast<TWrapMode>((Word >> 24) & 15u);
  return L;
}

}  // namespace nv
