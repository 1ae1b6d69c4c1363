// The Boolean cell: a check box that toggles on a double click or the space key.
#pragma once

#include "model/NvCell.h"

namespace nv {

// Shows no text: it draws a flat check box, 13 pixels at 100 % and scaled with the view, placed in the text
// rectangle by the cell's layout. It is never edited in place (no editor class is registered for it); the
// pane hands it double clicks and keys instead. Payload: a signed 32-bit integer, 1 or 0; a reader takes the
// low byte of it, nonzero meaning true.
class NV_EXPORT TNvCBoolean : public TNvCell {
  friend class TNvCell;

 protected:
  bool FValue = false;
  using TNvCell::TNvCell;

 public:
  static constexpr int32_t CheckBoxSize = 13;  // pixels at 100 %

  std::string ClassName() const override { return "TNvCBoolean"; }
  static TNvCellClass ClassType();
  TNvCellClass GetClassType() const override { return ClassType(); }

  bool GetBoolean() override { return FValue; }
  void SetBoolean(bool Value) override;
  TVariant GetValue() override { return TVariant(FValue); }
  void SetValue(const TVariant& Value) override { SetBoolean(Value.AsBoolean()); }
  void Draw(TNvDraw& Draw, const TRect& Rect) override;
  // Toggles the value.
  void DblClick() override;
  // The space key toggles and is consumed (Key becomes '\0'); other keys pass unchanged.
  void KeyPress(char& Key) override;
  void Load(TStream& Stream) override;
  void Save(TStream& Stream) override;
};

}  // namespace nv
