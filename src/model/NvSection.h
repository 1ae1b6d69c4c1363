// TNvSection: the cells of one sector of a sheet, as a sparse list of rows (TNvRow, a sparse list of owned
// cells), with the section's merged areas, its five per-area line lists (borders, diagonals, backgrounds)
// and its hints.
//
// Invariants after every public operation: merged areas do not overlap; no cell object lives inside an area
// except at its top-left; an area's cell has csUnited; no area refers to a destroyed cell (a dying cell
// clears its area's FCell). CheckConsistency verifies them.
//
// Structural operations (merging, splitting, clearing) notify the sheet's users several times on their way.
// A user that raises must not leave the structure half done, so while such an operation runs the section
// keeps the first error of a notification and raises it when the outermost operation has finished.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "lists/NvLists.h"
#include "model/NvCell.h"
#include "model/NvUnion.h"

namespace nv {

class TNvSheet;
class TNvBaseStyle;

using TNvCellEnumProc = std::function<void(TNvCell* ACell, int32_t AData, bool& Stop)>;
using TNvCoordEnumProc = std::function<void(TPoint ACoord, int32_t AData, bool& Stop)>;
using TNvGetFrameProc = std::function<TNvFrame(int32_t ACol, int32_t ARow)>;

class NV_EXPORT TNvRow : public TObjectSList {
  friend class TNvSection;
  friend class TNvCell;

  int32_t FRow = -1;              // index in the section; -1 while the row is being cleared
  TNvSection* FSection = nullptr;

 protected:
  void Renumerate(int32_t First, int32_t Last) override;

 public:
  TNvRow() = default;
  ~TNvRow() override;
  std::string ClassName() const override { return "TNvRow"; }
  // Destroys a cell through TNvCell::Free.
  void DestroyItem(void* Item) override;
  // FRow := -1 first, so that dying cells neither write into the row nor ask for repaints.
  void Clear() override;
  int32_t GetRow() const { return FRow; }
  TNvSection* GetSection() const { return FSection; }
  TNvCell* GetCell(int32_t Col) const { return static_cast<TNvCell*>(GetAt(Col)); }
};

class NV_EXPORT TNvSection : public TListSList {
  friend class TNvCell;
  friend class TNvRow;
  friend class TNvUnion;

  // The memory of the section's cells. Declared first, so that it goes last: the destructor has freed every
  // cell (with the rows) before it.
  TNvCellPool FCellPool;
  std::vector<TNvUnion*> FUnions;  // owned, in creation order
  TNvUnionIndex FUnionIndex;       // FUnions by position
  uint64_t FUnionsMade = 0;        // areas made so far, numbering them
  std::unordered_map<const TNvCell*, std::string> FHints;
  TNvSheet* FSheet;
  TNvSector FSector;
  TNvBaseStyle* FBaseStyle = nullptr;  // the sheet's base style for this sector, not owned
  TListSList* FAreaLists[NvColorInfoCount];  // owned, by TNvColorInfo

  int FGuardDepth = 0;             // structural operations in progress
  std::exception_ptr FDeferredError;  // first notification error raised while FGuardDepth > 0

  // Brackets a structural operation; Done raises the deferred notification error of the outermost one.
  class TGuard {
    TNvSection* FSection;
    bool FDone = false;

   public:
    explicit TGuard(TNvSection* Section);
    ~TGuard();
    void Done();
  };
  template <class F>
  void Notify(F&& Call);

  // Destroys every cell inside Rect but Keep.
  void ClearAreaExcept(const TRect& Rect, const TNvCell* Keep);
  // The cells in Rect, row by row, collected before any of them is touched.
  std::vector<TNvCell*> CellsIn(const TRect& Rect) const;
  void Recolor(const TRect* Rect, TColor Color);

 protected:
  void Prepare(TSList* List, int32_t Index) override;
  void Renumerate(int32_t First, int32_t Last) override;

 public:
  // The most merged areas a loaded section takes (NvMaxUnions).
  static constexpr int32_t MaxLoadedUnions = 65536;
  // The lines of the section's sector that cells, areas and line lists may use: X columns, Y rows.
  TPoint GetLimits() const;
  // A rectangle cut to 0..GetLimits().
  TRect ClampToLimits(const TRect& Rect) const;
  // The lines of the sector in the sheet now: X columns, Y rows.
  TPoint GetExtent() const;
  // Raise EListError when one call would store Positions on each of Lines lines of line data (in sublists of
  // BlockSize entries a block) beyond NvMaxAreaCells entries, or fill more than NvMaxFillCells cells.
  void CheckStoreSize(int64_t Lines, int64_t Positions, int32_t BlockSize) const;
  // What such a store costs, in list entries.
  static int64_t StoreCost(int64_t Lines, int64_t Positions, int32_t BlockSize);
  void CheckFillSize(int64_t Cells) const;
  // Raises EListError for a point outside 0..GetLimits() - 1.
  void CheckPoint(TPoint Point) const;
  // "client section" and the like, for messages.
  std::string SectorName() const;

