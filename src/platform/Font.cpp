/*
 * Setters and assignment share one pattern: a value equal to the stored one returns early,
 * otherwise it is stored and the change callback runs afterwards, so the handler sees the new
 * state. Size is not stored but converted to and from the pixel height.
 */
#include "platform/Font.h"

#include <algorithm>

#include <cmath>
#include <cstdlib>

namespace nv {

// Leaves out FOnChange, so a copy starts with no handler and cannot notify the source's owner.
TFont::TFont(const TFont& Other)
    : TPersistent(), FName(Other.FName), FCharset(Other.FCharset), FStyle(Other.FStyle), FHeight(Other.FHeight),
      FColor(Other.FColor), FPitch(Other.FPitch) {}

TFont& TFont::operator=(const TFont& Other) {
  // Equal descriptions return silently; otherwise all six fields are set before a single
  // notification.
  if (this == &Other || *this == Other) return *this;
  FName = Other.FName;
  FCharset = Other.FCharset;
  FStyle = Other.FStyle;
  FHeight = Other.FHeight;
  FColor = Other.FColor;
  FPitch = Other.FPitch;
  Changed();
  return *this;
}

void TFont::Assign(const TPersistent* Source) {
  if (auto* F = dynamic_cast<const TFont*>(Source)) {
    *this = *F;
    return;
  }
  TPersistent::Assign(Source);
}

bool TFont::operator==(const TFont& O) const {
  return FName == O.FName && FCharset == O.FCharset && FStyle == O.FStyle && FHeight == O.FHeight &&
         FColor == O.FColor && FPitch == O.FPitch;
}

void TFont::Changed() {
  if (FOnChange) FOnChange();
}

void TFont::SetName(const std::string& Value) {
  // An empty name is ignored, keeping the current one.
  if (Value.empty() || Value == FName) return;
  FName = Value;
  Changed();
}
void TFont::SetCharset(TFontCharset Value) {
  if (Value == FCharset) return;
  FCharset = Value;
  Changed();
}
void TFont::SetStyle(TFontStyles Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}
void TFont::SetHeight(int32_t Value) {
  // A font is no taller than the tallest line a sheet holds (65,535 pixels).
  Value = std::clamp(Value, -65535, 65535);
  if (Value == FHeight) return;
  FHeight = Value;
  Changed();
}
int32_t TFont::GetSize() const {
  // Height -11 gives 8.25, so size 8. Height -10 gives 7.5, also 8, yet SetSize(8) stores -11:
  // writing a size back can change the height.
  return -static_cast<int32_t>(std::lround(static_cast<double>(FHeight) * 72.0 / PixelsPerInch));
}
void TFont::SetSize(int32_t Value) {
  SetHeight(-static_cast<int32_t>(std::clamp(std::lround(static_cast<double>(Value) * PixelsPerInch / 72.0), -65535L, 65535L)));
}
void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}
void TFont::SetPitch(TFontPitch Value) {
  if (Value == FPitch) return;
  FPitch = Value;
  Changed();
}

}  // namespace nv
