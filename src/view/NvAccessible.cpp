// Sections: cell and header interfaces | the grid's table interface | factory and events
// A query: QAccessible::queryAccessibleInterface(grid) -> the factory -> TNvAccessibleGrid; cellAt(r, c) ->
// a TNvAccessibleCell made once per cell asked for and kept by the table (registered with QAccessible, which
// hands out its id), reading the sheet anew on every call.
#include "view/NvAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include <algorithm>
#include <climits>
#include <utility>

#include "cells/NvCBoolean.h"
#include "model/NvCell.h"
#include "model/NvSection.h"
#include "model/NvSelection.h"
#include "model/NvSheet.h"
#include "model/NvUnion.h"
#include "view/NvGrid.h"
#include "view/NvView.h"

namespace nv {

namespace {

// Answers accessibility queries about a grid with small interface objects that read the sheet and
// the panes at the moment of the call. The factory makes a table interface for a grid; the table
// makes cell interfaces on request and keeps their QAccessible ids, so a repeated request for the
// same kind, row and column finds the same object. A cell stores a position and works out from it
// which section to read, and it reaches its headers back through the table. The notify functions
// at the end send focus and selection events, the focus event naming its cell by the row-by-row
// number that child() decodes.
QString Utf8(const std::string& S) { return QString::fromUtf8(S.data(), static_cast<qsizetype>(S.size())); }

// The text a cell of a section shows; empty for a hidden one.
QString ShownText(TNvSection* Section, TPoint P) {
  // columnDescription and rowDescription pass the title section on untested, so null is answered
  // here with an empty text.
  if (!Section) return QString();
  TNvCell* Cell = Section->GetPeekCell(P);
  if (!Cell || Cell->HasState(csHidden)) return QString();
  // Besides a cell marked csReformat, one whose display text is empty is formatted before it is
  // read, so a cell whose text really is empty goes through Reformat at every call.
  if (Cell->HasState(csReformat) || Cell->GetDisplayText().empty()) Cell->Reformat();
  return Utf8(Cell->GetDisplayText());
}

class TNvAccessibleGrid;

// What a cell interface stands for: a client cell, or the title cell that heads a column or a row.
enum TNvCellKind { ckCell, ckColumnHeader, ckRowHeader };

// Holds a position and no cell pointer: when the sheet is replaced or resized, the answers change
// or isValid turns false, but nothing here dangles.
class TNvAccessibleCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
  // Turns null when the grid is destroyed. A client may still hold the interface then, so the grid
  // is tested, directly or through Sheet(), before it is used.
  QPointer<TNvGrid> FGrid;
  TNvCellKind FKind;
  int FRow, FCol;  // client coordinates; a column header has row -1, a row header column -1

 public:
  TNvAccessibleCell(TNvGrid* Grid, TNvCellKind Kind, int Row, int Col)
      : FGrid(Grid), FKind(Kind), FRow(Row), FCol(Col) {}

  TNvSheet* Sheet() const { return FGrid ? FGrid->GetSheet() : nullptr; }
  // The section and the cell in it that this interface reads.
  TNvSection* Section(TPoint& P) const {
    TNvSheet* S = Sheet();
    if (!S) return nullptr;
    switch (FKind) {
      case ckCell: P = {FCol, FRow}; return S->GetSection(sClient);
      // Of several title rows the last, next to the client cells, is the header: with 2 title
      // rows, column 5 reads {5, 1} of sCols. Without title rows P.Y is -1 and the result null, so
      // callers test the section before they use P.
      case ckColumnHeader: P = {FCol, S->GetTitleRows() - 1}; return S->GetTitleRows() > 0 ? S->GetSection(sCols) : nullptr;
      case ckRowHeader: P = {S->GetTitleCols() - 1, FRow}; return S->GetTitleCols() > 0 ? S->GetSection(sRows) : nullptr;
    }
    return nullptr;
  }
  TNvView* Pane() const {
    if (!FGrid) return nullptr;
    return FGrid->GetView(FKind == ckCell ? sClient : FKind == ckColumnHeader ? sCols : sRows);
  }