  TNvSection(TNvSheet* Sheet, TNvSector Sector);
  ~TNvSection() override;
  std::string ClassName() const override { return "TNvSection"; }
  // Clears every row explicitly before the rows are freed, so that cell notifications run outside a
  // destructor.
  void Clear() override;

  TNvSheet* GetSheet() const { return FSheet; }
  TNvSector GetSector() const { return FSector; }
  TNvBaseStyle* GetBaseStyle() const { return FBaseStyle; }
  void SetBaseStyle(TNvBaseStyle* Style) { FBaseStyle = Style; }
  TNvRow* GetRowObject(int32_t Row) const { return static_cast<TNvRow*>(GetAt(Row)); }
  TNvRow* EnsureRow(int32_t Row) { return static_cast<TNvRow*>(Ensure(Row)); }
  const std::vector<TNvUnion*>& GetUnions() const { return FUnions; }
  TListSList* GetAreaList(TNvColorInfo Info) const { return FAreaLists[Info]; }
  int GetHintCount() const { return static_cast<int>(FHints.size()); }
  const TNvCellPool& GetCellPool() const { return FCellPool; }

  // Storage.
  void Redirect(TPoint Point, TPoint& Target) const;
  TPoint Redirect(TPoint Point) const { TPoint T; Redirect(Point, T); return T; }
  TNvCell* GetCell(TPoint Point);
  TNvCell* GetPeekCell(TPoint Point) const;
  TNvCellClass GetCellClass(TPoint Point) const;
  void SetCellClass(TPoint Point, TNvCellClass Class);
  TNvCell* GetClassCell(TPoint Point, TNvCellClass Class);
  // Copies Cell in (taking its class), or with null destroys the cell there.
  void SetCell(TPoint Point, TNvCell* Cell);

  // Merged areas.
  TNvUnion* AddUnion(const TRect& Rect, TNvCell* Cell);
  void KillUnion(TNvUnion*& Union);
  TNvUnion* SeekUnion(const TNvCell* Cell) const;
  TNvUnion* FindUnion(TPoint Point, bool IncludeOrigin) const;
  TNvUnion* TestUnion(const TRect& Rect, const TNvUnion* Excluded) const;
  void DestroyUnions();
  bool MergedArea(const TRect& Rect) const;
  void MergeArea(const TRect& Rect);
  void SplitArea(const TRect& Rect);
  TRect ExpandArea(const TRect& Rect) const;
  void Refresh(const TRect& Rect);

  // Line lists and colors.
  uint32_t GetColorData(TNvColorInfo Info, int32_t FromLine, int32_t ToLine, int32_t FromPos, int32_t ToPos,
                        bool& Uniform) const;
  void SetColorData(TNvColorInfo Info, int32_t FromLine, int32_t ToLine, int32_t FromPos, int32_t ToPos,
                    uint32_t Code);
  void SetDefData(TNvColorInfo Info, const TRect& Rect, int32_t Default, int32_t Value);
  void SetColorData2(TNvColorInfo Info, const TRect& Rect, TColor Color);
  TColor GetColor(TPoint Point) const;
  void SetColor(TPoint Point, TColor Color);
  void ZeroColors(TNvColorInfo Info, TColor Value);
  void ClearArea(const TRect& Rect);
  TNvFrame GetFrameData(int32_t Col, int32_t Row) const;
  // The section's default background: its base style's color.
  TColor GetDefaultColor() const;

  // Hints and enumeration.
  void AddHint(const std::string& Text, const TNvCell* Cell);
  std::string GetHint(const TNvCell* Cell) const;
  void RemoveHint(const TNvCell* Cell);
  int32_t EnumCells(const TRect& Rect, bool Create, const TNvCellEnumProc& Proc, int32_t Data);
  int32_t EnumCoords(const TRect& Rect, const TNvCoordEnumProc& Proc, int32_t Data);
  // Every cell of the section, row by row (for the styles' walks).
  void ForAllCells(const std::function<void(TNvCell*)>& Proc) const;
  // Cells, line lists, hints and merged areas go; nothing is repainted.
  void Zap();

  // Styles: every cell based on Style (every cell when Style is null) reloads Prop.
  void Change(TNvProStyle* Style, TNvProp Prop);
  // Every cell based on Style loses its style; with null every cell does.
  void ClearStyles(TNvProStyle* Style);
  // The record of a switch between stylers. Storing: for every row, in ascending order, the count of its
  // cells based on a named style, then column and alias of each, and each such cell loses its style.
  // Reading the record back over the same rows: each recorded cell is based on the style of that alias in
  // the sheet's styler now, or stays without a style when the styler has none.
  void SerializeStyles(TStream& Stream, bool Storing);
  // Every cell forgets its style without reloading anything or telling anyone: for a sheet being destroyed,
  // whose styler may destroy its styles before the cells go.
  void ForgetStyles();

  // The section block of the sheet stream.
  void Save(TStream& Stream);
  void Load(TStream& Stream);

  // Throws std::logic_error naming the first broken invariant.
  void CheckConsistency() const;

  // Notifications to the sheet, routed through the section so that structural operations can defer errors.
  void InvalidateArea(const TRect& Rect, TNvInvalidate Mode);
  void CloseEditor(TNvCell* Cell);
};

}  // namespace nv
