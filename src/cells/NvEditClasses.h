// The class-info records of the in-place editor classes that the built-in registrations name. The cell
// classes' editor lists are stored by position in files, so these records take their places in the registry
// at start-up, before the editor controls exist. The editor layer's classes report these same records as
// their ClassType() and fill in CreateEditor; until then the factory is null and the grid has no control to
// make (a null factory is no editor).
//
// Parents: the numeric editor and the pick editor derive from the masked editor, the spin editor from the
// numeric one; the others derive from platform controls, which have no records.
#pragma once

#include "model/NvClassInfo.h"

namespace nv {

TNvClassInfo* NvMaskEditClass();
TNvClassInfo* NvMemoClass();
TNvClassInfo* NvPickEditClass();
TNvClassInfo* NvNumEditClass();
TNvClassInfo* NvSpinNumEditClass();
TNvClassInfo* NvRichEditClass();
TNvClassInfo* NvDateEditClass();
TNvClassInfo* NvTimeEditClass();
TNvClassInfo* NvListBoxClass();

}  // namespace nv
