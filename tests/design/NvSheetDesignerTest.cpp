// The sheet designer driven through its actions, tool bars and clipboard on the offscreen platform.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>

#include "DesignTestSupport.h"
#include "cells/NvCPicture.h"
#include "design/NvColors.h"
#include "design/NvSheetClip.h"
#include "design/NvSheetDesigner.h"
#include "model/NvSelection.h"
#include "platform/Exceptions.h"
#include "platform/Graphics.h"
#include "platform/Streams.h"
#include "view/NvGrid.h"
#include "view/NvView.h"

namespace nv::test {
namespace {

// A designer whose questions a test answers: input boxes from a queue, errors recorded.
class TTestDesigner : public TNvSheetDesigner {
 public:
  // Consumed from the front, one per input box, so a test queues its answers in the order in which
  // the commands will ask.
  QStringList Answers;
  QStringList Prompts;
  QStringList Errors;
  // Serves both the open and the save dialog. An empty name stands for a cancelled one.
  QString FileName;

 protected:
  QString InputBox(const QString& Caption, const QString& Prompt, const QString& Default) override {
    Prompts << Caption + "|" + Prompt + "|" + Default;
    // With nothing queued the preset comes back, which is how the tests play a cancelled box.
    return Answers.isEmpty() ? Default : Answers.takeFirst();
  }
  QString AskOpenFileName(const QString&, const QString&, const QString&) override { return FileName; }
  QString AskSaveFileName(const QString&, const QString&, const QString&) override { return FileName; }
  void ShowError(const QString& Text) override { Errors << Text; }
};

// The sheet's own stream form, used to compare whole sheets byte for byte. The modified flag is
// put back afterwards, so taking a snapshot does not alter it for the test. The returned array
// holds its own copy, as the stream's memory goes away on return.
QByteArray SheetBytes(TNvSheet& Sheet) {
  bool Modified = Sheet.GetModified();
  TMemoryStream Stream;
  Sheet.SaveToStream(Stream);
  Sheet.SetModified(Modified);
  return QByteArray(reinterpret_cast<const char*>(Stream.Memory()), static_cast<qsizetype>(Stream.GetSize()));
}

// Rectangles leave out their right and bottom edge: {2, 0, 5, 2} means columns 2 to 4 and rows 0
// to 1. The current cell is moved to the top-left corner first, since several commands and the
// button states take their values from it.
void Select(TNvSheetDesigner& D, const TRect& R) {
  TNvView* Client = D.GetGrid()->GetView(sClient);
  Client->SetCurrent(R.TopLeft());
  Client->Select(R, R.TopLeft(), nullptr);
}

// Scene is declared before D, so the designer is destroyed while the sheet it shows still exists.
struct TSheetDesignerTest : ::testing::Test {
  TDesignScene Scene;
  TTestDesigner D;
  TSheetDesignerTest() {
    D.SetSheet(&Scene.Sheet);
    D.show();
  }
  TNvSheet& Sheet() { return Scene.Sheet; }
  void Trigger(const char* Name) {
    QAction* A = D.Action(Name);
    // The assertion leaves Trigger alone, not the calling test, which goes on with the failure
    // recorded.
    ASSERT_NE(A, nullptr) << Name;
    A->trigger();
  }
};

TEST(SheetDesigner, BindingShowsTheBarsAndClosingHidesAndUnbinds) {
  NvCellsInitialize();
  TNvSheetDesigner D;
  D.show();
  EXPECT_EQ(D.windowTitle(), "NvSheet Designer");
  EXPECT_FALSE(D.GetStandardBar()->isVisible());
  EXPECT_FALSE(D.GetFormattingBar()->isVisible());
  EXPECT_FALSE(D.GetHintEdit()->isEnabled());
  TNvSheet Sheet;
  Sheet.SetColCount(3);
  Sheet.SetRowCount(3);
  D.SetSheet(&Sheet);
  EXPECT_TRUE(D.GetStandardBar()->isVisible());
  EXPECT_TRUE(D.GetFormattingBar()->isVisible());
  EXPECT_TRUE(D.GetHintEdit()->isEnabled());
  EXPECT_EQ(D.GetGrid()->GetSheet(), &Sheet);
  EXPECT_TRUE(D.GetGrid()->GetDesignMode());
  // D is declared before Sheet and so outlives it; closing has to unbind the sheet before that.
  D.close();
  EXPECT_FALSE(D.isVisible());
  EXPECT_EQ(D.GetSheet(), nullptr);
  EXPECT_EQ(D.GetGrid()->GetSheet(), nullptr);
  // isVisible() would be false for any child of a hidden window. isVisibleTo(&D) asks whether the
  // bar would show if the window did, and so proves that the bar itself was hidden.
  EXPECT_FALSE(D.GetStandardBar()->isVisibleTo(&D));
  EXPECT_EQ(Sheet.GetUserCount(), 0);
}

TEST_F(TSheetDesignerTest, MenusCarryTheirCaptionsAndShortcuts) {
  const std::tuple<const char*, const char*, const char*> Items[] = {
      {"ActCutMenu", "C&ut", "Ctrl+X"},      {"ActCopyMenu", "&Copy", "Ctrl+C"},
      {"ActPasteMenu", "&Paste", "Ctrl+V"},  {"ActClearCells", "Ce&lls", "Del"},
      {"ActSelDelete", "&Delete", "Del"},    {"ActSelFormat", "&Format...", "Alt+Return"},
      {"ActUndo", "&Undo", "Ctrl+Z"},        {"ActRedo", "&Redo", "Ctrl+Y"},
      {"ActInsertImage", "&Insert Image", ""}};
  for (auto [Name, Caption, Keys] : Items) {
    QAction* A = D.Action(Name);
    ASSERT_NE(A, nullptr) << Name;
    // Just the beginning is compared because a caption can grow: Undo adds the name of the step it
    // would take back.
    EXPECT_TRUE(A->text().startsWith(Caption)) << Name << ": " << A->text().toStdString();
    EXPECT_EQ(A->shortcut().toString(), Keys) << Name;
  }
  EXPECT_TRUE(D.Action("ActEnterDown")->isChecked());
  EXPECT_TRUE(D.Action("ActNormal")->isChecked());
  EXPECT_TRUE(D.Action("ActViewHints")->isChecked());
  EXPECT_TRUE(D.Action("ActGridLines")->isChecked());
  EXPECT_EQ(D.Action("ActHintsOnOff")->toolTip(), "Hints On / Off");
  EXPECT_EQ(D.GetScaleBox()->toolTip(), "Scale");
  EXPECT_EQ(D.GetScaleBox()->count(), 7);
  EXPECT_EQ(D.GetScaleBox()->currentText(), "100%");
}

TEST_F(TSheetDesignerTest, ScaleBoxAppliesItsTextAndRefusesNonNumbers) {
  D.SetScaleText("10%");
  EXPECT_EQ(D.GetGrid()->GetScale(), 10);
  EXPECT_EQ(D.GetScaleBox()->currentText(), "10%");
  Trigger("ActScale200");
  EXPECT_EQ(D.GetGrid()->GetScale(), 200);
  // Typed text with Enter: the key is consumed and the percent signs do not matter.
  QLineEdit* Edit = D.GetScaleBox()->lineEdit();
  Edit->setFocus();
  // Percent signs are dropped wherever they stand, which leaves 75.
  Edit->setText("%7%5");
  QTest::keyClick(Edit, Qt::Key_Return);
  EXPECT_EQ(D.GetGrid()->GetScale(), 75);
  EXPECT_EQ(D.GetScaleBox()->currentText(), "75%");
  Edit->setText("big");
  QTest::keyClick(Edit, Qt::Key_Return);
  // Text that is no number keeps the scale and puts the valid text back in the box, besides
  // reporting one error that quotes what was typed.
  EXPECT_EQ(D.GetGrid()->GetScale(), 75);
  EXPECT_EQ(D.GetScaleBox()->currentText(), "75%");
  ASSERT_EQ(D.Errors.size(), 1);
  EXPECT_TRUE(D.Errors[0].contains("big"));
}

TEST_F(TSheetDesignerTest, ColumnWidthsRowCountsAndBadAnswers) {
  // A width of its own for the first selected column shows where the preset of the question comes
  // from: the prompt below ends in 55.
  Sheet().SetCellSize(2, sCols, 55);
  Select(D, {2, 0, 5, 2});
  D.Answers << "70";
  Trigger("ActColWidth");
  ASSERT_EQ(D.Prompts.size(), 1);
  EXPECT_EQ(D.Prompts[0], "Columns width|Enter new columns width: |55");
  for (int C = 2; C < 5; ++C) EXPECT_EQ(Sheet().GetCellSize(C, sCols), 70) << C;
  // Columns 1 and 5 border on the selection, so a range that is off by one on either side would
  // show here.
  EXPECT_NE(Sheet().GetCellSize(5, sCols), 70);
  EXPECT_NE(Sheet().GetCellSize(1, sCols), 70);

  D.Answers << "9";
  Trigger("ActRowCount");
  EXPECT_EQ(D.Prompts.last(), "Row count|Enter new number of rows: |6");
  EXPECT_EQ(Sheet().GetRowCount(), 9);
  // A non-numeric answer changes nothing and is reported; a cancelled box applies the preset.
  D.Answers << "wide";
  Trigger("ActColCount");
  EXPECT_EQ(Sheet().GetColCount(), 6);
  EXPECT_EQ(D.Errors.size(), 1);
  // The queue is empty now, so the box returns its preset of 6. Applying it changes nothing and,
  // unlike "wide", is no error.
  Trigger("ActColCount");
  EXPECT_EQ(Sheet().GetColCount(), 6);
  EXPECT_EQ(D.Errors.size(), 1);
}

// Follows the paste commands through both kinds of clipboard block: a copy leaves them enabled
// after a paste, while a cut can be pasted once and then disables them. The three actions must
// agree, since they are the same command in different places.
TEST_F(TSheetDesignerTest, PasteCommandsFollowCopyAndCut) {
  EXPECT_FALSE(D.Action("ActPaste")->isEnabled());
  Select(D, {0, 0, 2, 1});
  Trigger("ActCopy");
  for (const char* Name : {"ActPaste", "ActPasteMenu", "ActSelPaste"}) EXPECT_TRUE(D.Action(Name)->isEnabled()) << Name;
  EXPECT_EQ(D.GetClipRect(), (TRect{0, 0, 2, 1}));
  EXPECT_FALSE(D.GetCut());
  Select(D, {3, 3, 4, 4});
  Trigger("ActPaste");
  EXPECT_TRUE(D.Action("ActPaste")->isEnabled());  // a copy pastes again
  Select(D, {0, 0, 1, 1});
  Trigger("ActCut");
  EXPECT_TRUE(D.GetCut());
  Select(D, {4, 4, 5, 5});
  Trigger("ActPaste");
  for (const char* Name : {"ActPaste", "ActPasteMenu", "ActSelPaste"}) EXPECT_FALSE(D.Action(Name)->isEnabled()) << Name;
}

// Builds a 2 by 2 block with a merged first row, a hint, borders and a color, then copies it by 3
// columns and 3 rows: {0, 0, 2, 1} is merged again as {3, 3, 5, 4}, and cell (1, 1) arrives at (4,
// 4). One selected target cell is enough, as the block brings its own size. Afterwards the same
// block is cut and pasted over part of itself.
TEST_F(TSheetDesignerTest, PasteMovesValuesFormatsBordersAndMergedAreas) {
  TNvSection* C = Scene.Client();
  Sheet().SetString(0, 0, "head");
  Sheet().GetCell(0, 0)->GetFont()->SetStyle({fsBold});
  C->MergeArea({0, 0, 2, 1});
  Sheet().SetString(0, 1, "left");
  Sheet().SetString(1, 1, "right");
  Sheet().GetCell(1, 1)->SetHint("a hint");
  TNvRange Block(C, {0, 0, 2, 2});
  Block.SetBorders({sLeft, sTop, sRight, sBottom}, NvSideBorder(clRed, slMedium));
  TNvRange(C, {1, 1, 2, 2}).SetColor(clYellow);

  Select(D, {0, 0, 2, 2});
  Trigger("ActCopy");
  Select(D, {3, 3, 4, 4});
  Trigger("ActPaste");
  EXPECT_EQ(Sheet().GetString(3, 3), "head");
  EXPECT_TRUE(Sheet().GetCell(3, 3)->GetFont()->GetStyle().Contains(fsBold));
  EXPECT_TRUE(C->MergedArea({3, 3, 5, 4}));
  EXPECT_EQ(Sheet().GetString(3, 4), "left");
  EXPECT_EQ(Sheet().GetString(4, 4), "right");
  EXPECT_EQ(Sheet().GetPeekCell(4, 4)->GetHint(), "a hint");
  TNvRange Pasted(C, {3, 3, 5, 5});
  EXPECT_EQ(Pasted.GetBorder(sLeft), NvSideBorder(clRed, slMedium));
  EXPECT_EQ(Pasted.GetBorder(sBottom), NvSideBorder(clRed, slMedium));
  EXPECT_EQ(TNvRange(C, {4, 4, 5, 5}).GetColor(), clYellow);
  // The source is untouched by a copy.
  EXPECT_EQ(Sheet().GetString(0, 1), "left");
  EXPECT_TRUE(C->MergedArea({0, 0, 2, 1}));

  // A cut onto an overlapping place moves the block and clears what it leaves behind.
  Select(D, {0, 0, 2, 2});
  Trigger("ActCut");
  Select(D, {1, 1, 2, 2});
  Trigger("ActPaste");
  // Source and target share cell (1, 1), which held "right" and now holds "head", while "right"
  // has moved on to (2, 2). Writing the target before the source was read in full would lose that
  // value.
  EXPECT_EQ(Sheet().GetString(1, 1), "head");
  EXPECT_TRUE(C->MergedArea({1, 1, 3, 2}));
  EXPECT_EQ(Sheet().GetString(1, 2), "left");
  EXPECT_EQ(Sheet().GetString(2, 2), "right");
  // GetPeekCell returns null for a cell that does not exist, so these lines prove that the old
  // cells are gone and not merely empty.
  EXPECT_EQ(Sheet().GetPeekCell(0, 0), nullptr);
  EXPECT_EQ(Sheet().GetPeekCell(0, 1), nullptr);
  EXPECT_FALSE(C->MergedArea({0, 0, 2, 1}));
  EXPECT_EQ(TNvRange(C, {0, 0, 1, 1}).GetBorder(sLeft).Line, slNone);
}

TEST_F(TSheetDesignerTest, CopyOffersTextAndHtmlAndPasteTakesOtherProgramsData) {
  TNvSection* C = Scene.Client();
  Sheet().SetString(0, 0, "a\tb");
  Sheet().SetString(1, 0, "<x>");
  Sheet().GetCell(1, 0)->GetFont()->SetStyle({fsItalic});
  Sheet().GetCell(1, 0)->SetHorzAlign(haRight);
  TNvRange(C, {1, 0, 2, 1}).SetColor(RGB(0x12, 0x34, 0x56));
  C->MergeArea({0, 1, 2, 2});
  Select(D, {0, 0, 2, 2});
  Trigger("ActCopy");
  // The data belongs to the clipboard and is valid until its content is replaced, so it has to be
  // read before the foreign data is set below.
  const QMimeData* Data = QApplication::clipboard()->mimeData();
  ASSERT_NE(Data, nullptr);
  // The field with a tab inside is quoted to keep it apart from the column separator. The merged
  // row writes its value once and leaves the covered column empty.
  EXPECT_EQ(Data->text(), "\"a\tb\"\t<x>\r\nv\t\r\n");
  QString Html = Data->html();
  EXPECT_TRUE(Html.contains("&lt;x&gt;"));
  EXPECT_TRUE(Html.contains("font-style:italic"));
  EXPECT_TRUE(Html.contains("text-align:right"));
  EXPECT_TRUE(Html.contains("background-color:#123456"));
  EXPECT_TRUE(Html.contains("colspan=\"2\""));

  // Another program's HTML table: values typed, spans merged, bold and colors kept.
  auto* Foreign = new QMimeData;
  Foreign->setHtml("<meta charset=utf-8><table><tr><td colspan=2 style='font-weight:bold;color:#ff0000'>Total &amp; sum</td>"
                   "<td>42</td></tr><tr><td>x</td><td style=\"background-color: #00ff00\">2.5</td></tr></table>");
  Foreign->setText("ignored");
  // The clipboard takes ownership of Foreign, so the test does not delete it. Its plain text is
  // there to show that the table is preferred when both forms are offered.
  QApplication::clipboard()->setMimeData(Foreign);
  Select(D, {2, 2, 3, 3});
  Trigger("ActPaste");
  EXPECT_EQ(Sheet().GetString(2, 2), "Total & sum");
  // The colspan of 2 covers columns 2 and 3, which pushes the value 42 to column 4. The second row
  // has no span, so 2.5 lands in column 3.
  EXPECT_TRUE(C->MergedArea({2, 2, 4, 3}));
  EXPECT_TRUE(Sheet().GetCell(2, 2)->GetFont()->GetStyle().Contains(fsBold));
  EXPECT_EQ(Sheet().GetCell(2, 2)->GetFont()->GetColor(), clRed);
  EXPECT_EQ(Sheet().GetInteger(4, 2), 42);
  EXPECT_DOUBLE_EQ(Sheet().GetFloat(3, 3), 2.5);
  EXPECT_EQ(TNvRange(C, {3, 3, 4, 4}).GetColor(), clLime);

  // Plain text from another program.
  QApplication::clipboard()->setText("1\t2\r\nthree\t\"fo\"\"ur\"\r\n");
  Select(D, {0, 4, 1, 5});
  Trigger("ActPaste");
  EXPECT_EQ(Sheet().GetInteger(0, 4), 1);
  EXPECT_EQ(Sheet().GetInteger(1, 4), 2);
  EXPECT_EQ(Sheet().GetString(0, 5), "three");
  EXPECT_EQ(Sheet().GetString(1, 5), "fo\"ur");
}

TEST(SheetClip, HostileHtmlIsBoundedAndNeverCrashes) {
  NvCellsInitialize();
  TNvSheet Sheet;
  Sheet.SetColCount(20);
  Sheet.SetRowCount(20);
  TNvSection* C = Sheet.GetSection(sClient);
  // Spans far larger than the sheet, numeric entities out of range with unclosed tags, more rows
  // than the sheet has, a cell outside a table and a table without cells. For each of them the
  // returned rectangle has to stay within the 20 by 20 sheet.
  const QString Cases[] = {
      "<table><tr><td colspan=99999999 rowspan=99999999>x</td></tr></table>",
      "<table><tr><td>unclosed &#xFFFFFFFF; &#0; &bogus;",
      "<table>" + QString("<tr><td>1</td>").repeated(5000) + "</table>",
      "<td>cell without a table</td>",
      "<table></table>",
  };
  for (const QString& Html : Cases) {
    TRect R = NvPasteHtml(Html, C, {0, 0});
    EXPECT_LE(R.Right, 20);
    EXPECT_LE(R.Bottom, 20);
  }
  // Of the 5000 rows the first 20 are kept, so row 19 is the last one filled. The two cases after
  // it hold no cell within a table and have left this "1" in place.
  EXPECT_EQ(Sheet.GetString(0, 0), "1");
  EXPECT_EQ(Sheet.GetString(0, 19), "1");
  // A < that begins no tag counts as text, so the cell receives the full run of 100000 characters.
  NvPasteHtml(QString("<table><tr><td>") + QString(100000, '<') + "</td></tr></table>", C, {0, 0});
  EXPECT_EQ(Sheet.GetString(0, 0), QString(100000, '<').toStdString());
  // A rectangle beyond the paste limit is refused whole.
  TNvSheet Big;
  Big.SetColCount(1000);
  Big.SetRowCount(1000);
  // The block has 1000 * 1000 = 1,000,000 cells. The error is raised although source and target
  // are the same place and nothing would have to move.
  EXPECT_THROW(NvCopyBlock(Big.GetSection(sClient), {0, 0, 1000, 1000}, Big.GetSection(sClient), {0, 0}, false),
               ENvGridError);
}

TEST_F(TSheetDesignerTest, ClearAllRemovesBordersAndColorsThenCells) {
  TNvSection* C = Scene.Client();
  TNvRange Block(C, {0, 0, 2, 2});
  Block.SetBorders({sLeft, sTop, sRight, sBottom}, NvSideBorder(clBlue, slSingle));
  Block.SetColor(clAqua);
  Sheet().GetCell(0, 0)->SetHint("h");
  Select(D, {0, 0, 2, 2});
  // The command has to take away three things: the borders, the color and the cells themselves,
  // including the hint that one of them carries.
  Trigger("ActClearAll");
  EXPECT_EQ(Sheet().GetPeekCell(0, 0), nullptr);
  EXPECT_EQ(Sheet().GetPeekCell(1, 1), nullptr);
  bool Defined = false;
  EXPECT_EQ(TNvRange(C, {0, 0, 2, 2}).GetBorder(sLeft).Line, slNone);
  EXPECT_EQ(static_cast<TColor>(TNvRange(C, {0, 0, 1, 1}).GetColorCode(sColor, Defined)), clNone);
  EXPECT_EQ(Sheet().GetString(2, 0), "v");  // outside the selection
}

TEST_F(TSheetDesignerTest, HintFieldCreatesTheCellAndFollowsTheCurrentCell) {
  // The bar starts hidden and must be shown first, because a field in a hidden bar cannot take the
  // focus that the typing below relies on.
  Trigger("ActHintsOnOff");
  EXPECT_TRUE(D.GetHintBar()->isVisible());
  Select(D, {4, 4, 5, 5});
  ASSERT_EQ(Sheet().GetPeekCell(4, 4), nullptr);
  D.GetHintEdit()->setFocus();
  QTest::keyClicks(D.GetHintEdit(), "Hi");
  // The cell did not exist before, so the first typed character must have made it.
  ASSERT_NE(Sheet().GetPeekCell(4, 4), nullptr);
  EXPECT_EQ(Sheet().GetPeekCell(4, 4)->GetHint(), "Hi");
  QTest::keyClick(D.GetHintEdit(), Qt::Key_Return);
  // Enter gives up the focus; the hint was already stored while typing.
  EXPECT_FALSE(D.GetHintEdit()->hasFocus());
  Select(D, {0, 0, 1, 1});
  EXPECT_EQ(D.GetHintEdit()->text(), "");
  Select(D, {4, 4, 5, 5});
  EXPECT_EQ(D.GetHintEdit()->text(), "Hi");
}

TEST_F(TSheetDesignerTest, ColorButtonsAndThePopupPalette) {
  Sheet().GetBaseClientStyle()->GetFont()->SetColor(clNavy);
  Select(D, {0, 0, 2, 1});
  // Auto gives the button no color; its click then applies the base style's font color explicitly.
  D.GetTextColorButton()->SetColor(clRed);
  // Calls the handler directly, as a press on the arrow would, so the test does not depend on
  // where the arrow is drawn.
  D.GetTextColorButton()->GetOnDropDown()(D.GetTextColorButton());
  ASSERT_TRUE(D.GetPopupColors()->isVisible());
  D.GetAutoButton()->click();
  EXPECT_FALSE(D.GetPopupColors()->isVisible());
  // The red set above is replaced by the navy of the base style, and the selected cell gets that
  // color written into its own font.
  EXPECT_EQ(D.GetTextColorButton()->GetColor(), clNavy);
  EXPECT_EQ(Sheet().GetCell(0, 0)->GetFont()->GetColor(), clNavy);
  // A palette entry picked for the fill button fills the selection.
  D.GetFillColorButton()->GetOnDropDown()(D.GetFillColorButton());
  int Index = 3;
  // The same palette popup serves more than one button: opened from the fill button, its pick goes
  // to that button and to the selection, not to the text color.
  QTest::mouseClick(D.GetColors(), Qt::LeftButton, {}, D.GetColors()->CellRect(Index, false).center());
  TColor Picked = D.GetColors()->GetColors(Index);
  EXPECT_EQ(D.GetFillColorButton()->GetColor(), Picked);
  // Column 1 is the second selected column, so this shows that the whole selection was filled and
  // not just the current cell.
  EXPECT_EQ(TNvRange(Scene.Client(), {1, 0, 2, 1}).GetColor(), Picked);
  // The border color button sets the border that the border commands draw with.
  D.GetBorderColorButton()->SetColor(clNone);
  // A button without a color still yields a usable border: clNone is turned into black.
  D.GetBorderColorButton()->click();
  EXPECT_EQ(D.GetBorder().Color, clBlack);
  D.GetBorderColorButton()->SetColor(clGreen);
  D.GetBorderColorButton()->click();
  Trigger("ActOuterBorders");
  EXPECT_EQ(TNvRange(Scene.Client(), {0, 0, 2, 1}).GetBorder(sTop), NvSideBorder(clGreen, slSingle));
}

TEST_F(TSheetDesignerTest, FormattingCommandsAndSelectionFeedback) {
  Select(D, {0, 0, 2, 2});
  // Merging needs more than one cell and something not merged yet; splitting needs a merged area.
  // The states below follow from that: after ActMerge the two swap, and a single cell offers no
  // merge.
  EXPECT_TRUE(D.Action("ActMerge")->isEnabled());
  EXPECT_FALSE(D.Action("ActSplit")->isEnabled());
  D.Action("ActBold")->trigger();
  EXPECT_TRUE(Sheet().GetCell(1, 1)->GetFont()->GetStyle().Contains(fsBold));
  D.Action("ActRightAlign")->trigger();
  EXPECT_EQ(Sheet().GetCell(1, 1)->GetHorzAlign(), haRight);
  D.Action("ActBottomAlign")->trigger();
  EXPECT_EQ(Sheet().GetCell(0, 1)->GetVertAlign(), vaBottom);
  D.Action("ActProtect")->trigger();
  EXPECT_TRUE(Sheet().GetCell(0, 0)->GetProtect());
  Trigger("ActMerge");
  EXPECT_TRUE(Scene.Client()->MergedArea({0, 0, 2, 2}));
  EXPECT_FALSE(D.Action("ActMerge")->isEnabled());
  EXPECT_TRUE(D.Action("ActSplit")->isEnabled());
  EXPECT_TRUE(D.Action("ActMergeLines")->isEnabled());
  // Another selection refreshes the buttons from its top-left cell.
  Select(D, {4, 4, 5, 5});
  EXPECT_FALSE(D.Action("ActBold")->isChecked());
  EXPECT_TRUE(D.Action("ActLeftAlign")->isChecked());
  EXPECT_FALSE(D.Action("ActProtect")->isChecked());
  EXPECT_FALSE(D.Action("ActMerge")->isEnabled());
  EXPECT_EQ(D.GetStatusPath()->text(), "Cell [4, 4]");
  // Returning to the merged area must bring back the states of its cell, which shows that the
  // buttons follow the selection and do not just keep the last command.
  Select(D, {0, 0, 2, 2});
  EXPECT_TRUE(D.Action("ActBold")->isChecked());
  EXPECT_TRUE(D.Action("ActRightAlign")->isChecked());
  EXPECT_TRUE(D.Action("ActBottomAlign")->isChecked());
  EXPECT_TRUE(D.Action("ActProtect")->isChecked());
  Trigger("ActSplit");
  EXPECT_FALSE(Scene.Client()->MergedArea({0, 0, 2, 2}));
  EXPECT_FALSE(D.Action("ActSplit")->isEnabled());
  // View commands.
  Trigger("ActGridLines");
  EXPECT_FALSE(D.GetGrid()->GetOptions().Contains(oVertLines));
  EXPECT_FALSE(D.GetGrid()->GetOptions().Contains(oHorzLines));
  Trigger("ActPrintLayout");
  EXPECT_TRUE(D.GetGrid()->GetOptions().Contains(oPrintLayout));
  Trigger("ActEnterRight");
  EXPECT_EQ(D.GetGrid()->GetEnterDir(), dRight);
}

// Every kind of command, undone back to the sheet it started from and redone to where it ended, byte for
// byte as the sheet writes itself.
TEST_F(TSheetDesignerTest, UndoAndRedoOfEveryKindOfCommandAreByteExact) {
  Sheet().SetModified(false);
  // Taken before the first command, as the bytes that undoing everything has to reproduce.
  const QByteArray Start = SheetBytes(Sheet());
  Select(D, {0, 0, 2, 2});
  Trigger("ActBold");
  Trigger("ActCenterAlign");
  Trigger("ActAllBorders");
  Trigger("ActMerge");
  D.GetFillColorButton()->SetColor(clYellow);
  D.GetFillColorButton()->click();
  Trigger("ActCopy");
  Select(D, {3, 3, 4, 4});
  Trigger("ActPaste");
  Trigger("ActHide");
  // Two questions will follow, so two answers are queued: 80 for the column width, then 8 for the
  // column count, which was 6.
  D.Answers << "80" << "8";
  Trigger("ActColWidth");
  Trigger("ActColCount");
  Select(D, {2, 0, 3, 1});
  Trigger("ActClearAll");
  // An in-place edit is a step of its own.
  Select(D, {5, 5, 6, 6});
  TNvView* Client = D.GetGrid()->GetView(sClient);
  Client->setFocus();
  // A key event with the text Z opens the in-place editor on the view, and Return in that editor
  // then commits the value.
  QKeyEvent Press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, "Z");
  QApplication::sendEvent(Client, &Press);
  ASSERT_NE(D.GetGrid()->GetEditMode(), emNone);
  ASSERT_NE(D.GetGrid()->GetEditor(), nullptr);
  QTest::keyClick(D.GetGrid()->GetEditor(), Qt::Key_Return);
  EXPECT_EQ(Sheet().GetString(5, 5), "Z");
  QUndoStack* Stack = D.GetUndoStack();
  // Bold, center, borders, merge, fill, paste, hide, width, count, clear and typing make eleven.
  // Copying and selecting leave no step, as they do not change the sheet.
  EXPECT_EQ(Stack->count(), 11);
  EXPECT_EQ(Stack->undoText(), "Typing");
  EXPECT_TRUE(D.Action("ActUndo")->text().contains("Typing"));
  // Taken before any undo, as the bytes that redoing everything has to reach again.
  const QByteArray End = SheetBytes(Sheet());
  while (Stack->canUndo()) Trigger("ActUndo");
  EXPECT_EQ(SheetBytes(Sheet()), Start);
  EXPECT_EQ(Sheet().GetColCount(), 6);
  while (Stack->canRedo()) Trigger("ActRedo");
  EXPECT_EQ(SheetBytes(Sheet()), End);
  EXPECT_EQ(Sheet().GetString(5, 5), "Z");
}

TEST_F(TSheetDesignerTest, ChangesThatBypassTheDesignerEmptyTheStack) {
  Select(D, {0, 0, 1, 1});
  Trigger("ActBold");
  ASSERT_EQ(D.GetUndoStack()->count(), 1);
  // Writes to the sheet directly, so the designer has no step for it. The next command notices the
  // change and starts the stack anew.
  Sheet().SetString(5, 5, "program");
  Trigger("ActItalic");
  // The bold step would have undone the program's change as well; it is gone, the italic one is there.
  EXPECT_EQ(D.GetUndoStack()->count(), 1);
  Trigger("ActUndo");
  EXPECT_EQ(Sheet().GetString(5, 5), "program");
  // Undoing the italic step leaves the bold in place, and with its step gone the bold can no
  // longer be undone.
  EXPECT_TRUE(Sheet().GetCell(0, 0)->GetFont()->GetStyle().Contains(fsBold));
  EXPECT_FALSE(Sheet().GetCell(0, 0)->GetFont()->GetStyle().Contains(fsItalic));
}

TEST_F(TSheetDesignerTest, ImportAndExportSheetFiles) {
  QTemporaryDir Dir;
  D.FileName = Dir.filePath("out.nvf");
  Sheet().SetString(4, 4, "saved");
  Trigger("ActExport");
  TNvSheet Copy;
  Copy.LoadFromFile(D.FileName.toStdString());
  EXPECT_EQ(Copy.GetString(4, 4), "saved");
  Sheet().SetString(4, 4, "changed");
  // Reads back the file just exported, since FileName serves both dialogs. An import replaces the
  // sheet's content as one step, so a single undo restores "changed".
  Trigger("ActImport");
  EXPECT_EQ(Sheet().GetString(4, 4), "saved");
  Trigger("ActUndo");
  EXPECT_EQ(Sheet().GetString(4, 4), "changed");
  D.FileName = Dir.filePath("missing.nvf");
  // A file that cannot be opened is reported once and must leave the sheet as it was.
  Trigger("ActImport");
  EXPECT_EQ(D.Errors.size(), 1);
  EXPECT_EQ(Sheet().GetString(4, 4), "changed");
}

TEST_F(TSheetDesignerTest, PrintGoesThroughThePrintDialogToAPdf) {
  QTemporaryDir Dir;
  QString Pdf = Dir.filePath("sheet.pdf");
  QPrinter& Printer = TNvSheetDesigner::GetPrinter();
  // The printer belongs to the class and is set up before the command runs, so the output goes
  // into a file and no real device is needed.
  Printer.setOutputFormat(QPrinter::PdfFormat);
  Printer.setOutputFileName(Pdf);
  bool Seen = false;
  // Queued before the command because the print dialog blocks it. Accepting the dialog here is
  // what lets printing go ahead.
  QTimer::singleShot(0, [&] {
    auto* Dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (!Dialog) return;
    Seen = true;
    EXPECT_EQ(Dialog->minPage(), 1);
    EXPECT_GE(Dialog->maxPage(), 1);
    Dialog->accept();
  });
  Trigger("ActPrint");
  ASSERT_TRUE(Seen);
  QProcess Info;
  // Needs the pdfinfo program on the machine; if it cannot be started, the wait below returns
  // false and the test stops there.
  Info.start("pdfinfo", {Pdf});
  ASSERT_TRUE(Info.waitForFinished(30000));
  QString Out = QString::fromUtf8(Info.readAllStandardOutput());
  // The word boundary keeps a count such as 12 from passing as 1.
  EXPECT_TRUE(Out.contains(QRegularExpression("Pages:\\s+1\\b"))) << Out.toStdString();
}

}  // namespace
}  // namespace nv::test

