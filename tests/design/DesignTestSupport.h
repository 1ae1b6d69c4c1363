// Helpers of the designer tests: a sheet with a few cells and a styler, and input helpers that click the
// designers' controls at positions taken from the controls' own geometry.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QListView>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "cells/NvCellRegistry.h"
#include "design/NvCellDesigner.h"
#include "model/NvRange.h"
#include "model/NvSection.h"
#include "model/NvSheet.h"
#include "model/NvStyle.h"

namespace nv::test {

// A 6 x 6 sheet whose client cells (0..2, 0..1) hold strings, with a styler of two styles.
struct TDesignScene {
  TDesignScene() {
    NvCellsInitialize();
    Sheet.SetColCount(6);
    Sheet.SetRowCount(6);
    for (int C = 0; C < 3; ++C)
      for (int R = 0; R < 2; ++R) Sheet.SetString(C, R, "v");
    Heading = Styler.Add("Heading");
    Total = Styler.Add("Total");
    Sheet.SetStyler(&Styler);
  }
  ~TDesignScene() { Sheet.SetStyler(nullptr); }
  TNvSection* Client() { return Sheet.GetSection(sClient); }
  TNvStyler Styler;
  TNvSheet Sheet;
  TNvStyle* Heading;
  TNvStyle* Total;
};

template <class T>
T* Child(QObject* Parent, const char* Name) {
  T* W = Parent->findChild<T*>(Name);
  if (!W) ADD_FAILURE() << "no child named " << Name;
  return W;
}

inline void ShowPage(QTabWidget* Pages, const QString& Caption) {
  for (int I = 0; I < Pages->count(); ++I)
    if (Pages->tabText(I) == Caption) {
      QTest::mouseClick(Pages->tabBar(), Qt::LeftButton, {}, Pages->tabBar()->tabRect(I).center());
      return;
    }
  ADD_FAILURE() << "no page " << Caption.toStdString();
}

inline bool PageReachable(QTabWidget* Pages, const QString& Caption) {
  for (int I = 0; I < Pages->count(); ++I)
    if (Pages->tabText(I) == Caption) return Pages->isTabVisible(I) && Pages->isTabEnabled(I);
  return false;
}

inline void ClickRow(QListWidget* List, int Row) {
  QRect R = List->visualItemRect(List->item(Row));
  QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, R.center());
}

inline void ClickRow(QListView* List, int Row) {
  QRect R = List->visualRect(List->model()->index(Row, 0));
  QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, R.center());
}

inline void Click(QWidget* W) { QTest::mouseClick(W, Qt::LeftButton, {}, W->rect().center()); }
// A check box is clicked on its indicator: a box stretched by its layout does not react beyond its text.
inline void Click(QCheckBox* W) { QTest::mouseClick(W, Qt::LeftButton, {}, QPoint(8, W->height() / 2)); }

// Runs Answer on the next modal window as soon as the event loop turns (a message box opened by the step
// that follows), so a test can read and answer it.
inline void AnswerNextModal(std::function<void(QWidget*)> Answer) {
  QTimer::singleShot(0, [Answer] {
    QWidget* Modal = QApplication::activeModalWidget();
    if (!Modal) {
      ADD_FAILURE() << "no modal window to answer";
      return;
    }
    Answer(Modal);
  });
}

}  // namespace nv::test
