/*
 * Checks the check box cell from its value to its pixels: conversions and change reports, toggling
 * by mouse and keyboard, the stored payload, and the drawn box. The fixture puts a new cell at
 * column 0, row 0 of the client section before each test, so a test starts from false and its
 * steps build on one another. Drawing goes to a recording canvas, whose steps are then compared by
 * rectangle and flags.
 */
#include <gtest/gtest.h>

#include "CellTestSupport.h"
#include "cells/NvCBoolean.h"
#include "model/NvPaint.h"
#include "platform/RecordingCanvas.h"

using namespace nv;
using namespace nv::test;

namespace {

class BooleanCellTest : public CellFixture {
 protected:
  TNvCBoolean* Cell = nullptr;
  void SetUp() override { Cell = Make<TNvCBoolean>(); }
};

TEST_F(BooleanCellTest, ValueProtocol) {
  EXPECT_EQ(Cell->GetValue().VarType(), varBoolean);
  // A new cell is already false, so storing false reports nothing. The 5 below is likewise no
  // change, because the cell is true by then, and it reads back as 1, not 5.
  EXPECT_FALSE(ReportsChange(Cell, [&] { Cell->SetBoolean(false); }));
  EXPECT_TRUE(ReportsChange(Cell, [&] { Cell->SetBoolean(true); }));
  EXPECT_FALSE(ReportsChange(Cell, [&] { Cell->SetInteger(5); }));  // nonzero is true
  EXPECT_EQ(Cell->GetInteger(), 1);
  Cell->SetValue(TVariant(0));
  EXPECT_FALSE(Cell->GetBoolean());
  // It draws itself and has no text.
  Cell->SetFormat("0");
  Cell->Reformat();
  EXPECT_EQ(Cell->GetDisplayText(), "");
}

TEST_F(BooleanCellTest, DoubleClickAndSpaceToggle) {
  EXPECT_TRUE(ReportsChange(Cell, [&] { Cell->DblClick(); }));
  EXPECT_TRUE(Cell->GetBoolean());
  Cell->DblClick();
  EXPECT_FALSE(Cell->GetBoolean());

  char Key = ' ';
  Cell->KeyPress(Key);
  EXPECT_TRUE(Cell->GetBoolean());
  EXPECT_EQ(Key, '\0') << "the space is consumed";
  // Keys the cell does not use must come back unchanged, so that the caller can still handle them.
  for (char Other : {'a', '\r', '\0', 'x'}) {
    Key = Other;
    EXPECT_FALSE(ReportsChange(Cell, [&] { Cell->KeyPress(Key); }));
    EXPECT_EQ(Key, Other);
  }
  EXPECT_TRUE(Cell->GetBoolean());
}

TEST_F(BooleanCellTest, PayloadIsAnIntegerReadByItsLowByte) {
  Cell->SetBoolean(true);
  EXPECT_EQ(Payload(*Cell), LE32(1));
  Cell->SetBoolean(false);
  EXPECT_EQ(Payload(*Cell), LE32(0));

  auto* Other = Make<TNvCBoolean>(1, 1);
  struct Case {
    int32_t Stored;
    bool Value;
  };
  // Only the low byte decides: 0x100 and 0x7FFFFF00 end in a zero byte and load as false, while -1
  // ends in 0xFF and loads as true.
  for (Case C : {Case{1, true}, Case{2, true}, Case{0x100, false}, Case{-1, true}, Case{0x7FFFFF00, false}}) {
    SCOPED_TRACE(C.Stored);
    LoadBytes(*Other, RecordWith(*Other, LE32(C.Stored)));
    EXPECT_EQ(Other->GetBoolean(), C.Value);
  }
  Cell->SetBoolean(true);
  // The two cells sit at different positions and must still save the same bytes.
  LoadBytes(*Other, SaveBytes(*Cell));
  EXPECT_EQ(SaveBytes(*Other), SaveBytes(*Cell));
}

TEST_F(BooleanCellTest, CheckBoxScalesAndFollowsTheLayout) {
  struct Case {
    uint16_t Scale;
    THorzAlign Horz;
    TVertAlign Vert;
    TRect Box;
  };
  const TRect R = Rect(10, 20, 110, 60);
  // The box is 13 pixels at 100% and scales with truncation: 13 * 50 / 100 = 6 and 13 * 25 / 100 =
  // 3. Centred in the 100 x 40 cell it starts at 10 + (100 - 13) / 2 = 53 and 20 + (40 - 13) / 2 =
  // 33.
  const Case Cases[] = {
      {100, haLeft, vaTop, Rect(10, 20, 23, 33)},      {50, haLeft, vaTop, Rect(10, 20, 16, 26)},
      {25, haLeft, vaTop, Rect(10, 20, 13, 23)},       {100, haRight, vaBottom, Rect(97, 47, 110, 60)},
      {100, haCenter, vaCenter, Rect(53, 33, 66, 46)}, {200, haCenter, vaTop, Rect(47, 20, 73, 46)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Scale) + "% " + std::to_string(C.Horz) + "/" + std::to_string(C.Vert));
    TRecordingCanvas Canvas;
    TNvDraw D;
    D.Canvas = &Canvas;
    D.Scale = C.Scale;
    D.Layout.HorzAlign = C.Horz;
    D.Layout.VertAlign = C.Vert;
    Cell->Draw(D, R);
    ASSERT_EQ(Canvas.Drawing().size(), 1u) << "a check box and nothing else";
    const TCanvasStep* Step = Canvas.Find(coDrawFrameControl).at(0);
    EXPECT_EQ(Step->Rect, C.Box);
    EXPECT_EQ(Step->Flags, DFC_BUTTON);
    EXPECT_EQ(Step->Flags2, DFCS_BUTTONCHECK | DFCS_FLAT);
  }
}

TEST_F(BooleanCellTest, CheckedValueDrawsTheCheckMark) {
  TRecordingCanvas Canvas;
  TNvDraw D;
  D.Canvas = &Canvas;
  Cell->SetBoolean(true);
  Cell->Draw(D, Rect(0, 0, 60, 15));
  ASSERT_EQ(Canvas.Find(coDrawFrameControl).size(), 1u);
  EXPECT_EQ(Canvas.Find(coDrawFrameControl)[0]->Flags2, DFCS_BUTTONCHECK | DFCS_FLAT | DFCS_CHECKED);
}

TEST_F(BooleanCellTest, BoxVanishesOnlyBelowOnePixel) {
  TRecordingCanvas Canvas;
  TNvDraw D;
  D.Canvas = &Canvas;
  D.Scale = 7;  // 13 * 7 / 100 = 0
  Cell->Draw(D, Rect(0, 0, 60, 15));
  D.Scale = 100;
  Cell->Draw(D, Rect(0, 0, 0, 0));  // a cell with no room: the box is still placed at its natural size
  // Two draws leave one step: the first had a box of zero pixels, the second an empty cell but a
  // full-size box.
  EXPECT_EQ(Canvas.Find(coDrawFrameControl).size(), 1u);
}

}  // namespace
