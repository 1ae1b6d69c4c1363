// Fonts at the Qt boundary: TFont to QFont on a device of a given resolution, and the fonts the system offers.
#pragma once

#include <string>
#include <vector>

#include "platform/Font.h"

class QFont;

namespace nv {

// The pixel size of the font on a device of Dpi dots per inch: -Height * Dpi / 96, rounded, at least 1. A
// positive Height (a cell height rather than a character height) is taken as its magnitude.
int FontPixelSize(const TFont& Font, int Dpi);
// The font with its size in pixels, so that it renders alike on every device whatever resolution Qt assumes
// for it. Kerning is off, so that the width of a text is the sum of the widths of its pieces, which the text
// layout relies on when it breaks lines.
QFont ToQFont(const TFont& Font, int Dpi);
// The font families of the system, sorted ignoring letter case, without duplicates.
std::vector<std::string> ScreenFontNames();
// True for a family of outline (scalable) fonts.
bool IsTrueTypeFont(const std::string& Name);

}  // namespace nv
