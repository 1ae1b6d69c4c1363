// The numeric cells: one common display format and three stored kinds of number.
#pragma once

#include <cstdint>

#include "model/NvCell.h"

namespace nv {

// The common base of the numeric cells (not registered itself). The display text is the value, taken as a
// real, in the FormatFloat language of the holder's Format; an empty Format gives the general form. "%" is a
// literal there: 0.25 with "0%" shows "0%".
class NV_EXPORT TNvCNumber : public TNvCell {
  friend class TNvCell;

 protected:
  using TNvCell::TNvCell;

 public:
  std::string ClassName() const override { return "TNvCNumber"; }
  static TNvCellClass ClassType();
  TNvCellClass GetClassType() const override { return ClassType(); }
  std::string FormatValue() override;
};

// Payload: the value as a signed 32-bit integer.
class NV_EXPORT TNvCInteger : public TNvCNumber {
  friend class TNvCell;

 protected:
  int32_t FValue = 0;
  using TNvCNumber::TNvCNumber;

 public:
  std::string ClassName() const override { return "TNvCInteger"; }
  static TNvCellClass ClassType();
  TNvCellClass GetClassType() const override { return ClassType(); }

  int32_t GetInteger() override { return FValue; }
  void SetInteger(int32_t Value) override;
  TVariant GetValue() override { return TVariant(FValue); }
  void SetValue(const TVariant& Value) override { SetInteger(Value.AsInteger()); }
  void Load(TStream& Stream) override;
  void Save(TStream& Stream) override;
};

// Payload: the value as an 8-byte IEEE double.
class NV_EXPORT TNvCDouble : public TNvCNumber {
  friend class TNvCell;

 protected:
  double FValue = 0.0;
  using TNvCNumber::TNvCNumber;

 public:
  std::string ClassName() const override { return "TNvCDouble"; }
  static TNvCellClass ClassType();
  TNvCellClass GetClassType() const override { return ClassType(); }

  double GetDouble() override { return FValue; }
  // Changed when the new value compares unequal (so a NaN always reports a change).
  void SetDouble(double Value) override;
  TVariant GetValue() override { return TVariant(FValue); }
  void SetValue(const TVariant& Value) override { SetDouble(Value.AsDouble()); }
  void Load(TStream& Stream) override;
  void Save(TStream& Stream) override;
};

// Payload: the raw signed 64-bit count of ten-thousandths, never converted through a double.
class NV_EXPORT TNvCCurrency : public TNvCNumber {
  friend class TNvCell;

 protected:
  TCurrency FValue;
  using TNvCNumber::TNvCNumber;

 public:
  std::string ClassName() const override { return "TNvCCurrency"; }
  static TNvCellClass ClassType();
  TNvCellClass GetClassType() const override { return ClassType(); }

  TCurrency GetCurrency() override { return FValue; }
  void SetCurrency(TCurrency Value) override;
  TVariant GetValue() override { return TVariant(FValue); }
  void SetValue(const TVariant& Value) override { SetCurrency(Value.AsCurrency()); }
  void Load(TStream& Stream) override;
  void Save(TStream& Stream) override;
};

}  // namespace nv
