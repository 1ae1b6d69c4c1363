// TNvUnion: one merged area of a section. The area's top-left cell (FCell) stands for the whole area; no
// other cell object lives inside it. Areas are owned by their section's FUnions.
#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/Types.h"

namespace nv {

class TNvSection;
class TNvCell;

class TNvUnion {
  friend class TNvSection;
  friend class TNvCell;
  friend class TNvUnionIndex;

  TNvSection* FSection;  // not owned
  TRect FBounds;         // section cells, right and bottom exclusive
  TRect FPaintRect{};    // pane pixels, kept by the painter for its own use
  TNvCell* FCell;        // not owned, may be null; cleared by the cell's destruction
  uint64_t FOrder = 0;   // the section's count of areas made when this one was: later areas win a lookup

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

// The merged areas of a section by position, so that finding the area at a point or the areas meeting a
// rectangle costs a few hash lookups rather than a walk over every area.
//
// An area of H rows and W columns belongs to the level (ceil(log2 H), ceil(log2 W)); a level cuts the
// section into buckets of 2^lr rows by 2^lc columns, so an area touches at most 2 x 2 buckets of its level,
// and since areas do not overlap, a bucket holds a few dozen areas at most. Only the levels in use are
// searched (a sheet uses a handful). Empty areas are not entered.
class TNvUnionIndex {
  struct TLevel {
    int Lr, Lc;
    size_t Count = 0;
    std::unordered_map<uint64_t, std::vector<TNvUnion*>> Buckets;
  };
  std::vector<TLevel> FLevels;

  static uint64_t Key(int64_t By, int64_t Bx) { return static_cast<uint64_t>(By) << 32 | static_cast<uint32_t>(Bx); }
  static int LevelOf(int32_t Extent);

 public:
  void Insert(TNvUnion* Union);
  void Remove(TNvUnion* Union);
  void Clear() { FLevels.clear(); }
  // The area containing Point that was made last, or null.
  TNvUnion* Find(TPoint Point) const;
  // Calls Fn(Union) once for every area meeting Rect (in no set order) until it returns true; false when
  // the walk ended. Linear gives up the buckets for a walk over All when the buckets of Rect outnumber it.
  template <class F>
  bool ForIntersecting(const TRect& Rect, const std::vector<TNvUnion*>& All, F&& Fn) const;
};

inline bool UnionMeets(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom && A.Left < A.Right &&
         A.Top < A.Bottom && B.Left < B.Right && B.Top < B.Bottom;
}

template <class F>
bool TNvUnionIndex::ForIntersecting(const TRect& R, const std::vector<TNvUnion*>& All, F&& Fn) const {
  if (R.Left >= R.Right || R.Top >= R.Bottom) return false;
  // Bucket walks cost the buckets of R per level; past the number of areas a plain walk is cheaper.
  int64_t Buckets = 0;
  for (const TLevel& L : FLevels) {
    Buckets += (((int64_t{R.Bottom} - 1) >> L.Lr) - (int64_t{R.Top} >> L.Lr) + 1) *
               (((int64_t{R.Right} - 1) >> L.Lc) - (int64_t{R.Left} >> L.Lc) + 1);
    if (Buckets > static_cast<int64_t>(All.size())) break;
  }
  if (Buckets > static_cast<int64_t>(All.size())) {
    for (TNvUnion* U : All)
      if (UnionMeets(U->GetBounds(), R) && Fn(U)) return true;
    return false;
  }
  for (const TLevel& L : FLevels) {
    const int64_t Y0 = int64_t{R.Top} >> L.Lr, Y1 = (int64_t{R.Bottom} - 1) >> L.Lr;
    const int64_t X0 = int64_t{R.Left} >> L.Lc, X1 = (int64_t{R.Right} - 1) >> L.Lc;
    for (int64_t By = Y0; By <= Y1; ++By)
      for (int64_t Bx = X0; Bx <= X1; ++Bx) {
        auto It = L.Buckets.find(Key(By, Bx));
        if (It == L.Buckets.end()) continue;
        for (TNvUnion* U : It->second) {
          const TRect& B = U->GetBounds();
          if (!UnionMeets(B, R)) continue;
          // An area in several buckets of R is reported from the first of them only.
          if (By != std::max<int64_t>(Y0, int64_t{B.Top} >> L.Lr) || Bx != std::max<int64_t>(X0, int64_t{B.Left} >> L.Lc))
            continue;
          if (Fn(U)) return true;
        }
      }
  }
  return false;
}

}  // namespace nv
