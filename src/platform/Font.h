// TFont: a value object describing a font, with a change callback.
#pragma once

#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/Types.h"

namespace nv {

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
using TFontCharset = uint8_t;
constexpr TFontCharset DEFAULT_CHARSET = 1;

class NV_EXPORT TFont : public TPersistent {
  std::string FName = "Arial";
  TFontCharset FCharset = DEFAULT_CHARSET;
  TFontStyles FStyle;
  int32_t FHeight = -11;  // negative: character height in pixels at 96 dpi
  TColor FColor = clWindowText;
  TFontPitch FPitch = fpDefault;
  std::function<void()> FOnChange;

  void Changed();

 public:
  static constexpr int PixelsPerInch = 96;
  TFont() = default;
  TFont(const TFont& Other);
  TFont& operator=(const TFont& Other);  // copies the description, keeps this font's OnChange
  std::string ClassName() const override { return "TFont"; }

  void Assign(const TPersistent* Source) override;
  void Assign(const TFont& Source) { *this = Source; }
  // Equal description (the change callback does not count).
  bool operator==(const TFont& O) const;

  const std::string& GetName() const { return FName; }
  void SetName(const std::string& Value);
  TFontCharset GetCharset() const { return FCharset; }
  void SetCharset(TFontCharset Value);
  TFontStyles GetStyle() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  int32_t GetHeight() const { return FHeight; }
  void SetHeight(int32_t Value);
  // Points: Height = -round(Size * 96 / 72).
  int32_t GetSize() const;
  void SetSize(int32_t Value);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  TFontPitch GetPitch() const { return FPitch; }
  void SetPitch(TFontPitch Value);

  const std::function<void()>& GetOnChange() const { return FOnChange; }
  void SetOnChange(std::function<void()> Handler) { FOnChange = std::move(Handler); }
};

}  // namespace nv
