// nvsheet: the sheet editor. The sheet designer window as a program of its own: it opens, edits, formats,
// prints and saves sheet files, and imports and exports CSV, TSV and XLSX workbooks.
//
// Sections: main
#include <QApplication>
#include <QKeyEvent>

#include <cstdio>
#include <iostream>
#include <string>

#include "NvCommandLine.h"
#include "NvQtStart.h"
#include "cells/NvCellRegistry.h"
#include "design/NvSheetEditor.h"
#include "platform/Streams.h"
#include "view/NvGrid.h"
#include "view/NvView.h"

using namespace nv;

namespace {

// Options are gathered and checked before Qt starts, then one window serves two modes. Without
// --screenshot, control passes to the Qt event loop until the program ends. With it no loop runs:
// main itself selects, types, grabs the window and saves the picture, delivering pending events
// between these steps.
const char* const UsageText =
    "usage: nvsheet [OPTIONS] [FILE]\n"
    "\n"
    "Edits a sheet file (.nvf) in the sheet designer; FILE may also be a .csv, .tsv or .xlsx file, which is\n"
    "imported into a new sheet. Without FILE the program starts with an empty sheet.\n"
    "\n"
    "  --screenshot OUT.png    draws the window into a picture and ends (runs without a display)\n"
    "  --select C,R[,C2,R2]    with --screenshot: selects client cells (0-based) first\n"
    "  --type TEXT             with --screenshot: types TEXT into the current cell, leaving its editor open\n"
    "  --help, -h              this text\n"
    "  --version               the program's version\n";

}  // namespace

// --- main

int main(int argc, char** argv) {
  cli::TCommandLine Line("nvsheet", UsageText, argc, argv);
  std::string File, Shot, Selection, Typed;
  std::string Arg;
  while (Line.Next(Arg)) {
    if (Arg == "--screenshot") Shot = Line.Value();
    else if (Arg == "--select") Selection = Line.Value();
    else if (Arg == "--type") Typed = Line.Value();
    else if (Arg.size() > 1 && Arg[0] == '-') Line.UnknownOption(Arg);
    else if (!File.empty()) Line.UsageError("more than one file named (\"" + File + "\", \"" + Arg + "\").");
    else File = Arg;
  }
  // Checked after the loop, so the options may come in any order.
  if (Shot.empty() && (!Selection.empty() || !Typed.empty())) Line.UsageError("--select and --type need --screenshot.");
  // -1 marks a second corner that was not given: "2,3" converts two fields and leaves C2 and R2 at
  // -1, so only the current cell is set; "2,3,5,8" also selects up to 5,8.
  int C1 = 0, R1 = 0, C2 = -1, R2 = -1;
  if (!Selection.empty() && std::sscanf(Selection.c_str(), "%d,%d,%d,%d", &C1, &R1, &C2, &R2) < 2)
    Line.UsageError("--select needs C,R or C,R,C2,R2, not \"" + Selection + "\".");
  // Must precede QApplication, which chooses its display platform when constructed.
  cli::PrepareDisplay(Line, !Shot.empty(), "--screenshot OUT.png");
  NvCellsInitialize();
  cli::BeginQtStart("nvsheet");
  QApplication App(argc, argv);
  cli::EndQtStart();
  QApplication::setApplicationName("nvsheet");
  QApplication::setOrganizationName("NvGrids");
  TNvSheetEditorWindow Window;
  Window.SetQuiet(!Shot.empty());
  // A failed open ends only a screenshot run; otherwise the window still appears.
  if (!File.empty() && !Window.Open(QString::fromStdString(File)) && !Shot.empty()) return 1;
  if (!Shot.empty()) {
    Window.resize(1000, 620);
  }
  Window.show();
  if (Shot.empty()) return App.exec();

  // Delivers the events that show() queued, since App.exec() is not reached in this mode.
  QApplication::processEvents();
  TNvView* Client = Window.GetGrid()->GetView(sClient);
  if (!Selection.empty()) {
    Client->SetCurrent({C1, R1});
    if (C2 >= 0 && R2 >= 0) Client->Select(Area({C1, R1}, {C2, R2}), Client->GetCurrent(), nullptr);
  }
  Client->setFocus();
  for (QChar Ch : QString::fromStdString(Typed)) {
    // The character travels as the event's text, with no key code. sendEvent takes no ownership,
    // so the event can live on the stack.
    QKeyEvent Press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(Ch));
    // The focus is looked up again for each character, because an editor opened by the first one
    // may take it.
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : Client, &Press);
    QApplication::processEvents();
  }
  QApplication::processEvents();
  try {
    QPixmap Picture = Window.grab();
    // The format is named because the temporary name need not end in .png.
    ReplaceFileAtomically(Shot, [&](const std::string& TempName) { return Picture.save(QString::fromStdString(TempName), "PNG"); });
  } catch (const std::exception& E) {
    std::cerr << "nvsheet: cannot write " << Shot << ": " << E.what() << "\n";
    return 1;
  }
  return 0;
}
