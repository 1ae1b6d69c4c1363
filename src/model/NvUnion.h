// TNvUnion: one merged area of a section. The area's top-left cell (FCell) stands for the whole area; no
// other cell object lives inside it. Areas are owned by their section's FUnions.
#pragma once

#include "platform/Types.h"

namespace nv {

class TNvSection;
class TNvCell;

class TNvUnion {
  friend class TNvSection;
  friend class TNvCell;

  TNvSection* FSection;  // not owned
  TRect FBounds;         // section cells, right and bottom exclusive
  TRect FPaintRect{};    // pane pixels, kept by the painter for its own use
  TNvCell* FCell;        // not owned, may be null; cleared by the cell's destruction

 public:
  // Starts with the empty rectangle at Rect's top-left; SetBounds gives the real bounds and does the work.
  TNvUnion(TNvSection* Section, const TRect& Rect, TNvCell* Cell);
  ~TNvUnion();
  TNvUnion(const TNvUnion&) = delete;
  TNvUnion& operator=(const TNvUnion&) = delete;

  TNvSection* GetSection() const { return FSection; }
  const TRect& GetBounds() const { return FBounds; }
  TNvCell* GetCell() const { return FCell; }
  TRect& GetPaintRect() { return FPaintRect; }
  // Repaints the old bounds, takes Rect and renormalises (Clear).
  void SetBounds(const TRect& Rect);
  // Removes overlapping areas, evens out the borders and the background, destroys the cells inside
  // except the top-left one, repaints.
  void Clear();
  void ClearBorder();
};

}  // namespace nv