  // Judged by the sheet's present counts, so an interface turns invalid when its row or column is
  // removed. A header's own -1 coordinate is left out of the test.
  bool isValid() const override {
    TNvSheet* S = Sheet();
    if (!S) return false;
    bool RowOk = FKind == ckColumnHeader || (FRow >= 0 && FRow < S->GetRowCount());
    bool ColOk = FKind == ckRowHeader || (FCol >= 0 && FCol < S->GetColCount());
    return RowOk && ColOk;
  }
  QObject* object() const override { return nullptr; }
  // A cell has no QObject from which Qt could find the window, so it is named here. The handle is
  // that of the top-level widget, since a child widget often has no native window of its own.
  QWindow* window() const override { return FGrid ? FGrid->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return FGrid ? QAccessible::queryAccessibleInterface(FGrid) : nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text T) const override {
    if (T != QAccessible::Name && T != QAccessible::Value) return QString();
    TPoint P;
    TNvSection* S = Section(P);
    if (!S) return QString();
    // The text of a merged area is given once, at the position that Redirect leaves unchanged.
    if (FKind == ckCell && S->Redirect(P) != P) return QString();  // covered by a merged area
    // The value of a Boolean cell is 1 or 0, while its name is still the shown text. Where no cell
    // object exists, the class alone decides and the value is 0.
    if (T == QAccessible::Value && FKind == ckCell && S->GetCellClass(P) == TNvCBoolean::ClassType()) {
      TNvCell* Cell = S->GetPeekCell(P);
      if (Cell && Cell->HasState(csHidden)) return QString();
      return Cell && Cell->GetBoolean() ? QStringLiteral("1") : QStringLiteral("0");
    }
    return ShownText(S, P);
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    TPoint P;
    TNvSection* S = Section(P);
    TNvView* V = Pane();
    TRect R;
    // ExpandArea makes a cell in a merged area report the bounds of the area. Without a section, a
    // pane or a rectangle from CalcRect the result is an invalid QRect, which state() turns into
    // offscreen.
    if (!S || !V || !V->CalcRect(S->ExpandArea(TRect{P.X, P.Y, P.X + 1, P.Y + 1}), cmFull, R)) return QRect();
    QPoint TopLeft = V->mapToGlobal(QPoint(R.Left, R.Top));
    // Right and Bottom are exclusive, so the size is the plain difference: Left 10 and Right 74
    // give a width of 64, where a QRect made from the two corners would be 65 wide.
    return QRect(TopLeft, QSize(R.Right - R.Left, R.Bottom - R.Top));
  }

  QAccessible::Role role() const override {
    return FKind == ckCell ? QAccessible::Cell : FKind == ckColumnHeader ? QAccessible::ColumnHeader : QAccessible::RowHeader;
  }

  QAccessible::State state() const override {
    QAccessible::State St;
    // Headers and positions outside the sheet report a default state. Passing this test also
    // guarantees a grid and a sheet for the lines below.
    if (!isValid() || FKind != ckCell) return St;
    TPoint P{FCol, FRow};
    TNvSection* S = Sheet()->GetSection(sClient);
    St.selectable = true;
    St.focusable = true;
    St.selected = isSelected();
    TNvView* V = Pane();
    // The current cell is compared with the redirected position, so a covered position counts as
    // focused when its merged area holds the current cell.
    if (V && FGrid->GetEditView() == V && V->GetCurrent() == S->Redirect(P)) St.focused = V->hasFocus() || FGrid->hasFocus();
    TNvCell* Cell = S->GetPeekCell(P);
    if (S->GetCellClass(P) == TNvCBoolean::ClassType() && !(Cell && Cell->HasState(csHidden))) {
      St.checkable = true;
      St.checked = Cell && Cell->GetBoolean();
    }
    // Where no cell object exists, the protection comes from the section's base style, if there is
    // one.
    bool Protected = Cell ? Cell->GetProtect() : (S->GetBaseStyle() && S->GetBaseStyle()->GetProtect());
    St.readOnly = Sheet()->GetReadOnly() || FGrid->GetOptions().Contains(oReadOnly) || Protected;
    if (!rect().isValid()) St.offscreen = true;
    return St;
  }

  // The table cell interface is a second base class, so the pointer is cast to that base before it
  // becomes void*; a bare this would point at the wrong part of the object.
  void* interface_cast(QAccessible::InterfaceType T) override {
    return T == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
  }

