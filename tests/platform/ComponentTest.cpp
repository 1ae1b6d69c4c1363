/*
 * Checks how components own, notify, name and assign one another, and how a designer is found
 * through owners. A probe subclass writes the notices it receives to a shared event list and its
 * own death to another list, and the tests then count the entries or read their order. The events
 * hold bare addresses of components that are often deleted by then, so the tests compare those
 * addresses and never follow them. Each list has to outlive the probes that write to it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Exceptions.h"

using namespace nv;
using testing::HasSubstr;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

struct TEvent {
  const TComponent* Receiver;
  const TComponent* Subject;
  TOperation Operation;
  // Copied at the moment of the notice, because the subject may be freed before the log is read.
  bool SubjectDestroying;
};

// A component that logs the notifications it gets and, when it is destroyed, its own state and its owner's.
class TProbe : public TComponent {
 public:
  std::vector<TEvent>* Log;
  std::vector<std::pair<std::string, bool>>* Deaths = nullptr;  // name, marked as destroying in its destructor
  // Called last, when the event is already logged, so a handler may delete other components
  // without losing the record.
  std::function<void(TComponent*, TOperation)> OnNotify;

  // While TComponent's constructor runs, virtual calls do not yet reach TProbe's overrides, so a
  // probe does not log its own joining of Owner.
  TProbe(TComponent* Owner, std::vector<TEvent>* ALog, const std::string& Name = "") : TComponent(Owner), Log(ALog) {
    if (!Name.empty()) SetName(Name);
  }
  // This body runs before TComponent's destructor, so a csDestroying found here was set
  // beforehand, for instance by an owner being destroyed.
  ~TProbe() override {
    if (Deaths) Deaths->push_back({GetName(), GetComponentState().Contains(csDestroying)});
  }
  std::string ClassName() const override { return "TProbe"; }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Log) Log->push_back({this, AComponent, Operation, AComponent->GetComponentState().Contains(csDestroying)});
    if (OnNotify) OnNotify(AComponent, Operation);
  }
};

// Notices of Operation received by Receiver about Subject.
int Notices(const std::vector<TEvent>& Log, const TComponent* Receiver, const TComponent* Subject,
            TOperation Operation) {
  int N = 0;
  for (const TEvent& E : Log)
    if (E.Receiver == Receiver && E.Subject == Subject && E.Operation == Operation) ++N;
  return N;
}
int Removals(const std::vector<TEvent>& Log, const TComponent* Receiver, const TComponent* Subject) {
  return Notices(Log, Receiver, Subject, opRemove);
}

// A persistent object that is no component but has an owner, so the tests can enter the owner
// chain through GetOwner. It only borrows that owner.
class TOwnedPart : public TPersistent {
  TPersistent* FOwner;

 public:
  explicit TOwnedPart(TPersistent* Owner) : FOwner(Owner) {}
  std::string ClassName() const override { return "TOwnedPart"; }
  TPersistent* GetOwner() const override { return FOwner; }
};

class TRecordingDesigner : public IFormDesigner {
 public:
  int Count = 0;
  void Modified() override { ++Count; }
};

}  // namespace

// Owner holds A and B, and C belongs to B. All three probes write to one list, so the order of
// their deaths can be read across owners.
TEST(Component, OwnerDestroysWhatItOwnsAndForgetsWhatGoesFirst) {
  std::vector<std::pair<std::string, bool>> Deaths;
  auto* Owner = new TComponent(nullptr);
  auto* A = new TProbe(Owner, nullptr, "A");
  auto* B = new TProbe(Owner, nullptr, "B");
  auto* C = new TProbe(B, nullptr, "C");
  A->Deaths = B->Deaths = C->Deaths = &Deaths;
  ASSERT_EQ(Owner->GetComponentCount(), 2);
  EXPECT_EQ(C->GetOwnerComponent(), B);

  delete A;
  ASSERT_EQ(Owner->GetComponentCount(), 1);
  EXPECT_EQ(Owner->GetComponent(0), B);
  ASSERT_EQ(Deaths.size(), 1u);
  EXPECT_FALSE(Deaths[0].second) << "deleted alone, A is marked only by TComponent's destructor, after its own";

  delete Owner;
  ASSERT_EQ(Deaths.size(), 3u);
  // B's destructor body runs before TComponent's, which then frees C.
  EXPECT_EQ(Deaths[1].first, "B");
  EXPECT_EQ(Deaths[2].first, "C");
  EXPECT_TRUE(Deaths[1].second) << "the owner marks what it owns before freeing it";
  EXPECT_TRUE(Deaths[2].second);
}

TEST(Component, DestroyingMarksTheWholeOwnedTree) {
  TComponent Root(nullptr);
  auto* Child = new TComponent(&Root);
  auto* Grandchild = new TComponent(Child);
  // Destroying only marks: the children can still be read afterwards, and they are freed when Root
  // leaves its scope.
  Root.Destroying();
  EXPECT_TRUE(Root.GetComponentState().Contains(csDestroying));
  EXPECT_TRUE(Child->GetComponentState().Contains(csDestroying));
  EXPECT_TRUE(Grandchild->GetComponentState().Contains(csDestroying));
}

// A link made from one side works for both: whichever component dies first tells the other, and
// the survivor then keeps no pointer to it.
TEST(Component, FreeNotificationTellsEitherSideWhenTheOtherGoes) {
  std::vector<TEvent> Log;
  {
    auto* A = new TProbe(nullptr, &Log);
    auto* B = new TProbe(nullptr, &Log);
    A->FreeNotification(B);
    delete A;
    EXPECT_EQ(Removals(Log, B, A), 1);
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_TRUE(Log[0].SubjectDestroying) << "the dying component is marked while it notifies";
    delete B;
    EXPECT_EQ(Log.size(), 1u) << "A is gone and must not hear of B";
  }
  Log.clear();
  {
    // The notified side dies first: the link goes with it on both sides.
    auto* A = new TProbe(nullptr, &Log);
    auto* B = new TProbe(nullptr, &Log);
    A->FreeNotification(B);
    A->FreeNotification(B);  // a second request makes no second link
    delete B;
    EXPECT_EQ(Removals(Log, A, B), 1);
    delete A;
    EXPECT_EQ(Log.size(), 1u);
  }
}

TEST(Component, RemoveFreeNotificationDropsTheLinkBothWays) {
  std::vector<TEvent> Log;
  auto* A = new TProbe(nullptr, &Log);
  auto* B = new TProbe(nullptr, &Log);
  A->FreeNotification(B);
  // The link was requested on A but is dropped through B, so either side may undo it.
  B->RemoveFreeNotification(A);
  // Null is accepted by both calls and changes nothing.
  A->RemoveFreeNotification(nullptr);
  A->FreeNotification(nullptr);
  delete A;
  delete B;
  EXPECT_TRUE(Log.empty());
}

TEST(Component, NotificationHandlerMayDestroyAnotherListener) {
  // Each killer destroys its victim when it hears of the subject. With the links made in the order K1, V1,
  // V2, K2, one of the victims is destroyed before its own turn, whichever end the subject starts from.
  std::vector<TEvent> Log;
  auto* Subject = new TProbe(nullptr, &Log);
  auto* K1 = new TProbe(nullptr, &Log);
  auto* V1 = new TProbe(nullptr, &Log);
  auto* V2 = new TProbe(nullptr, &Log);
  auto* K2 = new TProbe(nullptr, &Log);
  for (TComponent* C : {K1, V1, V2, K2}) Subject->FreeNotification(C);
  auto Kills = [&](TProbe* Victim) {
    // Victim is captured by value because the parameter of Kills is gone once Kills returns, while
    // Subject lives until the test ends.
    return [&, Victim](TComponent* C, TOperation Op) {
      // Testing both the subject and the operation limits the delete to the one notice meant, so
      // no victim is deleted twice.
      if (C == Subject && Op == opRemove) delete Victim;
    };
  };
  K1->OnNotify = Kills(V1);
  K2->OnNotify = Kills(V2);
  delete Subject;
  EXPECT_EQ(Removals(Log, K1, Subject), 1);
  EXPECT_EQ(Removals(Log, K2, Subject), 1);
  // Walking forward, K1 frees V1 before its turn and V2 still hears; walking backward, K2 frees V2
  // and V1 still hears. Either way exactly one victim gets the notice, and the freed one must be
  // skipped.
  EXPECT_EQ(Removals(Log, V1, Subject) + Removals(Log, V2, Subject), 1);
  delete K1;
  delete K2;
}

TEST(Component, OwnerAndSiblingsHearOfComponentsJoiningAndLeaving) {
  std::vector<TEvent> Log;
  TProbe Owner(nullptr, &Log);
  auto* First = new TProbe(&Owner, &Log);
  Log.clear();
  // Second is a plain TComponent and logs nothing, so the two entries expected come from Owner and
  // First, one each.
  auto* Second = new TComponent(&Owner);
  EXPECT_EQ(Notices(Log, &Owner, Second, opInsert), 1);
  EXPECT_EQ(Notices(Log, First, Second, opInsert), 1);
  EXPECT_EQ(Log.size(), 2u);
  Log.clear();
  delete Second;
  EXPECT_EQ(Removals(Log, &Owner, Second), 1);
  EXPECT_EQ(Removals(Log, First, Second), 1);
  EXPECT_EQ(Log.size(), 2u);
}

TEST(Component, NamesAreUniqueAmongSiblingsIgnoringCase) {
  TComponent Owner(nullptr);
  auto* Sheet = new TComponent(&Owner);
  auto* Other = new TComponent(&Owner);
  Sheet->SetName("NvSheet1");
  EXPECT_EQ(Owner.FindComponent("nvsheet1"), Sheet);
  EXPECT_EQ(Owner.FindComponent("NvSheet2"), nullptr);
  EXPECT_EQ(Owner.FindComponent(""), nullptr) << "unnamed components are not found by an empty name";
  EXPECT_THAT([&] { Other->SetName("NVSHEET1"); }, ThrowsMessage<EInvalidOperation>(HasSubstr("NVSHEET1")));
  // The refused rename leaves the old, empty name in place.
  EXPECT_EQ(Other->GetName(), "");
  Sheet->SetName("NVSHEET1");  // renaming itself in another case is no clash
  EXPECT_EQ(Sheet->GetName(), "NVSHEET1");
  TComponent Elsewhere(nullptr);
  auto* Same = new TComponent(&Elsewhere);
  Same->SetName("NvSheet1");  // another owner, another name space
  EXPECT_EQ(Elsewhere.FindComponent("NvSheet1"), Same);
}

// Here a component's path is its name, and a part's path is its owner's path, a dot and its class
// name. Part gives NvSheet1.TOwnedPart, and Nested, owned by Part, adds one more TOwnedPart.
TEST(Component, NamePathFollowsTheOwner) {
  TComponent Sheet(nullptr);
  TOwnedPart Part(&Sheet);
  TOwnedPart Loose(nullptr);
  EXPECT_EQ(Sheet.GetNamePath(), "");
  EXPECT_EQ(Part.GetNamePath(), "TOwnedPart") << "an owner without a name adds nothing";
  Sheet.SetName("NvSheet1");
  EXPECT_EQ(Sheet.GetNamePath(), "NvSheet1");
  EXPECT_EQ(Part.GetNamePath(), "NvSheet1.TOwnedPart");
  EXPECT_EQ(Loose.GetNamePath(), "TOwnedPart");
  TOwnedPart Nested(&Part);
  EXPECT_EQ(Nested.GetNamePath(), "NvSheet1.TOwnedPart.TOwnedPart");
}

namespace {
// Overrides neither Assign nor AssignTo, so copying into it depends on the source.
class TTarget : public TPersistent {
 public:
  int Value = 0;
  std::string ClassName() const override { return "TTarget"; }
};
// Knows how to put itself into a TTarget, which does not know it.
class TSource : public TPersistent {
 public:
  int Value = 7;
  std::string ClassName() const override { return "TSource"; }

 protected:
  void AssignTo(TPersistent* Dest) const override {
    if (auto* T = dynamic_cast<TTarget*>(Dest)) {
      T->Value = Value;
      return;
    }
    TPersistent::AssignTo(Dest);
  }
};
}  // namespace

TEST(Persistent, AssignFallsBackToTheSourceAndNamesBothClassesWhenNeitherKnows) {
  TTarget Target;
  TSource Source;
  Target.Assign(&Source);
  EXPECT_EQ(Target.Value, 7);

  struct Case { TPersistent* Dest; const TPersistent* Src; const char* Message; };
  TSource OtherSource;
  // Two objects of one class get no special treatment: TSource's AssignTo knows only TTarget, so
  // copying a TSource to a TSource fails as well.
  const Case Cases[] = {
      {&Target, nullptr, "Cannot assign nil to a TTarget."},
      {&Source, &Target, "Cannot assign a TTarget to a TSource."},
      {&OtherSource, &Source, "Cannot assign a TSource to a TSource."},
  };
  for (const Case& C : Cases) {
    EXPECT_THAT([&] { C.Dest->Assign(C.Src); }, ThrowsMessage<EAssignError>(StrEq(C.Message))) << C.Message;
  }
}

// The search starts at Style and goes by way of Inner and Sheet to Form, the only one given a
// designer.
TEST(Component, FindRootDesignerWalksTheOwnerChain) {
  TRecordingDesigner Designer;
  TComponent Form(nullptr);
  auto* Sheet = new TComponent(&Form);
  auto* Inner = new TComponent(Sheet);
  TOwnedPart Style(Inner);
  EXPECT_EQ(FindRootDesigner(&Style), nullptr) << "outside a design host";
  Form.SetDesigner(&Designer);
  EXPECT_EQ(FindRootDesigner(&Style), &Designer);
  EXPECT_EQ(FindRootDesigner(Sheet), &Designer);
  EXPECT_EQ(FindRootDesigner(&Form), &Designer);
  EXPECT_EQ(FindRootDesigner(nullptr), nullptr);
  FindRootDesigner(&Style)->Modified();
  EXPECT_EQ(Designer.Count, 1);
}

TEST(Component, DesigningReachesOwnedComponentsAndLoadedEndsLoading) {
  TComponent Form(nullptr);
  auto* Sheet = new TComponent(&Form);
  Form.SetDesigning(true);
  EXPECT_TRUE(Sheet->GetComponentState().Contains(csDesigning));
  // The second argument keeps the change from going down to owned components, so Sheet stays in
  // design mode; without it, as above, the change reaches them.
  Form.SetDesigning(false, false);
  EXPECT_FALSE(Form.GetComponentState().Contains(csDesigning));
  EXPECT_TRUE(Sheet->GetComponentState().Contains(csDesigning));

  Sheet->SetComponentState(csLoading, true);
  Sheet->SetComponentState(csReading, true);
  // Loaded clears csLoading alone and leaves csReading as it was.
  Sheet->Loaded();
  EXPECT_FALSE(Sheet->GetComponentState().Contains(csLoading));
  EXPECT_TRUE(Sheet->GetComponentState().Contains(csReading));
}
