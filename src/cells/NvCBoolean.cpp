/*
 * Keeps a true or false value, paints it as a check box and toggles it by mouse or keyboard. Both
 * inputs end in SetBoolean, which calls Changed only for a new value.
 */
#include "cells/NvCBoolean.h"

#include "cells/NvPlaceObject.h"
#include "model/NvPaint.h"
#include "lists/NvStream.h"
#include "platform/Canvas.h"

namespace nv {

void TNvCBoolean::SetBoolean(bool Value) {
  if (Value == FValue) return;
  FValue = Value;
  Changed();
}

void TNvCBoolean::Draw(TNvDraw& Draw, const TRect& Rect) {
  // Integer division drops the fraction: 13 pixels at 150 % give 1950 / 100 = 19.
  int32_t Side = CheckBoxSize * Draw.Scale / 100;
  TRect Box = PlaceObjectRect(Rect, Side, Side, Draw.Layout);
  if (IsRectEmpty(Box) || !Draw.Canvas) return;
  Draw.Canvas->DrawFrameControl(Box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (FValue ? DFCS_CHECKED : 0));
}

void TNvCBoolean::DblClick() { SetBoolean(!GetBoolean()); }

void TNvCBoolean::KeyPress(char& Key) {
  if (Key != ' ') return;
  DblClick();
  Key = '\0';
}

void TNvCBoolean::Save(TStream& Stream) {
  TNvCell::Save(Stream);
  TNvStream(Stream).SaveInteger(FValue ? 1 : 0);
}

void TNvCBoolean::Load(TStream& Stream) {
  TNvCell::Load(Stream);
  // Only the low byte decides, so a stored 256 loads as false.
  FValue = (TNvStream(Stream).LoadInteger() & 0xFF) != 0;
  IncludeState(csReformat);
}

}  // namespace nv