  // QAccessibleTableCellInterface.
  int columnExtent() const override { return Extent().width(); }
  int rowExtent() const override { return Extent().height(); }
  // Width counts columns and height counts rows. A union with the bounds {2, 3, 5, 4} gives 3 by 1
  // at its top-left cell {2, 3}; covered positions and headers answer 1 by 1.
  QSize Extent() const {
    TPoint P;
    TNvSection* S = Section(P);
    if (!S || FKind != ckCell) return QSize(1, 1);
    if (TNvUnion* U = S->FindUnion(P, true); U && U->GetBounds().TopLeft() == P) {
      TRect B = U->GetBounds();
      return QSize(B.Right - B.Left, B.Bottom - B.Top);
    }
    return QSize(1, 1);
  }
  // The bodies of both header methods follow TNvAccessibleGrid, because they call its members and
  // need the complete type.
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override;
  int columnIndex() const override { return FCol; }
  int rowIndex() const override { return FRow; }
  bool isSelected() const override {
    if (!FGrid || FKind != ckCell) return false;
    TNvView* V = FGrid->GetView(sClient);
    // While a title pane is the edit pane, no client cell counts as selected; Selection() in the
    // table keeps the same rule.
    if (FGrid->GetEditView() != V) return false;
    TRect R = V->GetSelectionRect();
    return FCol >= R.Left && FCol < R.Right && FRow >= R.Top && FRow < R.Bottom;
  }
  QAccessibleInterface* table() const override { return parent(); }
};

// Takes the widget part from QAccessibleWidget but replaces the children: they are sheet cells,
// not the panes inside the grid.
class TNvAccessibleGrid : public QAccessibleWidget, public QAccessibleTableInterface {
  // Mutable because const queries fill it as cells are asked for. Ids are kept instead of
  // pointers, so that an interface QAccessible has dropped is noticed at the next lookup.
  mutable QHash<quint64, QAccessible::Id> FChildren;  // registered cell interfaces by kind, row, column

  TNvGrid* Grid() const { return static_cast<TNvGrid*>(widget()); }
  TNvSheet* Sheet() const { return Grid()->GetSheet(); }
  TNvView* Client() const { return Grid()->GetView(sClient); }
  // The kind takes bits 62 and 63, the row the 31 bits below and the column the lowest 31. Client
  // row 2, column 3 gives 2 * 2^31 + 3 = 4294967299; a header's -1 is masked to 31 bits, so it
  // cannot spill into the kind.
  static quint64 Key(TNvCellKind Kind, int Row, int Col) {
    return (quint64(Kind) << 62) | (quint64(quint32(Row) & 0x7FFFFFFFu) << 31) | quint64(quint32(Col) & 0x7FFFFFFFu);
  }

 public:
  explicit TNvAccessibleGrid(TNvGrid* Grid) : QAccessibleWidget(Grid, QAccessible::Table) {}
  ~TNvAccessibleGrid() override {
    // Deleting by id removes the registration together with the object, so no cell outlives its
    // table in QAccessible.
    for (QAccessible::Id Id : std::as_const(FChildren)) QAccessible::deleteAccessibleInterface(Id);
  }

  // Takes the position as given; range checks belong to callers such as child and cellAt.
  QAccessibleInterface* Cell(TNvCellKind Kind, int Row, int Col) const {
    quint64 K = Key(Kind, Row, Col);
    auto It = FChildren.constFind(K);
    if (It != FChildren.constEnd())
      if (QAccessibleInterface* I = QAccessible::accessibleInterface(*It)) return I;
    auto* I = new TNvAccessibleCell(Grid(), Kind, Row, Col);
    // Registration hands the object to QAccessible, which is why the new above has no delete here.
    // Inserting under an existing key replaces an id that no longer leads to an interface.
    FChildren.insert(K, QAccessible::registerAccessibleInterface(I));
    return I;
  }

