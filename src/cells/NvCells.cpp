#include "cells/NvCells.h"

#include "lists/NvStream.h"
#include "platform/EditMask.h"

namespace nv {

TNvCellClass TNvCString::ClassType() {
  static const TNvClassInfo Info{"TNvCString", TNvCell::ClassType(),
                                 [](TNvSection* S, TPoint P) -> TNvCell* { return Create<TNvCString>(S, P); }};
  return &Info;
}

void TNvCString::SetString(const std::string& Value) {
  if (Value == FText) return;
  FText = Value;
  Changed();
}

std::string TNvCString::FormatValue() {
  if (GetFormat().empty()) return FText;
  return FormatMaskText(GetFormat(), FText);
}

void TNvCString::Save(TStream& Stream) {
  TNvCell::Save(Stream);
  TNvStream(Stream).SaveString(FText);
}

void TNvCString::Load(TStream& Stream) {
  TNvCell::Load(Stream);
  SetString(TNvStream(Stream).LoadString());
}

}  // namespace nv
