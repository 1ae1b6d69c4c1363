// A seeded monkey: random mouse, key, zoom, scroll and typing events on a grid over an example sheet (merged
// areas, title lines, every kind of editor) with protected cells added, and after every event the invariants of
// selection and editing:
//   - the current cell of the edit pane is selectable and lies inside its selection;
//   - every pane's selection lies inside its section and never cuts a merged area;
//   - an open editor covers the edited cell, which is the current cell, and only that cell has csEditing;
//   - every section passes its consistency check.
// The suite runs 10,000 events per sheet; NV_MONKEY_EVENTS=100000 runs the full count, NV_MONKEY_SEED another
// sequence. A failure prints the seed and the event number, so that it can be replayed.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "EditTestSupport.h"
#include "GridTestSupport.h"
#include "cells/NvCellRegistry.h"
#include "model/NvSection.h"
#include "model/NvUnion.h"

using namespace nv;
using namespace nv::test;

namespace {

long EnvNumber(const char* Name, long Default) {
  const char* V = std::getenv(Name);
  return V && *V ? std::strtol(V, nullptr, 10) : Default;
}

struct Monkey {
  TNvSheet& Sheet;
  TNvGrid& Grid;
  std::mt19937 Rng;
  std::string Last;  // what the last event was, for the failure message

  int Pick(int N) { return std::uniform_int_distribution<int>(0, N - 1)(Rng); }
  bool Chance(int Percent) { return Pick(100) < Percent; }

  TNvView* AnyPane() {
    static const TNvSector Sectors[] = {sClient, sClient, sClient, sClient, sCols, sRows, sTitle};
    return Grid.GetView(Sectors[Pick(7)]);
  }
  // A point over the pane, now and then a little outside it.
  QPoint AnyPoint(TNvView* View) {
    int W = std::max(1, View->width()), H = std::max(1, View->height());
    return QPoint(Pick(W + 40) - 20, Pick(H + 40) - 20);
  }
  Qt::KeyboardModifiers AnyModifiers() {
    Qt::KeyboardModifiers M;
    if (Chance(25)) M |= Qt::ShiftModifier;
    if (Chance(10)) M |= Qt::ControlModifier;
    return M;
  }
  QWidget* KeyTarget() {
    QWidget* W = QApplication::focusWidget();
    return W ? W : Grid.GetView(sClient);
  }

