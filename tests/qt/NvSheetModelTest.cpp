// The sheet as a Qt item model: Qt's own model checker over every kind of change, the roles of the cells,
// editing through the model, the sheet's notifications as model signals, and a QTableView showing a sheet.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBrush>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QSignalSpy>
#include <QTableView>

#include <memory>

#include "cells/NvCBoolean.h"
#include "cells/NvCNumber.h"
#include "cells/NvCellRegistry.h"
#include "model/NvRange.h"
#include "model/NvSection.h"
#include "platform/Font.h"
#include "platform/Streams.h"
#include "qt/NvQtTypes.h"
#include "qt/NvSheetModel.h"

using namespace nv;

namespace {

// A sheet of 4 x 5 client cells: a title row with column names, a text, an integer with a format, a Boolean,
// a hint, a bold yellow cell and one merged area at (1, 3)-(2, 4).
struct SheetModelTest : ::testing::Test {
  std::unique_ptr<TNvSheet> Sheet = std::make_unique<TNvSheet>();

  static void SetUpTestSuite() { NvCellsInitialize(); }
  void SetUp() override {
    Sheet->SetColCount(4);
    Sheet->SetRowCount(5);
    SetString(*Sheet, 0, -1, QStringLiteral("Name"));
    SetString(*Sheet, 1, -1, QStringLiteral("Amount"));
    SetString(*Sheet, -1, 2, QStringLiteral("third"));
    SetString(*Sheet, 0, 0, QStringLiteral("Grüße"));
    Sheet->SetCellClass(1, 0, TNvCInteger::ClassType());
    Sheet->SetInteger(1, 0, 1234);
    Sheet->GetCell(1, 0)->SetFormat("#,##0");
    Sheet->GetCell(1, 0)->SetHorzAlign(haRight);
    Sheet->SetCellClass(2, 0, TNvCBoolean::ClassType());
    Sheet->SetBoolean(2, 0, true);
    Sheet->GetCell(0, 1)->SetHint("a hint");
    TFont Bold;
    Bold.Assign(*Sheet->GetCell(3, 1)->GetFont());
    Bold.SetStyle({fsBold});
    Sheet->GetCell(3, 1)->SetFont(Bold);
    Sheet->GetCell(3, 1)->SetColor(RGB(255, 255, 0));
    Sheet->SetString(1, 3, "merged");
    Sheet->GetSection(sClient)->MergeArea({1, 3, 3, 5});
  }
};

TEST_F(SheetModelTest, PassesQtModelCheckerThroughEveryKindOfChange) {
  TNvSheetModel Model(Sheet.get());
  QAbstractItemModelTester Tester(&Model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_EQ(Model.rowCount(), 5);
  EXPECT_EQ(Model.columnCount(), 4);

  EXPECT_TRUE(Model.setData(Model.index(0, 0), QStringLiteral("edited")));
  Sheet->SetRowCount(8);
  Sheet->SetColCount(2);
  Sheet->SetRowCount(3);
  Sheet->SetColCount(6);
  Sheet->BeginUpdate();
  Sheet->SetString(0, 2, "locked");
  Sheet->EndUpdate();
  TNvRange(Sheet->GetSection(sClient), {0, 0, 2, 2}).SetColor(RGB(0, 128, 255));
  TMemoryStream Stream;
  Sheet->SaveToStream(Stream);
  Stream.SetPosition(0);
  Sheet->LoadFromStream(Stream);
  EXPECT_EQ(Model.rowCount(), 3);
  EXPECT_EQ(Model.columnCount(), 6);
  Sheet.reset();
  EXPECT_EQ(Model.rowCount(), 0);
  EXPECT_EQ(Model.GetSheet(), nullptr);
}

TEST_F(SheetModelTest, RolesGiveWhatTheCellsShow) {
  TNvSheetModel Model(Sheet.get());
  auto At = [&](int Row, int Col, int Role) { return Model.data(Model.index(Row, Col), Role); };
  EXPECT_EQ(At(0, 0, Qt::DisplayRole).toString(), QStringLiteral("Grüße"));
  EXPECT_EQ(At(0, 1, Qt::DisplayRole).toString(), QStringLiteral("1,234"));  // the display format
  EXPECT_EQ(At(0, 1, Qt::EditRole), QVariant(1234));                        // the typed value
  EXPECT_EQ(At(0, 1, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignTop));
  EXPECT_EQ(At(0, 2, Qt::CheckStateRole), QVariant(Qt::Checked));
  EXPECT_FALSE(At(0, 2, Qt::DisplayRole).isValid());
  EXPECT_FALSE(At(0, 0, Qt::CheckStateRole).isValid());
  EXPECT_EQ(At(1, 0, Qt::ToolTipRole).toString(), QStringLiteral("a hint"));
  EXPECT_TRUE(At(1, 3, Qt::FontRole).value<QFont>().bold());
  EXPECT_FALSE(At(0, 0, Qt::FontRole).value<QFont>().bold());
  EXPECT_EQ(At(1, 3, Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 0));
  // An empty position shows the section's defaults and creates no cell.
  EXPECT_FALSE(At(4, 0, Qt::DisplayRole).toString().size());
  EXPECT_EQ(At(4, 0, Qt::FontRole).value<QFont>().family(), QStringLiteral("Arial"));
  EXPECT_EQ(Sheet->GetPeekCell(0, 4), nullptr);
  // A merged area shows at its top-left cell; the cells it covers are empty.
  EXPECT_EQ(At(3, 1, Qt::DisplayRole).toString(), QStringLiteral("merged"));
  EXPECT_EQ(Model.span(Model.index(3, 1)), QSize(2, 2));
  EXPECT_FALSE(At(4, 2, Qt::DisplayRole).toString().size());
  EXPECT_FALSE(Model.flags(Model.index(4, 2)) & Qt::ItemIsEditable);
  // Headers come from the title cells next to the client area, else Qt's numbers.
  EXPECT_EQ(Model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Amount"));
  EXPECT_EQ(Model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("4"));
  EXPECT_EQ(Model.headerData(2, Qt::Vertical).toString(), QStringLiteral("third"));
  // A hidden cell shows nothing and cannot be edited.
  Sheet->GetCell(0, 0)->SetVisible(false);
  EXPECT_TRUE(At(0, 0, Qt::DisplayRole).toString().isEmpty());
  EXPECT_FALSE(At(0, 0, Qt::EditRole).isValid());
  EXPECT_FALSE(Model.flags(Model.index(0, 0)) & Qt::ItemIsEditable);
  // QML delegates read the roles by name.
  EXPECT_EQ(Model.roleNames().value(Qt::BackgroundRole), QByteArray("background"));
  EXPECT_EQ(Model.roleNames().value(Qt::DisplayRole), QByteArray("display"));
  // Another section: the column titles.
  TNvSheetModel Titles(Sheet.get(), sCols);
  EXPECT_EQ(Titles.rowCount(), 1);
  EXPECT_EQ(Titles.columnCount(), 4);
  EXPECT_EQ(Titles.data(Titles.index(0, 0)).toString(), QStringLiteral("Name"));
}

TEST_F(SheetModelTest, SetDataWritesThroughTheCellClass) {
  TNvSheetModel Model(Sheet.get());
  QSignalSpy Changed(&Model, &QAbstractItemModel::dataChanged);
  EXPECT_TRUE(Model.setData(Model.index(0, 1), QStringLiteral("77")));
  EXPECT_EQ(Sheet->GetInteger(1, 0), 77);
  ASSERT_EQ(Changed.count(), 1);
  EXPECT_EQ(Changed[0][0].toModelIndex(), Model.index(0, 1));
  EXPECT_TRUE(Model.setData(Model.index(0, 1), 5));
  EXPECT_EQ(Sheet->GetInteger(1, 0), 5);
  // A text the integer class cannot take is refused and changes nothing.
  EXPECT_FALSE(Model.setData(Model.index(0, 1), QStringLiteral("seven")));
  EXPECT_EQ(Sheet->GetInteger(1, 0), 5);
  // A Boolean cell is checked, not edited.
  EXPECT_FALSE(Model.flags(Model.index(0, 2)) & Qt::ItemIsEditable);
  EXPECT_TRUE(Model.flags(Model.index(0, 2)) & Qt::ItemIsUserCheckable);
  EXPECT_TRUE(Model.setData(Model.index(0, 2), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_FALSE(Sheet->GetBoolean(2, 0));
  // Formatting roles.
  QFont Italic("Arial");
  Italic.setItalic(true);
  EXPECT_TRUE(Model.setData(Model.index(2, 3), Italic, Qt::FontRole));
  EXPECT_TRUE(Sheet->GetCell(3, 2)->GetFont()->GetStyle().Contains(fsItalic));
  EXPECT_TRUE(Model.setData(Model.index(2, 3), QColor(10, 20, 30), Qt::BackgroundRole));
  EXPECT_EQ(Sheet->GetSection(sClient)->GetColor({3, 2}), RGB(10, 20, 30));
  EXPECT_TRUE(Model.setData(Model.index(2, 3), int(Qt::AlignHCenter | Qt::AlignBottom), Qt::TextAlignmentRole));
  EXPECT_EQ(Sheet->GetCell(3, 2)->GetHorzAlign(), haCenter);
  EXPECT_EQ(Sheet->GetCell(3, 2)->GetVertAlign(), vaBottom);
  // Protection and a read-only sheet stop editing.
  Sheet->GetCell(0, 4)->SetProtect(true);
  EXPECT_FALSE(Model.setData(Model.index(4, 0), QStringLiteral("x")));
  Sheet->SetReadOnly(true);
  EXPECT_FALSE(Model.flags(Model.index(3, 0)) & Qt::ItemIsEditable);
  EXPECT_FALSE(Model.setData(Model.index(3, 0), QStringLiteral("x")));
  EXPECT_EQ(Sheet->GetPeekCell(0, 3), nullptr);
}

TEST_F(SheetModelTest, SheetChangesBecomeModelSignals) {
  TNvSheetModel Model(Sheet.get());
  QSignalSpy Changed(&Model, &QAbstractItemModel::dataChanged);
  QSignalSpy Headers(&Model, &QAbstractItemModel::headerDataChanged);
  QSignalSpy Inserted(&Model, &QAbstractItemModel::rowsInserted);
  QSignalSpy Removed(&Model, &QAbstractItemModel::columnsRemoved);
  QSignalSpy Reset(&Model, &QAbstractItemModel::modelReset);

  // Every change of a cell is told, also the second one before anything painted the cell.
  Sheet->SetString(3, 4, "one");
  EXPECT_GE(Changed.count(), 1);
  Changed.clear();
  Sheet->SetString(3, 4, "two");
  ASSERT_EQ(Changed.count(), 1);
  EXPECT_EQ(Changed[0][0].toModelIndex(), Model.index(4, 3));
  EXPECT_EQ(Model.data(Model.index(4, 3)).toString(), QStringLiteral("two"));

  // A title cell changes a header.
  SetString(*Sheet, 3, -1, QStringLiteral("Note"));
  ASSERT_GE(Headers.count(), 1);
  EXPECT_EQ(Headers.last()[0].value<Qt::Orientation>(), Qt::Horizontal);
  EXPECT_EQ(Model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Note"));

  // An update bracket turns many changes into one.
  Changed.clear();
  Sheet->BeginUpdate();
  for (int Row = 0; Row < 5; ++Row) Sheet->SetString(0, Row, "bulk");
  Sheet->EndUpdate();
  ASSERT_EQ(Changed.count(), 1);
  EXPECT_EQ(Changed[0][0].toModelIndex(), Model.index(0, 0));
  EXPECT_EQ(Changed[0][1].toModelIndex(), Model.index(4, 3));

  // Counts: rows appended, columns dropped; a load is a reset.
  Sheet->SetRowCount(7);
  ASSERT_EQ(Inserted.count(), 1);
  EXPECT_EQ(Inserted[0][1].toInt(), 5);
  EXPECT_EQ(Inserted[0][2].toInt(), 6);
  Sheet->SetColCount(1);
  ASSERT_EQ(Removed.count(), 1);
  EXPECT_EQ(Removed[0][1].toInt(), 1);
  EXPECT_EQ(Removed[0][2].toInt(), 3);
  TMemoryStream Stream;
  Sheet->SaveToStream(Stream);
  Stream.SetPosition(0);
  Sheet->LoadFromStream(Stream);
  EXPECT_EQ(Reset.count(), 1);
  Sheet.reset();
  EXPECT_EQ(Reset.count(), 2);
}

TEST_F(SheetModelTest, TableViewShowsTheSheet) {
  Sheet->SetColMaxWidth(0);
  Sheet->SetCellSize(1, sCols, 110);
  TNvSheetModel Model(Sheet.get());
  QTableView View;
  View.setModel(&Model);
  ApplySheetLayout(View);
  EXPECT_EQ(View.rowSpan(3, 1), 2);
  EXPECT_EQ(View.columnSpan(3, 1), 2);
  EXPECT_EQ(View.columnWidth(1), 110);
  EXPECT_EQ(View.columnWidth(0), Sheet->GetColDefWidth());
  EXPECT_EQ(View.rowHeight(2), Sheet->GetRowDefHeight());
  View.resize(460, 200);
  View.show();
  QApplication::processEvents();
  QImage Image = View.grab().toImage();
  const QString Path = QDir::temp().filePath(QStringLiteral("nv-sheetmodel-tableview.png"));
  Image.save(Path);
  // The yellow cell is painted yellow by the view's delegate, the header shows the title cell.
  QRect Yellow = View.visualRect(Model.index(1, 3)).translated(View.viewport()->pos());
  EXPECT_EQ(Image.pixelColor(Yellow.center()), QColor(255, 255, 0)) << Path.toStdString();
  EXPECT_EQ(View.horizontalHeader()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
  // Editing in the view reaches the sheet.
  View.model()->setData(Model.index(2, 0), QStringLiteral("from the view"));
  EXPECT_EQ(Sheet->GetString(0, 2), "from the view");
}

}  // namespace
