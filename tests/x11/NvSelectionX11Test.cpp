// Incremental painting of selection and editing in a real X11 window: after every selection step (clicks,
// drags in both input timings, a drag below the pane that scrolls, Shift and Ctrl keys, Enter in a range,
// title clicks) and every editing step (typing, F2, moving on, zooming and scrolling with an open editor),
// what the window shows must equal a full repaint of the same state, pixel for pixel, with the raised titles
// (Ctl3D) and without them. The sheet is examples/invoice.nvf.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdlib>
#include <string>

#include "X11TestSupport.h"
#include "cells/NvCellRegistry.h"
#include "model/NvSection.h"
#include "model/NvSheet.h"
#include "view/NvGrid.h"
#include "view/NvView.h"

using namespace nv;
using namespace nv::test;

namespace {

// A grid over the invoice in a window, once with raised titles over the selection and once without.
struct X11SelectionTest : ::testing::TestWithParam<bool> {
  TNvSheet Sheet;
  QWidget Window;
  TNvGrid* Grid = nullptr;

  static void SetUpTestSuite() { NvCellsInitialize(); }
  void SetUp() override {
    ASSERT_NO_THROW(Sheet.LoadFromFile(ExampleFile("invoice.nvf")));
    Window.setObjectName("window");
    auto* Layout = new QVBoxLayout(&Window);
    Layout->setContentsMargins(0, 0, 0, 0);
    Grid = new TNvGrid(&Window);
    Grid->setObjectName("grid");
    Layout->addWidget(Grid, 1);
    Grid->SetSheet(&Sheet);
    Grid->SetCtl3D(GetParam());
    Window.resize(640, 360);
    ASSERT_TRUE(ShowAndWait(Window));
    Grid->SmartFocus();
    ASSERT_TRUE(ShowsFullRepaint(Window, "shown"));
  }
  TNvView* Pane(TNvSector S) const { return Grid->GetView(S); }
  TNvView* Client() const { return Pane(sClient); }
  QPoint Centre(TNvView* V, TPoint C) const {
    TRect R;
    V->CalcRect(V->ExpandArea(Area(C, C)), cmFull, R);
    return QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  }
  // A key as the platform delivers it, to the window's focus widget.
  void Key(int K, Qt::KeyboardModifiers M = {}) {
    QTest::keyClick(Window.windowHandle(), Qt::Key(K), M);
  }
  void Type(const char* Text) {
    for (const char* C = Text; *C; ++C) QTest::keyClick(Window.windowHandle(), *C);
  }
};

TEST_P(X11SelectionTest, MouseSelection) {
  for (TInputTiming Timing : {itPaintBetween, itBurst}) {
    std::string T = Timing == itBurst ? " (burst)" : "";
    TMouse Mouse{Client(), Timing};
    Mouse.Click(Centre(Client(), {1, 6}));
    EXPECT_TRUE(ShowsFullRepaint(Window, "click" + T));
    Mouse.Drag(Centre(Client(), {1, 6}), Centre(Client(), {3, 9}));
    EXPECT_EQ(Client()->GetSelRect(), (TRect{1, 6, 4, 10}));
    EXPECT_TRUE(ShowsFullRepaint(Window, "drag" + T));
    TMouse{Client(), Timing, Qt::ShiftModifier}.Click(Centre(Client(), {4, 11}));
    EXPECT_TRUE(ShowsFullRepaint(Window, "shift click" + T));
    // Across a merged area: the selection widens over it.
    Mouse.Drag(Centre(Client(), {0, 2}), Centre(Client(), {2, 3}));
    EXPECT_TRUE(ShowsFullRepaint(Window, "drag over a merged area" + T));
  }
  // Below the pane: the timer scrolls while the selection follows.
  TMouse Mouse{Client()};
  QPoint From = Centre(Client(), {1, 5});
  Mouse.Press(From);
  Mouse.Move(QPoint(From.x(), Client()->height() + 8));
  for (int I = 0; I < 3; ++I) {
    QMetaObject::invokeMethod(Grid->GetTimer(), "timeout");
    EXPECT_TRUE(ShowsFullRepaint(Window, "auto-scroll " + std::to_string(I)));
  }
  Mouse.Release(QPoint(From.x(), Client()->height() - 4));
  EXPECT_TRUE(ShowsFullRepaint(Window, "release after auto-scroll"));
  // Titles: a column, a row, everything.
  TMouse{Pane(sCols)}.Click(Centre(Pane(sCols), {2, 0}));
  EXPECT_TRUE(ShowsFullRepaint(Window, "column title"));
  TMouse{Pane(sRows)}.Click(Centre(Pane(sRows), {0, 4}));
  EXPECT_TRUE(ShowsFullRepaint(Window, "row title"));
  TMouse{Pane(sTitle)}.Click(Centre(Pane(sTitle), {0, 0}));
  EXPECT_TRUE(ShowsFullRepaint(Window, "corner"));
}

TEST_P(X11SelectionTest, KeyboardSelection) {
  Client()->SetCurrent({1, 6});
  ASSERT_TRUE(ShowsFullRepaint(Window, "start"));
  struct Step {
    const char* Name;
    int Key;
    Qt::KeyboardModifiers Mods;
  };
  const Step Steps[] = {
      {"right", Qt::Key_Right, {}},           {"down", Qt::Key_Down, {}},
      {"down again", Qt::Key_Down, {}},       {"up", Qt::Key_Up, {}},
      {"shift right", Qt::Key_Right, Qt::ShiftModifier}, {"shift down", Qt::Key_Down, Qt::ShiftModifier},
      {"shift down again", Qt::Key_Down, Qt::ShiftModifier}, {"enter in range", Qt::Key_Return, {}},
      {"enter again", Qt::Key_Return, {}},    {"shift end", Qt::Key_End, Qt::ShiftModifier},
      {"shift home", Qt::Key_Home, Qt::ShiftModifier}, {"end", Qt::Key_End, {}},
      {"home", Qt::Key_Home, {}},             {"page down", Qt::Key_PageDown, {}},
      {"page up", Qt::Key_PageUp, {}},        {"ctrl down", Qt::Key_Down, Qt::ControlModifier},
      {"ctrl right", Qt::Key_Right, Qt::ControlModifier}, {"ctrl end", Qt::Key_End, Qt::ControlModifier},
      {"ctrl home", Qt::Key_Home, Qt::ControlModifier},
  };
  for (const Step& S : Steps) {
    Key(S.Key, S.Mods);
    EXPECT_TRUE(ShowsFullRepaint(Window, S.Name));
  }
}

TEST_P(X11SelectionTest, EditingSteps) {
  Client()->SetCurrent({1, 7});
  ASSERT_TRUE(ShowsFullRepaint(Window, "start"));
  Type("7");
  ASSERT_EQ(Grid->GetEditMode(), emEnter);
  EXPECT_TRUE(ShowsFullRepaint(Window, "typed"));
  Type("5");
  Key(Qt::Key_Down);
  EXPECT_EQ(Grid->GetEditMode(), emNone);
  EXPECT_TRUE(ShowsFullRepaint(Window, "saved and moved"));
  Key(Qt::Key_F2);
  EXPECT_TRUE(ShowsFullRepaint(Window, "F2"));
  Grid->SetScale(150);
  EXPECT_TRUE(ShowsFullRepaint(Window, "zoomed while editing"));
  Client()->WMVScroll(SB_LINEDOWN, 0);
  EXPECT_TRUE(ShowsFullRepaint(Window, "scrolled while editing"));
  Key(Qt::Key_F2);
  Key(Qt::Key_Right);
  EXPECT_TRUE(ShowsFullRepaint(Window, "left the cell"));
  QTest::mouseDClick(Window.windowHandle(), Qt::LeftButton, {}, WindowPoint(Client(), Centre(Client(), {1, 4})));
  EXPECT_TRUE(ShowsFullRepaint(Window, "double click"));
  Key(Qt::Key_Return);
  EXPECT_TRUE(ShowsFullRepaint(Window, "enter"));
}

INSTANTIATE_TEST_SUITE_P(Titles, X11SelectionTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& I) { return I.param ? "Ctl3D" : "Plain"; });

}  // namespace
