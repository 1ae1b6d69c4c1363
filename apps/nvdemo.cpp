// The library's example program.
#include <QApplication>
#include <QLabel>

#include "NvGrids.h"

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  QLabel Label("NvGrids");
  Label.resize(320, 120);
  Label.show();
  return App.exec();
}
