// The date-time cell.
#pragma once

#include "model/NvCell.h"

namespace nv {

// Holds a date-time (days since 1899-12-30, the fraction the time of day). Its display text is the value in
// the FormatDateTime language of the holder's Format, whose specifiers ignore letter case ("DD.MM.YY"); an
// empty Format shows the short date and the long time, the time left out at midnight. Payload: the value as an
// 8-byte IEEE double.
class NV_EXPORT TNvCDateTime : public TNvCell {
  friend class TNvCell;

 protected:
  TDateTime FValue = 0.0;
  using TNvCell::TNvCell;

 public:
  std::string ClassName() const override { return "TNvCDateTime"; }
  static TNvCellClass ClassType();
  TNvCellClass GetClassType() const override { return ClassType(); }

  TDateTime GetDateTime() override { return FValue; }
  void SetDateTime(TDateTime Value) override;
  TVariant GetValue() override { return TVariant::FromDate(FValue); }
  // The value is taken as a real: a number or a date converts, a date text does not.
  void SetValue(const TVariant& Value) override { SetDateTime(Value.AsDouble()); }
  // A value outside the years 1 to 9999 (from a file, or set as a number) has no date to show: it shows as
  // the number, since painting must not fail on a stored value.
  std::string FormatValue() override;
  void Load(TStream& Stream) override;
  void Save(TStream& Stream) override;
};

}  // namespace nv
