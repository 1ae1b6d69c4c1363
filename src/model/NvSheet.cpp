// Sections: construction | sizes | cells | typed access | users and notifications | styles and background
// A repaint request: cell -> section -> TNvSheet::InvalidateArea -> each user (unless the update lock holds)
#include "model/NvSheet.h"

#include <algorithm>
#include <exception>

#include "platform/Graphics.h"
#include "platform/Streams.h"
#include "platform/Utf8.h"

namespace nv {

void DesignerModified(TComponent* Component) {
  for (TComponent* C = Component; C; C = C->GetOwnerComponent()) {
    IFormDesigner* Designer = C->GetDesigner();
    if (!Designer) continue;
    TComponentState State = C->GetComponentState();
    if (State.Contains(csDesigning) && !State.Contains(csReading) && !State.Contains(csUpdating)) Designer->Modified();
  }
}

TNvSheet::TNvSheet(TComponent* AOwner) : TComponent(AOwner), FBackground(std::make_unique<TPicture>()) {
  FBackground->SetOnChange([this] { BackgroundChanged(); });
  // Row heights are indexed by row number: large blocks give every row of a 1,048,576-row sheet a slot.
  FSizes[sRows][1].SetLargeBlocks();
  for (int S = sCols; S <= sClient; ++S)
    FSections[S] = std::make_unique<TNvSection>(this, static_cast<TNvSector>(S));
  FBaseClientStyle = std::make_unique<TNvBaseStyle>(this, true);
  FBaseTitleStyle = std::make_unique<TNvBaseStyle>(this, false);
  for (int S = sCols; S <= sClient; ++S)
    FSections[S]->SetBaseStyle(S == sClient ? FBaseClientStyle.get() : FBaseTitleStyle.get());
  SetDefCellSize(sCols, 60);
  SetDefCellSize(sRows, 15);
  SetMaxCellSize(sCols, 200);
  SetMaxCellSize(sRows, 20);
  SetSheetSize(sCols, 5);
  SetSheetSize(sRows, 5);
  SetTitleSize(sCols, 1);
  SetTitleSize(sRows, 1);
  SetPrinter();
}

TNvSheet::~TNvSheet() {
  // Marked first: leaving the styler below must not take the (already destroyed) cells off their styles.
  Destroying();
  for (int i = static_cast<int>(FUsers.size()) - 1; i >= 0; --i) {
    if (i >= static_cast<int>(FUsers.size())) continue;
    try {
      FUsers[static_cast<size_t>(i)]->Disconnect();
    } catch (...) {
      // A user that fails to let go is dropped anyway: nothing may escape a destructor.
    }
  }
  FUsers.clear();
  for (auto& Section : FSections) Section.reset();
  try {
    SetStyler(nullptr);
  } catch (...) {
    // Leaving the styler's list cannot fail; only a notification could, and nothing may escape here.
  }
  FBaseClientStyle.reset();
  FBaseTitleStyle.reset();
  FBackground.reset();
}

template <class F>
void TNvSheet::ForUsers(F&& Call) {
  for (size_t i = 0; i < FUsers.size();) {
    INvSheetUser* User = FUsers[i];
    Call(User);
    // A user that removed itself (or an earlier user) while being called moved the next one to index i.
    if (i < FUsers.size() && FUsers[i] == User) ++i;
  }
}

int64_t TNvSheet::GetExtent(TNvAxis Axis) const {
  if (FExtent[Axis] < 0) {
    const TNvSizeList& Titles = FSizes[Axis][0];
    const TNvSizeList& Lines = FSizes[Axis][1];
    FExtent[Axis] = Titles.SummTo64(Titles.GetCount()) + Lines.SummTo64(Lines.GetCount());
  }
  return FExtent[Axis];
}

namespace {

// The most lines of Size pixels that fit Room pixels of extent, up to INT32_MAX (any count when Size is 0).
int64_t LinesThatFit(int64_t Room, int32_t Size) {
  return Size <= 0 ? INT32_MAX : std::min<int64_t>(INT32_MAX, IMax64(0, Room) / Size);
}

}  // namespace

void TNvSheet::TellReload() {
  ForUsers([](INvSheetUser* U) {
    U->SheetSizeChanged(TNvAxises(), true);
    U->ResetSelection(true);
    U->InvalidateAll();
  });
}

void TNvSheet::SetLineCount(TNvAxis Axis, bool IsSheetLine, int32_t Value) {
  TNvSizeList& List = SizeList(Axis, IsSheetLine);
  int64_t Count = std::clamp<int64_t>(Value, 0, IsSheetLine ? NvMaxLines(Axis) : NvMaxTitleLines);
  // New lines take the default size; as many as the extent has room for are added.
  // A stream being read sets counts before sizes; the loaded block's extent is checked as a whole.
  if (Count > List.GetCount() && !FStreamLoading)
    Count = std::min<int64_t>(Count, List.GetCount() + LinesThatFit(NvMaxExtent - GetExtent(Axis), List.GetZero()));
  if (Count == List.GetCount()) return;
  List.SetCount(static_cast<int32_t>(Count));
  FExtent[Axis] = -1;
  SizeChanged({Axis}, true);
}

void TNvSheet::SetSheetSize(TNvAxis Axis, int32_t Value) { SetLineCount(Axis, true, Value); }

void TNvSheet::SetTitleSize(TNvAxis Axis, int32_t Value) { SetLineCount(Axis, false, Value); }

void TNvSheet::SetDefCellSize(TNvAxis Axis, int32_t Value) {
  Value = NvClampSize(Value);
  // Every line of the axis takes the default: it may be no larger than the extent shared among them.
  int64_t Lines = int64_t{FSizes[Axis][0].GetCount()} + FSizes[Axis][1].GetCount();
  if (Lines > 0 && !FStreamLoading) Value = static_cast<int32_t>(std::min<int64_t>(Value, NvMaxExtent / Lines));
  for (int Kind = 0; Kind < 2; ++Kind) {
    TNvSizeList& List = FSizes[Axis][Kind];
    if (List.GetZero() == Value && List.Empty()) continue;
    List.SetZero(Value);
    FExtent[Axis] = -1;
    SizeChanged({Axis}, Kind == 1);
  }
}

void TNvSheet::SetMaxCellSize(TNvAxis Axis, int32_t Value) {
  if (Value > NvMaxLineSize) Value = NvMaxLineSize;
  if (Value == FMaxCellSize[Axis]) return;
  FMaxCellSize[Axis] = Value;
  // A stream holds the sizes as they were saved, the maximum beside them: it changes none of them.
  if (Value <= 0 || FStreamLoading) return;
  if (Value < GetDefCellSize(Axis)) {
    SetDefCellSize(Axis, Value);
    return;
  }
  // Only lines with a size of their own can be above the maximum, which is not below the default.
  for (int Kind = 0; Kind < 2; ++Kind) {
    std::vector<int32_t> Over;
    const TNvSizeList& List = FSizes[Axis][Kind];
    List.ForAll([&](int32_t Index, void*) {
      if (Index < List.GetCount() && List.GetInt(Index) > Value) Over.push_back(Index);
      return 0;
    });
    for (int32_t Index : Over) SetCellSize(Kind == 1 ? Index : -1 - Index, Axis, Value);
  }
}

int32_t TNvSheet::GetCellSize(int32_t Index, TNvAxis Axis) const {
  return Index >= 0 ? FSizes[Axis][1].GetInt(Index) : FSizes[Axis][0].GetInt(-1 - Index);
}

void TNvSheet::Sizing(TNvAxis Axis, bool IsSheetLine, int32_t ListIndex, int32_t& Value) {
  if (FOnSizing) FOnSizing(this, Axis, IsSheetLine ? ListIndex : -1 - ListIndex, Value);
  if (FMaxCellSize[Axis] > 0) Value = IMin(Value, FMaxCellSize[Axis]);
  Value = NvClampSize(Value);
}

void TNvSheet::SetCellSize(int32_t Index, TNvAxis Axis, int32_t Value) {
  bool IsSheetLine = Index >= 0;
  if (!IsSheetLine) Index = static_cast<int32_t>(-1 - int64_t{Index});
  Sizing(Axis, IsSheetLine, Index, Value);
  TNvSizeList& List = SizeList(Axis, IsSheetLine);
  if (Index >= List.GetCount()) return;
  int32_t Old = List.GetInt(Index);
  if (Value > Old) Value = static_cast<int32_t>(std::min<int64_t>(Value, Old + NvMaxExtent - GetExtent(Axis)));
  if (Old == Value) return;
  List.SetInt(Index, Value);
  if (FExtent[Axis] >= 0) FExtent[Axis] += int64_t{Value} - Old;
  CellChanged(nullptr, Axis, IsSheetLine, Index);
}

void TNvSheet::SizeChanged(TNvAxises Axes, bool Flag) {
  ForUsers([&](INvSheetUser* U) { U->SheetSizeChanged(Axes, Flag); });
}

void TNvSheet::CellChanged(INvSheetUser* Origin, TNvAxis Axis, bool IsSheetLine, int32_t Index) {
  ForUsers([&](INvSheetUser* U) {
    if (U != Origin) U->CellSizeChanged(Axis, IsSheetLine, Index);
  });
  if (GetComponentState().Contains(csDesigning)) DesignerModified(this);
}

TNvSector TNvSheet::MapToSector(int32_t Col, int32_t Row, TPoint& Point) const {
  Point.X = Col >= 0 ? Col : Col + GetTitleCols();
  Point.Y = Row >= 0 ? Row : Row + GetTitleRows();
  if (Col >= 0) return Row >= 0 ? sClient : sCols;
  return Row >= 0 ? sRows : sTitle;
}

TNvCell* TNvSheet::GetCell(int32_t Col, int32_t Row) {
  TPoint P;
  TNvSector S = MapToSector(Col, Row, P);
  return FSections[S]->GetCell(P);
}

TNvCell* TNvSheet::GetPeekCell(int32_t Col, int32_t Row) const {
  TPoint P;
  TNvSector S = MapToSector(Col, Row, P);
  return FSections[S]->GetPeekCell(P);
}

void TNvSheet::SetCell(int32_t Col, int32_t Row, TNvCell* Cell) {
  TPoint P;
  TNvSector S = MapToSector(Col, Row, P);
  FSections[S]->SetCell(P, Cell);
}

TNvCellClass TNvSheet::GetCellClass(int32_t Col, int32_t Row) const {
  TPoint P;
  TNvSector S = MapToSector(Col, Row, P);
  return FSections[S]->GetCellClass(P);
}

void TNvSheet::SetCellClass(int32_t Col, int32_t Row, TNvCellClass Class) {
  TPoint P;
  TNvSector S = MapToSector(Col, Row, P);
  FSections[S]->SetCellClass(P, Class);
}

bool TNvSheet::GetBoolean(int32_t Col, int32_t Row) const {
  TNvCell* C = GetPeekCell(Col, Row);
  return C ? C->GetBoolean() : false;
}
TCurrency TNvSheet::GetCurrency(int32_t Col, int32_t Row) const {
  TNvCell* C = GetPeekCell(Col, Row);
  return C ? C->GetCurrency() : TCurrency();
}
TDateTime TNvSheet::GetDateTime(int32_t Col, int32_t Row) const {
  TNvCell* C = GetPeekCell(Col, Row);
  return C ? C->GetDateTime() : 0.0;
}
double TNvSheet::GetFloat(int32_t Col, int32_t Row) const {
  TNvCell* C = GetPeekCell(Col, Row);
  return C ? C->GetDouble() : 0.0;
}
int32_t TNvSheet::GetInteger(int32_t Col, int32_t Row) const {
  TNvCell* C = GetPeekCell(Col, Row);
  return C ? C->GetInteger() : 0;
}
TObject* TNvSheet::GetObject(int32_t Col, int32_t Row) const {
  TNvCell* C = GetPeekCell(Col, Row);
  return C ? C->GetObject() : nullptr;
}
std::string TNvSheet::GetString(int32_t Col, int32_t Row) const {
  TNvCell* C = GetPeekCell(Col, Row);
  return C ? C->GetString() : std::string();
}
TVariant TNvSheet::GetValue(int32_t Col, int32_t Row) const {
  TNvCell* C = GetPeekCell(Col, Row);
  return C ? C->GetValue() : TVariant();
}

void TNvSheet::SetBoolean(int32_t Col, int32_t Row, bool Value) { GetCell(Col, Row)->SetBoolean(Value); }
void TNvSheet::SetCurrency(int32_t Col, int32_t Row, TCurrency Value) { GetCell(Col, Row)->SetCurrency(Value); }
void TNvSheet::SetDateTime(int32_t Col, int32_t Row, TDateTime Value) { GetCell(Col, Row)->SetDateTime(Value); }
void TNvSheet::SetFloat(int32_t Col, int32_t Row, double Value) { GetCell(Col, Row)->SetDouble(Value); }
void TNvSheet::SetInteger(int32_t Col, int32_t Row, int32_t Value) { GetCell(Col, Row)->SetInteger(Value); }
void TNvSheet::SetObject(int32_t Col, int32_t Row, TObject* Value) { GetCell(Col, Row)->SetObject(Value); }
void TNvSheet::SetString(int32_t Col, int32_t Row, const std::string& Value) { GetCell(Col, Row)->SetString(Value); }
void TNvSheet::SetValue(int32_t Col, int32_t Row, const TVariant& Value) { GetCell(Col, Row)->SetValue(Value); }

void TNvSheet::AddUser(INvSheetUser* User) {
  if (!User) return;
  for (INvSheetUser* U : FUsers)
    if (U == User) return;
  FUsers.push_back(User);
}

void TNvSheet::RemoveUser(INvSheetUser* User) {
  for (size_t i = 0; i < FUsers.size(); ++i)
    if (FUsers[i] == User) {
      FUsers.erase(FUsers.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

void TNvSheet::BeginUpdate() { ++FUpdateCount; }

void TNvSheet::EndUpdate() {
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0) ForUsers([](INvSheetUser* U) { U->InvalidateAll(); });
}

void TNvSheet::InvalidateArea(TNvSector Sector, const TRect& Rect, TNvInvalidate Mode) {
  if (FUpdateCount != 0) return;
  ForUsers([&](INvSheetUser* U) { U->InvalidateArea(Sector, Rect, Mode); });
}

void TNvSheet::InvalidateSector(TNvSector Sector) {
  if (FUpdateCount != 0) return;
  ForUsers([&](INvSheetUser* U) { U->InvalidateSector(Sector); });
}

void TNvSheet::Recolor(TNvSector Sector, const TRect* Rect, TColor Color) {
  ForUsers([&](INvSheetUser* U) { U->AreaColorChanged(Sector, Rect, Color); });
}

void TNvSheet::CloseEditor(TNvCell* Cell) {
  ForUsers([&](INvSheetUser* U) { U->CloseEditor(Cell); });
}

void TNvSheet::ReloadSelection(TNvSector Sector) {
  ForUsers([](INvSheetUser* U) { U->ResetSelection(false); });
}

void TNvSheet::SetModified(bool Value) {
  if (Value != FModified) {
    FModified = Value;
    if (FOnModified) FOnModified(this);
  }
  if (Value && GetComponentState().Contains(csDesigning)) DesignerModified(this);
}

void TNvSheet::SetTitle(const std::string& Value) {
  FTitle = Value.substr(0, Utf8PrefixLength(Value, NvMaxStringLength));
}

void TNvSheet::Zap() {
  for (auto& Section : FSections) Section->Zap();
}

void TNvSheet::SetBaseStyle(int Index, const TNvPersistent* Style) { GetBaseStyle(Index)->Assign(Style); }

void TNvSheet::SetStyler(TNvStyler* Value) {
  TNvStyler* Old = FStyler;
  if (Value == Old) return;
  bool Destroying = GetComponentState().Contains(csDestroying);
  bool Switching = Old && Value;
  // Every step runs even when a notification of an earlier one fails: the links between the sheet, its cells
  // and the stylers must end consistent, or a cell would keep pointing at a style of a styler it has left.
  std::exception_ptr Error;
  auto Step = [&Error](auto&& Proc) {
    try {
      Proc();
    } catch (...) {
      if (!Error) Error = std::current_exception();
    }
  };
  // The cells' styles by alias, section by section; the sections write and read the same rows in order.
  TMemoryStream Record;
  if (Switching)
    for (auto& Section : FSections)
      if (Section) Step([&] { Section->SerializeStyles(Record, true); });
  if (Old) {
    if (!Switching) {
      for (auto& Section : FSections) {
        if (!Section) continue;
        if (Destroying)
          Section->ForgetStyles();  // the styles may go before this sheet's cells do
        else
          Step([&] { Section->ClearStyles(nullptr); });
      }
    }
    auto& Sheets = Old->FSheets;
    Sheets.erase(std::remove(Sheets.begin(), Sheets.end(), this), Sheets.end());
  }
  FStyler = Value;
  if (Value) Value->FSheets.push_back(this);
  if (Switching) {
    Record.SetPosition(0);
    for (auto& Section : FSections)
      if (Section) Step([&] { Section->SerializeStyles(Record, false); });
  }
  // A sheet being destroyed tells nobody: its handlers may belong to an owner that is half gone.
  if (!Destroying) Step([&] { StylerChanged(); });
  if (Error) std::rethrow_exception(Error);
}

void TNvSheet::StylerChanged() {
  if (FOnStylerChanged) FOnStylerChanged(this);
}

void TNvSheet::SetBackground(const TPicture* Picture) { FBackground->Assign(Picture); }

void TNvSheet::BackgroundChanged() {
  ForUsers([](INvSheetUser* U) { U->InvalidateSector(sClient); });
}

}  // namespace nv
