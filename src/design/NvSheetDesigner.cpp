/*
 * Runs a window that edits one sheet in a grid, with its actions, menus, tool bars, colour palette
 * and clipboard. Commands that change the sheet pass through Run, which compares the sheet's
 * stream before and after the change and pushes an undo step when the bytes differ; text typed in
 * the grid reaches the same stack through TakeEdit. Both rely on FKnown, the last state the undo
 * stack accounts for. Changes of selection flow back to the buttons through UpdateSelProps, with
 * FUpdating raised meanwhile. Actions are found by object name, so BuildActions has to run before
 * the tool bars and menus are built.
 */
#include "design/NvSheetDesigner.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include <atomic>

#include "design/NvCellDesigner.h"
#include "platform/Exceptions.h"
#include "design/NvColors.h"
#include "design/NvFonts.h"
#include "design/NvSheetClip.h"
#include "design/NvStylerDesigner.h"
#include "model/NvRange.h"
#include "model/NvSection.h"
#include "model/NvSelection.h"
#include "model/NvSheet.h"
#include "model/NvStyle.h"
#include "cells/NvCPicture.h"
#include "platform/Graphics.h"
#include "platform/Streams.h"
#include "platform/qt/QtPrinter.h"
#include "view/NvGrid.h"
#include "view/NvView.h"

namespace nv {

// Carries only the token made in CopyToClipboard, no cells. Paste compares it with FClipToken to
// learn whether the clipboard still holds this window's own last copy.
const char* const NvClipboardMime = "application/x-nvgrids-rectangle";
// Indexed by the edit mode, starting at emNone, so the order here has to follow the order of those
// values.
const char* const TNvSheetDesigner::EditModeTexts[3] = {"", "Enter", "Edit"};
// Caption and pattern alternate between the bars. QtFilter keeps only the captions, so a caption
// must repeat its patterns in parentheses or the dialog would lose them.
const char* const TNvSheetDesigner::PictureFilter =
    "All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf|JPEG Image File (*.jpg)|*.jpg|"
    "JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|"
    "Metafiles (*.wmf)|*.wmf";

namespace {

// "Text (*.a)|*.a|..." as a Qt file-dialog filter "Text (*.a);;...".
QString QtFilter(const QString& Filter) {
  // "A (*.a)|*.a|B (*.b)|*.b" splits into four parts; the loop takes parts 0 and 2 and gives "A
  // (*.a);;B (*.b)". Qt reads the patterns from the parentheses.
  QStringList Parts = Filter.split('|');
  QStringList Out;
  // A last caption without a pattern after it is dropped, because I + 1 must still be a valid
  // index.
  for (int I = 0; I + 1 < Parts.size(); I += 2) Out << Parts[I];
  return Out.join(";;");
}

// The integer of a text, as the platform's conversion reads it: an error names the text.
int32_t ToInteger(const QString& Text) {
  // toInt gives 0 both for "0" and for a text it cannot read, so only Ok tells them apart. " 12 "
  // gives 12; an empty text, "12px" and "3000000000" (beyond 32 bits) throw. The callers convert
  // inside Run or a try block, which turns the exception into a message.
  bool Ok = false;
  int32_t V = Text.trimmed().toInt(&Ok);
  if (!Ok) throw EConvertError("'" + Text.toStdString() + "' is not a valid integer value");
  return V;
}

// Shared by the designer windows of the process, so a window created at the address of a destroyed
// one still makes tokens that differ from the old ones.
std::atomic<uint64_t> ClipCounter{0};

// The tool-bar pictures: 16 x 16 line drawings, so that the bars stay short.
QIcon DesignerIcon(const QString& Kind) {
  // 32 x 32 device pixels at a ratio of 2 make a drawing area of 16 x 16 units, and the
  // coordinates below are in those units. The ratio has to be set before the painter is opened on
  // the pixmap.
  QPixmap Pixmap(32, 32);
  Pixmap.setDevicePixelRatio(2);
  Pixmap.fill(Qt::transparent);
  QPainter P(&Pixmap);
  QPen Guide(QColor(160, 160, 160), 1, Qt::DotLine);
  QPen Ink(QColor(20, 20, 20), 1.6);
  QPen Text(QColor(40, 40, 40), 1.4);
  // Draws the dotted guide and leaves the Ink pen set, so that what a caller draws next appears as
  // solid lines over it.
  auto Grid = [&] {
    P.setPen(Guide);
    P.drawRect(QRectF(2.5, 2.5, 11, 11));
    P.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
    P.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
    P.setPen(Ink);
  };
  // Draws one stroke per width, 3 units apart, as lines of text. A width of 8 runs from 2 to 10
  // when left aligned, from 4 to 12 when centred and from 6 to 14 when right aligned.
  auto Lines = [&](std::initializer_list<int> Widths, int Align, bool Bottom = false) {
    P.setPen(Text);
    qreal Y = Bottom ? 6 : 3;
    for (int W : Widths) {
      qreal X = Align == 0 ? 2 : Align == 1 ? (16 - W) / 2.0 : 14 - W;
      P.drawLine(QPointF(X, Y), QPointF(X + W, Y));
      Y += 3;
    }
  };
  // A Kind that no branch knows leaves the picture fully transparent; no error is raised.
  if (Kind == "none") Grid();
  else if (Kind == "all") { Grid(); P.drawRect(QRectF(2.5, 2.5, 11, 11)); P.drawLine(QPointF(8, 2.5), QPointF(8, 13.5)); P.drawLine(QPointF(2.5, 8), QPointF(13.5, 8)); }
  else if (Kind == "outer") { Grid(); P.drawRect(QRectF(2.5, 2.5, 11, 11)); }
  else if (Kind == "inside") { Grid(); P.drawLine(QPointF(8, 2.5), QPointF(8, 13.5)); P.drawLine(QPointF(2.5, 8), QPointF(13.5, 8)); }
  else if (Kind == "left") { Grid(); P.drawLine(QPointF(2.5, 2.5), QPointF(2.5, 13.5)); }
  else if (Kind == "right") { Grid(); P.drawLine(QPointF(13.5, 2.5), QPointF(13.5, 13.5)); }
  else if (Kind == "top") { Grid(); P.drawLine(QPointF(2.5, 2.5), QPointF(13.5, 2.5)); }
  else if (Kind == "bottom") { Grid(); P.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 13.5)); }
  else if (Kind == "hleft") Lines({12, 8, 12, 6}, 0);
  else if (Kind == "hcenter") Lines({12, 8, 12, 6}, 1);
  else if (Kind == "hright") Lines({12, 8, 12, 6}, 2);
  else if (Kind.startsWith("v")) {
    P.setPen(Guide);
    P.drawRect(QRectF(1.5, 1.5, 13, 13));
    P.setPen(Text);
    // The two strokes lie at 4 and 7 for "vtop" and at 7 and 10 for "vmiddle". Any other kind that
    // starts with "v" gets 10 and 13.
    qreal Y = Kind == "vtop" ? 4 : Kind == "vmiddle" ? 7 : 10;
    P.drawLine(QPointF(4, Y), QPointF(12, Y));
    P.drawLine(QPointF(4, Y + 3), QPointF(10, Y + 3));
  } else if (Kind == "merge" || Kind == "mergelines" || Kind == "split") {
    P.setPen(Ink);
    P.drawRect(QRectF(1.5, 3.5, 13, 9));
    if (Kind == "split") P.drawLine(QPointF(8, 3.5), QPointF(8, 12.5));
    if (Kind == "mergelines") P.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    P.setPen(QPen(QColor(30, 90, 200), 1.4));
    // Split shows two strokes running outwards from the dividing line. The merge kinds show text
    // instead: two lines for "merge", and one in the upper half for "mergelines".
    if (Kind == "split") {
      P.drawLine(QPointF(6, 8), QPointF(3.5, 8));
      P.drawLine(QPointF(10, 8), QPointF(12.5, 8));
    } else {
      P.drawLine(QPointF(3.5, 6), QPointF(12.5, 6));
      if (Kind == "merge") P.drawLine(QPointF(3.5, 10), QPointF(12.5, 10));
    }
  }
  return QIcon(Pixmap);
}

}  // namespace

// One command or in-place edit: the sheet before and after it, as component streams.
class TNvSheetSnapshotCommand : public QUndoCommand {
  // Not owned. The undo stack that holds the command is itself a child of this designer.
  TNvSheetDesigner* FDesigner;
  // Streams of the whole sheet, not differences. QByteArray shares its data, so the FAfter of one
  // step and the FBefore of the next can be the same buffer.
  QByteArray FBefore, FAfter;
  bool FFirst = true;

 public:
  TNvSheetSnapshotCommand(TNvSheetDesigner* Designer, const QString& Name, QByteArray Before, QByteArray After)
      : QUndoCommand(Name), FDesigner(Designer), FBefore(std::move(Before)), FAfter(std::move(After)) {}
  void undo() override { FDesigner->Restore(FBefore); }
  void redo() override {
    // The push runs redo at once; the command has just happened.
    if (FFirst) {
      FFirst = false;
      return;
    }
    FDesigner->Restore(FAfter);
  }
};

