#include "model/NvStyle.h"

#include "lists/NvStream.h"
#include "model/NvCell.h"
#include "model/NvManager.h"
#include "model/NvSection.h"
#include "model/NvSheet.h"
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

}  // namespace nv
