// Sections: counts | data | editing | headers | sheet notifications
// A cell edit: setData -> TNvCell::SetValue -> TNvSheet::InvalidateArea -> every user -> InvalidateArea here
// -> dataChanged -> the views read data() again.
#include "qt/NvSheetModel.h"

#include <QBrush>
#include <QHeaderView>
#include <QTableView>
#include <QSize>

#include <algorithm>

#include "cells/NvCBoolean.h"
#include "platform/Exceptions.h"
#include "platform/Font.h"
#include "model/NvUnion.h"
#include "platform/qt/QtColors.h"
#include "qt/NvQtTypes.h"

namespace nv {

// Presents one sector of a sheet as a Qt table model and turns the sheet's notifications into
// model signals. Views read through data() and flags() and write through setData(), which creates
// cells only when a write needs them. The model registers as a user of the sheet and must be
// removed before either goes away. Row and column counts are cached and change only between Qt's
// begin and end calls, so views never meet a size they were not told about. Spans and line sizes
// do not travel through the model; ApplySheetLayout copies them to a table view on request.
TNvSheetModel::TNvSheetModel(TNvSheet* Sheet, TNvSector Sector, QObject* Parent)
    : QAbstractTableModel(Parent), FSector(Sector) {
  SetSheet(Sheet);
}

// Without this the sheet would go on notifying a destroyed model. After Disconnect the pointer is
// null and nothing is removed twice.
TNvSheetModel::~TNvSheetModel() {
  if (FSheet) FSheet->RemoveUser(this);
}

void TNvSheetModel::SetSheet(TNvSheet* Sheet) {
  // Setting the same sheet again must not reset the model, since a reset makes views drop their
  // selection and current cell.
  if (Sheet == FSheet) return;
  beginResetModel();
  if (FSheet) FSheet->RemoveUser(this);
  FSheet = Sheet;
  if (FSheet) FSheet->AddUser(this);
  ServedAll();
  // The counts are assigned directly, not through SyncCounts, because row and column signals must
  // not be nested in a reset.
  FRowCount = SheetRowCount();
  FColCount = SheetColCount();
  endResetModel();
}

// The registration with the sheet stays, as it does not depend on the sector; only the marks and
// counts are taken anew.
void TNvSheetModel::SetSector(TNvSector Sector) {
  if (Sector == FSector) return;
  beginResetModel();
  FSector = Sector;
  ServedAll();
  FRowCount = SheetRowCount();
  FColCount = SheetColCount();
  endResetModel();
}

// --- counts

int TNvSheetModel::SheetRowCount() const {
  if (!FSheet) return 0;
  // The client area and the title columns beside it (sRows) run along the sheet's rows; the other
  // sectors have the title rows. With 100 rows, 20 columns, 1 title row and 2 title columns,
  // sClient is 100 by 20, sRows 100 by 2 and sCols 1 by 20.
  return FSector == sClient || FSector == sRows ? FSheet->GetRowCount() : FSheet->GetTitleRows();
}

int TNvSheetModel::SheetColCount() const {
  if (!FSheet) return 0;
  return FSector == sClient || FSector == sCols ? FSheet->GetColCount() : FSheet->GetTitleCols();
}

// A table has no child items, so a valid parent has no rows. The cached count is returned, not the
// sheet's, which may already be ahead of what the views were told.
int TNvSheetModel::rowCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : FRowCount; }

int TNvSheetModel::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : FColCount; }

// Compares counts only, so a difference is reported as lines added or removed at the end. Each
// axis is finished before the other starts, because Qt does not allow the begin and end pairs to
// overlap.
void TNvSheetModel::SyncCounts() {
  const QModelIndex Root;
  int Rows = SheetRowCount(), Cols = SheetColCount();
  // Qt wants first and last line inclusive: growing from 5 to 8 rows announces 5 to 7, and
  // shrinking from 8 to 5 removes the same 5 to 7. The cached count must change between begin and
  // end.
  if (Rows > FRowCount) {
    beginInsertRows(Root, FRowCount, Rows - 1);
    FRowCount = Rows;
    endInsertRows();
  } else if (Rows < FRowCount) {
    beginRemoveRows(Root, Rows, FRowCount - 1);
    FRowCount = Rows;
    endRemoveRows();
  }
  if (Cols > FColCount) {
    beginInsertColumns(Root, FColCount, Cols - 1);
    FColCount = Cols;
    endInsertColumns();
  } else if (Cols < FColCount) {
    beginRemoveColumns(Root, Cols, FColCount - 1);
    FColCount = Cols;
    endRemoveColumns();
  }
}

