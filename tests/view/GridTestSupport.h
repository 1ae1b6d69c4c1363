// Helpers of the grid tests: sizing a grid to a known client area and finding pixels from the grid's own
// geometry, so that tests never use magic pixel numbers.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPoint>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <string>

#include "cells/NvCellRegistry.h"
#include "model/NvSection.h"
#include "model/NvSheet.h"
#include "view/NvGrid.h"
#include "view/NvView.h"

namespace nv::test {

// A file of the repository's examples folder: from NV_SOURCE_DIR, else from the tree this header is in.
inline std::string ExampleFile(const char* Name) {
  if (const char* Source = std::getenv("NV_SOURCE_DIR")) return std::string(Source) + "/examples/" + Name;
  std::string Here = __FILE__;
  return Here.substr(0, Here.rfind("/tests/")) + "/examples/" + Name;
}

// The sheet of the grid tests: 10 x 20 client cells of 64 x 20 pixels, one title column and one title row of
// the same sizes, no size limits.
inline void ShapeTestSheet(TNvSheet& S) {
  S.SetColMaxWidth(0);
  S.SetRowMaxHeight(0);
  S.SetColCount(10);
  S.SetRowCount(20);
  S.SetColDefWidth(64);
  S.SetRowDefHeight(20);
  S.SetTitleCols(1);
  S.SetTitleRows(1);
}

// Resizes the grid so that its client pane (without scroll bars) is W x H pixels.
inline void SizeClient(TNvGrid& Grid, int W, int H) {
  TPoint T = Grid.GetView(sTitle)->GetSize();
  int Frame = Grid.frameWidth();
  TNvOptions O = Grid.GetOptions();
  int TX = O.Contains(oTitleRows) ? T.X : 0, TY = O.Contains(oTitleCols) ? T.Y : 0;
  Grid.resize(TX + W + 2 * Frame, TY + H + 2 * Frame);
}

// A shown grid over the test sheet (ShapeTestSheet) with no scroll bars and a client pane of exactly 300 x 200
// pixels (ten rows).
struct ShownGridTest : ::testing::Test {
  std::unique_ptr<TNvSheet> Sheet = std::make_unique<TNvSheet>();
  TNvGrid Grid;

  static void SetUpTestSuite() { NvCellsInitialize(); }
  void SetUp() override {
    ShapeTestSheet(*Sheet);
    Grid.SetScrolls({});
    Grid.SetSheet(Sheet.get());
    Grid.show();
    SizeClient(Grid, 300, 200);
  }
  TNvView* Client() const { return Grid.GetView(sClient); }
  TNvView* Pane(TNvSector S) const { return Grid.GetView(S); }
  TNvSection* Section() const { return Sheet->GetSection(sClient); }
  void SetOption(TNvOption O, bool On) {
    TNvOptions Options = Grid.GetOptions();
    if (On) Options.Include(O);
    else Options.Exclude(O);
    Grid.SetOptions(Options);
  }
};

// The pane point at the centre of a cell area.
inline QPoint CentreOf(const TNvView* View, const TRect& Area) {
  TRect R;
  View->CalcRect(Area, cmFull, R);
  return QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
}

// The pane point of content pixel (X, Y).
inline QPoint PanePoint(const TNvView* View, int X, int Y) {
  return QPoint(X - View->GetOffset().X, Y - View->GetOffset().Y);
}

// Runs the pending paints.
inline void Flush() {
  for (int I = 0; I < 3; ++I) QApplication::processEvents();
}

}  // namespace nv::test
