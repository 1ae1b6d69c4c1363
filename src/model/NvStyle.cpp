// Sections: TNvProStyle | TNvBaseStyle | TNvStyle (alias, propagation, records) | TNvStyler (lists, changes,
// the styles block)
// Deleting a style: ~TNvStyle -> leaves the list -> each sheet -> each section -> ClearStyles -> Changed
#include "model/NvStyle.h"

#include <algorithm>
#include <exception>

#include "lists/NvStream.h"
#include "model/NvCell.h"
#include "model/NvManager.h"
#include "model/NvSection.h"
#include "model/NvSheet.h"
#include "platform/Exceptions.h"
#include "platform/Filer.h"
#include "platform/Strings.h"

namespace nv {

namespace {

TNvCellClass DefaultCellClass() {
  TNvManager* M = NvManager();
  return M->GetCellClassCount() > 0 ? M->GetCellClass(0) : TNvCell::ClassType();
}

}  // namespace

TNvProStyle::TNvProStyle(TObject* Owner) : TNvPersistent(Owner), FCellClass(DefaultCellClass()) {
  IncludeState(csNotify);
  if (TStrings* Formats = NvManager()->GetFormats(FCellClass); Formats && Formats->Count() > 0)
    FFormat = Formats->GetStrings(0);
}

void TNvProStyle::SetCellClass(TNvCellClass Class) {
  FCellClass = Class;
  FEditor = 0;
  ChangeProperty(prControl);
}

uint32_t TNvProStyle::GetColorCode(TNvSideEx Side, bool& Defined) {
  Defined = true;
  return FColors[Side];
}

void TNvProStyle::SetColorCode(TNvSideEx Side, uint32_t Code) {
  FColors[Side] = Code;
  ChangeProperty(Side == sColor ? prColor : Side == sFrame ? prFrame : prBorder);
}

void TNvProStyle::Save(TStream& Stream) {
  TNvPersistent::Save(Stream);
  TNvStream S(Stream);
  if (HasProp(prColor)) S.SaveInteger(static_cast<int32_t>(FColors[sColor]));
  if (HasProp(prBorder))
    for (uint32_t Code : FColors) S.SaveInteger(static_cast<int32_t>(Code));
}

void TNvProStyle::Load(TStream& Stream) {
  TNvPersistent::Load(Stream);
  TNvStream S(Stream);
  if (HasProp(prColor)) SetColor(S.LoadInteger());
  if (HasProp(prBorder))
    for (uint32_t& Code : FColors) Code = static_cast<uint32_t>(S.LoadInteger());
}

TNvBaseStyle::TNvBaseStyle(TNvSheet* Sheet, bool IsClient)
    : TNvProStyle(Sheet), FLinesColor(IsClient ? clBtnFace : clBlack), FIsClient(IsClient) {
  FProps = static_cast<uint16_t>(TNvProps::Range(prControl, prHint).Bits() & ~(1u << prFrame));
  IncludeState(csAssign);
  FColors[sColor] = static_cast<uint32_t>(IsClient ? clWindow : clBtnFace);
  if (!IsClient) FColors[sFrame] = frFlatUp;
}

TNvSheet* TNvBaseStyle::GetSheet() const { return static_cast<TNvSheet*>(FOwner); }

std::string TNvBaseStyle::GetNamePath() const {
  return GetSheet()->GetNamePath() + (FIsClient ? ".BaseClientStyle" : ".BaseTitleStyle");
}

void TNvBaseStyle::Assign(const TPersistent* Source) {
  uint16_t Props = FProps;
  TNvProStyle::Assign(Source);
  FProps = Props;
}

void TNvBaseStyle::ChangeProperty(TNvProp Prop) {
  TNvSheet* Sheet = GetSheet();
  Sheet->SetModified(true);
  for (int S = sCols; S <= sClient; ++S) {
    TNvSection* Section = Sheet->GetSection(static_cast<TNvSector>(S));
    if (!Section || Section->GetBaseStyle() != this) continue;
    if (Prop == prColor)
      Section->ZeroColors(ciColor, GetColor());
    else
      Section->Change(nullptr, Prop);
  }
  if (Prop == prColor) InvalidateViews();
}

void TNvBaseStyle::Save(TStream& Stream) {
  TNvProStyle::Save(Stream);
  TNvStream S(Stream);
  S.SaveInteger(FErrorColor);
  S.SaveInteger(FLinesColor);
}

void TNvBaseStyle::Load(TStream& Stream) {
  // The own-property set of a base style is fixed; the record's set only says which fields follow.
  uint16_t Props = FProps;
  try {
    TNvProStyle::Load(Stream);
  } catch (...) {
    FProps = Props;
    throw;
  }
  FProps = Props;
  TNvStream S(Stream);
  FErrorColor = S.LoadInteger();
  FLinesColor = S.LoadInteger();
}

void TNvBaseStyle::SetErrorColor(TColor Value) {
  if (Value == FErrorColor) return;
  FErrorColor = Value;
  InvalidateViews();
}

void TNvBaseStyle::SetLinesColor(TColor Value) {
  if (Value == FLinesColor) return;
  FLinesColor = Value;
  InvalidateViews();
}

void TNvBaseStyle::InvalidateViews() {
  TNvSheet* Sheet = GetSheet();
  if (FIsClient) {
    Sheet->InvalidateSector(sClient);
  } else {
    Sheet->InvalidateSector(sCols);
    Sheet->InvalidateSector(sRows);
    Sheet->InvalidateSector(sTitle);
  }
}

TNvStyle::TNvStyle(TNvStyler* Styler) : TNvProStyle(Styler) {
  if (Styler) Styler->FStyles.push_back(this);
}

TNvStyle::~TNvStyle() {
  TNvStyler* Styler = GetStyler();
  if (!Styler) return;
  auto& Styles = Styler->FStyles;
  Styles.erase(std::remove(Styles.begin(), Styles.end(), this), Styles.end());
  // Nothing may escape a destructor; the walks reach every cell even when a notification fails, so no cell
  // keeps pointing at this style. By index over the live list: a handler called on the way may destroy a
  // sheet, which then leaves the list.
  for (size_t i = 0; i < Styler->FSheets.size(); ++i)
    for (int S = sCols; S <= sClient && i < Styler->FSheets.size(); ++S) {
      try {
        TNvSection* Section = Styler->FSheets[i]->GetSection(static_cast<TNvSector>(S));
        if (Section) Section->ClearStyles(this);
      } catch (...) {
      }
    }
  try {
    Styler->Changed();
  } catch (...) {
  }
}

TNvStyler* TNvStyle::GetStyler() const { return static_cast<TNvStyler*>(FOwner); }

int TNvStyle::GetIndex() const {
  TNvStyler* Styler = GetStyler();
  if (!Styler) return -1;
  auto It = std::find(Styler->FStyles.begin(), Styler->FStyles.end(), this);
  return It == Styler->FStyles.end() ? -1 : static_cast<int>(It - Styler->FStyles.begin());
}

void TNvStyle::SetAlias(const std::string& Value) {
  if (Value == FAlias) return;
  TNvStyler* Styler = GetStyler();
  // The empty alias is no name: styles start with it, and any number may have it.
  if (!Value.empty() && Styler && Styler->FindStyle(Value)) InvalidOp("Style named " + Value + " already exists!");
  FAlias = Value;
  if (Styler) Styler->Changed();
}

std::string TNvStyle::GetNamePath() const {
  TNvStyler* Styler = GetStyler();
  if (!Styler) return TNvProStyle::GetNamePath();
  return Styler->GetNamePath() + ".Styles[" + std::to_string(GetIndex()) + "]";
}

void TNvStyle::ChangeProperty(TNvProp Prop) {
  TNvProStyle::ChangeProperty(Prop);
  TNvStyler* Styler = GetStyler();
  if (!Styler) return;
  // Every sheet and section is reached even when one fails; the first error is raised at the end.
  std::exception_ptr Error;
  for (size_t i = 0; i < Styler->FSheets.size(); ++i)
    for (int S = sCols; S <= sClient && i < Styler->FSheets.size(); ++S) {
      try {
        TNvSection* Section = Styler->FSheets[i]->GetSection(static_cast<TNvSector>(S));
        if (Section) Section->Change(this, Prop);
      } catch (...) {
        if (!Error) Error = std::current_exception();
      }
    }
  Styler->Changed();
  if (Error) std::rethrow_exception(Error);
}

void TNvStyle::Save(TStream& Stream) {
  TNvProStyle::Save(Stream);
  TNvStream(Stream).SaveString(FAlias);
}

void TNvStyle::Load(TStream& Stream) {
  TNvProStyle::Load(Stream);
  SetAlias(TNvStream(Stream).LoadString());
}

TNvStyler::TNvStyler(TComponent* AOwner) : TComponent(AOwner) {}

TNvStyler::~TNvStyler() {
  // Marked first: the styles' destructors below then change nothing that anyone is told about.
  Destroying();
  while (!FSheets.empty()) {
    TNvSheet* Sheet = FSheets.back();
    try {
      Sheet->SetStyler(nullptr);
    } catch (...) {
      // The sheet has left the list all the same: SetStyler finishes its steps before it raises.
    }
    if (!FSheets.empty() && FSheets.back() == Sheet) FSheets.pop_back();
  }
  while (!FStyles.empty()) {
    TNvStyle* Style = FStyles.back();
    delete Style;  // takes itself off the list
  }
}

TNvStyle* TNvStyler::GetStyleByIndex(int Index) const {
  if (Index < 0 || Index >= GetStyleCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + "): the styler holds " +
                     std::to_string(GetStyleCount()) + " styles.");
  return FStyles[static_cast<size_t>(Index)];
}

TNvStyle* TNvStyler::FindStyle(const std::string& Alias) const {
  for (TNvStyle* Style : FStyles)
    if (Style->FAlias == Alias) return Style;
  return nullptr;
}

TNvStyle* TNvStyler::GetStyleByAlias(const std::string& Alias) const {
  TNvStyle* Style = FindStyle(Alias);
  if (!Style) InvalidOp("Unknown style named " + Alias);
  return Style;
}

TNvStyle* TNvStyler::Add(const std::string& Alias) {
  if (TNvStyle* Style = FindStyle(Alias)) return Style;
  auto* Style = new TNvStyle(this);
  Style->FAlias = Alias;
  Changed();
  return Style;
}

TNvSheet* TNvStyler::GetSheet(int Index) const {
  if (Index < 0 || Index >= GetSheetCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + "): the styler serves " +
                     std::to_string(GetSheetCount()) + " sheets.");
  return FSheets[static_cast<size_t>(Index)];
}

void TNvStyler::Changed() {
  // A handler called from a destructor could reach an owner that is already half destroyed.
  if (GetComponentState().Contains(csDestroying)) return;
  if (FOnChange) FOnChange(this);
  SetModified(true);
}

void TNvStyler::SetModified(bool Value) {
  if (Value != FModified) {
    FModified = Value;
    if (FOnModified) FOnModified(this);
  }
  TComponentState State = GetComponentState();
  if (Value && State.Contains(csDesigning) && !State.Contains(csLoading)) DesignerModified(this);
}

void TNvStyler::DefineProperties(TFiler& Filer) {
  TComponent::DefineProperties(Filer);
  Filer.DefineBinaryProperty(
      "Styles", [this](TStream& Stream) { ReadStyles(Stream); }, [this](TStream& Stream) { SaveStyles(Stream); },
      GetStyleCount() > 0);
}

void TNvStyler::SaveStyles(TStream& Stream) {
  TNvStream(Stream).SaveInteger(GetStyleCount());
  for (TNvStyle* Style : FStyles) Style->Save(Stream);
  SetModified(false);
}

void TNvStyler::ReadStyles(TStream& Stream) {
  // Every record takes at least six bytes, so a count beyond the stream ends with a read error at the
  // stream's end rather than with that many styles.
  for (int32_t Count = TNvStream(Stream).LoadInteger(); Count > 0; --Count) {
    auto* Style = new TNvStyle(this);
    try {
      Style->Load(Stream);
    } catch (...) {
      delete Style;  // a record read halfway is no style
      throw;
    }
  }
  SetModified(false);
}

}  // namespace nv
