// Ranges: a rectangle of cells of one section treated as one property holder. Reading a property gives the
// value of the top-left cell; writing one applies it to every cell of the rectangle.
//
// TNvProRange does the work and leaves the section and the rectangle to its descendants: TNvSelection takes
// them from a grid pane (model/NvSelection.h), TNvRange from the program.
//
// The point of the design is the partial update. A range keeps snapshots of the font, layout and control
// values it last showed; when one attribute of a group changes (only bold, only the horizontal alignment),
// only the attributes that differ from the snapshot are written into the cells, and each cell keeps the
// others. Writing the whole group into every cell would be simpler, but it would flatten every cell of a
// block to the top-left cell's face and size when the user only meant to make the block bold.
#pragma once

#include "model/NvCell.h"
#include "platform/Font.h"

namespace nv {

class NV_EXPORT TNvProRange : public TNvProCell {
  TFont FSavedFont;          // the font as last synchronised or applied
  TNvLayout FSavedLayout;    // the layout as last synchronised or applied
  TNvControl FSavedControl;  // the class, editor and format as last synchronised or applied

 protected:
  // Per-cell steps of ChangeProperty, called by the section's enumeration. Each marks the cell as already
  // repainted (csInvalidate first: ChangeProperty repaints the whole rectangle once). AData is the group
  // for UpdateCells and the mask of the attributes to copy for the others.
  void UpdateCells(TNvCell* ACell, int32_t AData, bool& Stop);
  void ResetHints(TNvCell* ACell, int32_t AData, bool& Stop);
  void UpdateCellsFont(TNvCell* ACell, int32_t AData, bool& Stop);
  void UpdateCellsLayout(TNvCell* ACell, int32_t AData, bool& Stop);
  void UpdateCellsControl(TNvCell* ACell, int32_t AData, bool& Stop);
  // Per coordinate: gives the position the range's cell class (a cell of another class is replaced).
  void UpdateCellsClass(TPoint ACoord, int32_t AData, bool& Stop);
  void RefreshSnapshots();

 public:
  explicit TNvProRange(TObject* Owner);
  std::string ClassName() const override { return "TNvProRange"; }

  // From a range: takes its bounds first. The style is copied before the other groups, as a cell's Assign
  // does, so that basing the cells on it cannot drop the formatting copied after it. Every copy goes
  // through a setter and so reaches the cells; the snapshots then take the range's values.
  void Assign(const TPersistent* Source) override;
  // The style of the top-left cell, null without one.
  TNvProStyle* GetBasedOn() const override;
  // Bases the top-left cell (made when missing) on Style, then every cell of the rectangle. Ignored while
  // csAssign is set.
  void SetBasedOn(TNvProStyle* Style) override;
  // The class of the top-left cell, or the section's default class where there is none.
  TNvCellClass GetCellClass() const override;
  // Gives the top-left cell, then every position, the class. Ignored while csAssign is set.
  void SetCellClass(TNvCellClass Class) override;
  // Repaints the rectangle and applies the group to its cells; nothing while csAssign is set.
  void ChangeProperty(TNvProp Prop) override;
  // Empty without a section.
  std::string GetNamePath() const override;
  // Without a section a range has no colors, borders or frame to read or write.
  uint32_t GetColorCode(TNvSideEx Side, bool& Defined) override;
  void SetColorCode(TNvSideEx Side, uint32_t Code) override;
  // The value of the top-left cell (empty without one).
  TVariant GetValue() override;
  // Sets the value of the top-left cell (made when missing), then fills the rectangle with it. Ignored while
  // csAssign is set.
  void SetValue(const TVariant& Value) override;

  // Merges the rectangle unless it is one cell or exactly one merged area (then false, nothing happens).
  virtual bool Merge();
  // Merges each row of the rectangle on its own.
  virtual bool MergeLines();
  // Destroys every cell of the rectangle; merged areas, borders and backgrounds stay.
  virtual bool Clear();
  // Removes the hint of every existing cell of the rectangle.
  void ClearHints() { ChangeProperty(prHint); }

  // Loads the range's own values from the cell at its top-left (from the section's base style where there
  // is none) with csAssign set, so that no cell is touched, and takes them as the snapshots. Whoever moves
  // the rectangle calls it, so that the next change compares against what is now at the top-left.
  void Synchronize();

  const TFont& GetSavedFont() const { return FSavedFont; }
  const TNvLayout& GetSavedLayout() const { return FSavedLayout; }
  const TNvControl& GetSavedControl() const { return FSavedControl; }
};

// A range whose section and rectangle the program sets: it formats, fills, merges and clears a block of
// cells without a grid. Each change of the section or the rectangle resynchronises the range.
class NV_EXPORT TNvRange : public TNvProRange {
  TNvSection* FSection;  // not owned, may be null (the range then holds values of its own only)
  TRect FBounds;         // section cells, right and bottom exclusive

 public:
  explicit TNvRange(TNvSection* Section = nullptr, const TRect& Bounds = TRect{});
  std::string ClassName() const override { return "TNvRange"; }

  TNvSection* GetSection() const override { return FSection; }
  void SetSection(TNvSection* Section);
  TRect GetBounds() const override { return FBounds; }
  void SetBounds(const TRect& Rect) override;
};

}  // namespace nv
