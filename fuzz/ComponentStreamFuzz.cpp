// Reads arbitrary bytes as the component stream of a small component with a property of every kind the
// stream holds. A read either succeeds or raises one of the platform's exceptions. After a successful read,
// writing the component and reading that back must succeed and write the same bytes again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Exceptions.h"
#include "platform/Filer.h"
#include "platform/Streams.h"

namespace {

using namespace nv;

// ReadProperty and WriteProperties both pass this table, so a shape goes out and comes back
// through the same list of names.
const char* const ShapeNames[] = {"shNone", "shSquare", "shRound"};
const char* const OptionNames[] = {"opBold", "opWide", "opLocked"};

// Each value has to pass through two matching places: a name written by WriteProperties needs a
// branch in ReadProperty that reads the same kind, or the second read of the round trip breaks.
class TProbe : public TComponent {
 public:
  int32_t FCount = 0;
  int64_t FBig = 0;
  std::string FCaption;
  bool FEnabled = true;
  int FShape = 0;
  uint64_t FOptions = 0;
  double FRatio = 0;
  double FScale = 0;
  TCurrency FPrice;
  TDateTime FWhen = 0;
  // Not owned: the probe never frees it. Resolve hands out only the one shared component or null.
  TComponent* FLink = nullptr;
  std::vector<int32_t> FItems;
  std::vector<std::string> FWords;
  std::string FNote;
  std::vector<uint8_t> FData;

  TProbe() : TComponent(nullptr) {}
  std::string ClassName() const override { return "TProbe"; }

  void WriteProperties(TWriter& W) override {
    TComponent::WriteProperties(W);
    W.WritePropName("Count");
    W.WriteInteger(FCount);
    W.WritePropName("Big");
    W.WriteInt64(FBig);
    W.WritePropName("Caption");
    W.WriteString(FCaption);
    W.WritePropName("Enabled");
    W.WriteBoolean(FEnabled);
    W.WritePropName("Shape");
    W.WriteEnum(FShape, ShapeNames);
    W.WritePropName("Options");
    W.WriteSet(FOptions, OptionNames);
    W.WritePropName("Ratio");
    W.WriteDouble(FRatio);
    W.WritePropName("Scale");
    W.WriteFloat(FScale);
    W.WritePropName("Price");
    W.WriteCurrency(FPrice);
    W.WritePropName("When");
    W.WriteDate(FWhen);
    // A null link is left out of the stream. A new probe starts with FLink null, so the omission
    // reads back as the same state.
    if (FLink) {
      W.WritePropName("Link");
      W.WriteComponentRef(FLink);
    }
    W.WritePropName("Items");
    W.WriteListBegin();
    for (int32_t I : FItems) W.WriteInteger(I);
    W.WriteListEnd();
    W.WritePropName("Words");
    W.WriteSet(FWords);
  }

  // Returns true once a branch has consumed the value; names without a branch go to the base
  // class, whose answer is passed on.
  bool ReadProperty(const std::string& Name, TReader& R) override {
    if (Name == "Count") FCount = R.ReadInteger();
    else if (Name == "Big") FBig = R.ReadInt64();
    else if (Name == "Caption") FCaption = R.ReadString();
    else if (Name == "Enabled") FEnabled = R.ReadBoolean();
    else if (Name == "Shape") FShape = R.ReadEnum(ShapeNames);
    else if (Name == "Options") FOptions = R.ReadSet(OptionNames);
    else if (Name == "Ratio") FRatio = R.ReadDouble();
    else if (Name == "Scale") FScale = R.ReadFloat();
    else if (Name == "Price") FPrice = R.ReadCurrency();
    else if (Name == "When") FWhen = R.ReadDate();
    else if (Name == "Link") FLink = R.ReadComponentRef();
    else if (Name == "Items") {
      // Arbitrary input may name Items twice. Clearing first makes the later list replace the
      // earlier one: three items followed by two leave two, not five.
      FItems.clear();
      R.ReadListBegin();
      while (!R.EndOfList()) FItems.push_back(R.ReadInteger());
      R.ReadListEnd();
    } else if (Name == "Words") FWords = R.ReadSet();
    else if (Name == "Extra") R.SkipValue();  // reaches the skipping of every value type
    else return TComponent::ReadProperty(Name, R);
    return true;
  }

  void DefineProperties(TFiler& Filer) override {
    Filer.DefineProperty(
        "Note", [this](TReader& R) { FNote = R.ReadString(); }, [this](TWriter& W) { W.WriteString(FNote); },
        !FNote.empty());
    Filer.DefineBinaryProperty(
        "Data",
        [this](TStream& S) {
          // The vector must have its full size before the read, because ReadBuffer fills its
          // storage directly.
          FData.resize(static_cast<size_t>(S.GetSize()));
          S.ReadBuffer(FData.data(), static_cast<int64_t>(FData.size()));
        },
        [this](TStream& S) { S.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size())); }, !FData.empty());
  }
};

// Built on the first call and kept for the whole process, so links stay valid across runs and
// every probe gets the same address.
TComponent& Other() {
  static TComponent* C = [] {
    auto* O = new TComponent(nullptr);
    O->SetName("Other");
    return O;
  }();
  return *C;
}

TComponent* Resolve(const std::string& Name) { return Name == "Other" ? &Other() : nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TBytesStream Input(Data, static_cast<int64_t>(Size));
  TProbe Probe;
  try {
    ReadComponent(Input, Probe, Resolve);
  } catch (const Exception&) {
    // A failed read must still have taken the component out of its reading and loading states.
    if (Probe.GetComponentState().Contains(csReading) || Probe.GetComponentState().Contains(csLoading)) std::abort();
    return 0;
  }
  TMemoryStream First;
  WriteComponent(First, Probe);
  // Writing leaves the position at the end; without the rewind the next read would find no data.
  First.SetPosition(0);
  TProbe Again;
  // Outside the try block on purpose: an exception here escapes and ends the run, since the
  // probe's own output must be readable.
  ReadComponent(First, Again, Resolve);
  TMemoryStream Second;
  WriteComponent(Second, Again);
  // Comparing bytes instead of fields also works for a NaN in a floating-point field, which would
  // compare unequal to itself.
  if (First.Bytes() != Second.Bytes()) std::abort();
  return 0;
}
