// The sheet picture (what nvfprint writes as PNG) against the grid: both paint through the section painter, so
// each pane of a grid at scroll position 0 must show exactly the pixels of its part of the picture at the same
// zoom, merged areas, title separators and all.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <cstdlib>
#include <string>

#include "GridTestSupport.h"
#include "cells/NvCellRegistry.h"
#include "model/NvPrint.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtColors.h"

using namespace nv;
using namespace nv::test;

namespace {

struct PictureCase {
  const char* File;
  int Zoom;
};

class SheetPictureTest : public ::testing::TestWithParam<PictureCase> {
 protected:
  static void SetUpTestSuite() { NvCellsInitialize(); }
};

TEST_P(SheetPictureTest, EveryPaneShowsThePixelsOfThePicture) {
  const PictureCase& C = GetParam();
  TNvSheet Sheet;
  Sheet.LoadFromFile(ExampleFile(C.File));
  // System colors from the application's palette, as a grid and nvfprint take them.
  InstallApplicationPalette();
  TNvPictureSize Size = NvSheetPictureSize(Sheet, C.Zoom);
  QImage Picture(static_cast<int>(Size.Width), static_cast<int>(Size.Height), QImage::Format_RGB32);
  Picture.fill(Qt::white);
  {
    TQtCanvas Canvas(Picture, 96);
    NvPaintSheetPicture(Sheet, Canvas, C.Zoom, {.RaisedCorner = false, .HintMarks = true});
  }

  // A grid without 3-D titles and without the focus frame: nothing on screen that the picture cannot know.
  TNvGrid Grid;
  Grid.SetCtl3D(false);
  Grid.SetOptions(Grid.GetOptions() - oDrawFocus);
  Grid.SetSheet(&Sheet);
  Grid.SetScale(static_cast<TNvScale>(C.Zoom));
  Grid.show();
  TPoint Title = Grid.GetView(sTitle)->GetSize();
  SizeClient(Grid, static_cast<int>(Size.Width - Title.X) + 40, static_cast<int>(Size.Height - Title.Y) + 40);
  Flush();
  QImage Shot = Grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
  std::string Name = std::string(C.File) + "_" + std::to_string(C.Zoom);
  QDir().mkpath("screenshots");
  Picture.save(QString::fromStdString("screenshots/sheet_picture_" + Name + ".png"));
  Shot.save(QString::fromStdString("screenshots/sheet_grid_" + Name + ".png"));

  struct Part {
    TNvSector Sector;
    int X, Y, W, H;  // the part in the picture
  };
  const int TW = Title.X, TH = Title.Y, W = static_cast<int>(Size.Width), H = static_cast<int>(Size.Height);
  const Part Parts[] = {{sTitle, 0, 0, TW, TH}, {sCols, TW, 0, W - TW, TH}, {sRows, 0, TH, TW, H - TH},
                        {sClient, TW, TH, W - TW, H - TH}};
  for (const Part& P : Parts) {
    SCOPED_TRACE(P.Sector);
    QPoint Origin = Grid.GetView(P.Sector)->mapTo(&Grid, QPoint(0, 0));
    int Differ = 0;
    QPoint First(-1, -1);
    for (int Y = 0; Y < P.H; ++Y)
      for (int X = 0; X < P.W; ++X)
        if (Picture.pixel(P.X + X, P.Y + Y) != Shot.pixel(Origin.x() + X, Origin.y() + Y)) {
          if (Differ++ == 0) First = QPoint(X, Y);
        }
    EXPECT_EQ(Differ, 0) << "first different pixel at " << First.x() << "," << First.y() << " of the pane";
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, SheetPictureTest,
                         ::testing::Values(PictureCase{"timesheet.nvf", 100}, PictureCase{"timesheet.nvf", 150},
                                           PictureCase{"invoice.nvf", 100}, PictureCase{"invoice.nvf", 200}),
                         [](const auto& Info) {
                           std::string F = Info.param.File;
                           return F.substr(0, F.find('.')) + "_" + std::to_string(Info.param.Zoom);
                         });

}  // namespace