// --- data

TNvCell* TNvSheetModel::CellAt(const QModelIndex& Index, bool& Covered) const {
  // Null has three meanings: an index out of range, a covered position, or a place without a cell.
  // Covered singles out the second; callers test the index themselves for the first.
  Covered = false;
  TNvSection* S = Section();
  if (!S || !Index.isValid() || Index.row() >= FRowCount || Index.column() >= FColCount) return nullptr;
  TPoint P = CellOf(Index);
  // Redirect gives a position inside a union the cell that stands for it. A different result means
  // that P is covered and has nothing of its own to show.
  if (S->Redirect(P) != P) {
    Covered = true;
    return nullptr;
  }
  return S->GetPeekCell(P);
}

namespace {

// The holder that gives Prop: the cell's chain, or the section's base style where there is no cell.
TNvPersistent* HolderOf(TNvCell* Cell, TNvSection* Section, TNvProp Prop) {
  if (Cell) {
    TNvPersistent* H = Cell->FindProperty(Prop);
    return H ? H : Cell;
  }
  // This can be null if the section has no base style, so data() tests the result before using it.
  return Section->GetBaseStyle();
}

}  // namespace

QVariant TNvSheetModel::data(const QModelIndex& Index, int Role) const {
  bool Covered;
  TNvCell* Cell = CellAt(Index, Covered);
  TNvSection* S = Section();
  // Repeats CellAt's range check, because a null Cell also stands for a valid place without a
  // cell, which still has a font, an alignment and a background.
  if (!S || !Index.isValid() || Index.row() >= FRowCount || Index.column() >= FColCount) return QVariant();
  const TPoint P = CellOf(Index);
  // The class is asked by position, so a boolean place without a cell still gets a check box,
  // shown unchecked.
  const bool Boolean = S->GetCellClass(P) == TNvCBoolean::ClassType();
  switch (Role) {
    case Qt::DisplayRole:
      // Boolean cells give no text, since their value is shown through CheckStateRole. A place
      // without a cell gives an empty string.
      return Covered || Boolean ? QVariant() : QVariant(GetDisplayText(Cell));
    case Qt::EditRole:
      // A hidden cell keeps its value to itself, as the grid does.
      if (!Cell || Covered || Cell->HasState(csHidden)) return QVariant();
      // Editors get the typed value, not the formatted text, so a number arrives as a number.
      return ToQVariant(Cell->GetValue());
    case Qt::CheckStateRole:
      if (!Boolean || Covered || (Cell && Cell->HasState(csHidden))) return QVariant();
      return (Cell && Cell->GetBoolean()) ? Qt::Checked : Qt::Unchecked;
    case Qt::ToolTipRole: {
      if (!Cell) return QVariant();
      std::string Hint = Cell->GetHint();
      return Hint.empty() ? QVariant() : QVariant(ToQString(Hint));
    }
    case Qt::FontRole:
      if (TNvPersistent* H = HolderOf(Cell, S, prFont)) return ToQFont(*H->GetFont());
      return QVariant();
    case Qt::ForegroundRole:
      if (TNvPersistent* H = HolderOf(Cell, S, prFont)) return QBrush(ToQColor(H->GetFont()->GetColor()));
      return QVariant();
    case Qt::BackgroundRole:
      // The color comes from the section, so it needs no cell. Redirect makes the covered
      // positions of a union take the color of its main cell.
      return QBrush(ToQColor(S->GetColor(S->Redirect(P))));
    case Qt::TextAlignmentRole:
      // Passed as an int, the form in which setData reads this role back.
      if (TNvPersistent* H = HolderOf(Cell, S, prLayout)) return static_cast<int>(ToQAlignment(H->GetLayout()));
      return QVariant();
    default:
      return QVariant();
  }
}

// Only the top left cell of a union reports its size, columns as width and rows as height: bounds
// TRect{1, 2, 4, 3} give QSize(3, 1). All other cells report 1 by 1.
QSize TNvSheetModel::span(const QModelIndex& Index) const {
  TNvSection* S = Section();
  if (!S || !Index.isValid()) return QSize(1, 1);
  if (TNvUnion* U = S->FindUnion(CellOf(Index), true); U && U->GetBounds().TopLeft() == CellOf(Index)) {
    TRect B = U->GetBounds();
    return QSize(B.Right - B.Left, B.Bottom - B.Top);
  }
  return QSize(1, 1);
}

