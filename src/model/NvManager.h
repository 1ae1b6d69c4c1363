// TNvManager: the process-wide registry of cell classes, the in-place editor classes of each and the display
// formats of each. A class's position in the registry is its index; editor and format positions are stored in
// files, so the registration order is part of the format.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/NvClassInfo.h"

namespace nv {

class TStrings;
class TStringList;

class TNvManager {
  std::vector<TNvCellClass> FCellClasses;
  // The hash code of each class, entry i for class i: a loader looks a code up for every cell it reads, and
  // a class name does not change once the class is registered.
  std::vector<int32_t> FCodes;
  // Entry i belongs to cell class i; both are never shorter than FCellClasses.
  std::vector<std::vector<TNvEditClass>> FEditClasses;
  std::vector<std::unique_ptr<TStringList>> FFormats;

  int IndexOf(TNvCellClass CellClass) const;

 public:
  TNvManager();
  ~TNvManager();
  TNvManager(const TNvManager&) = delete;
  TNvManager& operator=(const TNvManager&) = delete;

  // The sum of the unsigned bytes of the class name; 0 for null.
  static int32_t HashCodeOf(TNvCellClass CellClass);
  // The registered class of the lowest index whose hash code is Code, or null.
  TNvCellClass FindClassBy(int32_t Code) const;
  // Raises EListError outside 0..count-1.
  TNvCellClass GetCellClass(int Index) const;
  int GetCellClassCount() const { return static_cast<int>(FCellClasses.size()); }
  int GetCellClassIndex(TNvCellClass CellClass) const { return IndexOf(CellClass); }
  TNvEditClass GetEditClass(TNvCellClass CellClass, int Index) const;
  int GetEditClassCount(TNvCellClass CellClass) const;
  // The live format list of the class (callers may change it); null for an unregistered class.
  TStrings* GetFormats(TNvCellClass CellClass) const;
  // Registers an unregistered class first.
  void SetFormats(TNvCellClass CellClass, const TStrings& Formats);
  int EnsureCellClass(TNvCellClass CellClass);
  void RegisterCellClasses(std::initializer_list<TNvCellClass> Classes);
  void RegisterClasses(std::initializer_list<TNvCellClass> CellClasses, std::initializer_list<TNvEditClass> EditClasses);
  void UnregisterCellClasses(std::initializer_list<TNvCellClass> Classes);
  void UnregisterEditClasses(std::initializer_list<TNvEditClass> EditClasses);
};

// The registry, created on first use together with the library's built-in registrations.
TNvManager* NvManager();
// Frees the registry (the library's shut-down; a later NvManager() starts a new one).
void NvManagerShutdown();
// The built-in registrations run by NvManager() on a new registry; the cell layer installs them.
using TNvRegistrationProc = void (*)(TNvManager& Manager);
void SetNvBuiltInRegistration(TNvRegistrationProc Proc);

}  // namespace nv