  void* interface_cast(QAccessible::InterfaceType T) override {
    if (T == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(T);
  }

  QString text(QAccessible::Text T) const override {
    QString Result = QAccessibleWidget::text(T);
    // A name that the widget itself supplies wins; then comes the sheet's title, and last the
    // sheet's name.
    if (Result.isEmpty() && T == QAccessible::Name && Sheet()) {
      Result = Utf8(Sheet()->GetTitle());
      if (Result.isEmpty()) Result = Utf8(Sheet()->GetName());
    }
    return Result;
  }

  // The children are the client cells, row by row.
  int childCount() const override {
    // Multiplied in 64 bits and capped, since 1,000,000 rows of 16,384 columns make 16,384,000,000
    // cells. Cells past the cap have no child number, but cellAt still reaches them.
    qint64 N = qint64(rowCount()) * columnCount();
    return N > INT_MAX ? INT_MAX : int(N);
  }
  QAccessibleInterface* child(int Index) const override {
    int Cols = columnCount();
    // Zero columns must be refused before the division. With 10 columns, index 23 is row 2, column
    // 3, and indexOfChild turns that back into 23.
    if (Index < 0 || Cols == 0 || Index >= childCount()) return nullptr;
    return Cell(ckCell, Index / Cols, Index % Cols);
  }
  int indexOfChild(const QAccessibleInterface* Child) const override {
    // Headers have other roles and are not children, so they answer -1. The cast below relies on
    // this test.
    if (!Child || Child->role() != QAccessible::Cell) return -1;
    auto* C = static_cast<const TNvAccessibleCell*>(Child);
    qint64 I = qint64(C->rowIndex()) * columnCount() + C->columnIndex();
    return I >= 0 && I < childCount() ? int(I) : -1;
  }
  QAccessibleInterface* childAt(int X, int Y) const override {
    TNvView* V = Client();
    TNvSector Sector;
    TPoint P;
    // Qt passes screen coordinates, HitTest expects those of the grid. A hit in a title pane gives
    // null, as its cells are not children.
    QPoint Local = Grid()->mapFromGlobal(QPoint(X, Y));
    if (!V || !Sheet() || !Grid()->HitTest(TPoint{Local.x(), Local.y()}, Sector, P) || Sector != sClient) return nullptr;
    return Cell(ckCell, P.Y, P.X);
  }
  QAccessibleInterface* focusChild() const override {
    TNvView* V = Client();
    if (!Sheet() || Grid()->GetEditView() != V) return nullptr;
    TPoint C = V->GetCurrent();
    if (C.X < 0 || C.Y < 0 || C.X >= columnCount() || C.Y >= rowCount()) return nullptr;
    return Cell(ckCell, C.Y, C.X);
  }

  // QAccessibleTableInterface.
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int Row, int Col) const override {
    if (Row < 0 || Col < 0 || Row >= rowCount() || Col >= columnCount()) return nullptr;
    return Cell(ckCell, Row, Col);
  }
  int columnCount() const override { return Sheet() ? Sheet()->GetColCount() : 0; }
  int rowCount() const override { return Sheet() ? Sheet()->GetRowCount() : 0; }
  QString columnDescription(int Col) const override {
    TNvSheet* S = Sheet();
    if (!S || S->GetTitleRows() == 0) return QString();
    return ShownText(S->GetSection(sCols), TPoint{Col, S->GetTitleRows() - 1});
  }
  QString rowDescription(int Row) const override {
    TNvSheet* S = Sheet();
    if (!S || S->GetTitleCols() == 0) return QString();
    return ShownText(S->GetSection(sRows), TPoint{S->GetTitleCols() - 1, Row});
  }
  QAccessibleInterface* ColumnHeader(int Col) const {
    return Sheet() && Sheet()->GetTitleRows() > 0 ? Cell(ckColumnHeader, -1, Col) : nullptr;
  }
  QAccessibleInterface* RowHeader(int Row) const {
    return Sheet() && Sheet()->GetTitleCols() > 0 ? Cell(ckRowHeader, Row, -1) : nullptr;
  }

