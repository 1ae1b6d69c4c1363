#include "platform/Component.h"

#include <algorithm>
#include <cctype>

#include "platform/Exceptions.h"
#include "platform/Filer.h"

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
  // Without a name of its own an object is known by its class name, after its owner's path when there is one.
  if (TPersistent* Owner = GetOwner()) {
    std::string Path = Owner->GetNamePath();
    if (!Path.empty()) return Path + "." + ClassName();
  }
  return ClassName();
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  // Tell everyone that asked. The list is consumed one link at a time rather than copied: a Notification
  // handler may destroy another component of the list, whose destructor then unlinks itself from it.
  while (!FFreeNotifies.empty()) {
    TComponent* C = FFreeNotifies.back();
    FFreeNotifies.pop_back();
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

// The owner and everything it owns hear of a component joining or leaving it, as the platform's components
// do; the leaving one is already out of the list, so it is not told about itself.
void TComponent::InsertComponent(TComponent* Component) {
  Component->FOwner = this;
  FComponents.push_back(Component);
  Notification(Component, opInsert);
}

void TComponent::RemoveComponent(TComponent* Component) {
  FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), Component), FComponents.end());
  Component->FOwner = nullptr;
  Notification(Component, opRemove);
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
  if (!Component) return;
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), Component), FFreeNotifies.end());
  auto& Theirs = Component->FFreeNotifies;
  Theirs.erase(std::remove(Theirs.begin(), Theirs.end(), this), Theirs.end());
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // A component that goes takes its free-notification link along, on both sides.
  if (Operation == opRemove && AComponent && AComponent != this) RemoveFreeNotification(AComponent);
  for (TComponent* C : FComponents) C->Notification(AComponent, Operation);
}

void TComponent::Loaded() { SetComponentState(csLoading, false); }

void TComponent::WriteProperties(TWriter& Writer) {
  if (FTag != 0) {
    Writer.WritePropName("Tag");
    Writer.WriteInteger(FTag);
  }
}

bool TComponent::ReadProperty(const std::string& Name, TReader& Reader) {
  if (Name != "Tag") return false;
  if constexpr (sizeof(intptr_t) < sizeof(int64_t))
    FTag = Reader.ReadInteger();
  else
    FTag = static_cast<intptr_t>(Reader.ReadInt64());
  return true;
}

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
