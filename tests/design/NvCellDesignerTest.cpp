/*
 * Drives the cell designer as a user would: a source is opened, a page shown, controls are clicked
 * or typed into, and Apply, OK or Cancel is pressed. Before applying, the tests look at
 * GetChanges, the set of property groups the dialog would write; afterwards they read the values
 * back from the cells, ranges or styles. The recurring rule is that a group is written only if the
 * user touched it, so opening a source must leave the set empty. Opening another source on the
 * same dialog starts over from that source's values.
 */
#include "design/NvCellDesigner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>

#include "DesignTestSupport.h"
#include "cells/NvCNumber.h"
#include "cells/NvCells.h"
#include "design/NvColors.h"
#include "design/NvFonts.h"
#include "model/NvSelection.h"
#include "platform/Font.h"
#include "view/NvGrid.h"

namespace nv {
namespace {

using namespace nv::test;

// The test framework builds a new fixture for each test, so scene and dialog start fresh. Scene is
// declared before Dialog and is therefore destroyed after it, which keeps the sheet and styler
// alive as long as the dialog.
class CellDesignerTest : public ::testing::Test {
 protected:
  TDesignScene Scene;
  TNvCellDesigner Dialog;
  // The palette is a global that the dialog can change, as the replaced palette entry further down
  // shows. Resetting it on both sides keeps the fixed cell numbers used here, such as 16 for red,
  // independent of the order of the tests.
  void SetUp() override { GlobalColors = DefaultGlobalColors(); }
  void TearDown() override { GlobalColors = DefaultGlobalColors(); }
  // May be called repeatedly in one test: the dialog stays shown and takes the new source. Calling
  // it again with the same source reads back what was applied.
  void Open(TNvPersistent* Source) {
    Dialog.SetSource(Source);
    Dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
  }
  QTabWidget* Pages() { return Dialog.GetPages(); }
  // Goes through the real button, so nothing is written while the dialog keeps it disabled.
  void Apply() { Click(Dialog.GetApplyButton()); }
  // Reads the model through a range of one cell, independent of the dialog. Bounds takes a
  // position and a size, where Rect takes two corners: cell (2, 1) is Bounds(2, 1, 1, 1) but
  // Rect(2, 1, 3, 2).
  TNvSideBorder BorderOf(int Col, int Row, TNvSide Side) {
    return TNvRange(Scene.Client(), Bounds(Col, Row, 1, 1)).GetBorder(Side);
  }
};

TEST_F(CellDesignerTest, WithoutSourceNothingIsReachable) {
  Dialog.show();
  EXPECT_EQ(Dialog.windowTitle(), "No Object Selected");
  EXPECT_FALSE(Dialog.GetApplyButton()->isEnabled());
  // PageReachable also returns false for a caption that no tab has, so these names must match the
  // tab texts exactly for the check to mean anything.
  for (const char* Page : {"Control", "Layout", "Color", "Font", "Border"}) EXPECT_FALSE(PageReachable(Pages(), Page)) << Page;
  EXPECT_GE(Dialog.width(), 364);
  EXPECT_GE(Dialog.height(), 324);
}

TEST_F(CellDesignerTest, PagesFollowTheKindOfHolder) {
  struct Case {
    const char* Name;
    // A function rather than a pointer, so the holder is looked up when its case runs. It is
    // called twice per case and has to return the same holder both times.
    std::function<TNvPersistent*()> Source;
    bool ErrorFields, Merged, BasedOn;
  };
  TNvRange Range(Scene.Client(), Rect(0, 0, 2, 2));
  const Case Cases[] = {
      {"base style", [&] { return Scene.Sheet.GetBaseStyle(0); }, true, false, false},
      {"named style", [&] { return Scene.Heading; }, false, false, false},
      {"range", [&] { return &Range; }, false, true, true},
      {"cell", [&] { return Scene.Sheet.GetCell(0, 0); }, false, true, true},
  };
  for (const Case& C : Cases) {
    Open(C.Source());
    EXPECT_EQ(Dialog.windowTitle(), QString::fromStdString(C.Source()->GetNamePath()) + " Properties") << C.Name;
    // isHidden reports whether the control itself was hidden. isVisible would not do, since it is
    // also false for a control on a page that is not current.
    EXPECT_EQ(!Child<QWidget>(&Dialog, "PanelEColor")->isHidden(), C.ErrorFields) << C.Name;
    EXPECT_EQ(!Child<QWidget>(&Dialog, "PanelGColor")->isHidden(), C.ErrorFields) << C.Name;
    EXPECT_EQ(!Child<QWidget>(&Dialog, "PanelError")->isHidden(), C.ErrorFields) << C.Name;
    EXPECT_EQ(!Child<QWidget>(&Dialog, "CBMerged")->isHidden(), C.Merged) << C.Name;
    EXPECT_EQ(PageReachable(Pages(), "Based On"), C.BasedOn) << C.Name;
    EXPECT_TRUE(PageReachable(Pages(), "Border")) << C.Name;
    // Filling the controls from the source must not count as a change by the user.
    EXPECT_TRUE(Dialog.GetChanges().Empty()) << C.Name;
    EXPECT_FALSE(Dialog.GetApplyButton()->isEnabled()) << C.Name;
  }
}

TEST_F(CellDesignerTest, ChangingOnlyTheFontWritesOnlyTheFont) {
  TNvStyle* Style = Scene.Heading;
  Style->SetColor(RGB(1, 2, 3));  // not in the palette: the Color page shows "Auto"
  Style->SetHorzAlign(haRight);
  // Taken after the color and alignment are set, so the comparison at the end allows the font as
  // the one added group.
  TNvProps Before = Style->GetProps();
  Open(Style);
  EXPECT_TRUE(Child<QToolButton>(&Dialog, "AutoColor")->isChecked());
  ShowPage(Pages(), "Font");
  auto* Sizes = Child<TFontSizeBox>(&Dialog, "Sizes");
  // The typed digits replace the selection; without it they would be added to the size already
  // shown.
  Sizes->lineEdit()->selectAll();
  QTest::keyClicks(Sizes, "20");
  EXPECT_EQ(Dialog.GetChanges(), TNvProps{prFont});
  ASSERT_TRUE(Dialog.GetApplyButton()->isEnabled());
  Apply();
  EXPECT_EQ(Style->GetFont()->GetSize(), 20);
  // Would fail if Apply wrote every page: the Color page shows "Auto" for this color and would
  // replace it.
  EXPECT_EQ(Style->GetColor(), RGB(1, 2, 3));
  EXPECT_EQ(Style->GetHorzAlign(), haRight);
  EXPECT_EQ(Style->GetProps(), Before + prFont);
  EXPECT_TRUE(Dialog.GetChanges().Empty());
  EXPECT_FALSE(Dialog.GetApplyButton()->isEnabled());
}

TEST_F(CellDesignerTest, NewCellClassWritesClassFirstEditorAndFormat) {
  TNvRange Range(Scene.Client(), Rect(0, 0, 2, 2));
  // A value other than 0, so that the 0 expected at the end proves that choosing a class resets
  // the editor.
  Range.SetCellEditor(1);
  Open(&Range);
  auto* Classes = Child<QListWidget>(&Dialog, "CellClasses");
  int DoubleRow = -1;
  // The row is searched by class name, so the test does not depend on the order of the list. If
  // the class is absent, DoubleRow stays -1 and the assertion stops the test before the click.
  for (int I = 0; I < Classes->count(); ++I)
    if (Classes->item(I)->text() == "TNvCDouble") DoubleRow = I;
  ASSERT_GE(DoubleRow, 0);
  ClickRow(Classes, DoubleRow);
  EXPECT_EQ(Child<QListWidget>(&Dialog, "EditClasses")->item(0)->text(), "TNvNumEdit");
  EXPECT_EQ(Child<QLineEdit>(&Dialog, "FormatSample")->text(), "0.00");
  // Class, editor and format belong to one group, so three changed values appear as a single
  // entry.
  EXPECT_EQ(Dialog.GetChanges(), TNvProps{prControl});
  Click(Dialog.GetOKButton());
  EXPECT_EQ(Dialog.result(), 1);
  for (int C = 0; C < 2; ++C)
    for (int R = 0; R < 2; ++R) {
      TNvCell* Cell = Scene.Sheet.GetCell(C, R);
      ASSERT_NE(Cell, nullptr);
      EXPECT_EQ(Cell->GetClassType(), TNvCDouble::ClassType());
      EXPECT_EQ(Cell->GetCellEditor(), 0);
      EXPECT_EQ(Cell->GetFormat(), "0.00");
    }
  // Column 2 lies outside Rect(0, 0, 2, 2) and keeps the class it got from its string.
  EXPECT_EQ(Scene.Sheet.GetCell(2, 0)->GetClassType(), TNvCString::ClassType());
}

TEST_F(CellDesignerTest, FormatSampleFollowsTheMask) {
  TNvRange Range(Scene.Client(), Rect(0, 0, 1, 1));
  Range.SetCellClass(TNvCDouble::ClassType());
  Open(&Range);
  auto* Formats = Child<TPickBox>(&Dialog, "CellFormats");
  auto* Sample = Child<QLineEdit>(&Dialog, "FormatSample");
  Formats->lineEdit()->selectAll();
  // The sample follows while typing, with no Apply. The samples fit a value of zero: "0.000%"
  // gives 0.000%, and "#,##0" gives 0.
  QTest::keyClicks(Formats, "0.000%");
  EXPECT_EQ(Sample->text(), "0.000%");
  ClickRow(Formats->GetSimpleList(), 1);  // "#,##0"
  EXPECT_EQ(Formats->GetText(), "#,##0");
  EXPECT_EQ(Sample->text(), "0");
  Apply();
  EXPECT_EQ(Scene.Sheet.GetCell(0, 0)->GetFormat(), "#,##0");
  EXPECT_EQ(Scene.Sheet.GetCell(0, 0)->GetClassType(), TNvCDouble::ClassType());
}

// Two changes made after Apply, to Hidden and to the alignment, must be dropped by Cancel, while
// the protection applied earlier stays.
TEST_F(CellDesignerTest, ApplyThenCancelKeepsWhatWasApplied) {
  TNvCell* Cell = Scene.Sheet.GetCell(1, 1);
  Open(Cell);
  ShowPage(Pages(), "Layout");
  Click(Child<QCheckBox>(&Dialog, "Protect"));
  Apply();
  Click(Child<QCheckBox>(&Dialog, "Hidden"));
  Child<QComboBox>(&Dialog, "HAlign")->setCurrentIndex(haCenter);
  Click(Dialog.GetCancelButton());
  // Cancel ends with 2, not with QDialog::Rejected, which is 0. OK ends with 1.
  EXPECT_EQ(Dialog.result(), 2);
  EXPECT_TRUE(Cell->GetProtect());
  EXPECT_TRUE(Cell->GetVisible());
  EXPECT_EQ(Cell->GetHorzAlign(), haLeft);
}

TEST_F(CellDesignerTest, OpenReturnsWhetherClosedWithOK) {
  TNvCell* Cell = Scene.Sheet.GetCell(0, 0);
  // The answer has to be queued before the designer is opened: that call returns when the dialog
  // closes, so the clicks must run from inside its event loop.
  AnswerNextModal([](QWidget* Modal) {
    auto* D = qobject_cast<TNvCellDesigner*>(Modal);
    ASSERT_NE(D, nullptr);
    ShowPage(D->GetPages(), "Layout");
    Click(Child<QCheckBox>(D, "Hidden"));
    Click(D->GetApplyButton());
    Click(D->GetCancelButton());
  });
  // False although Apply has written to the cell: the result tells how the dialog was closed, not
  // whether something changed. The next line confirms the write.
  EXPECT_FALSE(OpenNvCellDesigner(Cell));
  EXPECT_FALSE(Cell->GetVisible());
  // OK with no change made still returns true.
  AnswerNextModal([](QWidget* Modal) { Click(static_cast<TNvCellDesigner*>(Modal)->GetOKButton()); });
  EXPECT_TRUE(OpenNvCellDesigner(Cell));
  AnswerNextModal([](QWidget* Modal) {
    auto* D = static_cast<TNvCellDesigner*>(Modal);
    ShowPage(D->GetPages(), "Layout");
    Click(Child<QCheckBox>(D, "Protect"));
    // Escape counts as Cancel, so the click on Protect is lost.
    QTest::keyClick(D, Qt::Key_Escape);
  });
  EXPECT_FALSE(OpenNvCellDesigner(Cell));
  EXPECT_FALSE(Cell->GetProtect());
}

TEST_F(CellDesignerTest, LayoutGroupWritesTheFourValues) {
  TNvRange Range(Scene.Client(), Rect(0, 0, 3, 2));
  Open(&Range);
  ShowPage(Pages(), "Layout");
  // The enum value serves as the row, so the entries of these boxes must stand in the order of
  // their enums.
  Child<QComboBox>(&Dialog, "HAlign")->setCurrentIndex(haCenter);
  Child<QComboBox>(&Dialog, "VAlign")->setCurrentIndex(vaBottom);
  Child<QComboBox>(&Dialog, "WrapMode")->setCurrentIndex(wmWrapWords);
  auto* Indent = Child<QSpinBox>(&Dialog, "Indent");
  // Two steps up from 0 give the indent of 2 expected below.
  QTest::keyClick(Indent, Qt::Key_Up);
  QTest::keyClick(Indent, Qt::Key_Up);
  EXPECT_EQ(Dialog.GetChanges(), TNvProps{prLayout});
  Apply();
  TNvLayout Expected{haCenter, vaBottom, 2, wmWrapWords};
  for (int C = 0; C < 3; ++C) EXPECT_EQ(Scene.Sheet.GetCell(C, 1)->GetLayout(), Expected) << C;
}

// Sets six sides, one by button and five by clicks in the preview, then checks that outer sides
// land on the edge cells, inside lines between the cells, and nothing outside the selection.
TEST_F(CellDesignerTest, BordersClickedInThePreviewLandOnTheSidesOfTheSelection) {
  TNvRange Range(Scene.Client(), Rect(1, 1, 4, 3));  // 3 columns, 2 rows
  Open(&Range);
  ShowPage(Pages(), "Border");
  TNvBordersBox* Box = Dialog.GetBordersBox();
  int W = Box->width(), H = Box->height();
  EXPECT_TRUE(Dialog.GetSideButton(sHInside)->isEnabled());
  EXPECT_TRUE(Dialog.GetSideButton(sVInside)->isEnabled());
  Click(Child<QToolButton>(&Dialog, "SBTop"));  // by button, to mix both ways
  struct Zone {
    int X, Y;
    TNvSide Side;
  };
  // Each point lies near its own line and away from the others. In a box of 120 x 120 they are (3,
  // 40), (117, 40), (40, 117), (62, 30) and (30, 58). The inside points avoid the exact center,
  // where the two inside lines cross.
  const Zone Zones[] = {{3, H / 3, sLeft}, {W - 3, H / 3, sRight}, {W / 3, H - 3, sBottom},
                        {W / 2 + 2, H / 4, sVInside}, {W / 4, H / 2 - 2, sHInside}};
  for (const Zone& Z : Zones) {
    QTest::mouseClick(Box, Qt::LeftButton, {}, QPoint(Z.X, Z.Y));
    EXPECT_EQ(Dialog.GetBorders()[Z.Side].Line, slSingle) << Z.Side;
    EXPECT_TRUE(Dialog.GetSideButton(Z.Side)->isChecked()) << Z.Side;
  }
  // None of the clicks may have hit a diagonal by mistake.
  EXPECT_EQ(Dialog.GetBorders()[sBias1].Line, slNone);
  Apply();
  // The line a side gets when neither style nor color has been chosen.
  TNvSideBorder Line{slSingle, clBlack};
  for (int C = 1; C < 4; ++C) {
    EXPECT_EQ(BorderOf(C, 1, sTop), Line) << C;
    EXPECT_EQ(BorderOf(C, 2, sBottom), Line) << C;
    EXPECT_EQ(BorderOf(C, 1, sBottom), Line) << C;  // the horizontal inside line
    // Rows 0 and 3 lie just outside the selection, which covers rows 1 and 2.
    EXPECT_EQ(BorderOf(C, 0, sTop).Line, slNone) << C;
    EXPECT_EQ(BorderOf(C, 3, sBottom).Line, slNone) << C;
  }
  for (int R = 1; R < 3; ++R) {
    EXPECT_EQ(BorderOf(1, R, sLeft), Line) << R;
    EXPECT_EQ(BorderOf(3, R, sRight), Line) << R;
    EXPECT_EQ(BorderOf(1, R, sRight), Line) << R;  // the vertical inside lines
    // Three columns have two vertical inside lines, to the right of columns 1 and 2; the right
    // side of column 3 is the outer edge.
    EXPECT_EQ(BorderOf(2, R, sRight), Line) << R;
    EXPECT_EQ(BorderOf(0, R, sLeft).Line, slNone) << R;
  }
  EXPECT_EQ(BorderOf(1, 1, sBias1).Line, slNone);
}

TEST_F(CellDesignerTest, PresetsOnAGridSelectionReachItsCells) {
  TNvGrid Grid;
  Grid.SetSheet(&Scene.Sheet);
  Grid.resize(400, 300);
  Grid.show();
  TNvSelection* Selection = Grid.GetSelection();
  ASSERT_NE(Selection, nullptr);
  Selection->SetBounds(Rect(0, 0, 2, 3));
  // Stops here if the grid adjusted the bounds, since the checks below count on 2 columns and 3
  // rows.
  ASSERT_EQ(Selection->GetBounds(), Rect(0, 0, 2, 3));
  Open(Selection);
  ShowPage(Pages(), "Border");
  // Two buttons share this hint, so they are told apart by their position among the dialog's
  // children. Creating them in another order would make the test click the wrong one.
  std::vector<QToolButton*> All;
  for (QToolButton* B : Dialog.findChildren<QToolButton*>())
    if (B->toolTip() == "Internal") All.push_back(B);
  ASSERT_EQ(All.size(), 2u);
  Click(All[1]);  // the second "Internal" button sets every side but the diagonals
  Apply();
  TNvSideBorder Line{slSingle, clBlack};
  for (int R = 0; R < 3; ++R) {
    EXPECT_EQ(BorderOf(0, R, sLeft), Line) << R;
    EXPECT_EQ(BorderOf(0, R, sRight), Line) << R;
    EXPECT_EQ(BorderOf(1, R, sRight), Line) << R;
    EXPECT_EQ(BorderOf(1, R, sBias1).Line, slNone) << R;
  }
  // The bottoms of rows 0 and 1 are inside lines and that of row 2 is the outer edge; this preset
  // sets both kinds.
  for (int C = 0; C < 2; ++C)
    for (int R = 0; R < 3; ++R) EXPECT_EQ(BorderOf(C, R, sBottom), Line) << C << "," << R;
  EXPECT_EQ(BorderOf(0, 0, sTop), Line);
  EXPECT_EQ(BorderOf(2, 0, sRight).Line, slNone);
}

TEST_F(CellDesignerTest, DoubleClickRemovesALineAndLineStyleAndColorApply) {
  TNvRange Range(Scene.Client(), Rect(0, 0, 2, 2));
  Open(&Range);
  ShowPage(Pages(), "Border");
  TNvBordersBox* Box = Dialog.GetBordersBox();
  QPoint LeftZone(3, Box->height() / 3);
  QTest::mouseClick(Box, Qt::LeftButton, {}, LeftZone);
  ASSERT_EQ(Dialog.GetBorders()[sLeft].Line, slSingle);
  // mouseDClick also sends an ordinary press before the double click, so the line has to be gone
  // after the whole sequence, not just after one event.
  QTest::mouseDClick(Box, Qt::LeftButton, {}, LeftZone);
  EXPECT_EQ(Dialog.GetBorders()[sLeft].Line, slNone);
  EXPECT_FALSE(Dialog.GetSideButton(sLeft)->isChecked());

  // Medium, in a color picked from the line color field's pop-up palette.
  QToolButton* Medium = nullptr;
  for (QToolButton* B : Dialog.findChildren<QToolButton*>())
    if (B->toolTip() == "Medium") Medium = B;
  ASSERT_NE(Medium, nullptr);
  Click(Medium);
  EXPECT_EQ(Dialog.GetLineStyle(), slMedium);
  auto* Field = Child<TNvColorField>(&Dialog, "PanelLColor");
  Click(Field);
  TPopupPanel* Popup = Dialog.GetPopupColors();
  ASSERT_TRUE(Popup->isVisible());
  auto* Palette = Child<TColorBox>(Popup, "Colors2");
  // The pop-up opens with the field's current color marked.
  EXPECT_EQ(Palette->GetActiveIndex(), 0);  // black, the field's color
  QTest::mouseClick(Palette, Qt::LeftButton, {}, Palette->CellRect(16, false).center());  // red
  EXPECT_FALSE(Popup->isVisible());
  EXPECT_EQ(Field->GetColor(), RGB(255, 0, 0));
  EXPECT_EQ(Dialog.GetLineColor(), RGB(255, 0, 0));
  // Style and color are chosen first, because a side takes the pen that is current when it is
  // clicked.
  Click(Dialog.GetSideButton(sBottom));
  Apply();
  EXPECT_EQ(BorderOf(0, 1, sBottom), (TNvSideBorder{slMedium, RGB(255, 0, 0)}));
  // The left line was set and removed again before Apply, so it must not reach the cell.
  EXPECT_EQ(BorderOf(0, 0, sLeft).Line, slNone);
}

// Clicks the center of the preview, where both inside lines pass. One cell has neither line and
// nothing changes; 3 x 1 cells get the vertical line and 1 x 3 cells the horizontal one.
TEST_F(CellDesignerTest, InsideZonesNeedASelectionThatHasInsides) {
  struct Case {
    TRect Bounds;
    bool H, V;
  };
  const Case Cases[] = {{Rect(0, 0, 1, 1), false, false}, {Rect(0, 0, 3, 1), false, true}, {Rect(0, 0, 1, 3), true, false}};
  for (const Case& C : Cases) {
    TNvRange Range(Scene.Client(), C.Bounds);
    Open(&Range);
    ShowPage(Pages(), "Border");
    EXPECT_EQ(Dialog.GetSideButton(sHInside)->isEnabled(), C.H);
    EXPECT_EQ(Dialog.GetSideButton(sVInside)->isEnabled(), C.V);
    TNvBordersBox* Box = Dialog.GetBordersBox();
    QTest::mouseClick(Box, Qt::LeftButton, {}, QPoint(Box->width() / 2, Box->height() / 2));
    EXPECT_EQ(Dialog.GetBorders()[sHInside].Line != slNone, C.H && !C.V);
    EXPECT_EQ(Dialog.GetBorders()[sVInside].Line != slNone, C.V);
    EXPECT_EQ(Dialog.GetChanges().Contains(prBorder), C.H || C.V);
  }
}

TEST_F(CellDesignerTest, PresetsSetTheirSides) {
  Open(Scene.Heading);
  ShowPage(Pages(), "Border");
  std::vector<QToolButton*> Presets;
  // The hints form the outer loop, so "No Border" is entry 0 and "External" entry 1 whatever the
  // order of the buttons in the dialog.
  for (const char* Hint : {"No Border", "External"})
    for (QToolButton* B : Dialog.findChildren<QToolButton*>())
      if (B->toolTip() == Hint) Presets.push_back(B);
  ASSERT_EQ(Presets.size(), 2u);
  Click(Presets[1]);
  for (TNvSide S : {sLeft, sTop, sRight, sBottom}) EXPECT_EQ(Dialog.GetBorders()[S].Line, slSingle) << S;
  EXPECT_EQ(Dialog.GetBorders()[sHInside].Line, slNone);
  Apply();
  EXPECT_EQ(Scene.Heading->GetBorder(sTop).Line, slSingle);
  // Runs after the outer lines were applied, so that "No Border" has lines to remove.
  Click(Presets[0]);
  Apply();
  for (int S = 0; S < NvSideCount; ++S) EXPECT_EQ(Scene.Heading->GetBorder(static_cast<TNvSide>(S)).Line, slNone) << S;
}

TEST_F(CellDesignerTest, FrameIsWrittenOnlyAfterAFrameButtonClick) {
  // Set before opening, so that a button is already pressed. Showing the present frame must not
  // count as a change.
  Scene.Heading->SetFrame(frDeepUp);
  Open(Scene.Heading);
  ShowPage(Pages(), "Border");
  auto* Group = Child<QWidget>(&Dialog, "FrameGroup");
  // Direct children only, which keeps out tool buttons nested deeper in the group. The "tag"
  // property of each button holds its frame value.
  auto Buttons = Group->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
  QToolButton* Pressed = nullptr;
  for (QToolButton* B : Buttons)
    if (B->isChecked()) Pressed = B;
  ASSERT_NE(Pressed, nullptr);
  EXPECT_EQ(Pressed->property("tag").toInt(), frDeepUp);
  EXPECT_FALSE(Dialog.GetChanges().Contains(prFrame));
  for (QToolButton* B : Buttons)
    if (B->property("tag").toInt() == frBevelDown) Click(B);
  EXPECT_EQ(Dialog.GetChanges(), TNvProps{prFrame});
  Apply();
  EXPECT_EQ(Scene.Heading->GetFrame(), frBevelDown);
}

TEST_F(CellDesignerTest, MergedBoxMergesAndSplits) {
  TNvRange Range(Scene.Client(), Rect(0, 0, 2, 2));
  Open(&Range);
  ShowPage(Pages(), "Layout");
  auto* Merged = Child<QCheckBox>(&Dialog, "CBMerged");
  EXPECT_TRUE(Merged->isEnabled());
  EXPECT_EQ(Merged->checkState(), Qt::Unchecked);
  Click(Merged);
  // Merging is reported under the value group, not under layout, although the box stands on the
  // Layout page.
  EXPECT_EQ(Dialog.GetChanges(), TNvProps{prValue});
  Apply();
  EXPECT_TRUE(Scene.Client()->MergedArea(Rect(0, 0, 2, 2)));

  Open(&Range);  // now exactly one merged area
  EXPECT_EQ(Merged->checkState(), Qt::Checked);
  Click(Merged);
  EXPECT_EQ(Merged->checkState(), Qt::Unchecked);
  Apply();
  EXPECT_FALSE(Range.GetMerged());

  // Larger than the merged area inside it, so the selection is partly merged and the box shows its
  // third state.
  TNvRange Wider(Scene.Client(), Rect(0, 0, 4, 4));
  Scene.Client()->MergeArea(Rect(0, 0, 2, 2));
  Open(&Wider);
  EXPECT_EQ(Merged->checkState(), Qt::PartiallyChecked);
  // The last cell of the 6 x 6 sheet: a single cell has nothing to merge with, so the box is
  // disabled.
  TNvRange One(Scene.Client(), Rect(5, 5, 6, 6));
  Open(&One);
  EXPECT_FALSE(Merged->isEnabled());
}

TEST_F(CellDesignerTest, BasedOnListsTheStylerAndWritesTheChoice) {
  Scene.Total->SetHorzAlign(haRight);  // Total includes the layout group
  TNvRange Range(Scene.Client(), Rect(0, 0, 2, 1));
  Open(&Range);
  ShowPage(Pages(), "Based On");
  auto* Styles = Child<QListWidget>(&Dialog, "LBStyles");
  // The default entry plus the two styles of the scene.
  ASSERT_EQ(Styles->count(), 3);
  EXPECT_EQ(Styles->item(0)->text(), "[Default Base Style]");
  EXPECT_EQ(Styles->item(2)->text(), "Total");
  EXPECT_EQ(Styles->currentRow(), 0);
  auto* Props = Child<QListWidget>(&Dialog, "CBStyleProps");
  // The list shows which groups the chosen style includes and cannot be edited here. Its rows are
  // in the order of the property enum, which is why prLayout can serve as a row number below.
  EXPECT_FALSE(Props->isEnabled());
  for (int I = 0; I < 8; ++I) EXPECT_EQ(Props->item(I)->checkState(), Qt::Checked) << I;
  ClickRow(Styles, 2);
  EXPECT_EQ(Props->item(prLayout)->checkState(), Qt::Checked);
  // The expected state is taken from the style itself, so the check holds whichever groups a new
  // style includes.
  EXPECT_EQ(Props->item(prProtect)->checkState(), Scene.Total->HasProp(prProtect) ? Qt::Checked : Qt::Unchecked);
  EXPECT_EQ(Dialog.GetChanges(), TNvProps{prBasedOn});
  Apply();
  EXPECT_EQ(Scene.Sheet.GetCell(0, 0)->GetBasedOn(), Scene.Total);
  EXPECT_EQ(Scene.Sheet.GetCell(1, 0)->GetBasedOn(), Scene.Total);
  // The alignment was set on the style, not on the cell, so reading it here shows that the cell
  // follows its style.
  EXPECT_EQ(Scene.Sheet.GetCell(0, 0)->GetHorzAlign(), haRight);

  Open(&Range);
  EXPECT_EQ(Styles->currentRow(), 2);
}

TEST_F(CellDesignerTest, FillColorFromThePaletteOrAuto) {
  TNvCell* Cell = Scene.Sheet.GetCell(0, 0);
  Open(Cell);
  ShowPage(Pages(), "Color");
  auto* Palette = Child<TColorBox>(&Dialog, "Colors");
  auto* Auto = Child<QToolButton>(&Dialog, "AutoColor");
  QTest::mouseClick(Palette, Qt::LeftButton, {}, Palette->CellRect(26, false).center());  // yellow
  EXPECT_FALSE(Auto->isChecked());
  EXPECT_EQ(Dialog.GetChanges(), TNvProps{prColor});
  Apply();
  EXPECT_EQ(Cell->GetColor(), RGB(255, 255, 0));
  Click(Auto);
  EXPECT_TRUE(Auto->isChecked());
  // With "Auto" chosen no palette entry stays marked; -1 stands for none.
  EXPECT_EQ(Palette->GetActiveIndex(), -1);
  Apply();
  // Opening the cell again shows that the automatic color was written, not just displayed.
  Open(Cell);
  EXPECT_TRUE(Auto->isChecked());
}

// The platform color dialog answered by the test.
class ColorDialogDesigner : public TNvCellDesigner {
 public:
  // clNone plays the part of a canceled dialog: ExecuteColorDialog then returns false. With
  // another color it returns true, as after OK.
  TColor Answer = clNone;
  bool ExecuteColorDialog(TColor& Color) override {
    Color = Answer;
    return Answer != clNone;
  }
};

TEST_F(CellDesignerTest, PaletteEntryReplacedThroughTheColorDialogStaysReplaced) {
  // The fixture's own dialog has no such override, so this test uses a designer of its own.
  ColorDialogDesigner D;
  D.Answer = RGB(12, 34, 56);
  TNvCell* Cell = Scene.Sheet.GetCell(0, 0);
  D.SetSource(Cell);
  D.show();
  ShowPage(D.GetPages(), "Color");
  auto* Palette = Child<TColorBox>(&D, "Colors");
  QTest::mouseDClick(Palette, Qt::LeftButton, {}, Palette->CellRect(5, false).center());
  EXPECT_EQ(Palette->GetColor(), RGB(12, 34, 56));
  // The new color replaces entry 5 of the global palette, not just of this box, so a color box
  // created afterwards shows it too.
  EXPECT_EQ(GlobalColors[5], RGB(12, 34, 56));
  TColorBox Later;
  EXPECT_EQ(Later.GetColors(5), RGB(12, 34, 56));
  Click(D.GetOKButton());
  // The double click also selected the entry, so OK writes the new color to the cell.
  EXPECT_EQ(Cell->GetColor(), RGB(12, 34, 56));
}

TEST_F(CellDesignerTest, FontPageEffectsAndTextColorReachTheHolder) {
  TNvCell* Cell = Scene.Sheet.GetCell(0, 1);
  Open(Cell);
  ShowPage(Pages(), "Font");
  Click(Child<QCheckBox>(&Dialog, "Underline"));
  auto* Field = Child<TNvColorField>(&Dialog, "PanelTColor");
  Click(Field->GetArrow());
  auto* Palette = Child<TColorBox>(Dialog.GetPopupColors(), "Colors2");
  QTest::mouseClick(Palette, Qt::LeftButton, {}, Palette->CellRect(13, false).center());  // blue
  auto* Preview = Child<QLabel>(&Dialog, "PanelPreview");
  // The preview follows at once, before anything is applied.
  EXPECT_TRUE(Preview->font().underline());
  EXPECT_EQ(Preview->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  auto* Outlines = Child<TFontOutlineBox>(&Dialog, "Outlines");
  // Index 1 is bold, as the style read from the cell below shows. Change is called by hand after
  // the index is set from code.
  Outlines->setCurrentIndex(1);
  Outlines->Change();
  EXPECT_EQ(Dialog.GetChanges(), TNvProps{prFont});
  Apply();
  EXPECT_EQ(Cell->GetFont()->GetStyle(), (TFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(Cell->GetFont()->GetColor(), RGB(0, 0, 255));
}

TEST_F(CellDesignerTest, BaseStyleErrorAndGridLineColorsAreTheHintGroup) {
  TNvBaseStyle* Base = Scene.Sheet.GetBaseStyle(0);
  Open(Base);
  ShowPage(Pages(), "Border");
  auto* Grid = Child<TNvColorField>(&Dialog, "PanelGColor");
  Click(Grid);
  // One pop-up palette serves both color fields, so this pointer is used again after the second
  // field has opened it.
  auto* Palette = Child<TColorBox>(Dialog.GetPopupColors(), "Colors2");
  QTest::mouseClick(Palette, Qt::LeftButton, {}, Palette->CellRect(11, false).center());  // 0,127,0
  EXPECT_EQ(Dialog.GetChanges(), TNvProps{prHint});
  ShowPage(Pages(), "Font");
  QTest::keyClick(Child<TNvColorField>(&Dialog, "PanelEColor"), Qt::Key_Space);  // the keyboard opens it too
  ASSERT_TRUE(Dialog.GetPopupColors()->isVisible());
  QTest::mouseClick(Palette, Qt::LeftButton, {}, Palette->CellRect(9, false).center());  // 255,96,0
  // Still a single entry: the grid line color and the error color share one group, and one Apply
  // writes both.
  EXPECT_EQ(Dialog.GetChanges(), TNvProps{prHint});
  EXPECT_EQ(Child<QLabel>(&Dialog, "PanelError")->palette().color(QPalette::WindowText), QColor(255, 96, 0));
  Apply();
  EXPECT_EQ(Base->GetLinesColor(), RGB(0, 127, 0));
  EXPECT_EQ(Base->GetErrorColor(), RGB(255, 96, 0));
}

}  // namespace
}  // namespace nv
