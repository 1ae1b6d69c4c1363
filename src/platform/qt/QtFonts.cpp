/*
 * Turns a TFont into a QFont sized in pixels for a device, and keeps prepared fonts for reuse.
 * QtFontFor uses the shared cache only on the application's thread, so the cache has no lock; a
 * miss builds a TQtFont, whose constructor goes through ToQFont and FontPixelSize. Two further
 * functions query Qt's font database.
 */
#include "platform/qt/QtFonts.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QPaintDevice>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace nv {

// A Height of -13 at 1200 dpi gives 13 * 1200 / 96 = 162.5, rounded to 163. A Height of 0 gives 1,
// since QFont refuses a pixel size that is not positive.
int FontPixelSize(const TFont& Font, int Dpi) {
  double Pixels = std::abs(static_cast<double>(Font.GetHeight())) * Dpi / TFont::PixelsPerInch;
  return std::max(1, static_cast<int>(std::lround(Pixels)));
}

QFont ToQFont(const TFont& Font, int Dpi) {
  QFont Q(QString::fromStdString(Font.GetName()));
  Q.setPixelSize(FontPixelSize(Font, Dpi));
  const TFontStyles Style = Font.GetStyle();
  Q.setBold(Style.Contains(fsBold));
  Q.setItalic(Style.Contains(fsItalic));
  Q.setUnderline(Style.Contains(fsUnderline));
  Q.setStrikeOut(Style.Contains(fsStrikeOut));
  if (Font.GetPitch() == fpFixed) {
    Q.setFixedPitch(true);
    // Steers Qt to a monospaced substitute when the named family is not installed.
    Q.setStyleHint(QFont::TypeWriter);
  }
  Q.setKerning(false);
  return Q;
}

// Initializers run in the order the members are declared, and later ones build on earlier ones:
// Dpi sizes Font, Font gives Metrics, Metrics gives the three distances. Reordering the fields
// would read values not yet set.
TQtFont::TQtFont(const TFont& Source, const QPaintDevice& Device)
    : Name(Source.GetName()),
      Height(Source.GetHeight()),
      Style(Source.GetStyle().Bits()),
      Pitch(Source.GetPitch()),
      Dpi(Device.logicalDpiY()),
      Font(ToQFont(Source, Dpi), &Device),
      Metrics(Font, &Device),
      Ascent(Metrics.ascent()),
      LineHeight(Metrics.height()),
      TabWidth(8 * Metrics.averageCharWidth()) {}

namespace {

// The fonts used last, the latest first. A lookup walks the few entries; a grid cycles through a handful of
// fonts, so the capacity only bounds what a sheet with many fonts keeps alive.
class TFontCache {
  static constexpr size_t Capacity = 16;
  std::vector<std::shared_ptr<const TQtFont>> FEntries;

 public:
  std::shared_ptr<const TQtFont> Get(const TFont& Font, const QPaintDevice& Device) {
    const int Dpi = Device.logicalDpiY();
    for (auto It = FEntries.begin(); It != FEntries.end(); ++It) {
      if (!(*It)->IsFor(Font, Dpi)) continue;
      // Moves the hit to the front and shifts those before it back by one: with C found, A B C D
      // becomes C A B D.
      std::rotate(FEntries.begin(), It, It + 1);
      return FEntries.front();
    }
    // The back holds the font unused for longest. A caller still holding its shared_ptr keeps that
    // font alive.
    if (FEntries.size() == Capacity) FEntries.pop_back();
    FEntries.insert(FEntries.begin(), std::make_shared<const TQtFont>(Font, Device));
    return FEntries.front();
  }
};

// Qt's fonts must not outlive the application object: the cache goes when the application does.
std::unique_ptr<TFontCache> TheFontCache;
void FreeFontCache() { TheFontCache.reset(); }

}  // namespace

std::shared_ptr<const TQtFont> QtFontFor(const TFont& Font, const QPaintDevice& Device) {
  const QCoreApplication* App = QCoreApplication::instance();
  if (!App || QThread::currentThread() != App->thread()) return std::make_shared<const TQtFont>(Font, Device);
  if (!TheFontCache) {
    TheFontCache = std::make_unique<TFontCache>();
    // Registered once for each cache built: FreeFontCache leaves the pointer null, so a later
    // application object gets a new cache and a new registration.
    qAddPostRoutine(FreeFontCache);
  }
  return TheFontCache->Get(Font, Device);
}

std::vector<std::string> ScreenFontNames() {
  QStringList Families = QFontDatabase::families();
  Families.sort(Qt::CaseInsensitive);
  Families.removeDuplicates();
  std::vector<std::string> Names;
  Names.reserve(static_cast<size_t>(Families.size()));
  for (const QString& F : Families) Names.push_back(F.toStdString());
  return Names;
}

bool IsTrueTypeFont(const std::string& Name) {
  return QFontDatabase::isSmoothlyScalable(QString::fromStdString(Name));
}

}  // namespace nv