// Adds names for the roles that data() answers but Qt's default table leaves out; QML delegates
// reach roles by these names.
QHash<int, QByteArray> TNvSheetModel::roleNames() const {
  QHash<int, QByteArray> Names = QAbstractTableModel::roleNames();
  Names.insert(Qt::FontRole, "font");
  Names.insert(Qt::ForegroundRole, "foreground");
  Names.insert(Qt::BackgroundRole, "background");
  Names.insert(Qt::TextAlignmentRole, "textAlignment");
  Names.insert(Qt::CheckStateRole, "checkState");
  return Names;
}

// --- editing

Qt::ItemFlags TNvSheetModel::flags(const QModelIndex& Index) const {
  TNvSection* S = Section();
  if (!S || !Index.isValid() || Index.row() >= FRowCount || Index.column() >= FColCount) return Qt::NoItemFlags;
  bool Covered;
  TNvCell* Cell = CellAt(Index, Covered);
  Qt::ItemFlags Result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // A covered position can be selected but never edited, matching setData, which refuses it.
  if (Covered) return Result;
  // Without a cell the base style decides, and without a base style the place counts as
  // unprotected.
  bool Protected = Cell ? Cell->GetProtect() : (S->GetBaseStyle() && S->GetBaseStyle()->GetProtect());
  bool Locked = FSheet->GetReadOnly() || Protected || (Cell && Cell->HasState(csHidden));
  if (Locked) return Result;
  // A boolean place can be checked but not edited, so no text editor opens on it and setData
  // refuses EditRole there.
  if (S->GetCellClass(CellOf(Index)) == TNvCBoolean::ClassType()) return Result | Qt::ItemIsUserCheckable;
  return Result | Qt::ItemIsEditable;
}

bool TNvSheetModel::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
  TNvSection* S = Section();
  if (!S || !Index.isValid() || Index.row() >= FRowCount || Index.column() >= FColCount) return false;
  const TPoint P = CellOf(Index);
  // Covered positions refuse every role, so no write lands in a cell hidden beneath a union.
  if (S->Redirect(P) != P) return false;
  try {
    switch (Role) {
      case Qt::EditRole:
      case Qt::DisplayRole: {
        // Tested before GetCell, which creates the cell, so a refused edit leaves no new cell
        // behind.
        if (!(flags(Index) & Qt::ItemIsEditable)) return false;
        TNvCell* Cell = S->GetCell(P);
        // Text goes to the cell's SetString; a value of another type keeps that type through
        // FromQVariant and SetValue.
        if (Value.metaType().id() == QMetaType::QString)
          Cell->SetString(FromQString(Value.toString()));
        else
          Cell->SetValue(FromQVariant(Value));
        return true;
      }
      case Qt::CheckStateRole:
        if (!(flags(Index) & Qt::ItemIsUserCheckable)) return false;
        // Only Qt::Checked, which is 2, counts as true; Qt::PartiallyChecked, which is 1, stores
        // false.
        S->GetCell(P)->SetBoolean(Value.toInt() == Qt::Checked);
        return true;
      case Qt::FontRole:
        // Without this test a value that is no font would turn into a default QFont and overwrite
        // the cell's.
        if (!Value.canConvert<QFont>()) return false;
        SetFont(*S->GetCell(P), Value.value<QFont>());
        return true;
      case Qt::ForegroundRole:
      case Qt::BackgroundRole: {
        // data() hands out brushes for both color roles, so a brush is unpacked and a value read
        // from the model can be written back. Other values are read as a QColor, which is invalid
        // if they do not convert.
        QColor Color = Value.canConvert<QBrush>() && Value.metaType().id() == QMetaType::QBrush
                           ? Value.value<QBrush>().color()
                           : Value.value<QColor>();
        // An invalid color is refused for text, where SetFontColor would set the default text
        // color, but for the background it restores the section's default.
        if (Role == Qt::ForegroundRole) {
          if (!Color.isValid()) return false;
          SetFontColor(*S->GetCell(P), Color);
        } else {
          // The background lives in the section's line lists; no cell is needed.
          S->SetColor(P, FromQColorOrNone(Color) == clNone ? S->GetDefaultColor() : FromQColor(Color));
        }
        return true;
      }
      case Qt::TextAlignmentRole:
        SetAlignment(*S->GetCell(P), Qt::Alignment(Value.toInt()));
        return true;
      case Qt::ToolTipRole:
        S->GetCell(P)->SetHint(FromQString(Value.toString()));
        return true;
      default:
        return false;
    }
  } catch (const Exception&) {
    // Views expect a plain refusal from setData, and Qt does not support exceptions passing
    // through its event handling.
    return false;
  }
}

// --- headers