// The order matters: BuildActions uses FUndo and Grid, the tool bars and menus look up the
// actions, and SetPopupMenu needs the SelectionMenu that BuildMenus creates. The bars stay hidden
// and the hint box disabled until SetSheet binds a sheet.
TNvSheetDesigner::TNvSheetDesigner(QWidget* Parent) : QMainWindow(Parent) {
  setWindowTitle("NvSheet Designer");
  setObjectName("NvSheetDesigner");
  // The line that the border commands apply. BorderColor later changes its colour; the single line
  // style set here stays.
  FBorder.Line = slSingle;
  FBorder.Color = clBlack;
  FUndo = new QUndoStack(this);
  Grid = new TNvGrid(this);
  Grid->setObjectName("Grid");
  Grid->SetOptions({oTitleCols, oTitleRows, oVertLines, oHorzLines, oColSizing, oRowSizing, oDrawFocus,
                    oRangeSelect, oTracking});
  Grid->SetDesignMode(true);
  Grid->SetShowHint(true);
  setCentralWidget(Grid);
  BuildActions();
  // Each name must belong to an action made in BuildActions, because the result of the lookup is
  // used without a null test.
  const std::pair<const char*, const char*> Icons[] = {
      {"ActRemoveBorders", "none"}, {"ActAllBorders", "all"}, {"ActOuterBorders", "outer"},
      {"ActInsideBorders", "inside"}, {"ActBorderLeft", "left"}, {"ActBorderRight", "right"},
      {"ActBorderTop", "top"}, {"ActBorderBottom", "bottom"}, {"ActLeftAlign", "hleft"},
      {"ActCenterAlign", "hcenter"}, {"ActRightAlign", "hright"}, {"ActTopAlign", "vtop"},
      {"ActMiddleAlign", "vmiddle"}, {"ActBottomAlign", "vbottom"}, {"ActMerge", "merge"},
      {"ActMergeLines", "mergelines"}, {"ActSplit", "split"}};
  for (auto [Name, Kind] : Icons) Action(Name)->setIcon(DesignerIcon(Kind));
  BuildPopupColors();
  BuildToolBars();
  BuildMenus();
  StatusPath = new QLabel;
  StatusPath->setObjectName("StatusPath");
  StatusPath->setMinimumWidth(100);
  StatusMode = new QLabel;
  StatusMode->setObjectName("StatusMode");
  StatusMode->setMinimumWidth(50);
  statusBar()->addWidget(StatusPath);
  statusBar()->addWidget(StatusMode);
  Grid->SetPopupMenu(SelectionMenu);
  connect(SelectionMenu, &QMenu::aboutToShow, this, [this] { UpdateSelProps(); });
  connect(Grid, &TNvGrid::selectionChanged, this, [this] { UpdateSelProps(); });
  connect(Grid, &TNvGrid::currentChanged, this, [this] { GridCurChanged(); });
  connect(Grid, &TNvGrid::editModeChanged, this, [this] { GridEditModeChanged(); });
  // The index moves on a push, an undo and a redo, so SheetChanged follows all three without the
  // commands having to call it.
  connect(FUndo, &QUndoStack::indexChanged, this, [this] { SheetChanged(); });
  SetPasteEnabled(false);
  StandardBar->setVisible(false);
  FormattingBar->setVisible(false);
  EHint->setEnabled(false);
  resize(731, 408 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height() + 60);
  Grid->setFocus();
}

TNvSheetDesigner::~TNvSheetDesigner() {
  // The children outlive this destructor (QWidget's destroys them), and some signal as they go (the undo stack,
  // the grid): their connections to this window's slots end here, before this object stops being a designer.
  for (QObject* Child : findChildren<QObject*>()) disconnect(Child, nullptr, this, nullptr);
  // The grid is a child of this window and leaves the sheet as it is destroyed; the popup palette too.
  if (FSheet) Grid->SetSheet(nullptr);
}

// The object name is the key by which Action finds the command again, so it must be unique among
// this window's children. The window owns the action. Without a tip, Qt derives the tool tip from
// the text.
QAction* TNvSheetDesigner::NewAction(const QString& Name, const QString& Text, const QString& Tip) {
  auto* A = new QAction(Text, this);
  A->setObjectName(Name);
  if (!Tip.isEmpty()) A->setToolTip(Tip);
  return A;
}

// Gives null for an unknown name, and the callers use the result directly. Renaming an action
// therefore means changing every list and call that spells its name.
QAction* TNvSheetDesigner::Action(const char* Name) const { return findChild<QAction*>(Name); }

