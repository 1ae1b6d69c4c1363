#include "platform/qt/QtFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace nv {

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
    Q.setStyleHint(QFont::TypeWriter);
  }
  Q.setKerning(false);
  return Q;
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