QVariant TNvSheetModel::headerData(int SectionIndex, Qt::Orientation Orientation, int Role) const {
  // Only the client model takes its headers from the sheet, using the title line nearest the
  // cells: with 2 title rows that is row 1 of the sCols section. An empty text falls through to
  // Qt's default, the line number counted from 1.
  if (Role == Qt::DisplayRole && FSheet && FSector == sClient && SectionIndex >= 0) {
    QString Text;
    if (Orientation == Qt::Horizontal && SectionIndex < FColCount && FSheet->GetTitleRows() > 0)
      Text = GetDisplayText(FSheet->GetSection(sCols)->GetPeekCell(TPoint{SectionIndex, FSheet->GetTitleRows() - 1}));
    else if (Orientation == Qt::Vertical && SectionIndex < FRowCount && FSheet->GetTitleCols() > 0)
      Text = GetDisplayText(FSheet->GetSection(sRows)->GetPeekCell(TPoint{FSheet->GetTitleCols() - 1, SectionIndex}));
    if (!Text.isEmpty()) return Text;
  }
  return QAbstractTableModel::headerData(SectionIndex, Orientation, Role);
}

// --- sheet notifications

void TNvSheetModel::Served(TNvSector Sector, const TRect* Rect) {
  if (!FSheet) return;
  TNvSection* S = FSheet->GetSection(Sector);
  // A null Rect stands for the whole sector.
  if (Rect)
    S->EnumCells(*Rect, false, [](TNvCell* Cell, int32_t, bool&) { Cell->ExcludeState(csInvalidate); }, 0);
  else
    S->ForAllCells([](TNvCell* Cell) { Cell->ExcludeState(csInvalidate); });
}

void TNvSheetModel::ServedAll() {
  Served(FSector, nullptr);
  // The title bands supply the client model's headers, so their marks are cleared along with its
  // own.
  if (FSector == sClient) {
    Served(sCols, nullptr);
    Served(sRows, nullptr);
  }
}

void TNvSheetModel::EmitAllChanged(const QList<int>& Roles) {
  // The guards keep index() from being asked for row or column -1 in an empty table. An empty
  // Roles list tells views that any role may have changed.
  if (FRowCount > 0 && FColCount > 0) emit dataChanged(index(0, 0), index(FRowCount - 1, FColCount - 1), Roles);
  if (FColCount > 0) emit headerDataChanged(Qt::Horizontal, 0, FColCount - 1);
  if (FRowCount > 0) emit headerDataChanged(Qt::Vertical, 0, FRowCount - 1);
}

// Clips the area to the table and turns its excluded end into Qt's included one. With 5 columns
// and 3 rows, an area of {2, -1, 10, 4} gives columns 2 to 4 and rows 0 to 2; an area wholly
// outside emits nothing.
void TNvSheetModel::EmitChanged(const TRect& Area, const QList<int>& Roles) {
  int Left = std::max(Area.Left, 0), Top = std::max(Area.Top, 0);
  int Right = std::min(Area.Right, FColCount) - 1, Bottom = std::min(Area.Bottom, FRowCount) - 1;
  if (Left <= Right && Top <= Bottom) emit dataChanged(index(Top, Left), index(Bottom, Right), Roles);
}

void TNvSheetModel::InvalidateArea(TNvSector Sector, const TRect& Area, TNvInvalidate Mode) {
  if (!FSheet) return;
  // The same filter as in InvalidateSector: the model's own sector, plus both title bands if it
  // shows the client area. A change in any other sector passes without a signal.
  if (Sector == FSector || (FSector == sClient && (Sector == sCols || Sector == sRows))) Served(Sector, &Area);
  if (Sector == FSector) {
    EmitChanged(Area);
  } else if (FSector == sClient && Sector == sCols) {
    // A change in the title rows concerns only the headers of the columns it spans, so the
    // vertical extent of the area is ignored; title columns below are handled the same way for
    // rows.
    int Left = std::max(Area.Left, 0), Right = std::min(Area.Right, FColCount) - 1;
    if (Left <= Right) emit headerDataChanged(Qt::Horizontal, Left, Right);
  } else if (FSector == sClient && Sector == sRows) {
    int Top = std::max(Area.Top, 0), Bottom = std::min(Area.Bottom, FRowCount) - 1;
    if (Top <= Bottom) emit headerDataChanged(Qt::Vertical, Top, Bottom);
  }
}

void TNvSheetModel::InvalidateSector(TNvSector Sector) {
  if (FSheet && (Sector == FSector || (FSector == sClient && (Sector == sCols || Sector == sRows)))) InvalidateAll();
}

