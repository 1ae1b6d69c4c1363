// The memo, rich-text, list-box, date and time editors through the editor messages.
#include <gtest/gtest.h>

#include <QTest>
#include <QTextBlock>
#include <cmath>

#include "EditorTestSupport.h"
#include "cells/NvCDateTime.h"
#include "cells/NvCells.h"
#include "editors/NvEdits.h"
#include "editors/NvEditsEx.h"
#include "platform/Format.h"

using namespace nv;
using namespace nv::test;

namespace {

// Drives the editor widgets directly, without a grid. The fixture's sheet supplies typed cells,
// Load puts a cell's value into an editor, keystrokes or setters change it, and Save writes it
// back for comparison. The text editor tests cover line ends, alignment, growth and item choice;
// the picker tests cover the conversion between day-count numbers and QDateTime, and editing one
// half of a value while the other half stays. Cells are reached through the sheet and stay with
// it, while most editors live on the test's stack.
class TextEditorsTest : public EditorFixture {};

TEST_F(TextEditorsTest, MemoSplitsLinesAndSavesThemWithCrLf) {
  TNvMemo Memo;
  TNvCString* Cell = Make<TNvCString>();
  Cell->SetString("first\r\nsecond");
  Load(&Memo, Cell);
  EXPECT_EQ(Memo.document()->blockCount(), 2);
  EXPECT_EQ(Memo.document()->findBlockByNumber(1).text(), "second");
  Memo.moveCursor(QTextCursor::End);
  // QPlainTextEdit commonly turns Shift+Enter into a line separator character, not a new block.
  // Whichever the memo holds, the saved string must have CR LF at that place.
  QTest::keyClick(&Memo, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClicks(&Memo, "third");
  Save(&Memo, Cell);
  EXPECT_EQ(Cell->GetString(), "first\r\nsecond\r\nthird");
  // Line ends of other systems split lines too.
  Cell->SetString("a\nb\rc");
  Load(&Memo, Cell);
  EXPECT_EQ(Memo.document()->blockCount(), 3);
}

TEST_F(TextEditorsTest, MemoReplacesAStringListAndKeepsItsIndex) {
  TNvMemo Memo;
  TNvCStrings* Cell = Make<TNvCStrings>();
  Cell->SetString("one\r\ntwo\r\n");
  Cell->SetInteger(1);
  Load(&Memo, Cell);
  // The CR LF after "two" ends the last item and does not start an empty third line.
  EXPECT_EQ(Memo.toPlainText(), "one\ntwo");
  Memo.setPlainText("alpha\nbeta\ngamma");
  Save(&Memo, Cell);
  EXPECT_EQ(Cell->GetItems().Count(), 3);
  EXPECT_EQ(Cell->GetItems()[2], "gamma");
  // The index is kept by position, not by text: it pointed at "two" and now points at "beta".
  EXPECT_EQ(Cell->GetInteger(), 1);
}

TEST_F(TextEditorsTest, LineBreakKeysAreTheEditorsAndPlainEnterIsTheGrids) {
  TNvMemo Memo;
  TNvRichEdit Rich;
  // These events are never sent. They are only shown to NvEditorWantsKey, whose false answer
  // leaves the key to the grid.
  const QKeyEvent Enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  const QKeyEvent CtrlEnter(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
  for (QWidget* W : {static_cast<QWidget*>(&Memo), static_cast<QWidget*>(&Rich)}) {
    EXPECT_FALSE(NvEditorWantsKey(W, &Enter));
    EXPECT_TRUE(NvEditorWantsKey(W, &CtrlEnter));
  }
  QTest::keyClicks(&Memo, "a");
  QTest::keyClick(&Memo, Qt::Key_Return, Qt::ControlModifier);
  QTest::keyClicks(&Memo, "b");
  EXPECT_EQ(Memo.GetText(), "a\r\nb");
}

// The left and right ends of the text drawn in a text editor's viewport.
std::pair<int, int> InkSpan(QWidget& W) {
  // Grabbing the viewport keeps the frame and scroll bars out of the measurement. The cast is
  // unchecked, so W must be a QAbstractScrollArea.
  const QImage I = static_cast<QAbstractScrollArea&>(W).viewport()->grab().toImage();
  // Pixels darker than mid-grey count as ink, which expects dark text on a light ground. With no
  // ink the result is the image width and -1, a left end beyond the right one.
  int Left = I.width(), Right = -1;
  for (int Y = 0; Y < I.height(); ++Y)
    for (int X = 0; X < I.width(); ++X)
      if (qGray(I.pixel(X, Y)) < 128) {
        Left = std::min(Left, X);
        Right = std::max(Right, X);
      }
  return {Left, Right};
}

TEST_F(TextEditorsTest, LayoutAlignsMemoAndRichText) {
  TNvMemo Memo;
  TNvRichEdit Rich;
  TNvCString* Cell = Make<TNvCString>();
  Cell->SetString("x\r\ny");
  for (QWidget* W : {static_cast<QWidget*>(&Memo), static_cast<QWidget*>(&Rich)}) {
    W->resize(200, 60);
    Load(W, Cell);
    Align(W, haRight);
    const auto Right = InkSpan(*W);
    EXPECT_GT(Right.first, 150) << W->metaObject()->className() << ": the text is drawn at the right";
    Align(W, haCenter);
    const auto Centre = InkSpan(*W);
    EXPECT_GT(Centre.first, 80) << W->metaObject()->className();
    EXPECT_LT(Centre.second, 120) << W->metaObject()->className();
    // For centred ink the left and right ends add up to the viewport width: a span of 96 to 101 in
    // a width of 198 gives 197, off by 1. The limit of 12 lets the middle be about 6 pixels out.
    EXPECT_LT(std::abs(Centre.first + Centre.second - static_cast<QAbstractScrollArea*>(W)->viewport()->width()), 12)
        << W->metaObject()->className() << ": centred";
    Align(W, haLeft);
    EXPECT_LT(InkSpan(*W).second, 30) << W->metaObject()->className();
  }
  // The last block is "y", the second paragraph, so an alignment applied only to the first
  // paragraph would fail here.
  EXPECT_EQ(Rich.document()->lastBlock().blockFormat().alignment(), Qt::AlignLeft) << "every paragraph";
}

TEST_F(TextEditorsTest, RichTextLoadsPlainTextAndSavesItsLines) {
  TNvRichEdit Rich;
  TNvCStrings* Cell = Make<TNvCStrings>();
  Cell->SetString("<b>one</b>\r\ntwo\r\n");
  Load(&Rich, Cell);
  EXPECT_EQ(Rich.toPlainText(), "<b>one</b>\ntwo") << "text is text, never markup";
  EXPECT_FALSE(Rich.textCursor().hasSelection());
  Rich.moveCursor(QTextCursor::End);
  QTest::keyClicks(&Rich, "!");
  Save(&Rich, Cell);
  // A string list ends its last item with CR LF too, although the editor's own text has no line
  // end there.
  EXPECT_EQ(Cell->GetString(), "<b>one</b>\r\ntwo!\r\n");
}

TEST_F(TextEditorsTest, RichTextGrowsForLongContentAndNeverShrinksBelowItsCell) {
  QWidget Window;
  Window.resize(400, 400);
  TNvRichEdit* Rich = new TNvRichEdit(&Window);
  Window.show();
  Rich->setGeometry(10, 10, 200, 20);
  EXPECT_EQ(Rich->GetCellHeight(), 20);
  Rich->setPlainText("one\ntwo\nthree\nfour");
  // The document's height is fractional, so it is rounded up; rounding down could cut off the last
  // line's lowest pixels.
  const int Needed = static_cast<int>(std::ceil(Rich->document()->size().height()));
  ASSERT_GT(Needed, 40);
  EXPECT_EQ(Rich->height(), Needed);
  EXPECT_EQ(Rich->y(), 10) << "it grows downward";
  EXPECT_EQ(Rich->GetCellHeight(), 20) << "the cell's height is kept";
  // Less content: back to what it needs, never below the cell.
  Rich->setPlainText("one\ntwo");
  EXPECT_LT(Rich->height(), Needed);
  Rich->setPlainText("x");
  EXPECT_EQ(Rich->height(), 20);
  // Placed again over a taller cell: that is the new least height.
  Rich->setGeometry(10, 40, 200, 30);
  EXPECT_EQ(Rich->height(), 30);
  EXPECT_EQ(Rich->GetCellHeight(), 30);
  // Placed over a 20-pixel row with long content it grows at once.
  Rich->setPlainText("1\n2\n3\n4\n5");
  // The cell shrinks from 30 to 20 while five lines are loaded, so the reported cell height must
  // be the 20 asked for and not the taller height the editor takes.
  Rich->setGeometry(10, 40, 200, 20);
  EXPECT_GT(Rich->height(), 40);
  EXPECT_EQ(Rich->GetCellHeight(), 20);
}

// Placed over a cell whose rectangle equals the editor's grown geometry, Qt sends no resize event: the
// editor still takes that cell's height as its least one and does not fall back to the previous cell's.
TEST_F(TextEditorsTest, RichTextTracksACellEqualToItsGrownGeometry) {
  QWidget Window;
  Window.resize(400, 400);
  TNvRichEdit* Rich = new TNvRichEdit(&Window);
  Window.show();
  // Placing goes through NvPlaceEditor, not setGeometry, because the new cell height must arrive
  // even when the rectangle is unchanged and no resize event comes.
  NvPlaceEditor(Rich, QRect(10, 10, 200, 20));
  Rich->setPlainText("1\n2\n3\n4\n5");
  const QRect Grown = Rich->geometry();
  ASSERT_GT(Grown.height(), 40);
  NvPlaceEditor(Rich, Grown);
  EXPECT_EQ(Rich->GetCellHeight(), Grown.height());
  // One short line needs far less than the grown height, so only the newly recorded cell height
  // can hold the editor at this size.
  Rich->setPlainText("x");
  EXPECT_EQ(Rich->geometry(), Grown) << "never smaller than the cell it is over";
  // A cell of the same size elsewhere, then a shorter one: each placing sets the least height anew.
  NvPlaceEditor(Rich, Grown.translated(0, 30));
  EXPECT_EQ(Rich->height(), Grown.height());
  NvPlaceEditor(Rich, QRect(10, 10, 200, 20));
  // The text is still "x", so the editor falls to the new cell's 20 pixels; a least height left
  // over from the tall cell would show here.
  EXPECT_EQ(Rich->height(), 20);
}

TEST_F(TextEditorsTest, ListBoxChoosesAnItemOrNone) {
  TNvListBox List;
  TNvCStrings* Cell = Make<TNvCStrings>();
  Cell->SetString("red\r\ngreen\r\nblue\r\n");
  Cell->SetInteger(1);
  Load(&List, Cell);
  ASSERT_EQ(List.count(), 3);
  EXPECT_EQ(List.GetItemIndex(), 1);
  QTest::keyClick(&List, Qt::Key_Down);
  Save(&List, Cell);
  // Down moved the choice from 1 to 2. Saving to a string list writes that index and leaves the
  // items as they were.
  EXPECT_EQ(Cell->GetInteger(), 2);
  EXPECT_EQ(Cell->GetString(), "red\r\ngreen\r\nblue\r\n");
  // An index outside the list chooses nothing.
  Cell->SetInteger(7);
  Load(&List, Cell);
  EXPECT_EQ(List.GetItemIndex(), -1);

  // A plain string shows one item per line and saves -1 while nothing is chosen.
  TNvCString* Text = Make<TNvCString>(1, 0);
  Text->SetString("a\r\nb");
  Load(&List, Text);
  ASSERT_EQ(List.count(), 2);
  EXPECT_EQ(List.item(1)->text(), "b");
  Save(&List, Text);
  // A string cell has no separate index, so the index itself becomes its text and replaces the
  // lines that were shown.
  EXPECT_EQ(Text->GetString(), "-1");
  // An empty list stays empty.
  TNvCStrings* Empty = Make<TNvCStrings>(2, 0);
  Load(&List, Empty);
  EXPECT_EQ(List.count(), 0);
}

class PickersTest : public EditorFixture {};

TEST_F(PickersTest, DateTimeValuesCrossTheQtBoundary) {
  struct Case { double Value; const char* Iso; };
  // The whole part counts days from 1899-12-30 and the fraction is the time of day, so 45000.75 is
  // 18:00. The fraction of a negative value still runs forward: -1.25 is day -1, the 29th, at
  // 06:00, not 18:00 on the 28th. The fourth value is 0.4 of a millisecond and rounds to midnight.
  const Case Cases[] = {
      {0, "1899-12-30T00:00:00.000"},       {45000.75, "2023-03-15T18:00:00.000"},
      {-1.25, "1899-12-29T06:00:00.000"},   {1.0 / 86400000 * 0.4, "1899-12-30T00:00:00.000"},
      {2958465.5, "9999-12-31T12:00:00.000"},
  };
  for (const Case& C : Cases) {
    const QDateTime Q = NvDateTimeToQt(C.Value);
    // The first 23 characters are the date and time down to milliseconds; cutting there drops a
    // zone suffix if there is one.
    EXPECT_EQ(Q.toString(Qt::ISODateWithMs).left(23).toStdString(), C.Iso) << C.Value;
    // 1e-8 of a day is about 0.86 milliseconds, enough to allow for the 0.4 lost to rounding
    // above.
    EXPECT_NEAR(NvQtToDateTime(Q), C.Value, 1e-8) << C.Value;
  }
  EXPECT_EQ(NvDateTimeToQt(1e12).date(), QDate(9999, 12, 31)) << "beyond the range: its end";
  EXPECT_EQ(NvDateTimeToQt(-1e12).date(), QDate(100, 1, 1));
  // Not-a-number has no nearest end of the range, so it becomes day 0.
  EXPECT_EQ(NvDateTimeToQt(std::nan("")).date(), QDate(1899, 12, 30));
}

TEST_F(PickersTest, FormatsOfThePlatformInQtsLanguage) {
  struct Case { const char* Platform; const char* Qt; };
  // The meaning of "mm" depends on its place: months in "yyyy/mm/dd", which gives "MM", but
  // minutes after an hour in "h:mm am/pm", where it stays "mm". Hours turn into "HH" unless an
  // am/pm mark asks for the 12-hour form. Letter case in the platform's format does not matter, as
  // "DD.MM.YY" shows.
  for (const Case C : {Case{"yyyy/mm/dd", "yyyy-MM-dd"}, Case{"hh:nn:ss", "HH:mm:ss"}, Case{"DD.MM.YY", "dd.MM.yy"},
                       Case{"h:mm am/pm", "h:mm AP"}, Case{"d mmm yyyy", "d MMM yyyy"}, Case{"'at' hh", "'a''t' HH"}})
    EXPECT_EQ(NvQtDateTimeFormat(C.Platform).toStdString(), C.Qt) << C.Platform;
}

TEST_F(PickersTest, DateEditorChangesTheDateAndKeepsTheTime) {
  TNvDateEdit Edit;
  TNvCDateTime* Cell = Make<TNvCDateTime>();
  Cell->SetDateTime(45000.75);
  Load(&Edit, Cell);
  EXPECT_FALSE(Edit.calendarPopup());
  EXPECT_EQ(Edit.text(), "2023-03-15");
  // Up steps the current section, so the day is chosen first; a step there adds exactly 1 to the
  // value, and the .75 must survive the save.
  Edit.setCurrentSection(QDateTimeEdit::DaySection);
  QTest::keyClick(&Edit, Qt::Key_Up);
  Save(&Edit, Cell);
  EXPECT_NEAR(Cell->GetDateTime(), 45001.75, 1e-9);
}

TEST_F(PickersTest, TimeEditorChangesTheTimeAndKeepsTheDate) {
  TNvTimeEdit Edit;
  TNvCDateTime* Cell = Make<TNvCDateTime>();
  Cell->SetDateTime(45000.75);
  Load(&Edit, Cell);
  EXPECT_EQ(Edit.text(), "18:00:00");
  Edit.setCurrentSection(QDateTimeEdit::HourSection);
  QTest::keyClick(&Edit, Qt::Key_Up);
  Save(&Edit, Cell);
  // One step of the hour section adds 1/24 of a day, taking 18:00 to 19:00 on the same date.
  EXPECT_NEAR(Cell->GetDateTime(), 45000.75 + 1.0 / 24, 1e-9);
  // A cell of another class converts the value the way it does: a string cell takes its text.
  TNvCString* Text = Make<TNvCString>(1, 0);
  Save(&Edit, Text);
  // The string is parsed back to a number and compared with a tolerance, so the check does not
  // depend on how many digits the text holds.
  EXPECT_NEAR(StrToFloat(Text->GetString()), NvQtToDateTime(Edit.dateTime()), 1e-9);
}

}  // namespace
