#include "platform/Component.h"

#include <algorithm>
#include <cctype>

#include "platform/Exceptions.h"

namespace nv {

void TPersistent::Assign(const TPersistent* Source) {
  if (!Source) throw EAssignError("Cannot assign nil to a " + ClassName() + ".");
  Source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* Dest) const {
  std::string DestName = Dest ? Dest->ClassName() : std::string("nil");
  throw EAssignError("Cannot assign a " + ClassName() + " to a " + DestName + ".");
}

std::string TPersistent::GetNamePath() const {
  // Without a name of its own an object is known by its owner's path; the class name ends the search.
  if (TPersistent* Owner = GetOwner()) {
    std::string Path = Owner->GetNamePath();
    if (!Path.empty()) return Path;
  }
  return ClassName();
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  // Tell everyone that asked; each drops its link to us in Notification, so work on a copy.
  std::vector<TComponent*> Notifies;
  Notifies.swap(FFreeNotifies);
  for (TComponent* C : Notifies) {
    auto& Theirs = C->FFreeNotifies;
    Theirs.erase(std::remove(Theirs.begin(), Theirs.end(), this), Theirs.end());
    C->Notification(this, opRemove);
  }
  // Owned components go last to first, as they were inserted.
  while (!FComponents.empty()) {
    TComponent* Child = FComponents.back();
    FComponents.pop_back();
    Child->FOwner = nullptr;
    delete Child;
  }
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::InsertComponent(TComponent* Component) {
  Component->FOwner = this;
  FComponents.push_back(Component);
}

void TComponent::RemoveComponent(TComponent* Component) {
  FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), Component), FComponents.end());
  Component->FOwner = nullptr;
}

std::string TComponent::GetNamePath() const { return FName; }

void TComponent::SetName(const std::string& NewName) {
  if (NewName == FName) return;
  if (FOwner && !NewName.empty()) {
    TComponent* Other = FOwner->FindComponent(NewName);
    if (Other && Other != this)
      throw EInvalidOperation("A component named " + NewName + " already exists.");
  }
  FName = NewName;
}

TComponent* TComponent::FindComponent(const std::string& AName) const {
  if (AName.empty()) return nullptr;
  for (TComponent* C : FComponents) {
    const std::string& N = C->FName;
    if (N.size() == AName.size() &&
        std::equal(N.begin(), N.end(), AName.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
      return C;
  }
  return nullptr;
}

void TComponent::SetComponentState(TComponentStateItem Item, bool On) {
  if (On)
    FComponentState.Include(Item);
  else
    FComponentState.Exclude(Item);
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  SetComponentState(csDesigning, Value);
  if (SetChildren)
    for (TComponent* C : FComponents) C->SetDesigning(Value, true);
}

void TComponent::Destroying() {
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* C : FComponents) C->Destroying();
}

void TComponent::FreeNotification(TComponent* Component) {
  if (!Component || Component == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), Component) == FFreeNotifies.end())
    FFreeNotifies.push_back(Component);
  auto& Theirs = Component->FFreeNotifies;
  if (std::find(Theirs.begin(), Theirs.end(), this) == Theirs.end()) Theirs.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* Component) {
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), Component), FFreeNotifies.end());
  auto& Theirs = Component->FFreeNotifies;
  Theirs.erase(std::remove(Theirs.begin(), Theirs.end(), this), Theirs.end());
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent) {
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent), FFreeNotifies.end());
  }
  for (TComponent* C : FComponents) C->Notification(AComponent, Operation);
}

void TComponent::Loaded() { SetComponentState(csLoading, false); }

IFormDesigner* FindRootDesigner(const TPersistent* Instance) {
  const TPersistent* P = Instance;
  while (P) {
    if (auto* C = dynamic_cast<const TComponent*>(P))
      if (C->GetDesigner()) return C->GetDesigner();
    P = P->GetOwner();
  }
  return nullptr;
}

}  // namespace nv
