// Test doubles shared by the model tests: a cell class that holds a string, and a sheet user that records
// every notification it receives.
#pragma once

#include <string>
#include <vector>

#include "lists/NvStream.h"
#include "model/NvSheet.h"

namespace nv::test {

// Holds its value as a string, the way a typed cell class holds its payload.
class TTestStringCell : public TNvCell {
  friend class TNvCell;
  std::string FValue;

 protected:
  using TNvCell::TNvCell;

 public:
  static TNvCellClass ClassType() {
    // One static record per class, so cell classes can be compared by address. It carries the
    // name, the parent class and the factory that makes a cell of this class at a point.
    static const TNvClassInfo Info{"TTestStringCell", TNvCell::ClassType(),
                                   [](TNvSection* S, TPoint P) -> TNvCell* { return Create<TTestStringCell>(S, P); }};
    return &Info;
  }
  TNvCellClass GetClassType() const override { return ClassType(); }
  // Empty text reads as an empty variant, so clearing the text and never setting it look the same
  // to callers.
  TVariant GetValue() override { return FValue.empty() ? TVariant() : TVariant(FValue); }
  std::string GetString() override { return FValue; }
  void SetString(const std::string& Value) override {
    // Store first, then call Changed, so that whatever reacts to the change reads the new text.
    FValue = Value;
    Changed();
  }
  // Values of other types end up as text: an integer 7 is kept as "7".
  void SetValue(const TVariant& Value) override { SetString(Value.AsString()); }
  std::string FormatValue() override { return FValue; }
  void Save(TStream& Stream) override {
    // The base part comes first and the text after it; Load has to read in the same order.
    TNvCell::Save(Stream);
    TNvStream(Stream).SaveString(FValue);
  }
  void Load(TStream& Stream) override {
    TNvCell::Load(Stream);
    // Goes through SetString rather than the field, so a loaded value also runs Changed.
    SetString(TNvStream(Stream).LoadString());
  }
};

// Turns each notification into one line of text, the name followed by its arguments, so tests can
// compare whole logs or count entries by prefix. Changing the format of an entry breaks the tests
// that spell it out.
class TRecordingUser : public INvSheetUser {
 public:
  std::vector<std::string> Log;
  std::string Name;
  std::vector<std::string>* Shared = nullptr;  // a log kept with other users, to see their order
  // When set, the user removes itself from this sheet while it is still inside the Disconnect
  // call.
  TNvSheet* RemoveOnDisconnect = nullptr;

  explicit TRecordingUser(std::string AName = "") : Name(std::move(AName)) {}
  void Add(const std::string& S) {
    Log.push_back(S);
    // Prefixed with the user's name to tell the sources apart: user "A" adds "A:InvalidateAll",
    // and a user without a name adds ":InvalidateAll".
    if (Shared) Shared->push_back(Name + ":" + S);
  }
  static std::string R(const TRect& A) {
    return std::to_string(A.Left) + "," + std::to_string(A.Top) + "," + std::to_string(A.Right) + "," +
           std::to_string(A.Bottom);
  }
  int CountOf(const std::string& Prefix) const {
    int N = 0;
    // rfind with position 0 can match only at the start of the entry. "InvalidateArea" therefore
    // counts such entries whatever their arguments, while a longer prefix narrows the count to one
    // sector or rectangle.
    for (const auto& S : Log) N += S.rfind(Prefix, 0) == 0;
    return N;
  }
  void InvalidateArea(TNvSector Sector, const TRect& Area, TNvInvalidate Mode) override {
    Add("InvalidateArea " + std::to_string(Sector) + " " + R(Area) + " " + std::to_string(Mode));
  }
  void InvalidateSector(TNvSector Sector) override { Add("InvalidateSector " + std::to_string(Sector)); }
  void InvalidateAll() override { Add("InvalidateAll"); }
  void LayoutChanged() override { Add("LayoutChanged"); }
  void SelectionChanged(TNvSector Sector) override { Add("SelectionChanged " + std::to_string(Sector)); }
  void SheetSizeChanged(TNvAxises Axes, bool Flag) override {
    Add("SheetSizeChanged " + std::to_string(Axes.Bits()) + " " + std::to_string(Flag));
  }
  void CellSizeChanged(TNvAxis Axis, bool IsSheetLine, int32_t Index) override {
    Add("CellSizeChanged " + std::to_string(Axis) + " " + std::to_string(IsSheetLine) + " " + std::to_string(Index));
  }
  void AreaColorChanged(TNvSector Sector, const TRect* Area, TColor Color) override {
    // Area may be null and is then logged as "null" instead of being dereferenced.
    Add("AreaColorChanged " + std::to_string(Sector) + " " + (Area ? R(*Area) : std::string("null")) + " " +
        std::to_string(Color));
  }
  void Disconnect() override {
    Add("Disconnect");
    if (RemoveOnDisconnect) RemoveOnDisconnect->RemoveUser(this);
  }
  // The entry does not say which cell was meant, so tests can check only that, when and how often
  // it came.
  void CloseEditor(TNvCell* Cell) override { Add("CloseEditor"); }
  void ResetSelection(bool Full) override { Add("ResetSelection " + std::to_string(Full)); }
};

// Makes new cells of the client (and title) sections hold strings.
inline void UseStringCells(TNvSheet& Sheet) {
  Sheet.GetBaseClientStyle()->SetCellClass(TTestStringCell::ClassType());
  Sheet.GetBaseTitleStyle()->SetCellClass(TTestStringCell::ClassType());
}

}  // namespace nv::test

namespace nv::test {

// A rectangle of a section as one holder, the least a range needs: its section and bounds.
class TTestRange : public TNvProCell {
  // Not owned; the section must outlive the range, since GetCellClass calls into it.
  TNvSection* FSection;
  // Right and Bottom lie just past the last cell: Rect(1, 1, 4, 5) covers columns 1 to 3 and rows
  // 1 to 4.
  TRect FBounds;

 public:
  TTestRange(TNvSection* Section, TRect Bounds) : TNvProCell(nullptr), FSection(Section), FBounds(Bounds) {
    IncludeState(csNotify);
  }
  TNvProStyle* GetBasedOn() const override { return nullptr; }
  void SetBasedOn(TNvProStyle*) override {}
  // The class at the top left position answers for the whole range, even if other cells in it
  // differ.
  TNvCellClass GetCellClass() const override { return FSection->GetCellClass(FBounds.TopLeft()); }
  void SetCellClass(TNvCellClass) override {}
  TNvSection* GetSection() const override { return FSection; }
  TRect GetBounds() const override { return FBounds; }
  void SetBounds(const TRect& Rect) override { FBounds = Rect; }
};

}  // namespace nv::test
