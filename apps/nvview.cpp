// nvview: shows a sheet in a window, in one grid or in two linked grids side by side at different zooms.
//
//   nvview [FILE.nvf]                       one grid; without a file, a sheet built by this program
//   nvview --linked [FILE.nvf]              two grids that scroll together, the right one at half the zoom
//   nvview --screenshot OUT.png [...]       saves a picture of the window and ends (no display needed)
//   nvview --zoom 150 --print-layout [...]  starts at another zoom, with the print layout on
//   nvview --save OUT.nvf                   writes the built-in sheet to a file and ends
//   nvview --select C,R[,C2,R2] --type TEXT  (with --screenshot) selects cells and types into the current one
//   nvview --help | --version
//
// The tool bar opens and saves files, zooms the first grid from 25 to 500 percent and switches the print
// layout; columns and rows are sized with the mouse in the title bands, and the wheel scrolls. Cells are
// selected with the mouse and the keyboard (Shift extends), typing or F2 or a double click edits the current
// cell, Enter moves on, and Ctrl+S writes the sheet back to its file. Format > Cells... (Ctrl+1) formats the
// selection in the cell designer, Format > Styles... edits the sheet's named styles.
//
// Sections: the built-in sheet | window | main
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "NvCellName.h"
#include "NvCommandLine.h"
#include "NvDesign.h"
#include "NvGrids.h"
#include "NvQtStart.h"
#include "NvSaveSheet.h"
#include "cells/NvCBoolean.h"
#include "cells/NvCDateTime.h"
#include "cells/NvCNumber.h"
#include "cells/NvCellRegistry.h"
#include "platform/Exceptions.h"
#include "platform/Font.h"
#include "platform/Streams.h"
#include "platform/Utf8.h"
#include "view/NvGrid.h"
#include "view/NvView.h"

using namespace nv;

