// Class references. A cell class or an in-place editor class is named by a pointer to its class-info record:
// the class name as the class reports it (what the registry hashes), the parent's record, and a factory.
// Records are static objects that live as long as the program.
#pragma once

#include <string>

#include "platform/Types.h"

namespace nv {

class TNvCell;
class TNvSection;

struct TNvClassInfo {
  std::string Name;
  const TNvClassInfo* Parent = nullptr;
  // Cell classes: makes a cell of this class at Point of Section (the cell enters its row itself).
  TNvCell* (*CreateCell)(TNvSection* Section, TPoint Point) = nullptr;
  // Editor classes: makes the editor control (a QWidget) for an owner widget; null until the editor layer
  // links its factory in. The model never calls it.
  void* (*CreateEditor)(void* OwnerWidget) = nullptr;

  // True when this class is Ancestor or derives from it.
  bool InheritsFrom(const TNvClassInfo* Ancestor) const {
    for (const TNvClassInfo* C = this; C; C = C->Parent)
      if (C == Ancestor) return true;
    return false;
  }
};

using TNvCellClass = const TNvClassInfo*;
using TNvEditClass = const TNvClassInfo*;

}  // namespace nv
