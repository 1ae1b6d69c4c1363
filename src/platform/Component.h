// The object model: TObject, TPersistent (assignable, named by path, streamable), and TComponent with
// ownership, component state and free notification. The non-visual components (sheet, styler) are
// TComponents; widgets use Qt's object model instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace nv {

class TFiler;
class TReader;
class TWriter;
class NV_EXPORT TComponent;

class NV_EXPORT TObject {
 public:
  virtual ~TObject() = default;
  // The class name as the class reports it ("TNvSheet").
  virtual std::string ClassName() const { return "TObject"; }
};

class NV_EXPORT TPersistent : public TObject {
 public:
  std::string ClassName() const override { return "TPersistent"; }
  // Copies Source into this object; when this class does not know Source, Source's AssignTo is tried,
  // and EAssignError raised when neither knows the other.
  virtual void Assign(const TPersistent* Source);
  virtual TPersistent* GetOwner() const { return nullptr; }
  // The owner's path, a dot and this object's name; a class name when nothing better is known.
  virtual std::string GetNamePath() const;
  virtual void DefineProperties(TFiler& Filer) {}

 protected:
  virtual void AssignTo(TPersistent* Dest) const;
};

// The form designer of a design host; a root component may carry one.
class IFormDesigner {
 public:
  virtual ~IFormDesigner() = default;
  virtual void Modified() = 0;
};

enum TComponentStateItem {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance,
};
using TComponentState = TSet<TComponentStateItem>;

enum TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;    // owned, destroyed with this component
  std::vector<TComponent*> FFreeNotifies;  // told by Notification(opRemove) when this component goes
  std::string FName;
  intptr_t FTag = 0;
  TComponentState FComponentState;
  IFormDesigner* FDesigner = nullptr;  // only a root component carries one

  void InsertComponent(TComponent* Component);
  void RemoveComponent(TComponent* Component);
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  std::string ClassName() const override { return "TComponent"; }

  TComponent* GetOwnerComponent() const { return FOwner; }
  TPersistent* GetOwner() const override { return FOwner; }
  std::string GetNamePath() const override;
  const std::string& GetName() const { return FName; }
  virtual void SetName(const std::string& NewName);
  intptr_t GetTag() const { return FTag; }
  void SetTag(intptr_t Value) { FTag = Value; }
  int GetComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* GetComponent(int Index) const { return FComponents.at(static_cast<size_t>(Index)); }
  TComponent* FindComponent(const std::string& AName) const;

  TComponentState GetComponentState() const { return FComponentState; }
  // State changes for the stream readers, design hosts and tests; csDestroying is set by Destroying.
  void SetComponentState(TComponentStateItem Item, bool On);
  void SetDesigning(bool Value, bool SetChildren = true);
  // Marks this component and everything it owns as being destroyed. ~TComponent calls it before it notifies
  // and frees; a derived destructor that needs the mark during its own work calls it first.
  void Destroying();

  // Asks Component to be told (Notification with opRemove) when this component is destroyed; both sides
  // remember the link, so it is dropped when either goes. Besides, an owner and all it owns are told
  // (opInsert, opRemove) when a component joins or leaves the owner.
  void FreeNotification(TComponent* Component);
  void RemoveFreeNotification(TComponent* Component);
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  // Called after the component has been read from a stream.
  virtual void Loaded();

  // The component stream (platform/Filer.h). WriteProperties writes the published properties that are stored,
  // in declaration order, the inherited ones first: an override calls the inherited one, then writes its own.
  // TComponent writes Tag when it is not 0.
  virtual void WriteProperties(TWriter& Writer);
  // Reads the value of the published property Name and returns true, or returns false, leaving the value
  // unread, when the class has no such property: an override tries its own names, then the inherited one.
  virtual bool ReadProperty(const std::string& Name, TReader& Reader);

  void SetDesigner(IFormDesigner* Designer) { FDesigner = Designer; }
  IFormDesigner* GetDesigner() const { return FDesigner; }
};

// The form designer reached through the owner chain of Instance, or null outside a design host.
IFormDesigner* FindRootDesigner(const TPersistent* Instance);

}  // namespace nv