namespace {

// --- the built-in sheet: a year of sales by region, with a merged heading, formats, colors, borders,
// check boxes, a hint and totals.

void BuildSheet(TNvSheet& Sheet) {
  const char* Regions[] = {"North", "East", "South", "West"};
  const char* Months[] = {"January", "February", "March", "April", "May", "June",
                          "July", "August", "September", "October", "November", "December"};
  Sheet.BeginUpdate();
  Sheet.SetColMaxWidth(0);
  Sheet.SetRowMaxHeight(0);
  Sheet.SetColCount(7);
  Sheet.SetRowCount(18);
  Sheet.SetColDefWidth(84);
  Sheet.SetRowDefHeight(20);
  Sheet.SetTitleCols(1);
  Sheet.SetTitleRows(1);
  Sheet.SetCellSize(-1, sCols, 40);
  Sheet.SetCellSize(0, sCols, 110);
  Sheet.SetCellSize(0, sRows, 32);
  Sheet.SetCellSize(6, sCols, 96);
  for (int C = 0; C < 7; ++C) {
    Sheet.SetString(C, -1, std::string(1, char('A' + C)));
    Sheet.GetCell(C, -1)->SetHorzAlign(haCenter);
  }
  for (int R = 0; R < 18; ++R) {
    Sheet.SetString(-1, R, std::to_string(R + 1));
    Sheet.GetCell(-1, R)->SetHorzAlign(haRight);
  }
  TNvSection* Client = Sheet.GetSection(sClient);

  Sheet.SetString(0, 0, "Sales 2026 by region");
  TNvCell* Heading = Sheet.GetCell(0, 0);
  Heading->GetFont()->SetSize(14);
  Heading->GetFont()->SetStyle({fsBold});
  Heading->GetFont()->SetColor(clWhite);
  Heading->SetColor(RGB(31, 56, 100));
  Heading->SetHorzAlign(haCenter);
  Heading->SetVertAlign(vaCenter);
  Client->MergeArea({0, 0, 7, 1});

  Sheet.SetString(0, 1, "Month");
  for (int I = 0; I < 4; ++I) Sheet.SetString(1 + I, 1, Regions[I]);
  Sheet.SetString(5, 1, "Total");
  Sheet.SetString(6, 1, "Target met");
  for (int C = 0; C < 7; ++C) {
    TNvCell* Cell = Sheet.GetCell(C, 1);
    Cell->GetFont()->SetStyle({fsBold});
    Cell->SetColor(RGB(217, 225, 242));
    Cell->SetHorzAlign(C == 0 ? haLeft : haRight);
    Cell->SetBorders({sBottom}, NvSideBorder(clBlack, slMedium));
  }

  double Totals[5] = {};
  for (int M = 0; M < 12; ++M) {
    int Row = 2 + M;
    Sheet.SetString(0, Row, Months[M]);
    double Sum = 0;
    for (int I = 0; I < 4; ++I) {
      double Value = 900 + ((M * 37 + I * 101) % 23) * 53.25 + I * 120;
      Sheet.SetCellClass(1 + I, Row, TNvCDouble::ClassType());
      Sheet.SetFloat(1 + I, Row, Value);
      Sheet.GetCell(1 + I, Row)->SetFormat("#,##0.00");
      Sheet.GetCell(1 + I, Row)->SetHorzAlign(haRight);
      Sum += Value;
      Totals[I] += Value;
    }
    Totals[4] += Sum;
    Sheet.SetCellClass(5, Row, TNvCDouble::ClassType());
    Sheet.SetFloat(5, Row, Sum);
    TNvCell* Total = Sheet.GetCell(5, Row);
    Total->SetFormat("#,##0.00");
    Total->SetHorzAlign(haRight);
    Total->GetFont()->SetStyle({fsBold});
    Sheet.SetCellClass(6, Row, TNvCBoolean::ClassType());
    Sheet.SetBoolean(6, Row, Sum > 5200);
    Sheet.GetCell(6, Row)->SetHorzAlign(haCenter);
    if (M % 2 == 1)
      for (int C = 0; C < 6; ++C) Sheet.GetCell(C, Row)->SetColor(RGB(242, 242, 242));
  }
  Sheet.SetString(0, 14, "Year");
  for (int I = 0; I < 5; ++I) {
    Sheet.SetCellClass(1 + I, 14, TNvCDouble::ClassType());
    Sheet.SetFloat(1 + I, 14, Totals[I]);
    Sheet.GetCell(1 + I, 14)->SetFormat("#,##0.00");
    Sheet.GetCell(1 + I, 14)->SetHorzAlign(haRight);
  }
  for (int C = 0; C < 6; ++C) {
    TNvCell* Cell = Sheet.GetCell(C, 14);
    Cell->GetFont()->SetStyle({fsBold});
    Cell->SetColor(RGB(255, 242, 204));
    Cell->SetBorders({sTop}, NvSideBorder(clBlack, slSingle));
    Cell->SetBorders({sBottom}, NvSideBorder(clBlack, slDouble));
  }
  Sheet.GetCell(5, 14)->SetHint("Sum of the four regions over the year");

  Sheet.SetString(0, 16, "Notes");
  Sheet.GetCell(0, 16)->GetFont()->SetStyle({fsItalic});
  Sheet.SetString(1, 16, "Figures in thousands. Columns and rows are sized with the mouse in the title bands.");
  TNvCell* Note = Sheet.GetCell(1, 16);
  Note->SetWrap(wmWrapWords);
  Client->MergeArea({1, 16, 7, 18});
  Sheet.EndUpdate();
  Sheet.SetModified(false);
}

// --- window

class TViewerWindow : public QMainWindow {
  // The styles of a sheet that came without a styler; declared before the sheet, which it outlives.
  std::unique_ptr<TNvStyler> FStyler = std::make_unique<TNvStyler>();
  std::unique_ptr<TNvSheet> FSheet = std::make_unique<TNvSheet>();
  TNvGrid* FGrids[2] = {nullptr, nullptr};
  QComboBox* FZoom;
  QLabel* FPosition;
  std::string FFileName;  // where Save writes; empty for the built-in sheet until saved as a file
  bool FQuiet = false;  // errors go to the terminal only (no window to answer a message box)

