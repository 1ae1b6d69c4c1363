// Sections: construction and assignment | top-left cell access | ChangeProperty and the per-cell steps |
// structure (merge, clear) | synchronisation | TNvRange
// A partial update: Selection.Font bold -> TFont::OnChange -> FontChange -> ChangeProperty(prFont) -> mask
// against FSavedFont -> EnumCells(create) -> UpdateCellsFont per cell -> FSavedFont := the range's font
#include "model/NvRange.h"

#include "platform/Exceptions.h"

#include "model/NvSection.h"
#include "model/NvStyle.h"

namespace nv {

namespace {

// Attribute bits of the masks, as ChangeProperty computes them.
enum : int32_t {
  fmBold = 1 << 0,
  fmItalic = 1 << 1,
  fmUnderline = 1 << 2,
  fmStrikeOut = 1 << 3,
  fmName = 1 << 4,
  fmColor = 1 << 5,
  fmCharset = 1 << 6,
  fmSize = 1 << 7,
};
enum : int32_t { lmHorz = 1 << 0, lmVert = 1 << 1, lmIndent = 1 << 2, lmWrap = 1 << 3 };
enum : int32_t { cmEditor = 1 << 0, cmFormat = 1 << 1 };

int32_t FontMask(const TFont& Font, const TFont& Saved) {
  int32_t Mask = static_cast<int32_t>((Font.GetStyle().Bits() ^ Saved.GetStyle().Bits()) & 0x0Fu);
  if (Font.GetName() != Saved.GetName()) Mask |= fmName;
  if (Font.GetColor() != Saved.GetColor()) Mask |= fmColor;
  if (Font.GetCharset() != Saved.GetCharset()) Mask |= fmCharset;
  // The height rather than the size in points: two heights can round to one point size, and a change
  // between them is still a change of the range's font.
  if (Font.GetHeight() != Saved.GetHeight()) Mask |= fmSize;
  return Mask;
}

}  // namespace

TNvProRange::TNvProRange(TObject* Owner) : TNvProCell(Owner) { IncludeState(csNotify); }

void TNvProRange::Assign(const TPersistent* Source) {
  auto* Holder = const_cast<TNvPersistent*>(dynamic_cast<const TNvPersistent*>(Source));
  if (!Holder) {
    TNvProCell::Assign(Source);  // raises the platform's assignment error
    return;
  }
  auto* Range = dynamic_cast<const TNvProCell*>(Source);
  if (Range && !dynamic_cast<const TNvCell*>(Range)) SetBounds(Range->GetBounds());
  FProps = 0;
  AssignProperty(Holder, prBasedOn);
  for (int P = prControl; P <= prHint; ++P)
    if (P != prBasedOn) AssignProperty(Holder, static_cast<TNvProp>(P));
  RefreshSnapshots();
}

void TNvProRange::RefreshSnapshots() {
  FSavedFont = *GetFont();
  FSavedLayout = GetLayout();
  FSavedControl = GetControl();
}

TNvProStyle* TNvProRange::GetBasedOn() const {
  TNvSection* Section = GetSection();
  TNvCell* Cell = Section ? Section->GetPeekCell(GetPosition()) : nullptr;
  return Cell ? Cell->GetBasedOn() : nullptr;
}

void TNvProRange::SetBasedOn(TNvProStyle* Style) {
  TNvSection* Section = GetSection();
  if (HasState(csAssign) || !Section) return;
  // The cell's check of the style raises before anything else changes.
  if (Style != GetBasedOn()) Section->GetCell(GetPosition())->SetBasedOn(Style);
  ChangeProperty(prBasedOn);
}

TNvCellClass TNvProRange::GetCellClass() const {
  TNvSection* Section = GetSection();
  return Section ? Section->GetCellClass(GetPosition()) : TNvCell::ClassType();
}

void TNvProRange::SetCellClass(TNvCellClass Class) {
  TNvSection* Section = GetSection();
  if (HasState(csAssign) || !Section) return;
  Section->SetCellClass(GetPosition(), Class);
  ChangeProperty(prControl);
}

std::string TNvProRange::GetNamePath() const {
  return GetSection() ? TNvProCell::GetNamePath() : std::string();
}

uint32_t TNvProRange::GetColorCode(TNvSideEx Side, bool& Defined) {
  if (!GetSection()) {
    Defined = false;
    return 0;
  }
  return TNvProCell::GetColorCode(Side, Defined);
}

void TNvProRange::SetColorCode(TNvSideEx Side, uint32_t Code) {
  if (GetSection()) TNvProCell::SetColorCode(Side, Code);
}

TVariant TNvProRange::GetValue() {
  TNvSection* Section = GetSection();
  TNvCell* Cell = Section ? Section->GetPeekCell(GetPosition()) : nullptr;
  return Cell ? Cell->GetValue() : TVariant();
}

namespace {

// A range fills its rectangle with cells: one beyond the section's lines, or larger than one call may
// make, is refused before anything changes.
void CheckFillable(const TNvSection& Section, const TRect& R, TNvProp Prop) {
  if (IsRectEmpty(R) || Prop == prHint || Prop == prColor) return;
  const TPoint L = Section.GetLimits();
  if (R.Left < 0 || R.Top < 0 || R.Right > L.X || R.Bottom > L.Y)
    throw EListError("The range (" + std::to_string(R.Left) + ", " + std::to_string(R.Top) + ", " +
                     std::to_string(R.Right) + ", " + std::to_string(R.Bottom) + ") reaches outside the " +
                     Section.SectorName() + ".");
  Section.CheckFillSize(int64_t{R.Right - R.Left} * (R.Bottom - R.Top));
}

}  // namespace

void TNvProRange::SetValue(const TVariant& Value) {
  TNvSection* Section = GetSection();
  if (HasState(csAssign) || !Section) return;
  CheckFillable(*Section, GetBounds(), prValue);
  Section->GetCell(GetPosition())->SetValue(Value);
  ChangeProperty(prValue);
}

void TNvProRange::ChangeProperty(TNvProp Prop) {
  if (HasState(csAssign)) return;
  TNvProCell::ChangeProperty(Prop);
  TNvSection* Section = GetSection();
  if (!Section) return;
  TRect R = GetBounds();
  CheckFillable(*Section, R, Prop);
  Section->InvalidateArea(R, iFull);
  auto Cells = [&](bool Create, void (TNvProRange::*Step)(TNvCell*, int32_t, bool&), int32_t Data) {
    Section->EnumCells(R, Create, [this, Step](TNvCell* C, int32_t D, bool& Stop) { (this->*Step)(C, D, Stop); },
                       Data);
  };
  switch (Prop) {
    case prControl: {
      int32_t Mask = 0;
      if (FEditor != FSavedControl.Editor) Mask |= cmEditor;
      if (GetFormat() != FSavedControl.Format) Mask |= cmFormat;
      Section->EnumCoords(R, [this](TPoint P, int32_t D, bool& Stop) { UpdateCellsClass(P, D, Stop); }, 0);
      if (Mask != 0) Cells(true, &TNvProRange::UpdateCellsControl, Mask);
      FSavedControl = GetControl();
      break;
    }
    case prLayout: {
      TNvLayout L = GetLayout();
      int32_t Mask = 0;
      if (L.HorzAlign != FSavedLayout.HorzAlign) Mask |= lmHorz;
      if (L.VertAlign != FSavedLayout.VertAlign) Mask |= lmVert;
      if (L.Indent != FSavedLayout.Indent) Mask |= lmIndent;
      if (L.WrapMode != FSavedLayout.WrapMode) Mask |= lmWrap;
      Cells(true, &TNvProRange::UpdateCellsLayout, Mask);
      FSavedLayout = L;
      break;
    }
    case prFont:
      // Applied even with an empty mask, so that every cell of the rectangle exists afterwards.
      Cells(true, &TNvProRange::UpdateCellsFont, FontMask(*GetFont(), FSavedFont));
      FSavedFont = *GetFont();
      break;
    case prColor:
      // The color setters wrote into the section's area data directly; the repaint above is all.
      break;
    case prHint:
      Cells(false, &TNvProRange::ResetHints, 0);
      break;
    case prProtect:
    case prShowing:
    case prBorder:
    case prFrame:
    case prBasedOn:
    case prValue:
      Cells(true, &TNvProRange::UpdateCells, Prop);
      break;
  }
}

void TNvProRange::UpdateCells(TNvCell* ACell, int32_t AData, bool& Stop) {
  ACell->IncludeState(csInvalidate);
  auto Prop = static_cast<TNvProp>(AData);
  if (Prop == prValue && !GetObject()) {
    // A range holds no object: handing its null to the cells of the top-left cell's class would empty
    // their pictures (the top-left cell's own among them) or fail on their string lists. The fill copies the
    // value alone.
    ACell->SetValue(GetValue());
    return;
  }
  ACell->AssignProperty(this, Prop);
}

void TNvProRange::ResetHints(TNvCell* ACell, int32_t AData, bool& Stop) {
  ACell->IncludeState(csInvalidate);
  ACell->SetHint(std::string());
}

void TNvProRange::UpdateCellsFont(TNvCell* ACell, int32_t AData, bool& Stop) {
  ACell->IncludeState(csInvalidate);
  TFont* Font = ACell->GetFont();
  const TFont& Source = *GetFont();
  // Built on a copy and assigned once, so that the cell hears of one change, not one per attribute.
  TFont New(*Font);
  TFontStyles Style = New.GetStyle();
  for (TFontStyle S : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
    if (AData & (1 << S)) {
      if (Source.GetStyle().Contains(S)) Style.Include(S); else Style.Exclude(S);
    }
  New.SetStyle(Style);
  if (AData & fmName) New.SetName(Source.GetName());
  if (AData & fmColor) New.SetColor(Source.GetColor());
  if (AData & fmCharset) New.SetCharset(Source.GetCharset());
  if (AData & fmSize) New.SetHeight(Source.GetHeight());
  *Font = New;
}

void TNvProRange::UpdateCellsLayout(TNvCell* ACell, int32_t AData, bool& Stop) {
  ACell->IncludeState(csInvalidate);
  TNvLayout Source = GetLayout();
  TNvLayout L = ACell->GetLayout();
  if (AData & lmHorz) L.HorzAlign = Source.HorzAlign;
  if (AData & lmVert) L.VertAlign = Source.VertAlign;
  if (AData & lmIndent) L.Indent = Source.Indent;
  if (AData & lmWrap) L.WrapMode = Source.WrapMode;
  ACell->SetLayout(L);
}

void TNvProRange::UpdateCellsControl(TNvCell* ACell, int32_t AData, bool& Stop) {
  ACell->IncludeState(csInvalidate);
  if (AData & cmEditor) ACell->SetCellEditor(FEditor);
  if (AData & cmFormat) ACell->SetFormat(GetFormat());
}

void TNvProRange::UpdateCellsClass(TPoint ACoord, int32_t AData, bool& Stop) {
  GetSection()->SetCellClass(ACoord, GetCellClass());
}

bool TNvProRange::Merge() {
  TNvSection* Section = GetSection();
  if (!Section || IsRectEmpty(GetBounds()) || GetSingle()) return false;
  Section->MergeArea(GetBounds());
  return true;
}

bool TNvProRange::MergeLines() {
  TNvSection* Section = GetSection();
  if (!Section) return false;
  TRect R = GetBounds();
  for (int32_t Row = R.Top; Row < R.Bottom; ++Row) Section->MergeArea(Rect(R.Left, Row, R.Right, Row + 1));
  return true;
}

bool TNvProRange::Clear() {
  TNvSection* Section = GetSection();
  if (!Section) return false;
  Section->ClearArea(GetBounds());
  return true;
}

void TNvProRange::Synchronize() {
  TNvSection* Section = GetSection();
  TNvPersistent* Source = nullptr;
  if (Section) {
    Source = Section->GetPeekCell(GetPosition());
    if (!Source) Source = Section->GetBaseStyle();
  }
  bool Was = SaveState(csAssign);
  try {
    if (Source) Assign(Source); else RefreshSnapshots();
  } catch (...) {
    RestoreState(csAssign, Was);
    throw;
  }
  RestoreState(csAssign, Was);
}

TNvRange::TNvRange(TNvSection* Section, const TRect& Bounds)
    : TNvProRange(nullptr), FSection(Section), FBounds(Bounds) {
  Synchronize();
}

void TNvRange::SetSection(TNvSection* Section) {
  FSection = Section;
  Synchronize();
}

void TNvRange::SetBounds(const TRect& Rect) {
  FBounds = Rect;
  Synchronize();
}

}  // namespace nv
