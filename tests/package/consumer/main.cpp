// A program outside the tree: it sees the library through its package alone.
#include <NvGrids.h>

#include <QApplication>

#include <iostream>

// Only the NvGrids folder is on the include path, never the library's inner folders.
#if __has_include(<model/NvSheet.h>) || __has_include(<platform/Types.h>) || __has_include(<view/NvGrid.h>)
#error "the library's inner folders are on the include path"
#endif

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  nv::TNvSheet Sheet;
  nv::SetString(Sheet, 0, 0, QStringLiteral("consumer"));
  Sheet.SetCellClass(1, 0, nv::TNvCInteger::ClassType());
  Sheet.SetInteger(1, 0, 42);
  nv::TNvGrid Grid;
  Grid.SetSheet(&Sheet);
  nv::TNvSheetModel Model(&Sheet);
  std::cout << Model.data(Model.index(0, 0)).toString().toStdString() << ' ' << Sheet.GetString(1, 0) << std::endl;
  return 0;
}