  TNvOptions ViewerOptions() const { return NvDefaultOptions + oColSizing + oRowSizing; }

  void ShowPosition() { FPosition->setText(QString::fromStdString(NvCellName(*FSheet, FGrids[0]->GetCurPos()))); }

  void ShowTitle() {
    std::string Name = FFileName.empty() ? "built-in sheet" : FFileName;
    setWindowTitle(QString::fromStdString("nvview - " + Name + (FSheet->GetModified() ? " *" : "")));
  }

  void Bind(TNvSheet* Sheet) {
    for (TNvGrid* G : FGrids)
      if (G) G->SetSheet(Sheet);
    Sheet->SetOnModified([this](TObject*) { ShowTitle(); });
    // Binding leaves nothing selected; the first selectable cell becomes current, so that keys work at once.
    TNvView* Client = FGrids[0]->GetView(sClient);
    TPoint C{0, 0};
    if (!Client->CanSelect(C)) Client->FindNext(C, dRight, false);
    if (C == Client->GetCurrent()) Client->Select(Area(C, C), C, nullptr);
    else Client->SetCurrent(C);
  }

 public:
  TViewerWindow(bool Linked, int Zoom, bool PrintLayout) {
    auto* Splitter = new QSplitter(this);
    for (int I = 0; I < (Linked ? 2 : 1); ++I) {
      FGrids[I] = new TNvGrid(Splitter);
      FGrids[I]->SetOptions(ViewerOptions());
    }
    Bind(FSheet.get());
    if (Linked) {
      FGrids[1]->SetScale(50);
      FGrids[0]->SetHorzLink(FGrids[1]);
      FGrids[0]->SetVertLink(FGrids[1]);
    }
    setCentralWidget(Splitter);

    QToolBar* Bar = addToolBar("View");
    QAction* Open = Bar->addAction("Open...");
    connect(Open, &QAction::triggered, this, [this] {
      QString Name = QFileDialog::getOpenFileName(this, "Open sheet", QString(), "Sheets (*.nvf)");
      if (!Name.isEmpty()) Load(Name.toStdString());
    });
    QAction* SaveAction = Bar->addAction("Save");
    SaveAction->setShortcut(QKeySequence::Save);
    connect(SaveAction, &QAction::triggered, this, [this] { Save(); });
    Bar->addSeparator();
    Bar->addWidget(new QLabel("Zoom "));
    FZoom = new QComboBox;
    for (int Z : {25, 50, 75, 100, 125, 150, 200, 300, 400, 500}) FZoom->addItem(QString("%1 %").arg(Z), Z);
    FZoom->setCurrentIndex(3);
    if (Zoom != 100) {
      int Index = FZoom->findData(Zoom);
      if (Index < 0) {
        FZoom->addItem(QString("%1 %").arg(Zoom), Zoom);
        Index = FZoom->count() - 1;
      }
      FZoom->setCurrentIndex(Index);
      FGrids[0]->SetScale(static_cast<TNvScale>(Zoom));
    }
    Bar->addWidget(FZoom);
    connect(FZoom, &QComboBox::currentIndexChanged, this,
            [this](int) { FGrids[0]->SetScale(static_cast<TNvScale>(FZoom->currentData().toInt())); });
    QAction* Layout = Bar->addAction("Print layout");
    Layout->setCheckable(true);
    connect(Layout, &QAction::toggled, this, [this](bool On) {
      for (TNvGrid* G : FGrids)
        if (G) G->SetOptions(On ? G->GetOptions() + oPrintLayout : G->GetOptions() - oPrintLayout);
    });
    Layout->setChecked(PrintLayout);
    AddFormatMenu();
    FPosition = new QLabel;
    statusBar()->addWidget(FPosition);
    FGrids[0]->SetOnCurChanged([this](QObject*) { ShowPosition(); });
    ShowPosition();
    resize(Linked ? 1200 : 860, 560);
  }

