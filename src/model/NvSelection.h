// TNvSelection: the range of a grid pane. Its section and rectangle are the pane's, reached through
// INvSelectionOwner, so the model holds no view type and a test can own a selection without a grid.
#pragma once

#include "model/NvRange.h"

namespace nv {

// The pane's side of its selection object.
class INvSelectionOwner {
 public:
  virtual ~INvSelectionOwner() = default;
  // The section the pane shows; null while no sheet is bound.
  virtual TNvSection* GetSelectionSection() const = 0;
  // The pane's selection rectangle in section cells; empty when nothing is selected.
  virtual TRect GetSelectionRect() const = 0;
  // Selects Rect with its top-left as the current cell. When that changes the rectangle, the owner
  // resynchronises the selection (TNvSelection::Synchronize) and reports the new selection itself.
  virtual void SelectArea(const TRect& Rect) = 0;
  // The properties or the cells of the selection changed: the grid's SelectionChanged for the pane's sector.
  virtual void SelectionChanged() = 0;
};

class NV_EXPORT TNvSelection : public TNvProRange {
  INvSelectionOwner* FView;  // not owned: the pane that owns this selection

 public:
  explicit TNvSelection(INvSelectionOwner* View);
  std::string ClassName() const override { return "TNvSelection"; }
  INvSelectionOwner* GetView() const { return FView; }

  TNvSection* GetSection() const override { return FView->GetSelectionSection(); }
  TRect GetBounds() const override { return FView->GetSelectionRect(); }
  // Asks the pane to select Rect, which resynchronises the selection.
  void SetBounds(const TRect& Rect) override { FView->SelectArea(Rect); }

  // The range's behaviour, then, unless csAssign is set, the owner hears that the selection changed.
  void ChangeProperty(TNvProp Prop) override;
  bool Merge() override;
  bool MergeLines() override;
  bool Clear() override;
};

}  // namespace nv