namespace nv::test {
namespace {

TEST_F(TSheetDesignerTest, ImagesAndBackgrounds) {
  QTemporaryDir Dir;
  QImage Image(8, 6, QImage::Format_RGB32);
  Image.fill(Qt::red);
  QString Bmp = Dir.filePath("red.bmp");
  ASSERT_TRUE(Image.save(Bmp, "BMP"));
  // Insert Image merges the selection and makes its cell a picture cell holding the file.
  Select(D, {1, 2, 3, 4});
  D.FileName = Bmp;
  Trigger("ActInsertImage");
  EXPECT_TRUE(Scene.Client()->MergedArea({1, 2, 3, 4}));
  // The class is asked at the top-left cell of the merged area, columns 1 to 2 and rows 2 to 3,
  // which is the one that holds the picture.
  EXPECT_EQ(Sheet().GetCellClass(1, 2), TNvCPicture::ClassType());
  auto* Picture = dynamic_cast<TPicture*>(Sheet().GetObject(1, 2));
  ASSERT_NE(Picture, nullptr);
  ASSERT_NE(Picture->GetGraphic(), nullptr);
  EXPECT_EQ(Picture->GetGraphic()->GetWidth(), 8);
  // A file that is no picture changes nothing and says why.
  D.FileName = Dir.filePath("missing.bmp");
  Select(D, {4, 4, 6, 6});
  Trigger("ActInsertImage");
  // The selection was ready to be merged, so this shows that a failing load leaves no merged area
  // behind.
  EXPECT_FALSE(Scene.Client()->MergedArea({4, 4, 6, 6}));
  EXPECT_EQ(D.Errors.size(), 1);
  // The background: Remove is offered after Open (also a cancelled one) and withdrawn by Remove.
  EXPECT_FALSE(D.Action("ActBackgroundRemove")->isEnabled());
  D.FileName = Bmp;
  Trigger("ActBackgroundOpen");
  EXPECT_TRUE(D.Action("ActBackgroundRemove")->isEnabled());
  ASSERT_NE(Sheet().GetBackground()->GetGraphic(), nullptr);
  Trigger("ActBackgroundRemove");
  EXPECT_FALSE(D.Action("ActBackgroundRemove")->isEnabled());
  EXPECT_EQ(Sheet().GetBackground()->GetGraphic(), nullptr);
  // An empty name is a cancelled dialog. Remove becomes enabled even so, although the sheet has no
  // background at this point.
  D.FileName.clear();
  Trigger("ActBackgroundOpen");
  EXPECT_TRUE(D.Action("ActBackgroundRemove")->isEnabled());
  // Undo brings the removed background back.
  Trigger("ActUndo");
  // One undo reaches the removal, so the cancelled Open has put no step of its own on the stack.
  ASSERT_NE(Sheet().GetBackground()->GetGraphic(), nullptr);
}

}  // namespace
}  // namespace nv::test
