#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <algorithm>

#include "platform/qt/QtFonts.h"

using namespace nv;

TEST(QtFonts, PixelSizeFollowsTheDeviceResolution) {
  struct Case {
    int32_t Height;
    int Dpi;
    int Pixels;
  };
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
  EXPECT_TRUE(QFontInfo(ToQFont(Fixed, 96)).fixedPitch() || ToQFont(Fixed, 96).fixedPitch());
}

TEST(QtFonts, ListsTheSystemFamiliesSorted) {
  std::vector<std::string> Names = ScreenFontNames();
  ASSERT_FALSE(Names.empty());
  auto Lower = [](std::string S) {
    std::transform(S.begin(), S.end(), S.begin(), [](unsigned char C) { return std::tolower(C); });
    return S;
  };
  for (size_t i = 1; i < Names.size(); ++i) EXPECT_LT(Lower(Names[i - 1]), Lower(Names[i])) << Names[i];
  EXPECT_NE(std::find(Names.begin(), Names.end(), "DejaVu Sans"), Names.end());
  EXPECT_TRUE(IsTrueTypeFont("DejaVu Sans"));
}