  // The selection is the client pane's while it is the edit pane, one rectangle.
  TRect Selection() const {
    TNvView* V = Client();
    if (!Sheet() || Grid()->GetEditView() != V) return TRect{};
    TRect R = V->GetSelectionRect();
    // Clipped to the sheet, so that the cells listed are ones cellAt accepts, and so that the
    // tests for whole rows and columns can compare with the counts exactly.
    R.Right = std::min(R.Right, columnCount());
    R.Bottom = std::min(R.Bottom, rowCount());
    return IsRectEmpty(R) ? TRect{} : R;
  }
  int selectedCellCount() const override {
    TRect R = Selection();
    qint64 N = qint64(R.Right - R.Left) * (R.Bottom - R.Top);
    return N > INT_MAX ? INT_MAX : int(N);
  }
  int selectedColumnCount() const override { return selectedColumns().size(); }
  int selectedRowCount() const override { return selectedRows().size(); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> Result;
    TRect R = Selection();
    // A screen reader asks for the cells it reads; a selection of whole columns of a large sheet is not
    // listed cell by cell.
    if (selectedCellCount() > 4096) return Result;
    for (int Row = R.Top; Row < R.Bottom; ++Row)
      for (int Col = R.Left; Col < R.Right; ++Col) Result.append(Cell(ckCell, Row, Col));
    return Result;
  }
  QList<int> selectedColumns() const override {
    QList<int> Result;
    TRect R = Selection();
    // A column counts as selected when the rectangle spans the full height: in a sheet of 100
    // rows, rows 0 to 99 of columns 2 and 3 give {2, 3}, rows 0 to 98 give none.
    if (!IsRectEmpty(R) && R.Top == 0 && R.Bottom == rowCount())
      for (int Col = R.Left; Col < R.Right; ++Col) Result.append(Col);
    return Result;
  }
  QList<int> selectedRows() const override {
    QList<int> Result;
    TRect R = Selection();
    if (!IsRectEmpty(R) && R.Left == 0 && R.Right == columnCount())
      for (int Row = R.Top; Row < R.Bottom; ++Row) Result.append(Row);
    return Result;
  }
  bool isColumnSelected(int Col) const override { return selectedColumns().contains(Col); }
  bool isRowSelected(int Row) const override { return selectedRows().contains(Row); }
  bool SelectRect(const TRect& R) {
    TNvView* V = Client();
    if (!Sheet() || IsRectEmpty(R)) return false;
    // Must come before SelectArea: it makes the client pane the edit pane, and a change of pane
    // resets the selections. The test that follows confirms the change took place.
    Grid()->SetCurPos(R.TopLeft());
    if (Grid()->GetEditView() != V) return false;
    V->SelectArea(R);
    return true;
  }
  bool selectRow(int Row) override { return Row >= 0 && Row < rowCount() && SelectRect(TRect{0, Row, columnCount(), Row + 1}); }
  bool selectColumn(int Col) override { return Col >= 0 && Col < columnCount() && SelectRect(TRect{Col, 0, Col + 1, rowCount()}); }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  // Cells look their data up on every call, so a change of the sheet leaves nothing stale to drop.
  void modelChange(QAccessibleTableModelChangeEvent*) override {}
};

QList<QAccessibleInterface*> TNvAccessibleCell::columnHeaderCells() const {
  QList<QAccessibleInterface*> Result;
  if (FKind != ckCell || !FGrid) return Result;
  // The interface of a grid is the one Factory made, hence the cast.
  auto* T = static_cast<TNvAccessibleGrid*>(QAccessible::queryAccessibleInterface(FGrid.data()));
  if (QAccessibleInterface* H = T ? T->ColumnHeader(FCol) : nullptr) Result.append(H);
  return Result;
}

QList<QAccessibleInterface*> TNvAccessibleCell::rowHeaderCells() const {
  QList<QAccessibleInterface*> Result;
  if (FKind != ckCell || !FGrid) return Result;
  auto* T = static_cast<TNvAccessibleGrid*>(QAccessible::queryAccessibleInterface(FGrid.data()));
  if (QAccessibleInterface* H = T ? T->RowHeader(FRow) : nullptr) Result.append(H);
  return Result;
}

// Qt asks with the object's class name and then with those of its base classes, so a class derived
// from TNvGrid is served too. Null leaves the object to other factories.
QAccessibleInterface* Factory(const QString& ClassName, QObject* Object) {
  if (ClassName == QLatin1String("nv::TNvGrid"))
    if (auto* Grid = qobject_cast<TNvGrid*>(Object)) return new TNvAccessibleGrid(Grid);
  return nullptr;
}

// The index of a client cell among the grid's children, -1 outside.
int ChildIndex(TNvGrid* Grid, TPoint Cell) {
  TNvSheet* S = Grid->GetSheet();
  if (!S || Cell.X < 0 || Cell.Y < 0 || Cell.X >= S->GetColCount() || Cell.Y >= S->GetRowCount()) return -1;
  qint64 I = qint64(Cell.Y) * S->GetColCount() + Cell.X;
  // The child of an event is an int, so a cell numbered beyond that range counts as outside and
  // gets no focus event.
  return I > INT_MAX ? -1 : int(I);
}

}  // namespace

void InstallNvAccessibility() {
  static bool Installed = false;
  if (Installed) return;
  Installed = true;
  QAccessible::installFactory(Factory);
}

void NotifyNvAccessibleFocus(TNvGrid* Grid) {
  // isActive comes first to keep the call cheap when no assistive technology is listening. A
  // current cell in a title pane is not announced, since it has no child number.
  if (!QAccessible::isActive() || !Grid->GetSheet() || Grid->GetEditView() != Grid->GetView(sClient)) return;
  int Index = ChildIndex(Grid, Grid->GetView(sClient)->GetCurrent());
  if (Index < 0) return;
  QAccessibleEvent Event(Grid, QAccessible::Focus);
  Event.setChild(Index);
  QAccessible::updateAccessibility(&Event);
}

void NotifyNvAccessibleSelection(TNvGrid* Grid) {
  if (!QAccessible::isActive()) return;
  // Names no child: one event stands for the whole change, and the client asks the table for the
  // details.
  QAccessibleEvent Event(Grid, QAccessible::SelectionWithin);
  QAccessible::updateAccessibility(&Event);
}

}  // namespace nv
