// The class-info records of every cell class of the layer, and the start-up registrations.
//
// Why the records live here, away from their classes: this layer is a static library, and the linker takes an
// object file of it into a program only when something in that file is referenced. A static initialiser in a
// file of its own would be dropped, and a program would meet an empty registry. Every program that uses a cell
// class calls its ClassType(), so the initialiser that installs the registrations sits in the same object file
// as all the records and comes along with any of them. (The shared runtime library takes every object file
// whole, so it always has the registrations.)
//
// The initialiser only sets the hook: the registry itself is made on the first NvManager() call. A registry
// made by another static initialiser before this one runs would miss the built-ins; the library makes none,
// and a program that must make one that early calls NvCellsInitialize() first.
#include "cells/NvCellRegistry.h"

#include "cells/NvCBoolean.h"
#include "cells/NvCDateTime.h"
#include "cells/NvCNumber.h"
#include "cells/NvCPicture.h"
#include "cells/NvCells.h"
#include "cells/NvEditClasses.h"
#include "model/NvManager.h"
#include "platform/Strings.h"

namespace nv {

namespace {

template <class T>
TNvCell* Make(TNvSection* Section, TPoint Point) {
  return TNvCell::Create<T>(Section, Point);
}

}  // namespace

TNvCellClass TNvCString::ClassType() {
  static const TNvClassInfo Info{"TNvCString", TNvCell::ClassType(), Make<TNvCString>};
  return &Info;
}

TNvCellClass TNvCStrings::ClassType() {
  static const TNvClassInfo Info{"TNvCStrings", TNvCString::ClassType(), Make<TNvCStrings>};
  return &Info;
}

TNvCellClass TNvCNumber::ClassType() {
  static const TNvClassInfo Info{"TNvCNumber", TNvCell::ClassType(), Make<TNvCNumber>};
  return &Info;
}

TNvCellClass TNvCInteger::ClassType() {
  static const TNvClassInfo Info{"TNvCInteger", TNvCNumber::ClassType(), Make<TNvCInteger>};
  return &Info;
}

TNvCellClass TNvCDouble::ClassType() {
  static const TNvClassInfo Info{"TNvCDouble", TNvCNumber::ClassType(), Make<TNvCDouble>};
  return &Info;
}

TNvCellClass TNvCCurrency::ClassType() {
  static const TNvClassInfo Info{"TNvCCurrency", TNvCNumber::ClassType(), Make<TNvCCurrency>};
  return &Info;
}

TNvCellClass TNvCDateTime::ClassType() {
  static const TNvClassInfo Info{"TNvCDateTime", TNvCell::ClassType(), Make<TNvCDateTime>};
  return &Info;
}

TNvCellClass TNvCBoolean::ClassType() {
  static const TNvClassInfo Info{"TNvCBoolean", TNvCell::ClassType(), Make<TNvCBoolean>};
  return &Info;
}

TNvCellClass TNvCPicture::ClassType() {
  static const TNvClassInfo Info{"TNvCPicture", TNvCell::ClassType(), Make<TNvCPicture>};
  return &Info;
}

void NvRegisterBuiltIns(TNvManager& M) {
  TNvCellClass String = TNvCString::ClassType();
  TNvCellClass Strings = TNvCStrings::ClassType();
  TNvCellClass Integer = TNvCInteger::ClassType();
  TNvCellClass Double = TNvCDouble::ClassType();
  TNvCellClass Currency = TNvCCurrency::ClassType();
  TNvCellClass DateTime = TNvCDateTime::ClassType();

  // The single-line editors.
  M.RegisterClasses({String}, {NvMaskEditClass(), NvMemoClass(), NvPickEditClass()});
  M.RegisterClasses({Strings}, {NvMemoClass(), NvPickEditClass()});
  M.RegisterClasses({Integer, Double, Currency}, {NvNumEditClass(), NvSpinNumEditClass()});

  // The cell classes and their display formats.
  M.RegisterCellClasses(
      {String, Strings, Integer, Double, Currency, DateTime, TNvCBoolean::ClassType(), TNvCPicture::ClassType()});
  M.GetFormats(String)->Add("");
  M.GetFormats(Integer)->Add("0");
  for (const char* Format : {"0.00", "#,##0", "#,##0.00", "0%", "0.00%"}) M.GetFormats(Double)->Add(Format);
  M.GetFormats(Currency)->Add("0.00");
  M.GetFormats(DateTime)->Add("DD.MM.YY");

  // The other editors.
  M.RegisterClasses({String, Strings}, {NvRichEditClass()});
  M.RegisterClasses({DateTime}, {NvDateEditClass(), NvTimeEditClass()});
  M.RegisterClasses({Strings}, {NvRichEditClass(), NvListBoxClass()});
}

void NvCellsInitialize() { SetNvBuiltInRegistration(&NvRegisterBuiltIns); }

namespace {

[[maybe_unused]] const bool GInstalled = (NvCellsInitialize(), true);

}  // namespace

}  // namespace nv