  void SetQuiet(bool Value) { FQuiet = Value; }

  // Format > Cells... edits the selection of the grid in use, Format > Styles... the sheet's styles.
  void AddFormatMenu() {
    QMenu* Format = menuBar()->addMenu("F&ormat");
    QAction* Cells = Format->addAction("&Cells...");
    Cells->setShortcut(QKeySequence("Ctrl+1"));
    connect(Cells, &QAction::triggered, this, [this] {
      TNvGrid* Grid = FGrids[1] && FGrids[1]->isAncestorOf(QApplication::focusWidget()) ? FGrids[1] : FGrids[0];
      if (TNvSelection* Selection = Grid->GetSelection()) OpenNvCellDesigner(Selection);
    });
    QAction* Styles = Format->addAction("&Styles...");
    connect(Styles, &QAction::triggered, this, [this] {
      if (!FSheet->GetStyler()) {
        FStyler->SetName("Styler");
        FSheet->SetStyler(FStyler.get());
      }
      OpenNvStylerDesigner(FSheet->GetStyler());
    });
  }

  void BuildIn() {
    BuildSheet(*FSheet);
    Bind(FSheet.get());
    ShowPosition();
    ShowTitle();
  }

  TNvGrid* GetGrid() const { return FGrids[0]; }

  // Writes the sheet back to its file, the text in an open editor included. A failed save says why and leaves
  // the sheet marked modified.
  bool Save() {
    std::string Name = FFileName;
    if (Name.empty()) {
      if (FQuiet) return false;
      Name = QFileDialog::getSaveFileName(this, "Save sheet", QString(), "Sheets (*.nvf)").toStdString();
      if (Name.empty()) return false;
    }
    std::string Error;
    const bool Saved = NvSaveSheet(*FSheet, FGrids[0], Name, Error);
    if (Saved) {
      FFileName = Name;
    } else {
      if (!FQuiet) QMessageBox::warning(this, "nvview", QString::fromStdString("Cannot save " + Name + ": " + Error));
      std::cerr << "nvview: " << Name << ": " << Error << "\n";
    }
    ShowTitle();
    return Saved;
  }

  bool Load(const std::string& FileName) {
    auto Sheet = std::make_unique<TNvSheet>();
    try {
      Sheet->LoadFromFile(FileName);
    } catch (const std::exception& E) {
      if (!FQuiet) QMessageBox::warning(this, "nvview", QString::fromStdString(E.what()));
      std::cerr << "nvview: " << FileName << ": " << E.what() << "\n";
      return false;
    }
    for (const std::string& Warning : Sheet->GetLoadWarnings())
      std::cerr << "nvview: warning: " << FileName << ": " << EscapeBytes(Warning, 4096) << "\n";
    Bind(Sheet.get());
    FSheet = std::move(Sheet);
    FFileName = FileName;
    ShowPosition();
    ShowTitle();
    return true;
  }
};

constexpr const char* Usage =
    "Usage: nvview [options] [FILE.nvf]\n"
    "Shows a sheet file in a window with a grid; without a file, a sheet built by the program.\n"
    "\n"
    "  --linked             two linked grids side by side, the right one at half the zoom\n"
    "  --zoom PERCENT       the first grid's zoom, 25 to 500 (default 100)\n"
    "  --print-layout       start with the print layout (page lines) on\n"
    "  --screenshot OUT.png save a picture of the window and end; needs no display\n"
    "  --select C,R[,C2,R2] with --screenshot: make cell C,R current (0-based) and select up to C2,R2\n"
    "  --type TEXT          with --screenshot: type TEXT into the current cell (starts its editor)\n"
    "  --save OUT.nvf       write the built-in sheet to a file and end\n"
    "  -h, --help           this text\n"
    "  --version            the program's version\n"
    "Without a display (DISPLAY or WAYLAND_DISPLAY) only --screenshot and --save work.\n"
    "Exit codes: 0 done, 1 the file, the picture or the display failed, 2 wrong options.\n";

}  // namespace

