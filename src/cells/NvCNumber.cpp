/*
 * Gives the integer, real and currency cells their setters, their streaming and one shared display
 * text. Setters ignore an equal value and otherwise call Changed, while Load stores the field
 * directly and sets csReformat. Load must read in the order Save writes: base part, then value.
 */
#include "cells/NvCNumber.h"

#include "cells/NvCellIO.h"
#include "lists/NvStream.h"
#include "platform/Format.h"

namespace nv {

// The virtual GetValue lets one body serve each stored kind; currency becomes a double here for
// display only.
std::string TNvCNumber::FormatValue() { return FormatFloat(GetFormat(), GetValue().AsDouble()); }

void TNvCInteger::SetInteger(int32_t Value) {
  if (Value == FValue) return;
  FValue = Value;
  Changed();
}

void TNvCInteger::Save(TStream& Stream) {
  TNvCNumber::Save(Stream);
  TNvStream(Stream).SaveInteger(FValue);
}

void TNvCInteger::Load(TStream& Stream) {
  TNvCNumber::Load(Stream);
  FValue = TNvStream(Stream).LoadInteger();
  IncludeState(csReformat);
}

void TNvCDouble::SetDouble(double Value) {
  // Negative zero equals zero, so setting -0.0 over 0.0 changes nothing.
  if (Value == FValue) return;
  FValue = Value;
  Changed();
}

void TNvCDouble::Save(TStream& Stream) {
  TNvCNumber::Save(Stream);
  TNvStream(Stream).SaveDouble(FValue);
}

void TNvCDouble::Load(TStream& Stream) {
  TNvCNumber::Load(Stream);
  FValue = TNvStream(Stream).LoadDouble();
  IncludeState(csReformat);
}

void TNvCCurrency::SetCurrency(TCurrency Value) {
  if (Value == FValue) return;
  FValue = Value;
  Changed();
}

void TNvCCurrency::Save(TStream& Stream) {
  TNvCNumber::Save(Stream);
  SaveInt64(Stream, FValue.Raw());
}

void TNvCCurrency::Load(TStream& Stream) {
  TNvCNumber::Load(Stream);
  FValue = TCurrency::FromRaw(LoadInt64(Stream));
  IncludeState(csReformat);
}

}  // namespace nv
