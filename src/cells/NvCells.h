// The typed cell classes: each adds one stored value to TNvCell, formats it for display with the holder's
// Format, and writes it after the common cell record.
#pragma once

#include <string>

#include "model/NvCell.h"

namespace nv {

// A cell holding text. Its display text is the text laid into the Format edit mask, or the text itself
// when Format is empty.
class TNvCString : public TNvCell {
  friend class TNvCell;

 protected:
  std::string FText;
  using TNvCell::TNvCell;

 public:
  std::string ClassName() const override { return "TNvCString"; }
  static TNvCellClass ClassType();
  TNvCellClass GetClassType() const override { return ClassType(); }

  std::string GetString() override { return FText; }
  // Changed only when the text differs (case-sensitive).
  void SetString(const std::string& Value) override;
  TVariant GetValue() override { return TVariant(FText); }
  void SetValue(const TVariant& Value) override { SetString(Value.AsString()); }
  std::string FormatValue() override;
  void Load(TStream& Stream) override;
  void Save(TStream& Stream) override;
};

}  // namespace nv
