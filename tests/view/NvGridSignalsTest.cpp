// The grid's Qt signals: each fires where its event fires, after the event's handler, with the cell in grid
// coordinates, so that several receivers can listen.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>

#include "GridTestSupport.h"
#include "cells/NvCellRegistry.h"
#include "model/NvSelection.h"

using namespace nv;
using namespace nv::test;

namespace {

// Drives a shown grid over an 8 by 8 sheet with program calls and synthesized mouse input, and
// records its signals with QSignalSpy. SetUp shapes the sheet before binding it, then shows the
// grid and sizes the client pane, so that the clicked cell centres lie inside it. Counters and a
// shared order string set handlers against signals. Arguments are read back from the spies as
// QPoint, int or TNvEditMode.
struct GridSignalsTest : ::testing::Test {
  // Declared before Grid, so C++ destroys the grid first, while its sheet still exists.
  TNvSheet Sheet;
  TNvGrid Grid;

  static void SetUpTestSuite() { NvCellsInitialize(); }
  void SetUp() override {
    Sheet.SetColMaxWidth(0);
    Sheet.SetColCount(8);
    Sheet.SetRowCount(8);
    Sheet.SetColDefWidth(50);
    Grid.SetScrolls({});
    Grid.SetSheet(&Sheet);
    Grid.show();
    SizeClient(Grid, 300, 150);
  }
  TNvView* Client() const { return Grid.GetView(sClient); }
};

TEST_F(GridSignalsTest, SignalsFollowTheirEvents) {
  std::string Order;
  Grid.SetOnCurChanged([&](QObject*) { Order += "event "; });
  QObject::connect(&Grid, &TNvGrid::currentChanged, [&](QPoint) { Order += "signal "; });
  QSignalSpy Current(&Grid, &TNvGrid::currentChanged);
  QSignalSpy Selection(&Grid, &TNvGrid::selectionChanged);
  Grid.SetCurPos({3, 2});
  ASSERT_EQ(Current.count(), 1);
  EXPECT_EQ(Current[0][0].toPoint(), QPoint(3, 2));
  EXPECT_EQ(Order, "event signal ");
  // The number of selection signals for one move is left open, so a lower bound is checked here
  // and an exact count for currentChanged.
  EXPECT_GE(Selection.count(), 1);
  // The same cell again changes nothing.
  Grid.SetCurPos({3, 2});
  EXPECT_EQ(Current.count(), 1);
  // A title cell is reported in grid coordinates.
  Grid.SetCurPos({-1, 4});
  EXPECT_EQ(Current.last()[0].toPoint(), QPoint(-1, 4));
}

TEST_F(GridSignalsTest, ClicksAndDoubleClicksNameTheCell) {
  QSignalSpy Clicked(&Grid, &TNvGrid::cellClicked);
  QSignalSpy DoubleClicked(&Grid, &TNvGrid::cellDoubleClicked);
  int Handler = 0;
  Grid.SetOnCellClick([&](QObject*, TPoint) { ++Handler; });
  QTest::mouseClick(Client(), Qt::LeftButton, {}, CentreOf(Client(), {2, 3, 3, 4}));
  ASSERT_EQ(Clicked.count(), 1);
  EXPECT_EQ(Clicked[0][0].toPoint(), QPoint(2, 3));
  EXPECT_EQ(Handler, 1);
  QTest::mouseDClick(Client(), Qt::LeftButton, {}, CentreOf(Client(), {1, 1, 2, 2}));
  QTest::mouseRelease(Client(), Qt::LeftButton, {}, CentreOf(Client(), {1, 1, 2, 2}));
  ASSERT_EQ(DoubleClicked.count(), 1);
  EXPECT_EQ(DoubleClicked[0][0].toPoint(), QPoint(1, 1));
}

TEST_F(GridSignalsTest, EditModeChangesAsAnEditorOpensAndCloses) {
  QSignalSpy Mode(&Grid, &TNvGrid::editModeChanged);
  int Handler = 0;
  Grid.SetOnEditModeChanged([&](QObject*) { ++Handler; });
  Sheet.SetString(1, 1, "text");
  Grid.SetCurPos({1, 1});
  Grid.SetEditMode(emEdit);
  ASSERT_EQ(Grid.GetEditMode(), emEdit);
  ASSERT_EQ(Mode.count(), 1);
  EXPECT_EQ(Mode[0][0].value<TNvEditMode>(), emEdit);
  Grid.SetEditMode(emNone);
  ASSERT_EQ(Mode.count(), 2);
  EXPECT_EQ(Mode[1][0].value<TNvEditMode>(), emNone);
  EXPECT_EQ(Handler, 2);
}

TEST_F(GridSignalsTest, ScaleAndSheetChanges) {
  QSignalSpy Scale(&Grid, &TNvGrid::scaleChanged);
  QSignalSpy SheetChanged(&Grid, &TNvGrid::sheetChanged);
  Grid.SetScale(150);
  // The repeated value must stay silent: two calls with 150, one signal.
  Grid.SetScale(150);
  ASSERT_EQ(Scale.count(), 1);
  EXPECT_EQ(Scale[0][0].toInt(), 150);
  // Other dies at the end of the test while the fixture's grid still holds it, so the end of a
  // bound sheet is exercised here too.
  TNvSheet Other;
  Grid.SetSheet(&Other);
  Grid.SetSheet(&Other);
  EXPECT_EQ(SheetChanged.count(), 1);
}

}  // namespace