// --- main

int main(int argc, char** argv) {
  cli::TCommandLine Line("nvview", Usage, argc, argv);
  bool Linked = false, PrintLayout = false;
  int Zoom = 100;
  std::string File, Shot, Save, Selection, Typed, A;
  while (Line.Next(A)) {
    if (A == "--linked") Linked = true;
    else if (A == "--print-layout") PrintLayout = true;
    else if (A == "--zoom") Zoom = Line.NumberValue("the zoom", NvMinScale, NvMaxScale);
    else if (A == "--screenshot") Shot = Line.Value();
    else if (A == "--save") Save = Line.Value();
    else if (A == "--select") Selection = Line.Value();
    else if (A == "--type") Typed = Line.Value();
    else if (A.size() > 1 && A[0] == '-') Line.UnknownOption(A);
    else if (!File.empty()) Line.UsageError("only one file can be shown; \"" + A + "\" is a second.");
    else File = A;
  }
  if ((!Selection.empty() || !Typed.empty()) && Shot.empty())
    Line.UsageError("--select and --type go with --screenshot.");
  if (!Save.empty() && (!Shot.empty() || !File.empty() || Linked))
    Line.UsageError("--save writes the built-in sheet and takes no file, --screenshot or --linked.");
  NvCellsInitialize();
  if (!Save.empty()) {
    try {
      TNvSheet Sheet;
      BuildSheet(Sheet);
      Sheet.SaveToFile(Save);
    } catch (const std::exception& E) {
      Line.Failure(Save + ": " + E.what());
    }
    return 0;
  }
  cli::PrepareDisplay(Line, !Shot.empty(), "--screenshot OUT.png");
  cli::BeginQtStart(Line.Name());
  QApplication App(argc, argv);
  cli::EndQtStart();
  TViewerWindow Window(Linked, Zoom, PrintLayout);
  Window.SetQuiet(!Shot.empty());
  if (File.empty()) Window.BuildIn();
  else if (!Window.Load(File) && !Shot.empty()) return cli::ExitFailure;
  Window.show();
  if (!Shot.empty()) {
    QApplication::processEvents();
    TNvView* Client = Window.GetGrid()->GetView(sClient);
    int C1 = 0, R1 = 0, C2 = -1, R2 = -1;
    if (!Selection.empty() && std::sscanf(Selection.c_str(), "%d,%d,%d,%d", &C1, &R1, &C2, &R2) >= 2) {
      Client->SetCurrent({C1, R1});
      if (C2 >= 0 && R2 >= 0) Client->Select(Area({C1, R1}, {C2, R2}), Client->GetCurrent(), nullptr);
    }
    Client->setFocus();
    for (QChar Ch : QString::fromStdString(Typed)) {
      QKeyEvent Press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(Ch));
      QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : Client, &Press);
    }
    QApplication::processEvents();
    // The picture replaces the file only once it is written whole.
    try {
      QPixmap Picture = Window.grab();
      ReplaceFileAtomically(Shot, [&](const std::string& TempName) {
        QByteArray Format = QFileInfo(QString::fromStdString(Shot)).suffix().toLatin1().toUpper();
        return Picture.save(QString::fromStdString(TempName), Format.isEmpty() ? "PNG" : Format.constData());
      });
    } catch (const std::exception& E) {
      Line.Failure("cannot write the picture \"" + Shot + "\": " + E.what());
    }
    return 0;
  }
  return App.exec();
}
