// What the grid looks like: pictures of the example files at several zooms and with the print layout (saved
// as PNG files in screenshots/ of the working folder for a person to look at), and pixel checks of grid lines,
// title frames, the current-cell frame, the page lines and the crispness of lines at device pixel ratio 2.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>

#include <cstdlib>
#include <string>

#include "GridTestSupport.h"
#include "cells/NvCellRegistry.h"
#include "model/NvSection.h"
#include "model/NvStyle.h"
#include "platform/qt/QtColors.h"

using namespace nv;
using namespace nv::test;

namespace {

QString ShotPath(const std::string& Name) {
  QDir().mkpath("screenshots");
  return QString::fromStdString("screenshots/" + Name + ".png");
}

QColor Pixel(const QImage& Image, const QWidget* Pane, const QWidget* Grid, int X, int Y) {
  QPoint P = Pane->mapTo(Grid, QPoint(X, Y));
  return Image.pixelColor(P);
}

struct ScreenshotTest : ::testing::Test {
  TNvSheet Sheet;
  TNvGrid Grid;
  static void SetUpTestSuite() { NvCellsInitialize(); }
  void SetUp() override {
    Grid.resize(820, 520);
    Grid.show();
  }
  QImage Shot(const std::string& Name) {
    Flush();
    QImage Image = Grid.grab().toImage();
    EXPECT_TRUE(Image.save(ShotPath(Name))) << Name;
    return Image;
  }
  TNvView* Pane(TNvSector S) const { return Grid.GetView(S); }
};

TEST_F(ScreenshotTest, ExampleFilesAtSeveralZooms) {
  struct Case { const char* File; TNvScale Scale; bool PrintLayout; const char* Name; };
  const Case Cases[] = {
      {"invoice.nvf", 50, false, "invoice_50"},      {"invoice.nvf", 100, false, "invoice_100"},
      {"invoice.nvf", 200, false, "invoice_200"},    {"invoice.nvf", 100, true, "invoice_print_layout"},
      {"timesheet.nvf", 100, false, "timesheet_100"}, {"timesheet.nvf", 25, true, "timesheet_25_layout"},
      {"timesheet.nvf", 500, false, "timesheet_500"},
  };
  for (const Case& C : Cases) {
    TNvSheet File;
    ASSERT_NO_THROW(File.LoadFromFile(ExampleFile(C.File))) << C.File;
    Grid.SetSheet(&File);
    Grid.SetScale(C.Scale);
    TNvOptions O = Grid.GetOptions();
    Grid.SetOptions(C.PrintLayout ? O + oPrintLayout : O - oPrintLayout);
    QImage Image = Shot(C.Name);
    EXPECT_EQ(Image.size(), Grid.size()) << C.Name;
    // The title bands are as large as their zoomed content.
    EXPECT_EQ(Pane(sTitle)->width(), Pane(sTitle)->GetSize().X) << C.Name;
    Grid.SetSheet(nullptr);
  }
}

// A sheet of plain cells, so that pixels can be predicted: 64 x 20 cells, one title line each way.
struct PixelTest : ScreenshotTest {
  void SetUp() override {
    ScreenshotTest::SetUp();
    Sheet.SetColMaxWidth(0);
    Sheet.SetRowMaxHeight(0);
    Sheet.SetColCount(30);
    Sheet.SetRowCount(60);
    Sheet.SetColDefWidth(64);
    Sheet.SetRowDefHeight(20);
    for (int C = 0; C < 30; ++C) Sheet.SetString(C, -1, std::string(1, char('A' + C % 26)));
    for (int R = 0; R < 60; ++R) Sheet.SetString(-1, R, std::to_string(R + 1));
    Sheet.SetString(0, 0, "Text");
    Sheet.SetString(1, 1, "Clipped text that is longer than its cell");
    Grid.SetSheet(&Sheet);
  }
  QColor Lines() const { return ToQColor(Sheet.GetBaseClientStyle()->GetLinesColor()); }
  QColor Ground() const { return ToQColor(Sheet.GetBaseClientStyle()->GetColor()); }
};

TEST_F(PixelTest, GridLinesLieOnTheLastPixelOfEachCell) {
  QImage Image = Shot("plain_100");
  TNvView* C = Pane(sClient);
  // Column 5 spans content pixels 320..383 and row 6 pixels 120..139; the cell is empty.
  EXPECT_EQ(Pixel(Image, C, &Grid, 383, 130), Lines());
  EXPECT_EQ(Pixel(Image, C, &Grid, 384, 130), Ground());
  EXPECT_EQ(Pixel(Image, C, &Grid, 350, 139), Lines());
  EXPECT_EQ(Pixel(Image, C, &Grid, 350, 140), Ground());
  EXPECT_EQ(Pixel(Image, C, &Grid, 350, 130), Ground());
  // Without the options no lines.
  Grid.SetOptions(Grid.GetOptions() - oVertLines - oHorzLines);
  Image = Shot("plain_no_lines");
  EXPECT_EQ(Pixel(Image, C, &Grid, 383, 130), Ground());
  EXPECT_EQ(Pixel(Image, C, &Grid, 350, 139), Ground());
}

TEST_F(PixelTest, TitleCellsAreFramedAndRaisedOverTheSelection) {
  Grid.SetCurPos({2, 3});
  QImage Image = Shot("plain_current");
  TNvView* T = Pane(sCols);
  // Title column 4 (256..319) has the flat raised frame: light top left, dark bottom right.
  EXPECT_EQ(Pixel(Image, T, &Grid, 257, 0), ToQColor(clBtnHighlight));
  EXPECT_EQ(Pixel(Image, T, &Grid, 319, 10), ToQColor(clBtnShadow));
  // Column 2, over the selection, is drawn deep raised: two rings.
  EXPECT_EQ(Pixel(Image, T, &Grid, 129, 0), ToQColor(cl3DLight));
  EXPECT_EQ(Pixel(Image, T, &Grid, 130, 1), ToQColor(clBtnHighlight));
  EXPECT_EQ(Pixel(Image, T, &Grid, 191, 10), ToQColor(cl3DDkShadow));
  // The current cell (128, 60, 192, 80) has the three-pixel inverted frame: its first pixel and the two
  // before it, its last two and the next cell's first; 127 and 191 are grid-line pixels. Its interior keeps its
  // color.
  TNvView* C = Pane(sClient);
  auto Inverted = [](QColor Q) { return QColor(255 - Q.red(), 255 - Q.green(), 255 - Q.blue()); };
  for (int X : {126, 128, 190, 192}) EXPECT_EQ(Pixel(Image, C, &Grid, X, 70), Inverted(Ground())) << X;
  for (int X : {127, 191}) EXPECT_EQ(Pixel(Image, C, &Grid, X, 70), Inverted(Lines())) << X;
  EXPECT_EQ(Pixel(Image, C, &Grid, 125, 70), Ground());
  EXPECT_EQ(Pixel(Image, C, &Grid, 129, 70), Ground());
  EXPECT_EQ(Pixel(Image, C, &Grid, 189, 70), Ground());
  EXPECT_EQ(Pixel(Image, C, &Grid, 193, 70), Ground());
}

TEST_F(PixelTest, PrintLayoutDrawsTheContentEndAndPageLines) {
  Sheet.SetColCount(3);
  Sheet.SetRowCount(4);
  Grid.SetOptions(Grid.GetOptions() + oPrintLayout);
  QImage Image = Shot("plain_print_layout");
  TNvView* C = Pane(sClient);
  // One page: the content ends at (192, 80). The black two-pixel corner line covers 191..192, and the blue
  // page line drawn after it takes the pixel before the end.
  std::vector<int32_t> Cols, Rows;
  Sheet.CalcPrintLayout(Cols, Rows);
  ASSERT_EQ(Cols, (std::vector<int32_t>{3}));
  ASSERT_EQ(Rows, (std::vector<int32_t>{4}));
  EXPECT_EQ(Pixel(Image, C, &Grid, 192, 40), QColor(Qt::black));
  EXPECT_EQ(Pixel(Image, C, &Grid, 191, 40), QColor(Qt::blue));
  EXPECT_EQ(Pixel(Image, C, &Grid, 100, 80), QColor(Qt::black));
  EXPECT_EQ(Pixel(Image, C, &Grid, 100, 79), QColor(Qt::blue));
  EXPECT_EQ(Pixel(Image, C, &Grid, 193, 40), Ground());
  EXPECT_EQ(Pixel(Image, C, &Grid, 100, 81), Ground());
}

TEST_F(PixelTest, LinesStayCrispAtDevicePixelRatioTwo) {
  Flush();
  QPixmap Pixmap(Grid.size() * 2);
  Pixmap.setDevicePixelRatio(2);
  Pixmap.fill(Qt::magenta);
  Grid.render(&Pixmap);
  QImage Image = Pixmap.toImage();
  Image.save(ShotPath("plain_ratio2"));
  TNvView* C = Pane(sClient);
  QPoint Line = C->mapTo(&Grid, QPoint(383, 130)) * 2;
  // The logical line pixel is two device pixels wide, with no blending into its neighbours.
  EXPECT_EQ(Image.pixelColor(Line), Lines());
  EXPECT_EQ(Image.pixelColor(Line + QPoint(1, 0)), Lines());
  EXPECT_EQ(Image.pixelColor(Line + QPoint(-1, 0)), Ground());
  EXPECT_EQ(Image.pixelColor(Line + QPoint(2, 0)), Ground());
}

TEST_F(PixelTest, ScrollBarsAppearForLargeContentAndFollowTheOffset) {
  Grid.SetScale(200);
  TNvView* C = Pane(sClient);
  QScrollBar* H = C->GetScrollBar(sCols);
  QScrollBar* V = C->GetScrollBar(sRows);
  EXPECT_TRUE(H->isVisible());
  EXPECT_TRUE(V->isVisible());
  EXPECT_EQ(V->geometry().right(), C->width() - 1);
  EXPECT_EQ(H->geometry().bottom(), C->height() - 1);
  C->WMVScroll(SB_PAGEDOWN, 0);
  Shot("plain_200_scrolled");
  EXPECT_EQ(V->value(), C->GetOffset().Y);
  Grid.SetScale(25);
  Shot("plain_25");
  EXPECT_FALSE(H->isVisible());
  EXPECT_FALSE(V->isVisible());
  EXPECT_EQ(C->GetOffset(), (TPoint{0, 0}));
}

}  // namespace
