// Sections: TNvValue | TNvProCell geometry, colors and name path | TNvCell life cycle | inheritance | hints |
// records.
// A value change: SetValue -> Changed -> ChangeProperty(prValue) -> Invalidate -> section -> sheet -> users
#include "model/NvCell.h"

#include "lists/NvStream.h"
#include "model/NvSection.h"
#include "model/NvSheet.h"
#include "model/NvStyle.h"
#include "platform/Exceptions.h"

namespace nv {

void TNvValue::AssignProperty(TNvPersistent* Source, TNvProp Prop) {
  if (Prop != prValue) {
    TNvPersistent::AssignProperty(Source, Prop);
    return;
  }
  auto* Value = dynamic_cast<TNvValue*>(Source);
  if (!Value) return;
  SetValue(Value->GetValue());
  // Objects (pictures, string lists) travel only between cells of one class.
  if (GetCellClass() == Value->GetCellClass()) SetObject(Value->GetObject());
}

void TNvValue::Changed() {
  IncludeState(csReformat);
  ChangeProperty(prValue);
}

void TNvValue::Reformat() {
  std::string Text = FormatValue();
  // An empty text needs no extras; one that was shown before is replaced.
  if (!Text.empty() || FExtras) Extras().DisplayText = Text;
  ExcludeState(csReformat);
}

namespace {

// A cell's row and section for the hot paths of this file: the exported accessors stay calls in
// position-independent code, these inline.
inline TNvRow* RowOf(const TNvCell* Cell) { return static_cast<TNvRow*>(Cell->GetOwnerObject()); }
inline TNvSection* SectionOf(const TNvCell* Cell) { return RowOf(Cell)->GetSection(); }

// A TNvProCell that is not a cell is a range.
const TNvProCell* AsRange(const TPersistent* Source) {
  auto* P = dynamic_cast<const TNvProCell*>(Source);
  return P && !dynamic_cast<const TNvCell*>(P) ? P : nullptr;
}

}  // namespace

void TNvProCell::Assign(const TPersistent* Source) {
  if (const TNvProCell* Range = AsRange(Source)) SetBounds(Range->GetBounds());
  TNvValue::Assign(Source);
}

uint32_t TNvProCell::GetColorCode(TNvSideEx Side, bool& Defined) {
  TRect R = GetBounds();
  TNvSection* S = GetSection();
  switch (Side) {
    case sLeft: return S->GetColorData(ciColLines, R.Left, R.Left, R.Top, R.Bottom - 1, Defined);
    case sTop: return S->GetColorData(ciRowLines, R.Top, R.Top, R.Left, R.Right - 1, Defined);
    case sRight: return S->GetColorData(ciColLines, R.Right, R.Right, R.Top, R.Bottom - 1, Defined);
    case sBottom: return S->GetColorData(ciRowLines, R.Bottom, R.Bottom, R.Left, R.Right - 1, Defined);
    case sBias1: return S->GetColorData(ciBias1, R.Top, R.Bottom - 1, R.Left, R.Right - 1, Defined);
    case sBias2: return S->GetColorData(ciBias2, R.Top, R.Bottom - 1, R.Left, R.Right - 1, Defined);
    case sHInside: return S->GetColorData(ciRowLines, R.Top + 1, R.Bottom - 1, R.Left, R.Right - 1, Defined);
    case sVInside: return S->GetColorData(ciColLines, R.Left + 1, R.Right - 1, R.Top, R.Bottom - 1, Defined);
    case sColor: return static_cast<uint32_t>(S->GetColor(R.TopLeft()));
    case sFrame: return static_cast<uint32_t>(S->GetFrameData(R.Left, R.Top)) & 0x7Fu;
  }
  return 0;
}

void TNvProCell::SetColorCode(TNvSideEx Side, uint32_t Code) {
  // A range takes no inherited colors.
  if (HasState(csAssign) && !dynamic_cast<TNvCell*>(this)) return;
  TRect R = GetBounds();
  TNvSection* S = GetSection();
  switch (Side) {
    case sLeft: S->SetColorData(ciColLines, R.Left, R.Left, R.Top, R.Bottom - 1, Code); break;
    case sTop: S->SetColorData(ciRowLines, R.Top, R.Top, R.Left, R.Right - 1, Code); break;
    case sRight: S->SetColorData(ciColLines, R.Right, R.Right, R.Top, R.Bottom - 1, Code); break;
    case sBottom: S->SetColorData(ciRowLines, R.Bottom, R.Bottom, R.Left, R.Right - 1, Code); break;
    case sBias1: S->SetColorData(ciBias1, R.Top, R.Bottom - 1, R.Left, R.Right - 1, Code); break;
    case sBias2: S->SetColorData(ciBias2, R.Top, R.Bottom - 1, R.Left, R.Right - 1, Code); break;
    case sHInside: S->SetColorData(ciRowLines, R.Top + 1, R.Bottom - 1, R.Left, R.Right - 1, Code); break;
    case sVInside: S->SetColorData(ciColLines, R.Left + 1, R.Right - 1, R.Top, R.Bottom - 1, Code); break;
    case sColor: S->SetColorData2(ciColor, R, static_cast<TColor>(Code)); break;
    case sFrame: break;  // every position shows its base style's frame
  }
  S->Refresh(R);
  S->InvalidateArea(R, Side <= sBottom ? iFrame : iFull);
  // Colors and borders are content of the sheet like every other property of a cell.
  if (Side != sFrame) S->GetSheet()->SetModified(true);
}

std::string TNvProCell::GetNamePath() const {
  TRect R = GetBounds();
  if (GetSingle()) return "Cell [" + std::to_string(R.Left) + ", " + std::to_string(R.Top) + "]";
  return "Cells [" + std::to_string(R.Left) + ", " + std::to_string(R.Top) + " : " + std::to_string(R.Right - 1) +
         ", " + std::to_string(R.Bottom - 1) + "]";
}

bool TNvProCell::GetSingle() const {
  TRect R = GetBounds();
  return (R.Right - R.Left == 1 && R.Bottom - R.Top == 1) || GetSection()->MergedArea(R);
}

bool TNvProCell::GetMerged() const { return GetSection()->TestUnion(GetBounds(), nullptr) != nullptr; }

void TNvProCell::Split() { GetSection()->SplitArea(GetBounds()); }

void TNvProCell::SetWidth(uint16_t W) {
  TRect R = GetBounds();
  SetBounds(Rect(R.Left, R.Top, R.Left + W, R.Bottom));
}

void TNvProCell::SetHeight(uint16_t H) {
  TRect R = GetBounds();
  SetBounds(Rect(R.Left, R.Top, R.Right, R.Top + H));
}

TNvSheet* TNvProCell::GetSheet() const { return GetSection()->GetSheet(); }
TNvSector TNvProCell::GetSector() const { return GetSection()->GetSector(); }

TNvCellClass TNvCell::ClassType() {
  static const TNvClassInfo Info{"TNvCell", nullptr,
                                 [](TNvSection* S, TPoint P) -> TNvCell* { return TNvCell::Create<TNvCell>(S, P); }};
  return &Info;
}

TNvCell::TNvCell(TNvSection* Section, TPoint Point) : TNvProCell(nullptr) {
  TNvUnion* Union = Section->FUnions.empty() ? nullptr : Section->FindUnion(Point, true);
  if (Union) Point = Union->FBounds.TopLeft();
  TNvRow* Row = Section->EnsureRow(Point.Y);  // raises for a row outside the section's index range
  if (Point.X < 0 || Point.X > Row->GetMaxIndex())
    throw EListError("Cell column " + std::to_string(Point.X) + " is outside the section's index range.");
  FOwner = Row;
  FCol = Point.X;
  Row->PutAt(FCol, this);
  if (Union) {
    Union->FCell = this;
    IncludeState(csUnited);
  }
}

inline bool TNvCell::HoldsAlready(TNvPersistent* Source, TNvProp Prop) const {
  // Without csNotify the setters store and report nothing for a value equal to the current one; a cell's
  // SetCellClass does nothing. An editor index other than 0 may be clamped by the copy, so it always goes.
  if (HasState(csNotify)) return false;
  switch (Prop) {
    case prControl: return FEditor == 0 && Source->GetCellEditor() == 0 && FFormat == Source->GetFormatText();
    case prLayout: return (Source->GetLayoutWord() & PackedLayoutMask) == FLayout;
    case prProtect: return Source->GetProtect() == GetProtect();
    case prShowing: return Source->GetVisible() == GetVisible();
    default: return false;
  }
}

void TNvCell::AfterConstruction() {
  Init();
  // ReloadProperty of each group, with one csAssign bracket around the four copies. Most cells are made with
  // the values a fresh cell has already, so a copy that would change nothing is skipped.
  bool Was = SaveState(csAssign);
  auto Reload = [this](TNvProp Prop) {
    TNvPersistent* Source = FindProperty(Prop);
    if (Source && Source != this && !HoldsAlready(Source, Prop)) AssignProperty(Source, Prop);
  };
  try {
    Reload(prControl);
    Reload(prLayout);
    Reload(prProtect);
    Reload(prShowing);
  } catch (...) {
    RestoreState(csAssign, Was);
    throw;
  }
  RestoreState(csAssign, Was);
  IncludeState(csReformat);
  Invalidate();
}

void TNvCell::Free() {
  TNvSection* Section = GetSection();
  if (HasState(csEditing)) {
    Section->CloseEditor(this);
    ExcludeState(csEditing);
  }
  Done();
  ForgetBasedOn();
  TNvRow* Row = GetRowObject();
  bool Repaint = Row->FRow >= 0;
  TRect Bounds = GetBounds();
  delete this;
  if (Repaint) Section->InvalidateArea(Bounds, iFull);
}

TNvCellPool& TNvCell::PoolOf(TNvSection* Section) { return Section->FCellPool; }

void TNvCell::operator delete(TNvCell* Cell, std::destroying_delete_t, std::size_t Size) {
  // Every cell lives in a row of a section (its constructor put it there), and the row outlives the cell.
  TNvCellPool& Pool = Cell->GetRowObject()->FSection->FCellPool;
  Cell->~TNvCell();
  Pool.Release(Cell, Size);
}

TNvCell::~TNvCell() {
  TNvRow* Row = GetRowObject();
  TNvSection* Section = Row->FSection;
  if (Row->FRow >= 0 && Row->GetAt(FCol) == this) Row->PutAt(FCol, nullptr);
  if (HasState(csUnited))
    if (TNvUnion* Union = Section->SeekUnion(this)) Union->FCell = nullptr;
  // An entry can outlive prHint (Assign and SetProps change Props directly), so a dying cell drops its entry
  // whatever Props says: a later cell at the same address must not find it.
  if (Section->GetHintCount() > 0) Section->RemoveHint(this);
}

TNvRow* TNvCell::GetRowObject() const { return RowOf(this); }
int32_t TNvCell::GetRow() const { return RowOf(this)->GetRow(); }
TNvSection* TNvCell::GetSection() const { return SectionOf(this); }

TRect TNvCell::GetBounds() const {
  if (HasState(csUnited))
    if (TNvUnion* Union = SectionOf(this)->SeekUnion(this)) return Union->FBounds;
  int32_t Row = RowOf(this)->GetRow();
  return Rect(FCol, Row, FCol + 1, Row + 1);
}

void TNvCell::SetBounds(const TRect& Rect) {
  TRect Current = GetBounds();
  // A cell does not move: only its extent changes, as the merged area whose top-left it is.
  if (Rect == Current || Rect.TopLeft() != Current.TopLeft() || IsRectEmpty(Rect)) return;
  if (Rect.Right - Rect.Left == 1 && Rect.Bottom - Rect.Top == 1)
    GetSection()->SplitArea(Current);
  else
    GetSection()->MergeArea(Rect);
}

void TNvCell::Invalidate() {
  if (HasState(csInvalidate)) return;
  IncludeState(csInvalidate);
  TNvSection* Section = SectionOf(this);
  // Under the sheet's update lock the request would go nowhere; the flag stays set all the same.
  if (Section->GetSheet()->GetUpdateCount() != 0) return;
  Section->InvalidateArea(GetBounds(), iFull);
}

void TNvCell::ChangeProperty(TNvProp Prop) {
  if (Prop == prBasedOn) {
    // Without a style the cell drops every formatting group it defined itself.
    if (!BasedOn()) FProps = static_cast<uint16_t>(FProps & ((1u << prValue) | (1u << prHint)));
    for (int P = prControl; P <= prFrame; ++P)
      if (!HasProp(static_cast<TNvProp>(P))) ReloadProperty(static_cast<TNvProp>(P));
  } else {
    TNvPersistent::ChangeProperty(Prop);
    if (Prop != prColor && Prop != prBorder) Invalidate();
    if ((Prop == prControl || Prop == prLayout || Prop == prFont) && HasState(csEditing) && !HasState(csAssign))
      SectionOf(this)->CloseEditor(this);
  }
  SectionOf(this)->GetSheet()->SetModified(true);
}

void TNvCell::SetBasedOn(TNvProStyle* Style) {
  if (Style && Style->IsNamedStyle() && Style->GetStyler() != GetSheet()->GetStyler())
    InvalidOp("Cannot use Style from disconnected Styler!");
  if (Style == BasedOn() && Style) return;
  if (Style) Extras().BasedOn = Style;
  else ForgetBasedOn();
  ChangeProperty(prBasedOn);
}

TNvPersistent* TNvCell::FindProperty(TNvProp Prop) {
  // The base search, unrolled: the cell, then its style (styles are based on nothing).
  if (HasProp(Prop)) return this;
  if (TNvProStyle* Style = BasedOn())
    if (TNvPersistent* Holder = Style->TNvPersistent::FindProperty(Prop)) return Holder;
  return SectionOf(this)->GetBaseStyle();
}

void TNvCell::AssignProperty(TNvPersistent* Source, TNvProp Prop) {
  if (Prop == prBasedOn) {
    // Re-basing on the style the cell already has would only drop its own formatting.
    if (Source->GetBasedOn() != BasedOn()) SetBasedOn(Source->GetBasedOn());
    return;
  }
  TNvValue::AssignProperty(Source, Prop);
  if (Prop == prHint)
    if (auto* Cell = dynamic_cast<TNvCell*>(Source)) SetHint(Cell->GetHint());
}

void TNvCell::Assign(const TPersistent* Source) {
  auto* Holder = const_cast<TNvPersistent*>(dynamic_cast<const TNvPersistent*>(Source));
  if (!Holder) {
    TPersistent::Assign(Source);
    return;
  }
  if (const TNvProCell* Range = AsRange(Source)) SetBounds(Range->GetBounds());
  // The style comes first: taking it resets formatting, which must not undo the groups copied after it.
  FProps = 0;
  AssignProperty(Holder, prBasedOn);
  for (int P = prControl; P <= prHint; ++P)
    if (P != prBasedOn) AssignProperty(Holder, static_cast<TNvProp>(P));
}

std::string TNvCell::GetHint() {
  if (!HasProp(prHint)) return std::string();
  return GetSection()->GetHint(this);
}

void TNvCell::SetHint(const std::string& Text) {
  if (!Text.empty()) {
    GetSection()->AddHint(Text, this);
    ChangeProperty(prHint);
  } else if (HasProp(prHint)) {
    GetSection()->RemoveHint(this);
    ChangeProperty(prHint);
  }
}

void TNvCell::Save(TStream& Stream) {
  // prShowing in the record stands for the cell's visibility.
  uint16_t Own = FProps;
  if (GetVisible()) FProps = static_cast<uint16_t>(FProps | (1u << prShowing));
  else FProps = static_cast<uint16_t>(FProps & ~(1u << prShowing));
  try {
    TNvPersistent::Save(Stream);
  } catch (...) {
    FProps = Own;
    throw;
  }
  FProps = Own;
  if (HasProp(prHint)) TNvStream(Stream).SaveString(GetHint());
}

void TNvCell::Load(TStream& Stream) {
  TNvPersistent::Load(Stream);
  SetVisible(HasProp(prShowing));
  if (HasProp(prHint)) SetHint(TNvStream(Stream).LoadString());
}

}  // namespace nv
