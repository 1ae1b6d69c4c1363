// A program outside the tree using the design-time library.
#include <NvDesign.h>

#include <QApplication>

#include <iostream>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  nv::TColorBox Box;
  std::cout << "design " << nv::DefaultGlobalColors().size() << std::endl;
  return 0;
}