// Reports content only. The counts stay as they are, since size changes arrive through
// SheetSizeChanged.
void TNvSheetModel::InvalidateAll() {
  if (!FSheet) return;
  ServedAll();
  EmitAllChanged();
}

void TNvSheetModel::SheetSizeChanged(TNvAxises Axes, bool Flag) {
  if (!FSheet) return;
  // An empty set of axes leads to a full reset, which costs views their selection and current
  // cell. When an axis is named, SyncCounts reports just the added or removed lines and the rest
  // survives.
  if (Axes.Bits() == 0) {
    // After a load: everything may differ.
    beginResetModel();
    FRowCount = SheetRowCount();
    FColCount = SheetColCount();
    endResetModel();
    return;
  }
  SyncCounts();
  // Title counts move the header cells of the client model.
  if (FSector == sClient) {
    // Runs after SyncCounts, so the ranges use the new counts; a count of 0 is skipped because it
    // has no last line.
    if (FColCount > 0) emit headerDataChanged(Qt::Horizontal, 0, FColCount - 1);
    if (FRowCount > 0) emit headerDataChanged(Qt::Vertical, 0, FRowCount - 1);
  }
}

// Naming the role lets views refresh the background alone. The color passed in is not needed, as
// data() reads it from the section again; a null Area stands for the whole sector.
void TNvSheetModel::AreaColorChanged(TNvSector Sector, const TRect* Area, TColor Color) {
  if (!FSheet || Sector != FSector) return;
  if (!Area) {
    EmitAllChanged({Qt::BackgroundRole});
    return;
  }
  EmitChanged(*Area, {Qt::BackgroundRole});
}

// Leaves an empty model behind: with FSheet null, later notifications return at their first test
// and the destructor has nothing to remove. RemoveUser must come before the pointer is cleared.
void TNvSheetModel::Disconnect() {
  beginResetModel();
  if (FSheet) FSheet->RemoveUser(this);
  FSheet = nullptr;
  FRowCount = 0;
  FColCount = 0;
  endResetModel();
}

}  // namespace nv

namespace nv {

// Copies spans and sizes once and connects nothing, so it has to be called again after unions or
// line sizes change. The view must hold the model directly; behind a proxy model the cast gives
// null and nothing happens.
void ApplySheetLayout(QTableView& View) {
  auto* Model = qobject_cast<TNvSheetModel*>(View.model());
  TNvSheet* Sheet = Model ? Model->GetSheet() : nullptr;
  if (!Sheet) return;
  TNvSection* Section = Sheet->GetSection(Model->GetSector());
  // Old spans go first, or a union that no longer exists would stay merged in the view.
  View.clearSpans();
  for (TNvUnion* U : Section->GetUnions()) {
    const TRect& B = U->GetBounds();
    // Skips a union whose top left cell lies outside the table. setSpan takes row before column
    // and then the counts: bounds TRect{1, 2, 4, 3} become row 2, column 1, 1 row, 3 columns.
    if (B.Top < Model->rowCount() && B.Left < Model->columnCount())
      View.setSpan(B.Top, B.Left, B.Bottom - B.Top, B.Right - B.Left);
  }
  // Widths of the section's columns and heights of its rows: sheet lines for the client area and the
  // title bands along it, title lines across.
  const TNvSector Sector = Model->GetSector();
  // In the sCols sector, for example, the widths come from the sheet's columns and the heights
  // from the title rows.
  const bool SheetCols = Sector == sClient || Sector == sCols, SheetRows = Sector == sClient || Sector == sRows;
  const TNvSizeList& Cols = Sheet->GetSizeList(sCols, SheetCols);
  const TNvSizeList& Rows = Sheet->GetSizeList(sRows, SheetRows);
  // The minimum first: a default below the header's font height would be raised to it.
  View.horizontalHeader()->setMinimumSectionSize(1);
  View.verticalHeader()->setMinimumSectionSize(1);
  View.horizontalHeader()->setDefaultSectionSize(Cols.GetZero());
  View.verticalHeader()->setDefaultSectionSize(Rows.GetZero());
  // The sizes of single lines follow the default so that they override it; entries beyond the
  // model's counts are skipped.
  Cols.ForAll([&](int32_t Index, void*) {
    if (Index < Model->columnCount()) View.setColumnWidth(Index, Cols.GetInt(Index));
    return 0;
  });
  Rows.ForAll([&](int32_t Index, void*) {
    if (Index < Model->rowCount()) View.setRowHeight(Index, Rows.GetInt(Index));
    return 0;
  });
}

}  // namespace nv
