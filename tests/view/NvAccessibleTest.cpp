// What a screen reader finds in a grid: a table of the client cells with their shown text, headers from the
// title cells, the current cell as focus and the selection, read through Qt's accessibility interfaces.
#include <gtest/gtest.h>

#include <QAccessible>

#include "GridTestSupport.h"
#include "cells/NvCBoolean.h"
#include "cells/NvCNumber.h"
#include "cells/NvCellRegistry.h"
#include "model/NvSection.h"

using namespace nv;
using namespace nv::test;

namespace {

// The sheet has 3 columns and 4 rows. Text cells, a formatted number at column 1, row 1, and a
// check box at column 2, row 2 give the tests different kinds of cell to read.
struct AccessibleTest : ::testing::Test {
  // Declared before the grid, so it is destroyed after the grid that points to it.
  TNvSheet Sheet;
  TNvGrid Grid;

  static void SetUpTestSuite() { NvCellsInitialize(); }
  void SetUp() override {
    Sheet.SetColCount(3);
    Sheet.SetRowCount(4);
    // Sheet calls take the column first, and index -1 addresses the title line: row -1 holds
    // column headers, column -1 holds row headers.
    Sheet.SetString(0, -1, "Item");
    Sheet.SetString(1, -1, "Price");
    Sheet.SetString(-1, 1, "second");
    Sheet.SetString(0, 1, "Pencils");
    Sheet.SetCellClass(1, 1, TNvCDouble::ClassType());
    Sheet.SetFloat(1, 1, 1234.5);
    Sheet.GetCell(1, 1)->SetFormat("#,##0.00");
    Sheet.SetCellClass(2, 2, TNvCBoolean::ClassType());
    Sheet.SetBoolean(2, 2, true);
    Grid.SetSheet(&Sheet);
    Grid.show();
    // SizeClient adds the title pane's current size to these numbers, so it runs after the sheet
    // is set.
    SizeClient(Grid, 300, 150);
  }
  // Qt owns the interface, so callers must not delete it. A null result makes the calling test
  // stop at its ASSERT_NE.
  QAccessibleTableInterface* Table() {
    QAccessibleInterface* I = QAccessible::queryAccessibleInterface(&Grid);
    return I ? I->tableInterface() : nullptr;
  }
};

TEST_F(AccessibleTest, GridIsATableOfTheShownTexts) {
  QAccessibleInterface* Grid_ = QAccessible::queryAccessibleInterface(&Grid);
  ASSERT_NE(Grid_, nullptr);
  EXPECT_EQ(Grid_->role(), QAccessible::Table);
  QAccessibleTableInterface* T = Table();
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(T->rowCount(), 4);
  EXPECT_EQ(T->columnCount(), 3);
  // 4 rows x 3 columns; the title cells are not counted as children.
  EXPECT_EQ(Grid_->childCount(), 12);
  QAccessibleInterface* Cell = T->cellAt(1, 1);
  ASSERT_NE(Cell, nullptr);
  EXPECT_EQ(Cell->role(), QAccessible::Cell);
  EXPECT_EQ(Cell->text(QAccessible::Name), QStringLiteral("1,234.50"));
  // cellAt takes the row first, the reverse of the sheet's order: this is the cell set as
  // SetString(0, 1).
  EXPECT_EQ(T->cellAt(1, 0)->text(QAccessible::Name), QStringLiteral("Pencils"));
  EXPECT_TRUE(T->cellAt(0, 0)->text(QAccessible::Name).isEmpty());
  // Rows run from 0 to 3, so row 4 is the first one past the end.
  EXPECT_EQ(T->cellAt(4, 0), nullptr);
  // The same cell is the same interface, and the table finds it among its children.
  EXPECT_EQ(T->cellAt(1, 1), Cell);
  // Children are numbered row by row: row 1 x 3 columns + column 1 = 4.
  EXPECT_EQ(Grid_->indexOfChild(Cell), 4);
  EXPECT_EQ(Grid_->child(4), Cell);
  EXPECT_EQ(Cell->parent(), Grid_);
  // A Boolean cell is a check box.
  QAccessible::State Check = T->cellAt(2, 2)->state();
  EXPECT_TRUE(Check.checkable);
  EXPECT_TRUE(Check.checked);
  // The cell's place on the screen is the pane's rectangle of it.
  TRect R;
  // The area's right and bottom are exclusive, so {1, 1, 2, 2} is a single cell.
  Grid.GetView(sClient)->CalcRect({1, 1, 2, 2}, cmFull, R);
  EXPECT_EQ(Cell->rect().topLeft(), Grid.GetView(sClient)->mapToGlobal(QPoint(R.Left, R.Top)));
  EXPECT_EQ(Grid_->childAt(Cell->rect().center().x(), Cell->rect().center().y()), Cell);
}

TEST_F(AccessibleTest, HeadersComeFromTheTitleCells) {
  QAccessibleTableInterface* T = Table();
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(T->columnDescription(1), QStringLiteral("Price"));
  EXPECT_EQ(T->rowDescription(1), QStringLiteral("second"));
  auto* Cell = T->cellAt(1, 1)->tableCellInterface();
  ASSERT_NE(Cell, nullptr);
  ASSERT_EQ(Cell->columnHeaderCells().size(), 1);
  EXPECT_EQ(Cell->columnHeaderCells()[0]->role(), QAccessible::ColumnHeader);
  EXPECT_EQ(Cell->columnHeaderCells()[0]->text(QAccessible::Name), QStringLiteral("Price"));
  ASSERT_EQ(Cell->rowHeaderCells().size(), 1);
  EXPECT_EQ(Cell->rowHeaderCells()[0]->text(QAccessible::Name), QStringLiteral("second"));
  // The cell interface obtained earlier is asked again, so its headers must follow the sheet's
  // present title rows.
  Sheet.SetTitleRows(0);
  EXPECT_TRUE(Cell->columnHeaderCells().isEmpty());
}

TEST_F(AccessibleTest, FocusIsTheCurrentCellAndSelectionTheSelectedCells) {
  QAccessibleInterface* Grid_ = QAccessible::queryAccessibleInterface(&Grid);
  QAccessibleTableInterface* T = Table();
  ASSERT_NE(T, nullptr);
  Grid.SetCurPos({2, 3});
  ASSERT_NE(Grid_->focusChild(), nullptr);
  // SetCurPos takes column 2, row 3, which is cellAt(3, 2).
  EXPECT_EQ(Grid_->focusChild(), T->cellAt(3, 2));
  EXPECT_TRUE(T->cellAt(3, 2)->tableCellInterface()->isSelected());
  EXPECT_EQ(T->selectedCellCount(), 1);
  ASSERT_TRUE(T->selectRow(1));
  EXPECT_EQ(T->selectedRows(), QList<int>{1});
  // Selecting the row replaces the earlier selection: the cell in row 3 would otherwise make it 4.
  EXPECT_EQ(T->selectedCellCount(), 3);
  EXPECT_TRUE(T->isRowSelected(1));
  // Only one of the four cells in column 0 is selected.
  EXPECT_FALSE(T->isColumnSelected(0));
  EXPECT_EQ(T->selectedCells().size(), 3);
  EXPECT_EQ(T->selectedCells()[0], T->cellAt(1, 0));
  // A title pane as the edit pane: no client cell has the focus.
  Grid.SetCurPos({-1, 0});
  EXPECT_EQ(Grid_->focusChild(), nullptr);
  EXPECT_EQ(T->selectedCellCount(), 0);
}

TEST_F(AccessibleTest, SheetGoingAwayLeavesAnEmptyTable) {
  QAccessibleTableInterface* T = Table();
  ASSERT_NE(T, nullptr);
  // Fetched while the sheet is still attached, to check that an interface a client keeps turns
  // invalid and nameless once the sheet is detached.
  QAccessibleInterface* Cell = T->cellAt(1, 0);
  Grid.SetSheet(nullptr);
  EXPECT_EQ(T->rowCount(), 0);
  EXPECT_FALSE(Cell->isValid());
  EXPECT_TRUE(Cell->text(QAccessible::Name).isEmpty());
}

}  // namespace