// One handler may serve several actions, as Cut does for ActCut, ActCutMenu and ActSelCut, because
// their texts and shortcuts differ. A change of state such as enabling must then reach each of
// them, as SetPasteEnabled does for Paste.
void TNvSheetDesigner::BuildActions() {
  // Returns the action so that a call can go on to set a shortcut or the enabled state. The lambda
  // drops the checked flag that triggered carries, which these handlers do not take.
  auto Cmd = [this](QAction* A, void (TNvSheetDesigner::*F)()) {
    connect(A, &QAction::triggered, this, [this, F] { (this->*F)(); });
    return A;
  };
  // Standard tool bar.
  Cmd(NewAction("ActImport", "Import", "Import"), &TNvSheetDesigner::Import);
  Cmd(NewAction("ActExport", "Export", "Export"), &TNvSheetDesigner::Export);
  Cmd(NewAction("ActPrint", "Print", "Print"), &TNvSheetDesigner::Print);
  Cmd(NewAction("ActClear", "Clear", "Clear"), &TNvSheetDesigner::Clear);
  Cmd(NewAction("ActCut", "Cut", "Cut"), &TNvSheetDesigner::Cut);
  Cmd(NewAction("ActCopy", "Copy", "Copy"), &TNvSheetDesigner::Copy);
  Cmd(NewAction("ActPaste", "Paste", "Paste"), &TNvSheetDesigner::Paste);
  Cmd(NewAction("ActBaseStyle", "Base Style", "Base Style"), &TNvSheetDesigner::BaseStyle);
  Cmd(NewAction("ActStylesOnOff", "Styles", "Styles On / Off"), &TNvSheetDesigner::Styles);
  QAction* Hints = NewAction("ActHintsOnOff", "Hints", "Hints On / Off");
  Hints->setCheckable(true);
  connect(Hints, &QAction::toggled, this, [this](bool On) { ShowHintBar(On); });
  Cmd(NewAction("ActRemoveBorders", "No Borders", "Remove all borders"), &TNvSheetDesigner::RemoveBorders);
  Cmd(NewAction("ActAllBorders", "All Borders", "All borders"), &TNvSheetDesigner::AllBorders);
  Cmd(NewAction("ActOuterBorders", "Outer Frame", "Outer frame"), &TNvSheetDesigner::OuterBorders);
  Cmd(NewAction("ActInsideBorders", "Inside Borders", "Inside borders"), &TNvSheetDesigner::InsideBorders);
  const std::pair<const char*, TNvSide> Sides[] = {
      {"Left", sLeft}, {"Right", sRight}, {"Top", sTop}, {"Bottom", sBottom}};
  for (auto [Caption, Side] : Sides) {
    QAction* A = NewAction(QString("ActBorder%1").arg(Caption), Caption, QString("%1 border").arg(Caption));
    A->setCheckable(true);
    // A plain copy for the lambda: C++17 does not let a lambda capture a structured binding, and
    // the value must outlive this turn of the loop.
    TNvSide S = Side;
    connect(A, &QAction::triggered, this, [this, S](bool Down) { SideBorder(S, Down); });
  }
  // Formatting tool bar.
  const char* Styles[] = {"Bold", "Italic", "Underline"};
  for (int Tag = 0; Tag < 3; ++Tag) {
    QAction* A = NewAction(QString("Act") + Styles[Tag], Styles[Tag], Styles[Tag]);
    A->setCheckable(true);
    QFont F = A->font();
    if (Tag == 0) F.setBold(true);
    if (Tag == 1) F.setItalic(true);
    if (Tag == 2) F.setUnderline(true);
    A->setFont(F);
    // The button shows only the first letter, "B", "I" or "U", drawn in its own style; the tool
    // tip made above keeps the whole word.
    A->setText(QString(Styles[Tag][0]));
    // Connected to triggered, not toggled: UpdateSelProps calls setChecked to show the selection's
    // style, and that emits toggled only, so showing a state does not run the command.
    connect(A, &QAction::triggered, this, [this, Tag](bool Down) { FontStyle(Tag, Down); });
  }
  // An action group is exclusive by default, so UpdateSelProps only has to check the one alignment
  // that applies and the others clear themselves.
  auto* HGroup = new QActionGroup(this);
  const std::pair<const char*, THorzAlign> HAligns[] = {{"Left", haLeft}, {"Center", haCenter}, {"Right", haRight}};
  for (auto [Caption, Align] : HAligns) {
    QAction* A = NewAction(QString("Act%1Align").arg(Caption), Caption, QString("%1 align").arg(Caption));
    A->setCheckable(true);
    HGroup->addAction(A);
    THorzAlign H = Align;
    connect(A, &QAction::triggered, this, [this, H] { HorzAlign(H); });
  }
  auto* VGroup = new QActionGroup(this);
  const std::pair<const char*, TVertAlign> VAligns[] = {{"Top", vaTop}, {"Middle", vaCenter}, {"Bottom", vaBottom}};
  for (auto [Caption, Align] : VAligns) {
    QAction* A = NewAction(QString("Act%1Align").arg(Caption), Caption, QString("%1 align").arg(Caption));
    A->setCheckable(true);
    VGroup->addAction(A);
    TVertAlign V = Align;
    connect(A, &QAction::triggered, this, [this, V] { VertAlign(V); });
  }
  Cmd(NewAction("ActMerge", "Merge", "Merge"), &TNvSheetDesigner::Merge);
  Cmd(NewAction("ActMergeLines", "Merge Lines", "Merge to lines"), &TNvSheetDesigner::MergeLines);
  Cmd(NewAction("ActSplit", "Split", "Split"), &TNvSheetDesigner::Split);
  QAction* P = NewAction("ActProtect", "Protect", "Protect");
  P->setCheckable(true);
  connect(P, &QAction::triggered, this, [this](bool Down) { Protect(Down); });
  QAction* H = NewAction("ActHide", "Hide", "Hide");
  H->setCheckable(true);
  connect(H, &QAction::triggered, this, [this](bool Down) { Hide(Down); });

  // Menu-only commands.
  Cmd(NewAction("ActOpen", "&Open..."), &TNvSheetDesigner::Import);
  Cmd(NewAction("ActSave", "&Save..."), &TNvSheetDesigner::Export);
  Cmd(NewAction("ActPageSetup", "Page &Setup..."), &TNvSheetDesigner::PageSetup);
  Cmd(NewAction("ActPrintMenu", "&Print..."), &TNvSheetDesigner::Print);
  connect(NewAction("ActClose", "&Close"), &QAction::triggered, this, [this] { close(); });
  // The stack makes its own undo and redo actions and keeps their text and enabled state in step
  // with its contents; both end in Restore through the snapshot command.
  QAction* Undo = FUndo->createUndoAction(this, "&Undo");
  Undo->setObjectName("ActUndo");
  Undo->setShortcut(QKeySequence("Ctrl+Z"));
  QAction* Redo = FUndo->createRedoAction(this, "&Redo");
  Redo->setObjectName("ActRedo");
  Redo->setShortcut(QKeySequence("Ctrl+Y"));
  Cmd(NewAction("ActCutMenu", "C&ut"), &TNvSheetDesigner::Cut)->setShortcut(QKeySequence("Ctrl+X"));
  Cmd(NewAction("ActCopyMenu", "&Copy"), &TNvSheetDesigner::Copy)->setShortcut(QKeySequence("Ctrl+C"));
  Cmd(NewAction("ActPasteMenu", "&Paste"), &TNvSheetDesigner::Paste)->setShortcut(QKeySequence("Ctrl+V"));
  Cmd(NewAction("ActColWidth", "&Width..."), &TNvSheetDesigner::ColumnsWidth);
  Cmd(NewAction("ActColCount", "&Count..."), &TNvSheetDesigner::ColumnsCount);
  Cmd(NewAction("ActRowHeight", "&Height..."), &TNvSheetDesigner::RowsHeight);
  Cmd(NewAction("ActRowCount", "&Count..."), &TNvSheetDesigner::RowsCount);
  Cmd(NewAction("ActClearAll", "&All"), &TNvSheetDesigner::ClearAll);
  Cmd(NewAction("ActClearBorders", "&Borders"), &TNvSheetDesigner::ClearBorders);
  Cmd(NewAction("ActClearColors", "&Colors"), &TNvSheetDesigner::ClearColors);
  Cmd(NewAction("ActClearCells", "Ce&lls"), &TNvSheetDesigner::Clear)->setShortcut(QKeySequence(Qt::Key_Delete));
  Cmd(NewAction("ActClearHints", "&Hints"), &TNvSheetDesigner::ClearHints);
  auto* Dirs = new QActionGroup(this);
  const std::pair<const char*, TNvDirection> DirItems[] = {
      {"&Right", dRight}, {"&Down", dDown}, {"&Left", dLeft}, {"&Up", dUp}};
  for (auto [Caption, Dir] : DirItems) {
    // "&Right" becomes "ActEnterRight", the name under which BuildMenus and SetEnterDirection look
    // for it.
    QString Name = QString(Caption).remove('&');
    QAction* A = NewAction("ActEnter" + Name, Caption);
    A->setCheckable(true);
    A->setChecked(Dir == dDown);
    Dirs->addAction(A);
    TNvDirection D = Dir;
    connect(A, &QAction::triggered, this, [this, D] { SetEnterDirection(D); });
  }
  // Matches the item checked in the loop above, so that the menu and the grid start in the same
  // state.
  Grid->SetEnterDir(dDown);
  auto* Layouts = new QActionGroup(this);
  QAction* Normal = NewAction("ActNormal", "&Normal");
  Normal->setCheckable(true);
  Normal->setChecked(true);
  QAction* PrintLayout = NewAction("ActPrintLayout", "&Print Layout");
  PrintLayout->setCheckable(true);
  Layouts->addAction(Normal);
  Layouts->addAction(PrintLayout);
  connect(Normal, &QAction::triggered, this, [this] { SetPrintLayout(false); });
  connect(PrintLayout, &QAction::triggered, this, [this] { SetPrintLayout(true); });
  for (const char* Scale : {"200%", "100%", "75%", "50%", "25%"}) {
    // "75%" gives the action ActScale75 and is kept as the text handed to SetScaleText, so a menu
    // choice and a typed scale are parsed in the same way.
    QString Text = Scale;
    connect(NewAction(QString("ActScale") + QString(Scale).remove('%'), Scale), &QAction::triggered, this,
            [this, Text] { SetScaleText(Text); });
  }
  QAction* ViewHints = NewAction("ActViewHints", "&Hints");
  ViewHints->setCheckable(true);
  ViewHints->setChecked(true);
  connect(ViewHints, &QAction::triggered, this, [this](bool On) { ShowHints(On); });
  QAction* Lines = NewAction("ActGridLines", "&Grid Lines");
  Lines->setCheckable(true);
  // Agrees with the oVertLines and oHorzLines that the constructor gives the grid.
  Lines->setChecked(true);
  connect(Lines, &QAction::triggered, this, [this](bool On) { ShowGridLines(On); });
  Cmd(NewAction("ActFormatCells", "&Cells..."), &TNvSheetDesigner::FormatCells);
  connect(NewAction("ActBaseClient", "&Client..."), &QAction::triggered, this, [this] { EditBaseStyle(0); });
  connect(NewAction("ActBaseTitle", "&Title..."), &QAction::triggered, this, [this] { EditBaseStyle(1); });
  Cmd(NewAction("ActBackgroundOpen", "&Open..."), &TNvSheetDesigner::OpenBackground);
  Cmd(NewAction("ActBackgroundRemove", "&Remove"), &TNvSheetDesigner::RemoveBackground)->setEnabled(false);
  Cmd(NewAction("ActStyles", "&Styles..."), &TNvSheetDesigner::Styles);
  Cmd(NewAction("ActAbout", "&About..."), &TNvSheetDesigner::About);
  // Selection menu.
  Cmd(NewAction("ActSelCut", "C&ut"), &TNvSheetDesigner::Cut)->setShortcut(QKeySequence("Ctrl+X"));
  Cmd(NewAction("ActSelCopy", "&Copy"), &TNvSheetDesigner::Copy)->setShortcut(QKeySequence("Ctrl+C"));
  Cmd(NewAction("ActSelPaste", "&Paste"), &TNvSheetDesigner::Paste)->setShortcut(QKeySequence("Ctrl+V"));
  Cmd(NewAction("ActSelDelete", "&Delete"), &TNvSheetDesigner::Clear)->setShortcut(QKeySequence(Qt::Key_Delete));
  // Alt+Return is set on no main-menu action, so this one is left out of the loop below and keeps
  // its window-wide shortcut. Two enabled actions sharing a key in one window would be ambiguous
  // to Qt, and neither would run.
  Cmd(NewAction("ActSelFormat", "&Format..."), &TNvSheetDesigner::FormatCells)
      ->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Return));
  Cmd(NewAction("ActInsertImage", "&Insert Image"), &TNvSheetDesigner::InsertImage);
  // The selection menu's shortcuts repeat the main menu's; only the main menu's act on keys.
  for (const char* Name : {"ActSelCut", "ActSelCopy", "ActSelPaste", "ActSelDelete"})
    Action(Name)->setShortcutContext(Qt::WidgetShortcut);
}

// One palette serves the three colour buttons; FPopupButton tells which of them opened it. A
// change in the palette only recolours that button, while a click also closes the palette and runs
// the button's command.
void TNvSheetDesigner::BuildPopupColors() {
  PopupColors = new TPopupPanel(this);
  PopupColors->setObjectName("PopupColors");
  auto* Layout = new QVBoxLayout(PopupColors);
  Layout->setContentsMargins(3, 3, 3, 3);
  Layout->setSpacing(3);
  AutoButton = new QToolButton(PopupColors);
  AutoButton->setObjectName("AutoButton");
  AutoButton->setText("Auto");
  AutoButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  Colors = new TColorBox(PopupColors);
  Colors->setObjectName("Colors");
  Layout->addWidget(AutoButton);
  Layout->addWidget(Colors);
  PopupColors->adjustSize();
  Colors->SetOnChange([this](QObject*) {
    // The visibility test keeps the SetColor call in DropDownColors, made before the palette
    // opens, from counting as a choice.
    if (FPopupButton && PopupColors->isVisible()) FPopupButton->SetColor(Colors->GetColor());
  });
  Colors->SetOnClick([this](QObject*) {
    // The button is held here before Close, so that the command does not depend on what closing
    // does to FPopupButton. The QPointer turns null if the button is destroyed meanwhile.
    QPointer<TColorToolButton> Button = FPopupButton;
    PopupColors->Close();
    if (Button) ColorButtonClick(Button);
  });
  connect(AutoButton, &QToolButton::clicked, this, [this] {
    // Index -1 leaves no colour marked. The clNone set next means automatic: TextColor and
    // FillColor replace it with the colour of the base style, and BorderColor replaces it with
    // black.
    Colors->SetActiveIndex(-1);
    if (FPopupButton) FPopupButton->SetColor(clNone);
    QPointer<TColorToolButton> Button = FPopupButton;
    PopupColors->Close();
    if (Button) ColorButtonClick(Button);
  });
}

