/*
 * Keeps a registry of cell classes, with the name code, editor classes and formats of each in
 * parallel vectors that share one index. Registration goes through EnsureCellClass, which appends
 * to all four, and unregistering a cell class erases the same index from each. Lookups find that
 * index from the class through IndexOf, or from a code through FCodes. The global registry is made
 * by the first NvManager call and filled by the built-in procedure, if one is set by then.
 */
#include "model/NvManager.h"

#include <algorithm>
#include <string>

#include "platform/Exceptions.h"
#include "platform/Strings.h"

namespace nv {

TNvManager::TNvManager() = default;
TNvManager::~TNvManager() = default;

int TNvManager::IndexOf(TNvCellClass CellClass) const {
  if (!CellClass) return -1;
  auto It = std::find(FCellClasses.begin(), FCellClasses.end(), CellClass);
  return It == FCellClasses.end() ? -1 : static_cast<int>(It - FCellClasses.begin());
}

// Adds up the bytes of the name, so their order does not count: "AB" and "BA" both give 65 + 66 =
// 131. FindClassBy returns the class registered first among those that share a code.
int32_t TNvManager::HashCodeOf(TNvCellClass CellClass) {
  if (!CellClass) return 0;
  uint32_t Sum = 0;  // unsigned arithmetic wraps like the signed 32-bit sum it stands for
  for (unsigned char C : CellClass->Name) Sum += C;
  return static_cast<int32_t>(Sum);
}

TNvCellClass TNvManager::FindClassBy(int32_t Code) const {
  auto It = std::find(FCodes.begin(), FCodes.end(), Code);
  return It == FCodes.end() ? nullptr : FCellClasses[static_cast<size_t>(It - FCodes.begin())];
}

TNvCellClass TNvManager::GetCellClass(int Index) const {
  if (Index < 0 || Index >= GetCellClassCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + "): the registry holds " +
                     std::to_string(GetCellClassCount()) + " cell classes.");
  return FCellClasses[static_cast<size_t>(Index)];
}

TNvEditClass TNvManager::GetEditClass(TNvCellClass CellClass, int Index) const {
  int I = IndexOf(CellClass);
  if (I < 0 || Index < 0) return nullptr;
  const auto& List = FEditClasses[static_cast<size_t>(I)];
  return static_cast<size_t>(Index) < List.size() ? List[static_cast<size_t>(Index)] : nullptr;
}

int TNvManager::GetEditClassCount(TNvCellClass CellClass) const {
  int I = IndexOf(CellClass);
  return I < 0 ? 0 : static_cast<int>(FEditClasses[static_cast<size_t>(I)].size());
}

// The registry owns the list; the pointer is good until the class is unregistered or the registry
// is deleted.
TStrings* TNvManager::GetFormats(TNvCellClass CellClass) const {
  int I = IndexOf(CellClass);
  return I < 0 ? nullptr : FFormats[static_cast<size_t>(I)].get();
}

void TNvManager::SetFormats(TNvCellClass CellClass, const TStrings& Formats) {
  if (!CellClass) return;
  int I = EnsureCellClass(CellClass);
  FFormats[static_cast<size_t>(I)]->Assign(&Formats);
}

int TNvManager::EnsureCellClass(TNvCellClass CellClass) {
  int I = IndexOf(CellClass);
  if (I >= 0) return I;
  // Reserved first, so that adding the code cannot fail after the class is in, which would leave
  // the two vectors out of step.
  FCodes.reserve(FCellClasses.size() + 1);
  FCellClasses.push_back(CellClass);
  FCodes.push_back(HashCodeOf(CellClass));
  I = static_cast<int>(FCellClasses.size()) - 1;
  while (static_cast<int>(FEditClasses.size()) <= I) FEditClasses.emplace_back();
  while (static_cast<int>(FFormats.size()) <= I) FFormats.push_back(std::make_unique<TStringList>());
  return I;
}

void TNvManager::RegisterCellClasses(std::initializer_list<TNvCellClass> Classes) {
  for (TNvCellClass C : Classes) EnsureCellClass(C);
}

void TNvManager::RegisterClasses(std::initializer_list<TNvCellClass> CellClasses,
                                 std::initializer_list<TNvEditClass> EditClasses) {
  for (TNvCellClass C : CellClasses) {
    auto& List = FEditClasses[static_cast<size_t>(EnsureCellClass(C))];
    for (TNvEditClass E : EditClasses)
      if (E && std::find(List.begin(), List.end(), E) == List.end()) List.push_back(E);
  }
}

void TNvManager::UnregisterCellClasses(std::initializer_list<TNvCellClass> Classes) {
  for (TNvCellClass C : Classes) {
    // Looked up anew for each class, because an erase moves the later entries down by one.
    int I = IndexOf(C);
    if (I < 0) continue;
    FCellClasses.erase(FCellClasses.begin() + I);
    FCodes.erase(FCodes.begin() + I);
    FEditClasses.erase(FEditClasses.begin() + I);
    FFormats.erase(FFormats.begin() + I);
  }
}

void TNvManager::UnregisterEditClasses(std::initializer_list<TNvEditClass> EditClasses) {
  for (auto& List : FEditClasses)
    for (TNvEditClass E : EditClasses) {
      // One erase per list is enough, since RegisterClasses adds an editor class to a list only
      // once.
      auto It = std::find(List.begin(), List.end(), E);
      if (It != List.end()) List.erase(It);
    }
}

namespace {
TNvManager* GManager = nullptr;
TNvRegistrationProc GBuiltIns = nullptr;
}  // namespace

TNvManager* NvManager() {
  if (!GManager) {
    // GManager is set before the procedure runs, so a call of NvManager from inside it gets this
    // registry instead of starting another.
    GManager = new TNvManager;
    if (GBuiltIns) GBuiltIns(*GManager);
  }
  return GManager;
}

// A later NvManager call makes a new registry and runs the built-in procedure again; classes
// registered by other callers are not carried over.
void NvManagerShutdown() {
  delete GManager;
  GManager = nullptr;
}

// Takes effect when a registry is next created; one that already exists is not filled.
void SetNvBuiltInRegistration(TNvRegistrationProc Proc) { GBuiltIns = Proc; }

}  // namespace nv
