/*
 * Checks how a TFont becomes a QFont for a device of a given resolution, how the system's font
 * families are listed, and how prepared fonts are cached. ToQFont serves as the yardstick for the
 * cache: what QtFontFor hands out must look and measure like a font built afresh. The tests need
 * DejaVu Sans to be installed.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "platform/qt/QtFonts.h"

using namespace nv;

TEST(QtFonts, PixelSizeFollowsTheDeviceResolution) {
  struct Case {
    int32_t Height;
    int Dpi;
    int Pixels;
  };
  // The result is the height's magnitude times Dpi / 96, rounded: 11 * 1200 / 96 = 137.5 gives
  // 138, and 20 * 72 / 96 gives 15. The sign makes no difference here, and height 0 still gives 1,
  // because QFont accepts only pixel sizes above zero.
  const Case Cases[] = {{-11, 96, 11}, {-11, 1200, 138}, {-20, 72, 15}, {-20, 192, 40}, {12, 96, 12}, {0, 96, 1}};
  for (const Case& C : Cases) {
    TFont F;
    F.SetHeight(C.Height);
    EXPECT_EQ(FontPixelSize(F, C.Dpi), C.Pixels) << C.Height << " at " << C.Dpi;
    EXPECT_EQ(ToQFont(F, C.Dpi).pixelSize(), C.Pixels);
  }
}

TEST(QtFonts, CarriesNameAndStyle) {
  TFont F;
  F.SetName("DejaVu Sans");
  F.SetStyle({fsBold, fsItalic, fsUnderline, fsStrikeOut});
  QFont Q = ToQFont(F, 96);
  EXPECT_EQ(Q.family(), "DejaVu Sans");
  EXPECT_TRUE(Q.bold());
  EXPECT_TRUE(Q.italic());
  EXPECT_TRUE(Q.underline());
  EXPECT_TRUE(Q.strikeOut());
  EXPECT_FALSE(Q.kerning());
  EXPECT_FALSE(ToQFont(TFont(), 96).bold());
  TFont Fixed;
  Fixed.SetPitch(fpFixed);
  // QFontInfo tells what the system really matched, QFont what was asked for. Either will do, as
  // the match depends on the fonts installed.
  EXPECT_TRUE(QFontInfo(ToQFont(Fixed, 96)).fixedPitch() || ToQFont(Fixed, 96).fixedPitch());
}

TEST(QtFonts, ListsTheSystemFamiliesSorted) {
  std::vector<std::string> Names = ScreenFontNames();
  ASSERT_FALSE(Names.empty());
  auto Lower = [](std::string S) {
    std::transform(S.begin(), S.end(), S.begin(), [](unsigned char C) { return std::tolower(C); });
    return S;
  };
  // Strictly less, so two names that differ only in case fail as well as a wrong order.
  for (size_t i = 1; i < Names.size(); ++i) EXPECT_LT(Lower(Names[i - 1]), Lower(Names[i])) << Names[i];
  EXPECT_NE(std::find(Names.begin(), Names.end(), "DejaVu Sans"), Names.end());
  EXPECT_TRUE(IsTrueTypeFont("DejaVu Sans"));
}

// Prepared fonts come from a cache: a lookup must never hand out the font of another description, whatever
// differs (name, height, each style, pitch, the device's resolution), nor go stale when the cache is full.
// The color is no part of a font's look on the Qt side and shares the prepared font.
TEST(QtFonts, PreparedFontsMatchTheirDescriptionAndDevice) {
  QImage At96(10, 10, QImage::Format_RGB32), At192(10, 10, QImage::Format_RGB32);
  // Dots per meter times 0.0254 gives the dpi: 3780 is 96.01 and 7559 is 192.00, which QImage
  // rounds to 96 and 192.
  At96.setDotsPerMeterX(3780);
  At96.setDotsPerMeterY(3780);
  At192.setDotsPerMeterX(7559);
  At192.setDotsPerMeterY(7559);
  auto Expect = [](const TFont& F, const QImage& Device, const std::string& What) {
    SCOPED_TRACE(What);
    std::shared_ptr<const TQtFont> P = QtFontFor(F, Device);
    const QFont Wanted = ToQFont(F, Device.logicalDpiY());
    EXPECT_EQ(P->Font.family(), Wanted.family());
    EXPECT_EQ(P->Font.pixelSize(), Wanted.pixelSize());
    EXPECT_EQ(P->Font.bold(), Wanted.bold());
    EXPECT_EQ(P->Font.italic(), Wanted.italic());
    EXPECT_EQ(P->Font.underline(), Wanted.underline());
    EXPECT_EQ(P->Font.fixedPitch(), Wanted.fixedPitch());
    const QFontMetrics M(Wanted, &Device);
    EXPECT_EQ(P->LineHeight, M.height());
    EXPECT_EQ(P->Ascent, M.ascent());
    EXPECT_EQ(P->TabWidth, 8 * M.averageCharWidth());
    EXPECT_EQ(P->Metrics.horizontalAdvance("Item 1234"), M.horizontalAdvance("Item 1234"));
    return P;
  };
  TFont Base;
  Base.SetName("DejaVu Sans");
  Base.SetHeight(-13);
  // Held until the end of the test, so its address cannot be reused for another font and the
  // pointer comparisons below stay meaningful.
  const auto First = Expect(Base, At96, "base");
  auto Variant = [&](const std::function<void(TFont&)>& Change, const QImage& Device, const std::string& What) {
    TFont F = Base;
    Change(F);
    return Expect(F, Device, What);
  };
  EXPECT_NE(Variant([](TFont& F) { F.SetName("DejaVu Serif"); }, At96, "name"), First);
  EXPECT_NE(Variant([](TFont& F) { F.SetHeight(-14); }, At96, "height"), First);
  EXPECT_NE(Variant([](TFont& F) { F.SetStyle({fsBold}); }, At96, "bold"), First);
  EXPECT_NE(Variant([](TFont& F) { F.SetStyle({fsItalic}); }, At96, "italic"), First);
  EXPECT_NE(Variant([](TFont& F) { F.SetStyle({fsUnderline}); }, At96, "underline"), First);
  EXPECT_NE(Variant([](TFont& F) { F.SetPitch(fpFixed); }, At96, "pitch"), First);
  EXPECT_NE(Variant([](TFont&) {}, At192, "resolution"), First);
  EXPECT_EQ(Variant([](TFont& F) { F.SetColor(clRed); }, At96, "color"), First);
  for (int32_t Height = -40; Height < -8; ++Height)
    Variant([Height](TFont& F) { F.SetHeight(Height); }, At96, "filling the cache");
  // Only look and metrics are compared here, not the pointer with First: an equal font prepared
  // anew is just as good.
  Expect(Base, At96, "base after the cache filled up");
}
