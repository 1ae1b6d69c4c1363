/*
 * Converts between the platform's TColor and Qt's QColor, and fills the platform's system colors
 * from the application's palette. Both conversions carry red, green and blue only, so alpha is
 * dropped on the way in and colors going out are opaque. Installed palette colors reach drawing
 * code through ColorToRGB, which ToQColor calls on what it converts.
 */
#include "platform/qt/QtColors.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

namespace nv {

QColor ToQColor(TColor Color) {
  TColor RGBValue = ColorToRGB(Color);
  return QColor(GetRValue(RGBValue), GetGValue(RGBValue), GetBValue(RGBValue));
}

TColor FromQColor(const QColor& Color) {
  return RGB(static_cast<uint8_t>(Color.red()), static_cast<uint8_t>(Color.green()),
             static_cast<uint8_t>(Color.blue()));
}

void InstallApplicationPalette() {
  const QPalette Palette = QGuiApplication::palette();
  auto Set = [&](TColor System, QPalette::ColorGroup Group, QPalette::ColorRole Role) {
    SetSystemColor(SystemColorIndex(System), FromQColor(Palette.color(Group, Role)));
  };
  const QPalette::ColorGroup Active = QPalette::Active;
  // Qt's Base is the background of entry fields and lists, so it serves clWindow, while
  // QPalette::Window goes to clMenu.
  Set(clWindow, Active, QPalette::Base);
  Set(clWindowText, Active, QPalette::Text);
  Set(clMenu, Active, QPalette::Window);
  Set(clMenuText, Active, QPalette::WindowText);
  Set(clBtnFace, Active, QPalette::Button);
  Set(clBtnText, Active, QPalette::ButtonText);
  Set(clBtnHighlight, Active, QPalette::Light);
  Set(cl3DLight, Active, QPalette::Midlight);
  Set(clBtnShadow, Active, QPalette::Dark);
  Set(cl3DDkShadow, Active, QPalette::Shadow);
  Set(clHighlight, Active, QPalette::Highlight);
  Set(clHighlightText, Active, QPalette::HighlightedText);
  Set(clGrayText, QPalette::Disabled, QPalette::Text);
  Set(clInfoBk, Active, QPalette::ToolTipBase);
  Set(clInfoText, Active, QPalette::ToolTipText);
}

}  // namespace nv
