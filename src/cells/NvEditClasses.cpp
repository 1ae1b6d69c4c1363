/*
 * Holds one class record per in-place editor, each a function-local static made on the first call,
 * so later calls return the same address. The records are not const, so they can be filled in
 * afterwards.
 */
#include "cells/NvEditClasses.h"

namespace nv {

TNvClassInfo* NvMaskEditClass() {
  static TNvClassInfo Info{"TNvMaskEdit"};
  return &Info;
}

TNvClassInfo* NvMemoClass() {
  static TNvClassInfo Info{"TNvMemo"};
  return &Info;
}

TNvClassInfo* NvPickEditClass() {
  // Calling the parent's function makes its record exist before this one refers to it.
  static TNvClassInfo Info{"TNvPickEdit", NvMaskEditClass()};
  return &Info;
}

TNvClassInfo* NvNumEditClass() {
  static TNvClassInfo Info{"TNvNumEdit", NvMaskEditClass()};
  return &Info;
}

TNvClassInfo* NvSpinNumEditClass() {
  static TNvClassInfo Info{"TNvSpinNumEdit", NvNumEditClass()};
  return &Info;
}

TNvClassInfo* NvRichEditClass() {
  static TNvClassInfo Info{"TNvRichEdit"};
  return &Info;
}

TNvClassInfo* NvDateEditClass() {
  static TNvClassInfo Info{"TNvDateEdit"};
  return &Info;
}

TNvClassInfo* NvTimeEditClass() {
  static TNvClassInfo Info{"TNvTimeEdit"};
  return &Info;
}

TNvClassInfo* NvListBoxClass() {
  static TNvClassInfo Info{"TNvListBox"};
  return &Info;
}

}  // namespace nv