void TNvSheetDesigner::DropDownColors(TColorToolButton* Button) {
  // Set before the palette is loaded and opened, because its handlers act on this button.
  FPopupButton = Button;
  Colors->SetColor(Button->GetColor());
  PopupColors->Popup(Button, taRightJustify);
}

// Reached both from a click on the button itself, which applies its present colour again, and from
// a choice in the palette.
void TNvSheetDesigner::ColorButtonClick(TColorToolButton* Button) {
  if (Button == TextColorButton) TextColor();
  else if (Button == FillColorButton) FillColor();
  else if (Button == BorderColorButton) BorderColor();
}

// Places the actions made by BuildActions and creates the widgets that are not actions. The bars
// take ownership of the widgets added to them.
void TNvSheetDesigner::BuildToolBars() {
  StandardBar = addToolBar("Standard");
  StandardBar->setObjectName("StandardBar");
  for (const char* Name : {"ActImport", "ActExport", "ActPrint", "ActClear", "ActCut", "ActCopy", "ActPaste",
                           "ActBaseStyle", "ActStylesOnOff", "ActHintsOnOff"})
    StandardBar->addAction(Action(Name));
  ScaleBox = new QComboBox;
  ScaleBox->setObjectName("ScaleBox");
  ScaleBox->setEditable(true);
  // Without this, Enter in an editable combo box would add the typed text to the list.
  ScaleBox->setInsertPolicy(QComboBox::NoInsert);
  ScaleBox->setToolTip("Scale");
  ScaleBox->addItems({"200%", "150%", "100%", "75%", "50%", "25%", "10%"});
  ScaleBox->setCurrentText("100%");
  ScaleBox->lineEdit()->installEventFilter(this);
  // activated reports only a choice by the user, so ApplyScaleText can set the text of the box
  // without coming back here.
  connect(ScaleBox, &QComboBox::activated, this, [this](int Index) { SetScaleText(ScaleBox->itemText(Index)); });
  // "75" typed at a scale of 75 differs from "75%" and is applied once more, which only puts the
  // percent sign back.
  connect(ScaleBox->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    // Leaving the box applies its text; Enter has been applied by the event filter already.
    if (ScaleBox->currentText() != QString("%1%").arg(Grid->GetScale())) ApplyScaleText(ScaleBox->currentText());
  });
  StandardBar->addWidget(ScaleBox);
  StandardBar->addSeparator();
  for (const char* Name : {"ActRemoveBorders", "ActAllBorders", "ActOuterBorders", "ActInsideBorders",
                           "ActBorderLeft", "ActBorderRight", "ActBorderTop", "ActBorderBottom"})
    StandardBar->addAction(Action(Name));
  BorderColorButton = new TColorToolButton;
  BorderColorButton->setObjectName("BorderColorButton");
  BorderColorButton->setToolTip("Border color");
  BorderColorButton->SetColor(clBlack);
  StandardBar->addWidget(BorderColorButton);

  addToolBarBreak();
  FormattingBar = addToolBar("Formatting");
  FormattingBar->setObjectName("FormattingBar");
  FontBox = new TFontBox;
  FontBox->setObjectName("FontBox");
  FontBox->setToolTip("Font name");
  FontBox->SetTTOnly(true);
  FontBox->setMinimumContentsLength(14);
  SizeBox = new TFontSizeBox;
  SizeBox->setObjectName("SizeBox");
  SizeBox->setToolTip("Font size");
  FontBox->SetSizeBox(SizeBox);
  SizeBox->SetSize(8);
  FormattingBar->addWidget(FontBox);
  FormattingBar->addWidget(SizeBox);
  FontBox->SetOnFontChange([this](QObject*) {
    // UpdateSelProps loads the selection's font into this box. Without the test on FUpdating,
    // merely selecting a cell could write that font back as an edit.
    if (FUpdating || !FSheet) return;
    TFont Font = FontBox->GetSelFont();
    Run("Font", [&] {
      if (TNvSelection* S = GetSelection()) S->SetFont(Font);
    });
  });
  for (const char* Name : {"ActBold", "ActItalic", "ActUnderline", "ActLeftAlign", "ActCenterAlign",
                           "ActRightAlign", "ActTopAlign", "ActMiddleAlign", "ActBottomAlign", "ActMerge",
                           "ActMergeLines", "ActSplit", "ActProtect", "ActHide"})
    FormattingBar->addAction(Action(Name));
  TextColorButton = new TColorToolButton;
  TextColorButton->setObjectName("TextColorButton");
  TextColorButton->setToolTip("Text Color");
  TextColorButton->setText("A");
  TextColorButton->SetColor(clNone);
  FillColorButton = new TColorToolButton;
  FillColorButton->setObjectName("FillColorButton");
  FillColorButton->setToolTip("Fill Color");
  FillColorButton->setText("Fill");
  FillColorButton->SetColor(clNone);
  FormattingBar->addWidget(TextColorButton);
  FormattingBar->addWidget(FillColorButton);
  // Both lambdas copy the pointer B, so each button keeps its own after the loop ends.
  for (TColorToolButton* B : {BorderColorButton, TextColorButton, FillColorButton}) {
    B->SetOnDropDown([this, B](QObject*) { DropDownColors(B); });
    connect(B, &QToolButton::clicked, this, [this, B] { ColorButtonClick(B); });
  }

  addToolBarBreak();
  HintBar = addToolBar("Hints");
  HintBar->setObjectName("HintBar");
  EHint = new QLineEdit;
  EHint->setObjectName("EHint");
  EHint->setToolTip("Hint");
  EHint->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  EHint->installEventFilter(this);
  // textEdited is emitted for typing but not for setText, so GridCurChanged can fill the box
  // without making an edit.
  connect(EHint, &QLineEdit::textEdited, this, [this] { EHintChange(); });
  HintBar->addWidget(EHint);
  HintBar->setVisible(false);
  for (QToolBar* Bar : {StandardBar, FormattingBar, HintBar}) Bar->setMovable(false);
}

// Arranges the actions of BuildActions. The same action objects stay in use, so enabling or
// checking one shows in its menu without further work. SelectionMenu hangs on no menu bar; the
// constructor gives it to the grid.
void TNvSheetDesigner::BuildMenus() {
  FileMenu = menuBar()->addMenu("&File");
  for (const char* Name : {"ActOpen", "ActSave", "ActPageSetup", "ActPrintMenu", "ActClose"})
    FileMenu->addAction(Action(Name));
  EditMenu = menuBar()->addMenu("&Edit");
  EditMenu->addAction(Action("ActUndo"));
  EditMenu->addAction(Action("ActRedo"));
  EditMenu->addSeparator();
  for (const char* Name : {"ActCutMenu", "ActCopyMenu", "ActPasteMenu"}) EditMenu->addAction(Action(Name));
  EditMenu->addSeparator();
  QMenu* Cols = EditMenu->addMenu("&Columns");
  Cols->addAction(Action("ActColWidth"));
  Cols->addAction(Action("ActColCount"));
  QMenu* Rows = EditMenu->addMenu("&Rows");
  Rows->addAction(Action("ActRowHeight"));
  Rows->addAction(Action("ActRowCount"));
  QMenu* ClearMenu = EditMenu->addMenu("Cle&ar");
  for (const char* Name : {"ActClearAll", "ActClearBorders", "ActClearColors", "ActClearCells", "ActClearHints"})
    ClearMenu->addAction(Action(Name));
  QMenu* Dir = EditMenu->addMenu("Enter &Direction");
  for (const char* Name : {"ActEnterRight", "ActEnterDown", "ActEnterLeft", "ActEnterUp"})
    Dir->addAction(Action(Name));
  ViewMenu = menuBar()->addMenu("&View");
  ViewMenu->addAction(Action("ActNormal"));
  ViewMenu->addAction(Action("ActPrintLayout"));
  QMenu* Scale = ViewMenu->addMenu("&Scale");
  for (const char* Name : {"ActScale200", "ActScale100", "ActScale75", "ActScale50", "ActScale25"})
    Scale->addAction(Action(Name));
  ViewMenu->addAction(Action("ActViewHints"));
  ViewMenu->addAction(Action("ActGridLines"));
  FormatMenu = menuBar()->addMenu("F&ormat");
  FormatMenu->setTitle("&Format");
  FormatMenu->addAction(Action("ActFormatCells"));
  QMenu* Base = FormatMenu->addMenu("&Base Style");
  Base->addAction(Action("ActBaseClient"));
  Base->addAction(Action("ActBaseTitle"));
  QMenu* Back = FormatMenu->addMenu("Back&ground");
  Back->addAction(Action("ActBackgroundOpen"));
  Back->addAction(Action("ActBackgroundRemove"));
  FormatMenu->addAction(Action("ActStyles"));
  HelpMenu = menuBar()->addMenu("&?");
  HelpMenu->addAction(Action("ActAbout"));
  SelectionMenu = new QMenu(this);
  SelectionMenu->setObjectName("SelectionMenu");
  for (const char* Name : {"ActSelCut", "ActSelCopy", "ActSelPaste", "ActSelDelete", "ActSelFormat", "ActInsertImage"})
    SelectionMenu->addAction(Action(Name));
}

