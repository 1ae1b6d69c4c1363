// The Qt forms of the everyday calls: conversions of variants, dates, rectangles, colors and fonts, and the
// Qt-typed calls on sheets, holders, ranges and the grid doing the same as the model's own calls.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFont>

#include <memory>

#include "cells/NvCDateTime.h"
#include "cells/NvCNumber.h"
#include "cells/NvCellRegistry.h"
#include "model/NvRange.h"
#include "model/NvSection.h"
#include "model/NvSelection.h"
#include "platform/Exceptions.h"
#include "platform/Font.h"
#include "platform/Format.h"
#include "platform/qt/QtColors.h"
#include "qt/NvQtTypes.h"
#include "view/NvGrid.h"
#include "view/NvView.h"

using namespace nv;

namespace {

// The cell classes are set up once, before the first test of the suite, while each test starts
// with a fresh Sheet.
struct QtTypesTest : ::testing::Test {
  TNvSheet Sheet;
  static void SetUpTestSuite() { NvCellsInitialize(); }
};

TEST(QtTypes, VariantsRoundTripAndNameWhatTheyCannotTake) {
  struct Case {
    const char* Name;
    TVariant Value;
    QVariant Qt;
  };
  // Empty and null stay apart in both directions: empty pairs with an invalid QVariant, null with
  // one that holds nullptr.
  const Case Cases[] = {
      {"empty", TVariant(), QVariant()},
      {"null", TVariant::Null(), QVariant::fromValue(nullptr)},
      {"boolean", TVariant(true), QVariant(true)},
      {"integer", TVariant(int32_t{-7}), QVariant(-7)},
      {"double", TVariant(2.5), QVariant(2.5)},
      {"string", TVariant(std::string("Grüße")), QVariant(QStringLiteral("Grüße"))},
      {"date", TVariant::FromDate(EncodeDate(2026, 12, 18) + EncodeTime(9, 30, 15, 250)),
       QVariant(QDateTime(QDate(2026, 12, 18), QTime(9, 30, 15, 250)))},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    QVariant Q = ToQVariant(C.Value);
    EXPECT_EQ(Q, C.Qt);
    EXPECT_EQ(Q.isNull(), C.Qt.isNull());
    TVariant Back = FromQVariant(C.Qt);
    EXPECT_EQ(Back.VarType(), C.Value.VarType());
    // For empty and null the type check above is the whole comparison.
    if (!C.Value.IsEmpty() && !C.Value.IsNull()) {
      EXPECT_EQ(Back.AsString(), C.Value.AsString());
    }
  }
  // Currency becomes a double; 64-bit integers that do not fit 32 bits become doubles.
  EXPECT_EQ(ToQVariant(TVariant(TCurrency::FromDouble(12.3456))), QVariant(12.3456));
  // 2^40 is far beyond 32 bits, yet a double still holds it exactly; the 40 in the next line fits
  // and stays an integer.
  EXPECT_EQ(FromQVariant(QVariant(qlonglong(1) << 40)).VarType(), varDouble);
  EXPECT_EQ(FromQVariant(QVariant(qlonglong(40))).VarType(), varInteger);
  // This date is day zero of the count.
  EXPECT_EQ(FromQVariant(QVariant(QDate(1899, 12, 30))).AsDouble(), 0.0);
  EXPECT_THROW(FromQVariant(QVariant(QRect(1, 2, 3, 4))), EVariantError);
}

TEST(QtTypes, DatesKeepThePlatformsCountingOfDays) {
  // Before 1899-12-30 the day count is negative and the time its fraction's magnitude.
  EXPECT_DOUBLE_EQ(FromQDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
  // The whole part picks the day and the fraction counts forward from that day's midnight: -1 is
  // 1899-12-29 and 0.25 is 06:00. Plain subtraction from day zero would wrongly give 18:00 on
  // 1899-12-28.
  EXPECT_EQ(ToQDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
  EXPECT_EQ(ToQDateTime(FromQDateTime(QDateTime(QDate(1, 1, 1), QTime(0, 0)))), QDateTime(QDate(1, 1, 1), QTime(0, 0)));
  // Nothing is clamped: an invalid date, the first day of year 10000 and a count ten days past
  // MaxDateTime all throw.
  EXPECT_THROW(FromQDateTime(QDateTime()), EConvertError);
  EXPECT_THROW(FromQDate(QDate(10000, 1, 1)), EConvertError);
  EXPECT_THROW(ToQDateTime(MaxDateTime + 10), EConvertError);
}

TEST(QtTypes, RectanglesNameTheSameCells) {
  // TRect holds left, top, right and bottom with the last two exclusive, QRect is built from
  // position and size: the width is 4 - 1 = 3, the height 3 - 2 = 1.
  EXPECT_EQ(ToQRect(TRect{1, 2, 4, 3}), QRect(1, 2, 3, 1));
  EXPECT_EQ(FromQRect(QRect(1, 2, 3, 1)), (TRect{1, 2, 4, 3}));
  EXPECT_EQ(FromQRect(QRect(-2, -1, 1, 1)), (TRect{-2, -1, -1, 0}));
}

TEST(QtTypes, FontsKeepHeightStyleAndPitch) {
  TFont F;
  F.SetName("Liberation Mono");
  F.SetHeight(-11);
  F.SetStyle({fsBold, fsUnderline});
  F.SetPitch(fpFixed);
  QFont Q = ToQFont(F);
  EXPECT_EQ(Q.family(), QStringLiteral("Liberation Mono"));
  // 11 pixels at 96 dpi are 11 * 72 / 96 = 8.25 points. The fraction has to survive, or the way
  // back would not give -11 again.
  EXPECT_DOUBLE_EQ(Q.pointSizeF(), 8.25);
  EXPECT_TRUE(Q.bold());
  EXPECT_TRUE(Q.underline());
  EXPECT_FALSE(Q.italic());
  TFont Back;
  AssignQFont(Back, Q);
  EXPECT_EQ(Back.GetName(), "Liberation Mono");
  EXPECT_EQ(Back.GetHeight(), -11);
  EXPECT_EQ(Back.GetStyle(), (TFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(Back.GetPitch(), fpFixed);
  QFont Pixels("Arial");
  // A QFont sized in pixels reports -1 as its point size, so the height has to be taken from the
  // pixel size.
  Pixels.setPixelSize(20);
  AssignQFont(Back, Pixels);
  EXPECT_EQ(Back.GetHeight(), -20);
}

TEST_F(QtTypesTest, SheetCallsTakeQtTypes) {
  SetString(Sheet, 0, 0, QStringLiteral("Ünïcode"));
  EXPECT_EQ(Sheet.GetString(0, 0), "Ünïcode");
  EXPECT_EQ(GetQString(Sheet, 0, 0), QStringLiteral("Ünïcode"));
  // Cells are addressed column first, then row. The class is set before the value, so the 41 is
  // stored and read back as an integer.
  Sheet.SetCellClass(1, 0, TNvCInteger::ClassType());
  SetValue(Sheet, 1, 0, QVariant(41));
  EXPECT_EQ(Sheet.GetInteger(1, 0), 41);
  EXPECT_EQ(GetQValue(Sheet, 1, 0), QVariant(41));
  Sheet.SetCellClass(2, 0, TNvCDateTime::ClassType());
  QDateTime When(QDate(2026, 3, 4), QTime(5, 6, 7));
  SetDateTime(Sheet, 2, 0, When);
  EXPECT_EQ(GetQDateTime(Sheet, 2, 0), When);
  EXPECT_EQ(GetDisplayText(Sheet, 2, 0), QStringLiteral("2026-03-04 05:06:07"));
  // Reading never creates a cell.
  EXPECT_TRUE(GetQString(Sheet, 3, 3).isEmpty());
  EXPECT_EQ(Sheet.GetPeekCell(3, 3), nullptr);
}

TEST_F(QtTypesTest, FormattingThroughARangeReachesEveryCell) {
  for (int32_t Col = 0; Col < 3; ++Col) Sheet.SetString(Col, 1, "x");
  // Columns 0 to 2 of row 1, just the cells filled above; as a TRect the right and bottom edges
  // are 3 and 2.
  std::unique_ptr<TNvRange> Range = MakeRange(Sheet, QRect(0, 1, 3, 1));
  EXPECT_EQ(Range->GetBounds(), (TRect{0, 1, 3, 2}));
  // Reading the font, changing one trait and writing it back keeps the family and the other
  // traits.
  QFont Bold = GetQFont(*Range);
  EXPECT_EQ(Bold.family(), QStringLiteral("Arial"));
  Bold.setBold(true);
  SetFont(*Range, Bold);
  SetFontColor(*Range, QColor(200, 0, 0));
  SetColor(*Range, QColor(0, 0, 255));
  SetAlignment(*Range, Qt::AlignRight | Qt::AlignVCenter);
  for (int32_t Col = 0; Col < 3; ++Col) {
    SCOPED_TRACE(Col);
    TNvCell* Cell = Sheet.GetPeekCell(Col, 1);
    ASSERT_NE(Cell, nullptr);
    EXPECT_TRUE(GetQFont(*Cell).bold());
    EXPECT_EQ(GetQFontColor(*Cell), QColor(200, 0, 0));
    EXPECT_EQ(GetQColor(*Cell), QColor(0, 0, 255));
    EXPECT_EQ(GetQAlignment(*Cell), Qt::AlignRight | Qt::AlignVCenter);
  }
  // The cell next to the range keeps its own face; an invalid color takes the cell's own color away.
  EXPECT_FALSE(GetQFont(*Sheet.GetCell(3, 1)).bold());
  SetColor(*Sheet.GetCell(0, 1), QColor());
  // Without a color of its own the cell shows the default color of its section.
  EXPECT_EQ(GetQColor(*Sheet.GetCell(0, 1)), ToQColor(Sheet.GetSection(sClient)->GetDefaultColor()));
}

TEST_F(QtTypesTest, RangesLieInOneSector) {
  // Column -1 belongs to the row titles, row -1 to the column titles.
  EXPECT_EQ(MakeRange(Sheet, QRect(-1, 0, 1, 2))->GetSection(), Sheet.GetSection(sRows));
  // The bounds are counted within the section: grid row -1 becomes row 0 there, while columns 2
  // and 3 keep their numbers.
  EXPECT_EQ(MakeRange(Sheet, QRect(2, -1, 2, 1))->GetBounds(), (TRect{2, 0, 4, 1}));
  // Columns -1 and 0 lie in different sections, which one range cannot span; an empty rectangle,
  // as in the next line, is refused too.
  EXPECT_THROW(MakeRange(Sheet, QRect(-1, 0, 2, 1)), ENvGridError);
  EXPECT_THROW(MakeRange(Sheet, QRect(0, 0, 0, 0)), ENvGridError);
}

TEST_F(QtTypesTest, GridCurrentCellAndSelectionInGridCoordinates) {
  Sheet.SetColCount(6);
  Sheet.SetRowCount(6);
  TNvGrid Grid;
  // A grid without a sheet answers with a null rectangle instead of failing.
  EXPECT_TRUE(GetQSelection(Grid).isNull());
  Grid.SetSheet(&Sheet);
  Grid.resize(400, 200);
  SetCurPos(Grid, QPoint(2, 3));
  EXPECT_EQ(GetQCurPos(Grid), QPoint(2, 3));
  SetSelection(Grid, QRect(1, 1, 3, 2));
  EXPECT_EQ(GetQSelection(Grid), QRect(1, 1, 3, 2));
  EXPECT_EQ(Grid.GetSelection()->GetBounds(), (TRect{1, 1, 4, 3}));
  // Selecting also moves the current cell, from (2, 3) to the top-left cell of the new selection.
  EXPECT_EQ(GetQCurPos(Grid), QPoint(1, 1));
  // A title cell: its pane becomes the edit pane.
  SetSelection(Grid, QRect(0, -1, 2, 1));
  EXPECT_EQ(Grid.GetEditView(), Grid.GetView(sCols));
  // Read back through the grid, the title row is -1 again, although another pane now holds the
  // selection.
  EXPECT_EQ(GetQSelection(Grid), QRect(0, -1, 2, 1));
}

}  // namespace
