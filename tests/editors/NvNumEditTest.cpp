#include <gtest/gtest.h>

#include <QTest>
#include <cmath>

#include "EditorTestSupport.h"
#include "cells/NvCNumber.h"
#include "cells/NvCells.h"
#include "editors/NvEdits.h"
#include "platform/qt/QtColors.h"

using namespace nv;
using namespace nv::test;

namespace {

class NumEditTest : public EditorFixture {
 protected:
  TNvNumEdit Edit;
};

TEST_F(NumEditTest, FormatKeepsOnlyNumberCharactersAndChoosesIntegerMode) {
  EXPECT_EQ(Edit.GetFormat(), "0");
  EXPECT_TRUE(Edit.GetIsInteger());
  EXPECT_EQ(Edit.text(), "0");
  struct Case { const char* Format; const char* Kept; bool Integer; };
  for (const Case C : {Case{"0.00%", "0.00", false}, Case{"", "0", true}, Case{"#,##0.00 $", "#,##0.00", false},
                       Case{"0.00E+00", "0.00E+00", false}, Case{"'Total' 0", "0", true}}) {
    Edit.SetFormat(C.Format);
    EXPECT_EQ(Edit.GetFormat(), C.Kept) << C.Format;
    EXPECT_EQ(Edit.GetIsInteger(), C.Integer) << C.Format;
  }
}

TEST_F(NumEditTest, IntegerModeRoundsTiesToEven) {
  struct Case { double Value; const char* Text; };
  for (const Case C : {Case{2.5, "2"}, Case{3.5, "4"}, Case{-2.5, "-2"}, Case{2.6, "3"}, Case{-0.4, "0"}}) {
    Edit.SetValue(C.Value);
    EXPECT_EQ(Edit.text(), C.Text) << C.Value;
    EXPECT_EQ(Edit.GetValue(), std::stod(C.Text)) << C.Value;
  }
  Edit.SetFormat("0.00");
  Edit.SetValue(2.5);
  EXPECT_EQ(Edit.text(), "2.50");
}

TEST_F(NumEditTest, RangeClampsSetValueOnlyWhenInUse) {
  Edit.SetMin(0);
  Edit.SetMax(10);
  Edit.SetValue(12);
  EXPECT_EQ(Edit.GetValue(), 10);
  Edit.SetValue(-3);
  EXPECT_EQ(Edit.GetValue(), 0);
  Edit.SetValue(std::nan(""));
  EXPECT_EQ(Edit.GetValue(), 0) << "a value that does not compare takes the minimum";
  // Equal bounds are no range.
  Edit.SetMin(5);
  Edit.SetMax(5);
  EXPECT_FALSE(Edit.UseRange());
  Edit.SetValue(-100);
  EXPECT_EQ(Edit.GetValue(), -100);
  Edit.setText("1000");
  EXPECT_EQ(Validate(&Edit, nullptr), 0);
  // Setting a bound does not clamp the value.
  Edit.SetMax(50);
  EXPECT_EQ(Edit.GetValue(), 1000);
}

// The keys that can be typed, from an empty text with the caret at the end.
std::string Typed(TNvNumEdit& Edit, const char* Keys) {
  Edit.setText("");
  QTest::keyClicks(&Edit, Keys);
  return Edit.text().toStdString();
}

TEST_F(NumEditTest, KeyFilter) {
  EXPECT_EQ(Typed(Edit, "12a,3.4e-5"), "1234-5") << "integer mode: no separators, no exponent";
  Edit.SetFormat("0.00");
  EXPECT_EQ(Typed(Edit, "1,234.5.6e7"), "1234.567") << "one decimal separator and no exponent after it";
  EXPECT_EQ(Typed(Edit, "1e5"), "1e5");
  EXPECT_EQ(Typed(Edit, "+-12"), "+-12");
  // A non-negative range refuses the minus sign, a range below zero takes it.
  Edit.SetMin(0);
  Edit.SetMax(10);
  EXPECT_EQ(Typed(Edit, "-5"), "5");
  Edit.SetMin(-5);
  EXPECT_EQ(Typed(Edit, "-5"), "-5");
  // The separator in the selection that the key replaces does not count.
  Edit.setText("1.50");
  Edit.selectAll();
  QTest::keyClicks(&Edit, ".5");
  EXPECT_EQ(Edit.text(), ".5");
  // Backspace always works.
  QTest::keyClick(&Edit, Qt::Key_Backspace);
  EXPECT_EQ(Edit.text(), ".");
}

TEST_F(NumEditTest, ValidationReadsTheTextBack) {
  struct Case {
    const char* Format;
    const char* Text;
    int32_t Result;
    double Value;  // the value afterwards (unchanged from 7 when invalid)
  };
  const Case Cases[] = {
      {"#,##0", "1,234", 0, 1234},       // thousands separators are filtered out
      {"0.00", " $12.50 ", 0, 12.5},     // so are spaces and currency signs
      {"0.00%", "12.5%", 0, 12.5},       // and percent signs (a percent format does not scale)
      {"0.00", "", 0, 0},                // an empty text is 0
      {"0.00", "1e3", 0, 1000},
      {"0.00", "1-2", -1, 7},            // no number
      {"0", "99999999999", 0, 99999999999.0},  // beyond 32 bits: a double cell may hold it
      {"0", "99999999999999999999", -1, 7},    // beyond 64 bits
      {"0", "2.5", 0, 25},               // integer mode reads digits only: the point is filtered out
  };
  for (const Case& C : Cases) {
    Edit.SetFormat(C.Format);
    Edit.SetValue(7);
    Edit.setText(C.Text);
    EXPECT_EQ(Validate(&Edit, nullptr), C.Result) << C.Format << " " << C.Text;
    EXPECT_EQ(Edit.GetValue(), C.Value) << C.Format << " " << C.Text;
    EXPECT_EQ(Edit.GetInputError(), C.Result != 0);
  }
}

TEST_F(NumEditTest, OutOfRangeIsAnErrorStateNotAClamp) {
  Edit.SetFormat("0");
  Edit.SetMin(1);
  Edit.SetMax(10);
  Load(&Edit, nullptr, clRed);
  Edit.setText("11");
  EXPECT_EQ(Validate(&Edit, nullptr), -1);
  EXPECT_EQ(Edit.GetValue(), 11) << "the value is stored as read";
  EXPECT_EQ(Edit.palette().color(QPalette::Text), ToQColor(clRed));
  Edit.setText("10");
  EXPECT_EQ(Validate(&Edit, nullptr), 0);
  EXPECT_NE(Edit.palette().color(QPalette::Text), ToQColor(clRed));
}

TEST_F(NumEditTest, LoadAndSaveThroughTheCell) {
  TNvCDouble* Cell = Make<TNvCDouble>();
  Cell->SetFormat("#,##0.00");
  Cell->SetDouble(1234.5);
  Load(&Edit, Cell);
  EXPECT_EQ(Edit.text(), "1,234.50");
  EXPECT_FALSE(Edit.GetIsInteger());
  Edit.setText("2,000.25");
  EXPECT_EQ(Validate(&Edit, Cell), 0);
  Save(&Edit, Cell);
  EXPECT_DOUBLE_EQ(Cell->GetDouble(), 2000.25);

  // A value that does not convert to a number starts the editor at 0.
  TNvCString* Text = Make<TNvCString>(1, 0);
  Text->SetString("not a number");
  Load(&Edit, Text);
  EXPECT_EQ(Edit.GetValue(), 0);
  EXPECT_EQ(Edit.GetFormat(), "0");
  EXPECT_EQ(Edit.text(), "0");

  // An integer cell takes the value the way the cell converts it.
  TNvCInteger* Int = Make<TNvCInteger>(2, 0);
  Load(&Edit, Int);
  Edit.setText("42");
  Validate(&Edit, Int);
  Save(&Edit, Int);
  EXPECT_EQ(Int->GetInteger(), 42);
}

class SpinEditTest : public EditorFixture {
 protected:
  TNvSpinNumEdit Edit;
};

TEST_F(SpinEditTest, IncrementFollowsTheFormat) {
  struct Case { const char* Format; double Increment; };
  for (const Case C : {Case{"0", 1}, Case{"0.00", 0.01}, Case{"#,##0.0#", 0.1}, Case{"0.000", 0.001}, Case{"", 1}}) {
    Edit.SetFormat(C.Format);
    EXPECT_DOUBLE_EQ(Edit.GetIncrement(), C.Increment) << C.Format;
  }
}

TEST_F(SpinEditTest, ShiftUpAndDownStepAndPlainUpIsTheGrids) {
  Edit.SetFormat("0.00");
  Edit.SetValue(1.5);
  const QKeyEvent ShiftUp(QEvent::KeyPress, Qt::Key_Up, Qt::ShiftModifier);
  const QKeyEvent Up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  EXPECT_TRUE(NvEditorWantsKey(&Edit, &ShiftUp));
  EXPECT_FALSE(NvEditorWantsKey(&Edit, &Up));
  QTest::keyClick(&Edit, Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(Edit.text(), "1.51");
  QTest::keyClick(&Edit, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(&Edit, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(Edit.text(), "1.49");
  QTest::keyClick(&Edit, Qt::Key_Up);
  EXPECT_EQ(Edit.text(), "1.49");
  // Steps keep the increment's decimals rather than drifting.
  Edit.SetFormat("0.0");
  Edit.SetValue(0);
  for (int I = 0; I < 3; ++I) Edit.Spin(1);
  EXPECT_EQ(Edit.GetValue(), 0.3);
}

TEST_F(SpinEditTest, StepsFromTheTypedTextAndKeepsTheRange) {
  Edit.SetFormat("0");
  Edit.SetMin(0);
  Edit.SetMax(10);
  Edit.SetValue(3);
  Edit.setText("9");
  Edit.Spin(1);
  EXPECT_EQ(Edit.GetValue(), 10);
  Edit.Spin(1);
  EXPECT_EQ(Edit.GetValue(), 10);
  EXPECT_EQ(Edit.text(), "10");
}

TEST_F(SpinEditTest, ButtonsStep) {
  Edit.resize(120, 24);
  Edit.show();
  Edit.SetValue(5);
  const QRect R = Edit.SpinRect();
  QWidget* UpButton = Edit.childAt(R.center().x(), R.top() + 2);
  QWidget* DownButton = Edit.childAt(R.center().x(), R.bottom() - 2);
  ASSERT_NE(UpButton, nullptr);
  ASSERT_NE(DownButton, nullptr);
  ASSERT_NE(UpButton, DownButton);
  QTest::mouseClick(UpButton, Qt::LeftButton);
  EXPECT_EQ(Edit.GetValue(), 6);
  QTest::mouseClick(DownButton, Qt::LeftButton);
  QTest::mouseClick(DownButton, Qt::LeftButton);
  EXPECT_EQ(Edit.GetValue(), 4);
}

}  // namespace