// --- binding

void TNvSheetDesigner::SetSheet(TNvSheet* Sheet) {
  // Binding the same sheet again changes nothing: the undo steps and the remembered clip stay.
  if (Sheet == FSheet) return;
  // Done while FSheet still names the old sheet, so that text in an open editor is finished there
  // and not in the new one.
  if (FSheet) Grid->SetEditingMode(false);
  FSheet = Sheet;
  Grid->SetSheet(Sheet);
  EHint->setEnabled(Sheet != nullptr);
  StandardBar->setVisible(Sheet != nullptr);
  FormattingBar->setVisible(Sheet != nullptr);
  // The clip is only a rectangle and a sector of the old sheet, so it would point at unrelated
  // cells in the new one.
  FHasClip = false;
  FCut = false;
  SetPasteEnabled(false);
  FUndo->clear();
  // The starting point for the first undo step. Without it, the first command would find a
  // difference and take the sheet for changed from outside.
  FKnown = Sheet ? Snapshot() : QByteArray();
  if (Sheet) {
    // Nothing is selected after binding; the first cell becomes current so that keys work at once.
    TNvView* Client = Grid->GetView(sClient);
    TPoint C{0, 0};
    if (!Client->CanSelect(C)) Client->FindNext(C, dRight, false);
    // When the cell found is already current there is no move to make, so its one-cell area is
    // selected directly.
    if (C == Client->GetCurrent()) Client->Select(Area(C, C), C, nullptr);
    else Client->SetCurrent(C);
    // Called directly so that the buttons and the hint box are filled whether or not the grid has
    // reported a change.
    UpdateSelProps();
    GridCurChanged();
  } else {
    StatusPath->clear();
    EHint->clear();
  }
  SheetChanged();
}

// Null without a sheet; the commands that test the selection need no test of FSheet of their own.
TNvSelection* TNvSheetDesigner::GetSelection() const { return FSheet ? Grid->GetSelection() : nullptr; }

void TNvSheetDesigner::closeEvent(QCloseEvent* Event) {
  Event->accept();
  // Hiding is what ends the loop in OpenNvSheetDesigner; that loop returns only after this handler
  // is done. The sheet is then released, so a closed designer no longer refers to it.
  hide();
  SetSheet(nullptr);
}

// --- undo

QByteArray TNvSheetDesigner::Snapshot() const {
  // Empty bytes stand for "no sheet", and Restore ignores them.
  if (!FSheet) return {};
  // Writing the sheet clears its modified flag; a snapshot must not.
  bool Modified = FSheet->GetModified();
  TMemoryStream Stream;
  FSheet->SaveToStream(Stream);
  if (Modified) FSheet->SetModified(true);
  // Copies the bytes out, because the stream's memory ends with this call.
  return QByteArray(reinterpret_cast<const char*>(Stream.Memory()), static_cast<qsizetype>(Stream.GetSize()));
}

// Loads the whole sheet from a snapshot; the undo command calls it with its earlier or later
// state.
void TNvSheetDesigner::Restore(const QByteArray& Data) {
  if (!FSheet || Data.isEmpty()) return;
  // An open editor works on the cells that the load is about to replace, so it is closed first.
  Grid->SetEditingMode(false);
  TMemoryStream Stream;
  Stream.WriteBuffer(Data.constData(), Data.size());
  // Writing leaves the position at the end, where the load would find nothing to read.
  Stream.SetPosition(0);
  // The stream refers to the styler by name only. The pointer is taken before the load, so that
  // the resolver can tie that name to the same object whatever the load does to the sheet's own
  // reference. Any other name resolves to null.
  TNvStyler* Styler = FSheet->GetStyler();
  FSheet->LoadFromStream(Stream, [Styler](const std::string& Name) -> TComponent* {
    return Styler && Styler->GetName() == Name ? static_cast<TComponent*>(Styler) : nullptr;
  });
  // An undone or redone sheet counts as modified, even when the step leads back to the state last
  // saved.
  FSheet->SetModified(true);
  // The next command compares a fresh snapshot with these bytes. Loading and saving again must
  // therefore give the same bytes, or NoteOutsideChanges would drop the undo steps.
  FKnown = Data;
  UpdateSelProps();
  GridCurChanged();
}

// Finds changes made without Run or TakeEdit, for instance by the program that owns the sheet. An
// undo across them would load an older whole-sheet stream and wipe them out.
void TNvSheetDesigner::NoteOutsideChanges() {
  if (!FSheet) return;
  QByteArray Now = Snapshot();
  if (Now != FKnown) {
    // Someone else changed the sheet: the recorded steps no longer lead from here.
    FUndo->clear();
    FKnown = Now;
  }
}

void TNvSheetDesigner::TakeEdit() {
  // While a command runs, its changes belong to the step that Run pushes. FEdited skips the costly
  // snapshot when no editor has been open since the last call.
  if (!FSheet || FRunning || !FEdited) return;
  FEdited = false;
  QByteArray Now = Snapshot();
  // An editor that was opened and closed without a change leaves no step.
  if (Now == FKnown) return;
  // FKnown still holds the state before the typing, so it serves as the "before" side and is moved
  // on only afterwards.
  FUndo->push(new TNvSheetSnapshotCommand(this, "Typing", FKnown, Now));
  FKnown = Now;
}

void TNvSheetDesigner::GridEditModeChanged() {
  TNvEditMode Mode = Grid->GetEditMode();
  // A value outside emNone to emEdit shows the empty text of emNone, so the index stays inside the
  // three texts.
  StatusMode->setText(EditModeTexts[Mode >= emNone && Mode <= emEdit ? Mode : emNone]);
  // Opening an editor only marks the edit; the return to emNone records it. However many
  // characters are typed in between, they make one "Typing" step.
  if (Mode != emNone) FEdited = true;
  else TakeEdit();
}

// Runs one command as one undo step. Returns false without a sheet or when Body throws. A Body
// that fails halfway still gets a step for what it had changed, so the user can undo the partial
// result.
bool TNvSheetDesigner::Run(const QString& Name, const std::function<void()>& Body) {
  if (!FSheet) return false;
  // A command inside another adds no step and catches nothing: its changes fall into the outer
  // step, and its exception goes to the outer Run, which reports it once.
  if (FRunning) {
    Body();
    return true;
  }
  // An open editor saves its text first; that edit is a step of its own.
  if (Grid->GetEditMode() != emNone) Grid->SetEditingMode(false);
  // Must come before NoteOutsideChanges. In the other order the text just typed would look like an
  // outside change and clear the undo stack.
  TakeEdit();
  NoteOutsideChanges();
  // After the two calls above FKnown equals the present sheet, so no further snapshot is needed.
  QByteArray Before = FKnown;
  bool Ok = true;
  ++FRunning;
  try {
    Body();
  } catch (const std::exception& E) {
    Ok = false;
    // The message box runs its own event loop. The count is lowered for that time, so that what
    // happens there is not taken for a part of this command, and raised again to match the
    // decrement below.
    --FRunning;
    ShowError(QString::fromStdString(E.what()));
    ++FRunning;
  }
  --FRunning;
  // Body or the message box may have run an event loop in which the window was closed and the
  // sheet released. There is then nothing left to compare.
  if (!FSheet) return Ok;
  QByteArray After = Snapshot();
  // A dialog that was cancelled, or a command without effect, leaves the bytes equal and makes no
  // step.
  if (After != Before) {
    FUndo->push(new TNvSheetSnapshotCommand(this, Name, Before, After));
    FKnown = After;
  }
  UpdateSelProps();
  return Ok;
}

// --- questions

QString TNvSheetDesigner::InputBox(const QString& Caption, const QString& Prompt, const QString& Default) {
  // Cancel gives Default back, not an empty text, so a caller cannot tell it from OK on an
  // unchanged text.
  bool Ok = false;
  QString Text = QInputDialog::getText(this, Caption, Prompt, QLineEdit::Normal, Default, &Ok);
  return Ok ? Text : Default;
}

QString TNvSheetDesigner::AskOpenFileName(const QString& Caption, const QString& Filter, const QString& Suffix) {
  QFileDialog Dialog(this, Caption, QString(), QtFilter(Filter));
  Dialog.setAcceptMode(QFileDialog::AcceptOpen);
  Dialog.setFileMode(QFileDialog::ExistingFile);
  Dialog.setDefaultSuffix(Suffix);
  Dialog.setOption(QFileDialog::ReadOnly, false);
  // An empty result means that nothing was chosen; the callers take it as a cancel.
  return Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty() ? Dialog.selectedFiles().first()
                                                                                 : QString();
}

