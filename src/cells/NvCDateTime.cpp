/*
 * Stores, formats and streams a date-time held as a double; loading writes the field directly and
 * sets csReformat, while setting calls Changed.
 */
#include "cells/NvCDateTime.h"

#include "lists/NvStream.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace nv {

void TNvCDateTime::SetDateTime(TDateTime Value) {
  if (Value == FValue) return;
  FValue = Value;
  Changed();
}

std::string TNvCDateTime::FormatValue() {
  try {
    return FormatDateTime(GetFormat(), FValue);
  } catch (const EConvertError&) {
    return FloatToStr(FValue);
  }
}

void TNvCDateTime::Save(TStream& Stream) {
  TNvCell::Save(Stream);
  TNvStream(Stream).SaveDouble(FValue);
}

void TNvCDateTime::Load(TStream& Stream) {
  // The base part is read first because Save wrote it first.
  TNvCell::Load(Stream);
  FValue = TNvStream(Stream).LoadDouble();
  IncludeState(csReformat);
}

}  // namespace nv