  void Step() {
    std::ostringstream S;
    switch (Pick(14)) {
      case 0:
      case 1: {
        TNvView* V = AnyPane();
        QPoint P = AnyPoint(V);
        Qt::KeyboardModifiers M = AnyModifiers();
        S << "click " << V->objectName().toStdString() << " " << P.x() << "," << P.y() << " mods " << int(M);
        QTest::mouseClick(V, Qt::LeftButton, M, P);
        break;
      }
      case 2: {
        TNvView* V = AnyPane();
        QPoint P = AnyPoint(V), Q = AnyPoint(V);
        S << "drag " << V->objectName().toStdString() << " " << P.x() << "," << P.y() << " to " << Q.x() << ","
          << Q.y();
        QTest::mousePress(V, Qt::LeftButton, {}, P);
        QTest::mouseMove(V, (P + Q) / 2);
        QTest::mouseMove(V, Q + QPoint(0, Chance(30) ? V->height() : 0));
        for (int I = Pick(3); I > 0; --I) QMetaObject::invokeMethod(Grid.GetTimer(), "timeout");
        QTest::mouseRelease(V, Qt::LeftButton, {}, Q);
        break;
      }
      case 3: {
        TNvView* V = AnyPane();
        QPoint P = AnyPoint(V);
        S << "double click " << V->objectName().toStdString() << " " << P.x() << "," << P.y();
        QTest::mouseClick(V, Qt::LeftButton, {}, P);
        QTest::mouseDClick(V, Qt::LeftButton, {}, P);
        QTest::mouseRelease(V, Qt::LeftButton, {}, P);
        break;
      }
      case 4: {
        TNvView* V = AnyPane();
        QPoint P = AnyPoint(V);
        S << "right click " << P.x() << "," << P.y();
        QTest::mouseClick(V, Qt::RightButton, {}, P);
        break;
      }
      case 5:
      case 6:
      case 7: {
        static const int Keys[] = {Qt::Key_Left,  Qt::Key_Right,  Qt::Key_Up,   Qt::Key_Down, Qt::Key_PageUp,
                                   Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End, Qt::Key_F2,   Qt::Key_Return,
                                   Qt::Key_Escape, Qt::Key_Backspace, Qt::Key_Tab};
        int K = Keys[Pick(13)];
        Qt::KeyboardModifiers M = AnyModifiers();
        S << "key " << K << " mods " << int(M);
        QTest::keyClick(KeyTarget(), Qt::Key(K), M);
        break;
      }
      case 8:
      case 9: {
        static const char Chars[] = "7a Z.-x0";
        char C = Chars[Pick(8)];
        S << "type '" << C << "'";
        QTest::keyClick(KeyTarget(), C);
        break;
      }
      case 10: {
        static const TNvScale Zooms[] = {25, 50, 75, 100, 100, 150, 200, 333, 500};
        TNvScale Z = Zooms[Pick(9)];
        S << "zoom " << Z;
        Grid.SetScale(Z);
        break;
      }
      case 11: {
        int Code = Pick(8);
        bool Vertical = Chance(50);
        S << "scroll " << (Vertical ? "v " : "h ") << Code;
        TNvView* C = Grid.GetView(sClient);
        if (Vertical) C->WMVScroll(Code, Pick(400));
        else C->WMHScroll(Code, Pick(400));
        break;
      }
      case 12: {
        TNvView* V = AnyPane();
        int Delta = (Pick(2) ? 120 : -120) * (1 + Pick(2));
        S << "wheel " << Delta;
        QWheelEvent W(QPointF(10, 10), V->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, Delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(V, &W);
        break;
      }
      case 13: {
        TOptionToggle();
        S << "options " << Grid.GetOptionsValue();
        break;
      }
    }
    if (Pick(8) == 0) Flush();
    Last = S.str();
  }

  // Now and then a selection or editing option changes.
  void TOptionToggle() {
    static const TNvOption Options[] = {oRangeSelect, oRowSelect, oPermEdit, oWrapKeys, oDrawFocus};
    TNvOption O = Options[Pick(5)];
    TNvOptions Set = Grid.GetOptions();
    if (Set.Contains(O)) Set.Exclude(O);
    else Set.Include(O);
    Grid.SetOptions(Set);
  }

  // An empty string when the invariants hold, else what is wrong.
  std::string Check() {
    std::ostringstream Err;
    TNvView* Edit = Grid.GetEditView();
    for (TNvSector Sec : {sCols, sRows, sTitle, sClient}) {
      TNvView* V = Grid.GetView(Sec);
      TNvSection* Section = V->GetSection();
      TRect Sel = V->GetSelRect();
      if (IsRectEmpty(Sel)) continue;
      TRect Cropped = Sel;
      if (!V->CropArea(Cropped) || !(Cropped == Sel)) Err << "selection of pane " << Sec << " beyond its section; ";
      if (!(Section->ExpandArea(Sel) == Sel)) Err << "selection of pane " << Sec << " cuts a merged area; ";
    }
    TRect Sel = Edit->GetSelRect();
    TPoint Cur = Edit->GetCurrent();
    if (!IsRectEmpty(Sel)) {
      if (!Edit->CanSelect(Cur)) Err << "current cell " << Cur.X << "," << Cur.Y << " not selectable; ";
      if (!PtInRect(Sel, Cur))
        Err << "current cell " << Cur.X << "," << Cur.Y << " outside the selection " << Sel.Left << "," << Sel.Top
            << "-" << Sel.Right << "," << Sel.Bottom << "; ";
    }
    if (!Err.str().empty()) {
      for (TNvSector Sec : {sCols, sRows, sTitle}) {
        TNvView* V = Grid.GetView(Sec);
        TRect S = V->GetSelRect();
        Err << "[pane " << Sec << " current " << V->GetCurrent().X << "," << V->GetCurrent().Y << " selection "
            << S.Left << "," << S.Top << "-" << S.Right << "," << S.Bottom << "] ";
      }
    }
    TNvCell* EditCell = Grid.GetEditCell();
    if (EditCell) {
      if (!Grid.GetEditor() || !Grid.GetEditor()->isVisible()) Err << "edited cell without a shown editor; ";
      if (EditCell->GetPosition() != Cur) Err << "edited cell is not the current cell; ";
      TRect R;
      Edit->CalcRect(EditCell->GetBounds(), cmFull, R);
      QRect G = Grid.GetEditor()->geometry();
      // At the cell's top-left, at least as large as the cell less the grid lines it leaves uncovered (an
      // editor may grow itself to its content, the rich-text editor does).
      if (G.left() != R.Left || G.top() != R.Top || G.width() < R.Right - R.Left - 3 || G.height() < R.Bottom - R.Top - 3)
        Err << "editor " << Grid.GetEditor()->metaObject()->className() << " at " << G.left() << "," << G.top() << " "
            << G.width() << "x" << G.height() << " does not cover the edited cell " << R.Left << "," << R.Top << "-"
            << R.Right << "," << R.Bottom << "; ";
    }
    for (TNvSector Sec : {sCols, sRows, sTitle, sClient}) {
      TNvSection* Section = Sheet.GetSection(Sec);
      Section->ForAllCells([&](TNvCell* C) {
        if (C->HasState(csEditing) && C != EditCell) Err << "a cell not edited has csEditing; ";
        if (C->HasState(csAssign)) Err << "a cell kept csAssign; ";
      });
      try {
        Section->CheckConsistency();
      } catch (const std::exception& E) {
        Err << "section " << Sec << ": " << E.what() << "; ";
      }
    }
    if (EditCell && !EditCell->HasState(csEditing)) Err << "the edited cell lacks csEditing; ";
    return Err.str();
  }
};

struct Monkeys : ::testing::TestWithParam<const char*> {};

TEST_P(Monkeys, RandomInputKeepsSelectionAndEditingConsistent) {
  NvCellsInitialize();
  TNvSheet Sheet;
  ASSERT_NO_THROW(Sheet.LoadFromFile(ExampleFile(GetParam())));
  // Protected cells in the client and a hidden column, so that the walks have something to skip.
  for (int R = 0; R < Sheet.GetRowCount(); R += 3) Sheet.GetCell(2, R)->SetProtect(true);
  Sheet.GetCell(0, 5)->SetVisible(false);
  TNvGrid Grid;
  TRecordingEditInstall Install;
  Grid.SetOptions(Grid.GetOptions() + oColSizing + oRowSizing);
  Grid.SetSheet(&Sheet);
  Grid.show();
  Grid.resize(420, 260);
  Grid.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Grid));
  Grid.setFocus();
  const long Seed = EnvNumber("NV_MONKEY_SEED", 20261218);
  const long Events = EnvNumber("NV_MONKEY_EVENTS", 10000);
  Monkey M{Sheet, Grid, std::mt19937(static_cast<uint32_t>(Seed)), {}};
  // The real masked editor half of the time: the recording editor logs, the real one is what users get.
  for (long I = 0; I < Events; ++I) {
    if (I % 500 == 0) {
      Grid.EditorSetClass(nullptr);
      NvMaskEditClass()->CreateEditor = (I / 500) % 2 ? Install.Previous : &TRecordingEdit::Create;
    }
    if (TRecordingEdit::Log.size() > 1000) TRecordingEdit::Log.clear();
    M.Step();
    std::string Err = M.Check();
    ASSERT_EQ(Err, "") << "seed " << Seed << ", event " << I << ": " << M.Last;
  }
  Flush();
  EXPECT_EQ(M.Check(), "");
}

// The invoice has merged areas, title lines and numbers; the logbook's cells open every kind of editor.
INSTANTIATE_TEST_SUITE_P(Examples, Monkeys, ::testing::Values("invoice.nvf", "logbook.nvf"));

}  // namespace