QString TNvSheetDesigner::AskSaveFileName(const QString& Caption, const QString& Filter, const QString& Suffix) {
  QFileDialog Dialog(this, Caption, QString(), QtFilter(Filter));
  Dialog.setAcceptMode(QFileDialog::AcceptSave);
  // With the suffix "nvf", a typed name "plan" comes back as "plan.nvf".
  Dialog.setDefaultSuffix(Suffix);
  return Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty() ? Dialog.selectedFiles().first()
                                                                                 : QString();
}

// Modal: it returns when the user closes the box, and events are handled in the meantime.
void TNvSheetDesigner::ShowError(const QString& Text) { QMessageBox::critical(this, windowTitle(), Text); }

// Installed on the line edits of the scale box and the hint box. It treats Return and the keypad's
// Enter alike and passes everything else on.
bool TNvSheetDesigner::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::KeyPress) {
    int Key = static_cast<QKeyEvent*>(Event)->key();
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
      if (Watched == ScaleBox->lineEdit()) {
        ApplyScaleText(ScaleBox->currentText());
        // Swallows the key. If the line edit saw it too, it would report editingFinished for the
        // same text.
        return true;
      }
      if (Watched == EHint) {
        // Nothing has to be stored here, because EHintChange has already written each change of
        // the text to the cell; Enter only leads back to the grid.
        Grid->setFocus();
        if (FSheet) Grid->SmartFocus();
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(Watched, Event);
}

// --- file and printing

void TNvSheetDesigner::Import() {
  if (!FSheet) return;
  QString Name = AskOpenFileName("Import Nv File", "Nv File (*.nvf)|*.nvf", "nvf");
  if (Name.isEmpty()) return;
  // The name is asked for outside Run, so a cancelled dialog takes no snapshot. A file that cannot
  // be loaded throws and is reported by Run; a loaded one is a single step that can be undone.
  Run("Import", [&] { FSheet->LoadFromFile(Name.toStdString()); });
}

// Does not pass through Run, because writing a file is not an edit and needs no undo step. It
// catches its own exceptions for that reason.
void TNvSheetDesigner::Export() {
  if (!FSheet) return;
  QString Name = AskSaveFileName("Export Nv File", "Nv Files (*.nvf)|*.nvf", "nvf");
  if (Name.isEmpty()) return;
  try {
    FSheet->SaveToFile(Name.toStdString());
  } catch (const std::exception& E) {
    ShowError(QString::fromStdString(E.what()));
  }
  FKnown = Snapshot();
  SheetChanged();
}

QPrinter& TNvSheetDesigner::GetPrinter() {
  // One printer for the whole process, created on first use and kept, so that choices made in
  // PageSetup still hold when Print runs.
  static QPrinter* Printer = new QPrinter(QPrinter::HighResolution);
  return *Printer;
}

void TNvSheetDesigner::Print() {
  if (!FSheet) return;
  QPrinter& Q = GetPrinter();
  TQtPrinter Printer(Q);
  // Printer is a local object, so the previous one has to be put back on every way out, or the
  // current printer would point at an object that is gone.
  TPrinter* Previous = SetCurrentPrinter(&Printer);
  try {
    // Called before the pages are counted, since the dialog needs that count for its limits.
    FSheet->SetPrinter();
    int32_t Count = FSheet->PrintPageCount();
    QPrintDialog Dialog(&Q, this);
    Dialog.setObjectName("PrintDialog");
    // Q is kept between calls, so the number of copies chosen last time is reset.
    Q.setCopyCount(1);
    Dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    Dialog.setMinMax(1, Count);
    Q.setFromTo(1, Count);
    if (Dialog.exec() == QDialog::Accepted) {
      // The dialog may have changed the printer or the paper, so the sheet is set up again and its
      // pages are counted anew.
      FSheet->SetPrinter();
      int32_t From = 1, To = FSheet->PrintPageCount();
      // Qt reports page 0 when no range was set. With 5 pages, a range of 2 to 9 prints 2 to 5.
      if (Q.printRange() == QPrinter::PageRange && Q.fromPage() > 0) {
        From = Q.fromPage();
        To = std::min(Q.toPage(), To);
      }
      FSheet->PrintPages(From, To);
    }
  } catch (const std::exception& E) {
    SetCurrentPrinter(Previous);
    ShowError(QString::fromStdString(E.what()));
    return;
  }
  SetCurrentPrinter(Previous);
}

void TNvSheetDesigner::PageSetup() {
  if (!FSheet) return;
  QPrinter& Q = GetPrinter();
  QPageSetupDialog Dialog(&Q, this);
  Dialog.setObjectName("PageSetupDialog");
  if (Dialog.exec() != QDialog::Accepted) return;
  // The sheet works with the current printer, so the one just set up is made current for this
  // single call and the previous one is put back.
  TQtPrinter Printer(Q);
  TPrinter* Previous = SetCurrentPrinter(&Printer);
  FSheet->SetPrinter();
  SetCurrentPrinter(Previous);
}

// --- editing

void TNvSheetDesigner::Clear() {
  Run("Clear", [this] {
    // The selection is fetched inside the body, after Run has closed an open editor and recorded
    // its text.
    if (TNvSelection* S = GetSelection()) S->Clear();
  });
}

void TNvSheetDesigner::ClearBorders() {
  // Differs from RemoveBorders only in the name of the step and in the colour left with the empty
  // line: clNone here, clBlack there.
  Run("Clear Borders", [this] {
    if (TNvSelection* S = GetSelection())
      S->SetBorders({sLeft, sTop, sRight, sBottom, sBias1, sBias2, sHInside, sVInside}, NvSideBorder(clNone, slNone));
  });
}

void TNvSheetDesigner::ClearColors() {
  Run("Clear Colors", [this] {
    if (TNvSelection* S = GetSelection()) S->SetColor(clNone);
  });
}

void TNvSheetDesigner::ClearHints() {
  Run("Clear Hints", [this] {
    if (TNvSelection* S = GetSelection()) S->ClearHints();
  });
}

void TNvSheetDesigner::ClearAll() {
  // The three calls are nested in this Run, so they make a single step named "Clear All". If one
  // of them throws, those after it are skipped.
  Run("Clear All", [this] {
    ClearBorders();
    ClearColors();
    Clear();
  });
}

void TNvSheetDesigner::SetPasteEnabled(bool Value) {
  for (const char* Name : {"ActPaste", "ActPasteMenu", "ActSelPaste"}) Action(Name)->setEnabled(Value);
}

void TNvSheetDesigner::Copy() {
  TNvSelection* S = GetSelection();
  if (!S) return;
  // Closes the editor first, so that its text is in the cell before the cells are written out.
  Grid->SetEditingMode(false);
  // Only the place is remembered. A paste in this window takes the cells as they are at that
  // moment, while the text and HTML on the clipboard keep the values of the time of copying.
  FClipRect = S->GetBounds();
  FClipSector = S->GetSector();
  FHasClip = true;
  // A plain copy after a cut turns the pending move back into a copy.
  FCut = false;
  SetPasteEnabled(true);
  CopyToClipboard(S->GetSection(), FClipRect);
}

// Removes nothing from the sheet yet; the flag makes the next Paste clear the source as it moves
// the cells.
void TNvSheetDesigner::Cut() {
  Copy();
  if (FHasClip) FCut = true;
}

void TNvSheetDesigner::CopyToClipboard(TNvSection* Section, const TRect& Rect) {
  auto* Data = new QMimeData;
  // The token reads process:window:count, in the manner of 812:94001:3. The process id and the
  // address keep other designers apart, and the count tells a new copy from an older one of the
  // same window.
  FClipToken = QByteArray::number(QCoreApplication::applicationPid()) + ":" +
               QByteArray::number(static_cast<qulonglong>(reinterpret_cast<quintptr>(this))) + ":" +
               QByteArray::number(static_cast<qulonglong>(++ClipCounter));
  Data->setData(NvClipboardMime, FClipToken);
  Data->setText(NvClipToText(Section, Rect));
  Data->setHtml(NvClipToHtml(Section, Rect));
  // The clipboard takes ownership of Data, so it is not deleted here.
  QApplication::clipboard()->setMimeData(Data);
}

void TNvSheetDesigner::Paste() {
  TNvSelection* S = GetSelection();
  if (!S) return;
  const QMimeData* Data = QApplication::clipboard()->mimeData();
  // Once anything else is copied, the token is gone and the outside path below is used. A missing
  // format reads as empty bytes, which would equal an empty FClipToken; the last test rules that
  // out.
  bool Ours = FHasClip && Data && Data->data(NvClipboardMime) == FClipToken && !FClipToken.isEmpty();
  // Only the top left corner of the selection counts; the size of what is pasted comes from the
  // source.
  TPoint At = S->GetBounds().TopLeft();
  TNvSection* Target = S->GetSection();
  if (Ours) {
    bool WasCut = FCut;
    TRect Source = FClipRect;
    TNvSection* From = FSheet->GetSection(FClipSector);
    Run(WasCut ? "Cut and Paste" : "Paste", [&] {
      TRect Done = NvCopyBlock(From, Source, Target, At, WasCut);
      if (!IsRectEmpty(Done)) Grid->GetView(Target->GetSector())->Select(Done, Done.TopLeft(), nullptr);
    });
    if (WasCut) {
      // A cut moves once: the rectangle is gone from where it was.
      FHasClip = false;
      FCut = false;
      // Takes the token away together with the text and HTML, so other programs cannot paste the
      // moved cells any more either.
      QApplication::clipboard()->clear();
      SetPasteEnabled(false);
    }
    return;
  }
  if (!Data) return;
  Run("Paste", [&] { PasteFromClipboard(Data, Target, At); });
}

// Pastes what another program or another designer offers. An exception from the readers goes up to
// Run, which reports it.
bool TNvSheetDesigner::PasteFromClipboard(const QMimeData* Data, TNvSection* Target, TPoint At) {
  TRect Done{};
  // HTML is tried first because it carries formats and merged cells. When it holds no table, Done
  // stays empty and the plain text is used.
  if (Data->hasHtml()) Done = NvPasteHtml(Data->html(), Target, At);
  if (IsRectEmpty(Done) && Data->hasText()) Done = NvPasteText(Data->text(), Target, At);
  if (IsRectEmpty(Done)) return false;
  Grid->GetView(Target->GetSector())->Select(Done, Done.TopLeft(), nullptr);
  return true;
}

void TNvSheetDesigner::ColumnsWidth() {
  TNvSelection* S = GetSelection();
  if (!S) return;
  // Right and Bottom lie just past the last cell: Left 2 and Right 5 mean columns 2, 3 and 4. The
  // box offers the width of the leftmost column.
  TRect R = S->GetBounds();
  QString Text = InputBox("Columns width", "Enter new columns width: ",
                          QString::number(FSheet->GetCellSize(R.Left, sCols)));
  Run("Column Width", [&] {
    // Converted before the loop and inside Run, so a text that is no number gives an error message
    // and leaves every width as it was.
    int32_t Width = ToInteger(Text);
    for (int32_t C = R.Left; C < R.Right; ++C) FSheet->SetCellSize(C, sCols, Width);
  });
}

void TNvSheetDesigner::RowsHeight() {
  TNvSelection* S = GetSelection();
  if (!S) return;
  TRect R = S->GetBounds();
  QString Text = InputBox("Rows height", "Enter new rows height: ", QString::number(FSheet->GetCellSize(R.Top, sRows)));
  Run("Row Height", [&] {
    int32_t Height = ToInteger(Text);
    for (int32_t Row = R.Top; Row < R.Bottom; ++Row) FSheet->SetCellSize(Row, sRows, Height);
  });
}

void TNvSheetDesigner::ColumnsCount() {
  if (!FSheet) return;
  QString Text = InputBox("Column count", "Enter new number of columns: ", QString::number(FSheet->GetColCount()));
  Run("Column Count", [&] { FSheet->SetColCount(ToInteger(Text)); });
}

void TNvSheetDesigner::RowsCount() {
  if (!FSheet) return;
  QString Text = InputBox("Row count", "Enter new number of rows: ", QString::number(FSheet->GetRowCount()));
  Run("Row Count", [&] { FSheet->SetRowCount(ToInteger(Text)); });
}

void TNvSheetDesigner::SetEnterDirection(TNvDirection Dir) {
  Grid->SetEnterDir(Dir);
  // The directions serve as indexes from dRight to dUp, with an empty entry at 0. Any other value
  // still goes to the grid but checks no item.
  const char* Names[] = {"", "ActEnterRight", "ActEnterDown", "ActEnterLeft", "ActEnterUp"};
  if (Dir >= dRight && Dir <= dUp) Action(Names[Dir])->setChecked(true);
}

// --- formatting

void TNvSheetDesigner::FontStyle(int Tag, bool Down) {
  // Tag must be 0, 1 or 2, as BuildActions passes it; it picks both the name of the step and the
  // style.
  const char* Names[] = {"Bold", "Italic", "Underline"};
  Run(Names[Tag], [&] {
    TNvSelection* S = GetSelection();
    if (!S) return;
    TFontStyle Style = Tag == 0 ? fsBold : Tag == 1 ? fsItalic : fsUnderline;
    TFont* Font = S->GetFont();
    // Adds or removes one style and keeps the others: bold and italic with bold switched off
    // leaves italic.
    Font->SetStyle(Down ? Font->GetStyle() + Style : Font->GetStyle() - Style);
  });
}

void TNvSheetDesigner::HorzAlign(THorzAlign Align) {
  Run("Align", [&] {
    if (TNvSelection* S = GetSelection()) S->SetHorzAlign(Align);
  });
}

void TNvSheetDesigner::VertAlign(TVertAlign Align) {
  Run("Align", [&] {
    if (TNvSelection* S = GetSelection()) S->SetVertAlign(Align);
  });
}

void TNvSheetDesigner::Merge() {
  Run("Merge", [this] {
    if (TNvSelection* S = GetSelection()) S->Merge();
  });
}

void TNvSheetDesigner::MergeLines() {
  Run("Merge to Lines", [this] {
    if (TNvSelection* S = GetSelection()) S->MergeLines();
  });
}

void TNvSheetDesigner::Split() {
  Run("Split", [this] {
    if (TNvSelection* S = GetSelection()) S->Split();
  });
  UpdateSelProps();
}

void TNvSheetDesigner::Protect(bool Down) {
  Run(Down ? "Protect" : "Unprotect", [&] {
    if (TNvSelection* S = GetSelection()) S->SetProtect(Down);
  });
}

void TNvSheetDesigner::Hide(bool Down) {
  Run(Down ? "Hide" : "Show", [&] {
    // The button means "hidden" while the selection stores "visible", so the flag is turned round
    // here and again in UpdateSelProps.
    if (TNvSelection* S = GetSelection()) S->SetVisible(!Down);
  });
}

TNvBaseStyle* TNvSheetDesigner::SelectionBaseStyle() const {
  TNvSelection* S = GetSelection();
  if (!S) return nullptr;
  // The client sector has a base style of its own; selections in any other sector get the title
  // style.
  return S->GetSector() == sClient ? FSheet->GetBaseClientStyle() : FSheet->GetBaseTitleStyle();
}

void TNvSheetDesigner::TextColor() {
  TNvSelection* S = GetSelection();
  if (!S) return;
  // Turns "automatic" into the actual colour of the base style. The button then shows that colour,
  // and it is written to the selection as a definite one.
  if (TextColorButton->GetColor() == clNone) TextColorButton->SetColor(SelectionBaseStyle()->GetFont()->GetColor());
  TColor Color = TextColorButton->GetColor();
  Run("Text Color", [&] { S->GetFont()->SetColor(Color); });
}

void TNvSheetDesigner::FillColor() {
  TNvSelection* S = GetSelection();
  if (!S) return;
  if (FillColorButton->GetColor() == clNone) FillColorButton->SetColor(SelectionBaseStyle()->GetColor());
  TColor Color = FillColorButton->GetColor();
  Run("Fill Color", [&] { S->SetColor(Color); });
}

// Changes no cell and so needs no Run: it sets the colour that later border commands draw with.
// Automatic becomes black.
void TNvSheetDesigner::BorderColor() {
  if (BorderColorButton->GetColor() == clNone) BorderColorButton->SetColor(clBlack);
  FBorder.Color = BorderColorButton->GetColor();
}

void TNvSheetDesigner::RemoveBorders() {
  Run("Remove Borders", [this] {
    if (TNvSelection* S = GetSelection())
      S->SetBorders({sLeft, sTop, sRight, sBottom, sBias1, sBias2, sHInside, sVInside}, NvSideBorder(clBlack, slNone));
  });
}

void TNvSheetDesigner::AllBorders() {
  Run("All Borders", [this] {
    if (TNvSelection* S = GetSelection()) S->SetBorders({sLeft, sTop, sRight, sBottom, sHInside, sVInside}, FBorder);
  });
}

void TNvSheetDesigner::OuterBorders() {
  Run("Outer Frame", [this] {
    if (TNvSelection* S = GetSelection()) S->SetBorders({sLeft, sTop, sRight, sBottom}, FBorder);
  });
}

void TNvSheetDesigner::InsideBorders() {
  Run("Inside Borders", [this] {
    if (TNvSelection* S = GetSelection()) S->SetBorders({sHInside, sVInside}, FBorder);
  });
}

void TNvSheetDesigner::SideBorder(TNvSide Side, bool Down) {
  Run("Border", [&] {
    // A released button replaces the line of that side with slNone; the other sides are not
    // touched.
    if (TNvSelection* S = GetSelection()) S->SetBorder(Side, Down ? FBorder : NvSideBorder(clBlack, slNone));
  });
}

void TNvSheetDesigner::BaseStyle() {
  // The dialog runs inside Run, so whatever it changes becomes one step, and leaving it without a
  // change makes none.
  if (TNvBaseStyle* Style = SelectionBaseStyle()) Run("Base Style", [&] { OpenNvCellDesigner(Style); });
}

void TNvSheetDesigner::EditBaseStyle(int Index) {
  if (!FSheet) return;
  // Index 0 means the client style and any other value the title style. Unlike BaseStyle, this
  // does not depend on what is selected.
  TNvBaseStyle* Style = Index == 0 ? FSheet->GetBaseClientStyle() : FSheet->GetBaseTitleStyle();
  Run("Base Style", [&] { OpenNvCellDesigner(Style); });
}

void TNvSheetDesigner::FormatCells() {
  Run("Format Cells", [this] {
    if (TNvSelection* S = GetSelection()) OpenNvCellDesigner(S);
  });
}

void TNvSheetDesigner::Styles() {
  if (!FSheet || !FSheet->GetStyler()) return;
  // Run compares the sheet's own stream, so work in the dialog makes an undo step only where it
  // changes that stream.
  Run("Styles", [this] { OpenNvStylerDesigner(FSheet->GetStyler()); });
}

void TNvSheetDesigner::OpenBackground() {
  if (!FSheet) return;
  QString Name = AskOpenFileName("Open Background Image", PictureFilter, QString());
  if (!Name.isEmpty()) {
    Run("Background", [&] {
      TPicture Picture;
      // A file that cannot be read throws here, before the sheet is touched, so the old background
      // stays.
      Picture.LoadFromFile(Name.toStdString());
      FSheet->SetBackground(&Picture);
    });
  }
  Action("ActBackgroundRemove")->setEnabled(true);
}

void TNvSheetDesigner::RemoveBackground() {
  Run("Remove Background", [this] { FSheet->SetBackground(nullptr); });
  Action("ActBackgroundRemove")->setEnabled(false);
}

void TNvSheetDesigner::InsertImage() {
  TNvSelection* S = GetSelection();
  if (!S) return;
  QString Name = AskOpenFileName("Open Image", PictureFilter, QString());
  if (Name.isEmpty()) return;
  Run("Insert Image", [&] {
    // The picture is read before anything changes, so that a file that cannot be read changes nothing.
    TPicture Picture;
    Picture.LoadFromFile(Name.toStdString());
    // Merging comes first, so that the selected area is one cell and the picture gets all of it.
    S->Merge();
    S->SetCellClass(TNvCPicture::ClassType());
    TPoint P = Grid->GetCurPos();
    // Called for its effect only: the cell must exist before its object is asked for.
    FSheet->GetCell(P.X, P.Y);
    // The cast gives null when the cell's object is no picture, and the assignment is then
    // skipped.
    if (auto* Target = dynamic_cast<TPicture*>(FSheet->GetObject(P.X, P.Y))) Target->Assign(&Picture);
    // The picture was assigned straight to the cell's object, so the area is marked for redrawing
    // here.
    FSheet->InvalidateArea(S->GetSector(), S->GetBounds(), iFull);
  });
}

// --- view

void TNvSheetDesigner::ApplyScaleText(const QString& Text) {
  QString Digits = Text;
  // "75%" and "75" both give 75. "5" is raised to 10, and a text without a number is reported and
  // leaves the scale as it was.
  Digits.remove('%');
  try {
    int32_t Scale = ToInteger(Digits);
    // The grid draws from 10 to NvMaxScale percent; answers outside are brought into that range.
    Scale = std::clamp<int32_t>(Scale, 10, NvMaxScale);
    Grid->SetScale(static_cast<TNvScale>(Scale));
  } catch (const std::exception& E) {
    ShowError(QString::fromStdString(E.what()));
  }
  // Shows the scale really in use, also after a clamped or refused input. It has to come before
  // setFocus: leaving the box emits editingFinished, which applies the text again if it differs
  // from the grid's scale.
  ScaleBox->setCurrentText(QString("%1%").arg(Grid->GetScale()));
  Grid->setFocus();
  if (FSheet) Grid->SmartFocus();
}

void TNvSheetDesigner::SetScaleText(const QString& Text) {
  ScaleBox->setCurrentText(Text);
  ApplyScaleText(Text);
}

void TNvSheetDesigner::SetPrintLayout(bool On) {
  Grid->SetOptions(On ? Grid->GetOptions() + oPrintLayout : Grid->GetOptions() - oPrintLayout);
  // Checks the item here too, so that a call from code keeps the menu in step; setChecked does not
  // emit triggered and so does not come back.
  Action(On ? "ActPrintLayout" : "ActNormal")->setChecked(true);
}

void TNvSheetDesigner::ShowHints(bool On) {
  Action("ActViewHints")->setChecked(On);
  Grid->SetShowHint(On);
}

void TNvSheetDesigner::ShowGridLines(bool On) {
  Action("ActGridLines")->setChecked(On);
  TNvOptions Lines{oVertLines, oHorzLines};
  // Adds or removes just these two options and leaves the rest of the grid's set alone.
  Grid->SetOptions(On ? Grid->GetOptions() + Lines : Grid->GetOptions() - Lines);
}

void TNvSheetDesigner::ShowHintBar(bool On) {
  // When called from code, this emits toggled and enters the method once more with the same value.
  // That second setChecked changes nothing and emits nothing, so it ends there.
  Action("ActHintsOnOff")->setChecked(On);
  HintBar->setVisible(On);
}

void TNvSheetDesigner::About() {
  QMessageBox Box(QMessageBox::Warning, "NvGrid Components",
                  "NvSheet Designer 1.0 BETA 3\n\nA sheet editor of the NvGrids component library.", QMessageBox::Ok,
                  this);
  Box.setObjectName("AboutBox");
  Box.exec();
}

// --- hints and selection feedback

void TNvSheetDesigner::GridCurChanged() {
  if (!FSheet) return;
  TPoint P = Grid->GetCurPos();
  // Looks without requiring a cell: an empty position gives null and clears the box, so moving
  // about does not alter the sheet.
  TNvCell* Cell = FSheet->GetPeekCell(P.X, P.Y);
  EHint->setText(Cell ? QString::fromStdString(Cell->GetHint()) : QString());
}

void TNvSheetDesigner::EHintChange() {
  if (!FSheet) return;
  QString Text = EHint->text();
  // Runs for each change of the text, so typing three letters makes three undo steps.
  Run("Hint", [&] {
    TPoint P = Grid->GetCurPos();
    // GetCell is used here and not GetPeekCell, because a position without a cell must get one to
    // hold the hint.
    FSheet->GetCell(P.X, P.Y)->SetHint(Text.toStdString());
  });
}

void TNvSheetDesigner::UpdateSelProps() {
  TNvSelection* S = GetSelection();
  // With nothing selected only the merge commands are disabled; the other buttons keep the state
  // they last showed.
  if (!S || IsRectEmpty(S->GetBounds())) {
    for (const char* Name : {"ActMerge", "ActSplit", "ActMergeLines"}) Action(Name)->setEnabled(false);
    return;
  }
  // A count rather than a flag, so that a nested call does not end the outer one's protection. The
  // font box's handler does nothing while it is above zero.
  ++FUpdating;
  bool CanMerge = !S->GetSingle();
  bool CanSplit = S->GetMerged();
  Action("ActMerge")->setEnabled(CanMerge);
  Action("ActSplit")->setEnabled(CanSplit);
  // Stays enabled for a single merged cell too, unlike Merge, which needs more than one cell.
  Action("ActMergeLines")->setEnabled(CanMerge || CanSplit);
  TFontStyles Style = S->GetFont()->GetStyle();
  Action("ActBold")->setChecked(Style.Contains(fsBold));
  Action("ActItalic")->setChecked(Style.Contains(fsItalic));
  Action("ActUnderline")->setChecked(Style.Contains(fsUnderline));
  FontBox->SetSelFont(*S->GetFont());
  THorzAlign H = S->GetHorzAlign();
  // An alignment that is neither left nor right shows as centred. The group unchecks the other
  // two.
  Action(H == haLeft ? "ActLeftAlign" : H == haRight ? "ActRightAlign" : "ActCenterAlign")->setChecked(true);
  TVertAlign V = S->GetVertAlign();
  Action(V == vaTop ? "ActTopAlign" : V == vaBottom ? "ActBottomAlign" : "ActMiddleAlign")->setChecked(true);
  Action("ActProtect")->setChecked(S->GetProtect());
  Action("ActHide")->setChecked(!S->GetVisible());
  StatusPath->setText(QString::fromStdString(S->GetNamePath()));
  --FUpdating;
}

// --- the modal designer

void OpenNvSheetDesigner(TNvSheet* Sheet) {
  // Lives on the stack for the length of this call, which returns when the user has closed the
  // window.
  TNvSheetDesigner Designer;
  Designer.setWindowModality(Qt::ApplicationModal);
  Designer.SetSheet(Sheet);
  // Closing hides the window; the loop ends when it is hidden.
  QEventLoop Loop;
  // Ends the loop when the designer gets its Hide event. It returns false, so the window still
  // handles every event itself.
  struct THideWatch : QObject {
    QEventLoop* L;
    explicit THideWatch(QEventLoop* Loop) : L(Loop) {}
    bool eventFilter(QObject*, QEvent* E) override {
      if (E->type() == QEvent::Hide) L->quit();
      return false;
    }
  } Filter(&Loop);
  Designer.installEventFilter(&Filter);
  Designer.show();
  Designer.raise();
  Designer.activateWindow();
  // If the window is already hidden, its Hide event has passed and nothing would end the loop, so
  // the loop is not started.
  if (Designer.isVisible()) Loop.exec();
  Designer.removeEventFilter(&Filter);
  // After a normal close the sheet is already released and this does nothing; it covers a window
  // that was hidden without being closed.
  Designer.SetSheet(nullptr);
}

}  // namespace nv
