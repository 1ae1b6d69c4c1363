/*
 * Runs a masked line editor through the steps a grid takes with it: Load fills it from a string
 * cell and the cell's format, simulated keys edit it, Validate judges the input, and Save writes
 * the text to the cell. The tests compare text, palette, error state and key routing after these
 * steps. The last test reaches the editor through its class registration instead.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "EditorTestSupport.h"
#include "cells/NvCells.h"
#include "cells/NvEditClasses.h"
#include "editors/NvEdits.h"
#include "model/NvManager.h"
#include "platform/qt/QtColors.h"

using namespace nv;
using namespace nv::test;

namespace {

class MaskEditTest : public EditorFixture {
 protected:
  // Runs before each test, so startup has to bear repeated calls in one process.
  void SetUp() override { NvEditorsStartup(); }
  TNvMaskEdit Edit;
};

TEST_F(MaskEditTest, LoadShowsTheMaskedValueAndSaveWritesItBack) {
  TNvCString* Cell = Make<TNvCString>();
  // With this mask the literals stay out of the value: ten digits show as (555)123-4567, while
  // GetText returns them bare.
  Cell->SetFormat("!(999)000-0000;0;_");
  Cell->SetString("5551234567");
  Load(&Edit, Cell);
  EXPECT_EQ(Edit.text(), "(555)123-4567");
  EXPECT_EQ(Edit.GetText(), "5551234567");

  QTest::keyClick(&Edit, Qt::Key_Home);
  QTest::keyClicks(&Edit, "(777");
  Save(&Edit, Cell);
  EXPECT_EQ(Cell->GetString(), "7771234567");
}

TEST_F(MaskEditTest, PlainCellLoadsItsTextWithNothingSelectedOnceShown) {
  TNvCString* Cell = Make<TNvCString>();
  Cell->SetString("plain text");
  Edit.selectAll();
  Load(&Edit, Cell);
  EXPECT_FALSE(Edit.IsMasked());
  EXPECT_EQ(Edit.text(), "plain text");
  QCoreApplication::processEvents();
  EXPECT_FALSE(Edit.hasSelectedText());
  Edit.setText("changed");
  Save(&Edit, Cell);
  EXPECT_EQ(Cell->GetString(), "changed");
}

TEST_F(MaskEditTest, LongTextComesBackWhole) {
  TNvCString* Cell = Make<TNvCString>();
  // 40003 characters exceed QLineEdit's default limit of 32767; a cut would lose the "end" marker.
  std::string Long(40000, 'a');
  Long += "end";
  Cell->SetString(Long);
  Load(&Edit, Cell);
  Save(&Edit, Cell);
  EXPECT_EQ(Cell->GetString(), Long);
}

TEST_F(MaskEditTest, IncompleteInputIsReportedOnlyByValidationInTheErrorColor) {
  TNvCString* Cell = Make<TNvCString>();
  Cell->SetFormat("000-000;0;_");
  Load(&Edit, Cell, clRed);
  const QColor Normal = Edit.palette().color(QPalette::Text);
  QTest::keyClicks(&Edit, "12");
  // Leaving the editor does not validate.
  QFocusEvent Out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(&Edit, &Out);
  EXPECT_FALSE(Edit.GetInputError());
  EXPECT_EQ(Edit.palette().color(QPalette::Text), Normal);
  // Two of six required digits are filled, so validation fails and switches to the color given to
  // Load.
  EXPECT_EQ(Validate(&Edit, Cell), -1);
  EXPECT_TRUE(Edit.GetInputError());
  EXPECT_EQ(Edit.palette().color(QPalette::Text), ToQColor(clRed));

  // The four digits complete 123-456.
  QTest::keyClicks(&Edit, "3456");
  EXPECT_EQ(Validate(&Edit, Cell), 0);
  EXPECT_EQ(Edit.palette().color(QPalette::Text), Normal);
}

TEST_F(MaskEditTest, LoadAfterAnInvalidInputShowsTheNextCellInTheNormalColor) {
  TNvCString* First = Make<TNvCString>(0, 0);
  First->SetFormat("000;0;_");
  TNvCString* Next = Make<TNvCString>(0, 1);
  Load(&Edit, First, clRed);
  const QColor Normal = Edit.palette().color(QPalette::Text);
  // Nothing was typed, yet the three required digits are missing, which puts the editor in its
  // error state.
  EXPECT_EQ(Validate(&Edit, First), -1);
  Load(&Edit, Next, clRed);
  EXPECT_EQ(Edit.palette().color(QPalette::Text), Normal);
  // Had Load taken the normal color from the palette while it was still red, red would have become
  // the normal color.
  EXPECT_EQ(Edit.GetNormalColor(), FromQColor(Normal));
}

TEST_F(MaskEditTest, LeftAndRightReachTheGridOnlyAtTheEndsOfAMaskedText) {
  TNvCString* Cell = Make<TNvCString>();
  Cell->SetFormat("000-000;0;_");
  Cell->SetString("123456");
  Load(&Edit, Cell);
  const QKeyEvent Left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  const QKeyEvent Right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  struct Step { int Caret; bool KeepsLeft, KeepsRight; };
  // The text is 123-456, seven characters long: caret 0 gives up Left, caret 7 gives up Right, and
  // caret 3 keeps both.
  for (const Step S : {Step{0, false, true}, Step{3, true, true}, Step{7, true, false}}) {
    Edit.SetSel(S.Caret, 0);
    EXPECT_EQ(NvEditorWantsKey(&Edit, &Left), S.KeepsLeft) << "caret " << S.Caret;
    EXPECT_EQ(NvEditorWantsKey(&Edit, &Right), S.KeepsRight) << "caret " << S.Caret;
  }
  // A wider selection, and a text without a mask, leave both keys to the grid.
  Edit.SetSel(2, 3);
  EXPECT_FALSE(NvEditorWantsKey(&Edit, &Left));
  Cell->SetFormat("");
  Load(&Edit, Cell);
  Edit.SetSel(3, 0);
  EXPECT_FALSE(NvEditorWantsKey(&Edit, &Left));
  EXPECT_FALSE(NvEditorWantsKey(&Edit, &Right));
}

TEST_F(MaskEditTest, LayoutSetsTheAlignment) {
  Align(&Edit, haRight);
  // Qt's alignment also holds vertical flags, so a single bit is tested instead of equality.
  EXPECT_TRUE(Edit.alignment() & Qt::AlignRight);
  Align(&Edit, haCenter);
  EXPECT_TRUE(Edit.alignment() & Qt::AlignHCenter);
  Align(&Edit, haLeft);
  EXPECT_TRUE(Edit.alignment() & Qt::AlignLeft);
}

TEST_F(MaskEditTest, StartupLinksTheFactoryOfTheFirstStringEditor) {
  NvEditorsStartup();
  TNvEditClass Class = NvManager()->GetEditClass(TNvCString::ClassType(), 0);
  ASSERT_EQ(Class, TNvMaskEdit::ClassType());
  // Must stop the test on failure, because the next line calls through this pointer.
  ASSERT_NE(Class->CreateEditor, nullptr);
  QWidget* Made = static_cast<QWidget*>(Class->CreateEditor(nullptr));
  EXPECT_NE(dynamic_cast<TNvMaskEdit*>(Made), nullptr);
  delete Made;
}

}  // namespace
