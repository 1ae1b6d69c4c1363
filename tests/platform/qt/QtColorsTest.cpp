/*
 * Checks that symbolic system colors, plain RGB values and QColor convert into one another, and
 * that the application's QPalette can feed the system color table. Palette and table are both
 * process-wide, so the second test changes them and puts both back before it ends.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

#include "platform/qt/QtColors.h"

using namespace nv;

TEST(QtColors, ResolvesSystemColors) {
  ResetSystemColors();
  EXPECT_EQ(ToQColor(clRed), QColor(255, 0, 0));
  EXPECT_EQ(ToQColor(RGB(1, 2, 3)), QColor(1, 2, 3));
  EXPECT_EQ(FromQColor(ToQColor(clBtnFace)), ColorToRGB(clBtnFace));
}

TEST(QtColors, InstallsTheApplicationPalette) {
  const QPalette Saved = QGuiApplication::palette();
  QPalette P = Saved;
  P.setColor(QPalette::Active, QPalette::Base, QColor(0x12, 0x34, 0x56));
  P.setColor(QPalette::Active, QPalette::Button, QColor(0x65, 0x43, 0x21));
  P.setColor(QPalette::Disabled, QPalette::Text, QColor(9, 9, 9));
  QGuiApplication::setPalette(P);
  // Read before the install, so that the comparison below shows this entry was left alone.
  const TColor Caption = ColorToRGB(clActiveCaption);
  InstallApplicationPalette();
  EXPECT_EQ(ColorToRGB(clWindow), RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(0x65, 0x43, 0x21));
  EXPECT_EQ(ColorToRGB(clGrayText), RGB(9, 9, 9));
  EXPECT_EQ(ColorToRGB(clActiveCaption), Caption);  // no counterpart in the palette
  QGuiApplication::setPalette(Saved);
  ResetSystemColors();
  EXPECT_NE(ColorToRGB(clWindow), RGB(0x12, 0x34, 0x56));
}
