// Shared by the editor tests: a sheet to make typed cells in, and the editor messages as one-line calls.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>

#include "editors/NvEditMessages.h"
#include "model/NvSheet.h"
#include "model/NvTypes.h"

namespace nv::test {

class EditorFixture : public ::testing::Test {
 protected:
  TNvSheet Sheet;

  template <class T>
  T* Make(int32_t Col = 0, int32_t Row = 0) {
    return dynamic_cast<T*>(Sheet.GetSection(sClient)->GetClassCell(Point(Col, Row), T::ClassType()));
  }

  static void Load(QWidget* Editor, TNvCell* Cell, TColor ErrorColor = 0x0000FF) {
    NvPerformCell(Editor, NvLoadCell, Cell, ErrorColor);
  }
  static void Save(QWidget* Editor, TNvCell* Cell) { NvPerformCell(Editor, NvSaveCell, Cell); }
  static int32_t Validate(QWidget* Editor, TNvCell* Cell) { return NvPerformCell(Editor, NvValidate, Cell); }
  static void Align(QWidget* Editor, THorzAlign Align) {
    TNvLayout Layout;
    Layout.HorzAlign = Align;
    NvPerformLayout(Editor, &Layout);
  }
};

}  // namespace nv::test
