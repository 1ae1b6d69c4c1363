// Fonts at the Qt boundary: TFont to QFont on a device of a given resolution, and the fonts the system offers.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <memory>
#include <string>
#include <vector>

#include "platform/Font.h"

class QPaintDevice;

namespace nv {

// The pixel size of the font on a device of Dpi dots per inch: -Height * Dpi / 96, rounded, at least 1. A
// positive Height (a cell height rather than a character height) is taken as its magnitude.
int FontPixelSize(const TFont& Font, int Dpi);
// The font with its size in pixels, so that it renders alike on every device whatever resolution Qt assumes
// for it. Kerning is off, so that the width of a text is the sum of the widths of its pieces, which the text
// layout relies on when it breaks lines.
QFont ToQFont(const TFont& Font, int Dpi);

// A TFont made ready for text on devices of one resolution: the QFont already carries the device's resolution,
// so that layouts and metrics made from it share its resolved font engine instead of looking it up again, and
// the metrics that every text operation asks for are read once.
struct TQtFont {
  // What the font was made from: the parts of the TFont that ToQFont reads, and the resolution.
  std::string Name;
  int32_t Height = 0;
  uint64_t Style = 0;
  TFontPitch Pitch = fpDefault;
  int Dpi = 0;

  QFont Font;
  QFontMetrics Metrics;
  int Ascent = 0;
  int LineHeight = 0;
  int TabWidth = 0;  // the distance of the tab stops: eight average characters

  TQtFont(const TFont& Source, const QPaintDevice& Device);
  bool IsFor(const TFont& Source, int ForDpi) const {
    return Height == Source.GetHeight() && Dpi == ForDpi && Style == Source.GetStyle().Bits() &&
           Pitch == Source.GetPitch() && Name == Source.GetName();
  }
};
// The prepared font for Font (its name, height, style and pitch; the color plays no part) on Device. Fonts
// are kept in a small cache of the ones used last, keyed by the description and the device's vertical
// resolution and shared by all canvases of the application's thread: a grid paints cell after cell in a
// handful of fonts and makes a new canvas for every paint, and building a QFont with its metrics costs as much
// as drawing a short text. Other threads get a font of their own.
std::shared_ptr<const TQtFont> QtFontFor(const TFont& Font, const QPaintDevice& Device);

// The font families of the system, sorted ignoring letter case, without duplicates.
std::vector<std::string> ScreenFontNames();
// True for a family of outline (scalable) fonts.
bool IsTrueTypeFont(const std::string& Name);

}  // namespace nv
