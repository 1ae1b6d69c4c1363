// TNvSheetModel: one section of a sheet as a Qt table model, so that a sheet feeds QTableView, QML, charts,
// proxies and anything else that speaks Qt's item models.
//
// The model is one more user of the sheet (INvSheetUser), beside the grids that show it: the sheet's repaint
// requests become dataChanged, size changes become row and column insertions and removals, a load becomes a
// reset, and the sheet's destruction leaves an empty model. It holds no copy of the data: every call reads the
// section, and setData writes through the sheet's cells, whose own notifications then reach every user.
//
// The counts the views were last told are kept apart from the sheet's: the sheet reports a size change after
// it happened, while a view must see the old count until the insertion or removal is announced.
#pragma once

#include <QAbstractTableModel>

class QTableView;

#include "model/NvSheet.h"
#include "platform/NvExport.h"

namespace nv {

class NV_EXPORT TNvSheetModel : public QAbstractTableModel, public INvSheetUser {
  Q_OBJECT

  TNvSheet* FSheet = nullptr;  // not owned; cleared when the sheet goes
  TNvSector FSector = sClient;
  int FRowCount = 0;  // as the views were last told
  int FColCount = 0;

  TNvSection* Section() const { return FSheet ? FSheet->GetSection(FSector) : nullptr; }
  int SheetRowCount() const;
  int SheetColCount() const;
  // Tells the views about the sheet's current counts: insertions or removals at the end of each axis.
  void SyncCounts();
  // The cell at an index, null where there is none or where a merged area covers the position.
  TNvCell* CellAt(const QModelIndex& Index, bool& Covered) const;
  // Lets the cells of Rect (null: all) of a section ask for repaints again: a cell asks once until it is
  // painted, and a model has nothing to paint, so it takes a request as served once it has passed it on,
  // and the cells it starts to show as served when it starts.
  void Served(TNvSector Sector, const TRect* Rect);
  // The model's section, and for the client model the title sections of its headers.
  void ServedAll();
  void EmitAllChanged(const QList<int>& Roles = {});
  // dataChanged for the part of Area (section cells) that the views know.
  void EmitChanged(const TRect& Area, const QList<int>& Roles = {});

 public:
  explicit TNvSheetModel(TNvSheet* Sheet = nullptr, TNvSector Sector = sClient, QObject* Parent = nullptr);
  ~TNvSheetModel() override;

  TNvSheet* GetSheet() const { return FSheet; }
  // Shows another sheet (or none): a model reset.
  void SetSheet(TNvSheet* Sheet);
  TNvSector GetSector() const { return FSector; }
  void SetSector(TNvSector Sector);
  // The section cell of an index (section coordinates) and back.
  static TPoint CellOf(const QModelIndex& Index) { return TPoint{Index.column(), Index.row()}; }
  QModelIndex IndexOf(TPoint Cell) const { return index(Cell.Y, Cell.X); }

  // The item model. Roles: display (the formatted text), edit (the typed value), font, foreground (the font
  // color), background, text alignment, check state (Boolean cells), tool tip (the hint). setData takes edit
  // and display values (converted by the cell's class), check states, fonts, colors, alignments and tool
  // tips; a value the cell's class cannot take makes it return false and leaves the cell as it was.
  // Sections of the client model's headers show the title cells next to them.
  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
  // A merged area's extent at its top-left cell.
  QSize span(const QModelIndex& Index) const override;
  // Qt's names and those of the roles above for QML delegates: font, foreground, background,
  // textAlignment, checkState.
  QHash<int, QByteArray> roleNames() const override;

  // INvSheetUser.
  void InvalidateArea(TNvSector Sector, const TRect& Area, TNvInvalidate Mode) override;
  void InvalidateSector(TNvSector Sector) override;
  void InvalidateAll() override;
  void LayoutChanged() override {}
  void SelectionChanged(TNvSector Sector) override {}
  void SheetSizeChanged(TNvAxises Axes, bool Flag) override;
  void CellSizeChanged(TNvAxis Axis, bool IsSheetLine, int32_t Index) override {}
  void AreaColorChanged(TNvSector Sector, const TRect* Area, TColor Color) override;
  void Disconnect() override;
  void CloseEditor(TNvCell* Cell) override {}
  void ResetSelection(bool Full) override {}
};

// Gives a QTableView over a TNvSheetModel the sheet's layout, which a view does not take from a model: its
// merged areas as spans and its column widths and row heights (pixels at 100 %). Call it again after
// merging or sizing; a view over another model is left alone.
NV_EXPORT void ApplySheetLayout(QTableView& View);

}  // namespace nv
