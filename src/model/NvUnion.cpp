/*
 * Keeps a merged area consistent with its section and indexes such areas by position. SetBounds
 * moves the index entry, then Clear kills overlapping areas, settles which cell stands for the
 * area, evens out borders and background through ClearBorder and removes the other cells. The
 * index files an area under a level chosen from its height and width, and a lookup probes one
 * bucket in each level in use.
 */
#include "model/NvUnion.h"

#include <bit>

#include "model/NvSection.h"
#include "platform/Exceptions.h"

namespace nv {

TNvUnion::TNvUnion(TNvSection* Section, const TRect& Rect, TNvCell* Cell)
    : FSection(Section), FBounds{Rect.Left, Rect.Top, Rect.Left, Rect.Top}, FCell(Cell) {
  if (FCell) FCell->IncludeState(csUnited);
}

TNvUnion::~TNvUnion() {
  if (FCell) FCell->ExcludeState(csUnited);
}

void TNvUnion::SetBounds(const TRect& Rect) {
  if (Rect == FBounds) return;
  TNvSection::TGuard Guard(FSection);
  FSection->InvalidateArea(FBounds, iFull);
  // Remove derives the level and buckets from FBounds, so it has to run before the new bounds are
  // stored, and Insert after.
  FSection->FUnionIndex.Remove(this);
  FBounds = Rect;
  FSection->FUnionIndex.Insert(this);
  Clear();
  Guard.Done();
}

void TNvUnion::Clear() {
  TNvSection::TGuard Guard(FSection);
  while (TNvUnion* Other = FSection->TestUnion(FBounds, this)) FSection->KillUnion(Other);
  // The area's cell is the one at its top-left: a cell elsewhere (the bounds moved) lets go of the area.
  TNvRow* TopRow = FSection->GetRowObject(FBounds.Top);
  TNvCell* TopLeft = TopRow ? TopRow->GetCell(FBounds.Left) : nullptr;
  if (FCell != TopLeft) {
    if (FCell) FCell->ExcludeState(csUnited);
    FCell = TopLeft;
  }
  // Also when the cell stays: an overlapping area just dropped may have shared it and taken the mark along.
  if (FCell) FCell->IncludeState(csUnited);
  ClearBorder();
  FSection->ClearAreaExcept(FBounds, FCell);
  FSection->InvalidateArea(FBounds, iFull);
  Guard.Done();
}

void TNvUnion::ClearBorder() {
  const int32_t L = FBounds.Left, T = FBounds.Top, R = FBounds.Right, B = FBounds.Bottom;
  if (IsRectEmpty(FBounds)) return;
  bool EdgeCleared = false;
  auto Edge = [&](TNvColorInfo Info, int32_t Line, int32_t From, int32_t To) {
    bool Uniform = true;
    FSection->GetColorData(Info, Line, Line, From, To, Uniform);
    if (!Uniform) {
      FSection->SetColorData(Info, Line, Line, From, To, 0);
      EdgeCleared = true;
    }
  };
  Edge(ciColLines, L, T, B - 1);
  Edge(ciColLines, R, T, B - 1);
  FSection->SetColorData(ciColLines, L + 1, R - 1, T, B - 1, 0);
  Edge(ciRowLines, T, L, R - 1);
  Edge(ciRowLines, B, L, R - 1);
  FSection->SetColorData(ciRowLines, T + 1, B - 1, L, R - 1, 0);
  // An area too large for one store of its corner's background keeps the backgrounds it has: the structure
  // (no cell inside but the corner's) must come out whole either way.
  try {
    FSection->SetDefData(ciColor, FBounds, FSection->GetDefaultColor(), FSection->GetColor(FBounds.TopLeft()));
  } catch (const EListError&) {
  }
  if (EdgeCleared) FSection->InvalidateArea(FBounds, iFrame);
}

int TNvUnionIndex::LevelOf(int32_t Extent) {
  // The exponent of the smallest power of two that covers Extent: 1 gives 0, 2 gives 1, 3 and 4
  // give 2, 5 gives 3.
  return Extent <= 1 ? 0 : 32 - std::countl_zero(static_cast<uint32_t>(Extent - 1));
}

void TNvUnionIndex::Insert(TNvUnion* Union) {
  const TRect& B = Union->FBounds;
  if (B.Left >= B.Right || B.Top >= B.Bottom) return;
  const int Lr = LevelOf(B.Height());
  const int Lc = LevelOf(B.Width());
  TLevel* Level = nullptr;
  for (TLevel& L : FLevels)
    if (L.Lr == Lr && L.Lc == Lc) Level = &L;
  if (!Level) {
    FLevels.push_back(TLevel{Lr, Lc, 0, {}});
    Level = &FLevels.back();
  }
  ++Level->Count;
  // Bottom and Right are exclusive, hence the minus 1. Rows 3 to 6 have height 4 and Lr 2, so By
  // runs from 3 >> 2 = 0 to 6 >> 2 = 1.
  for (int64_t By = int64_t{B.Top} >> Lr; By <= (int64_t{B.Bottom} - 1) >> Lr; ++By)
    for (int64_t Bx = int64_t{B.Left} >> Lc; Bx <= (int64_t{B.Right} - 1) >> Lc; ++Bx)
      Level->Buckets[Key(By, Bx)].push_back(Union);
}

void TNvUnionIndex::Remove(TNvUnion* Union) {
  const TRect& B = Union->FBounds;
  if (B.Left >= B.Right || B.Top >= B.Bottom) return;
  const int Lr = LevelOf(B.Height());
  const int Lc = LevelOf(B.Width());
  for (size_t i = 0; i < FLevels.size(); ++i) {
    TLevel& L = FLevels[i];
    if (L.Lr != Lr || L.Lc != Lc) continue;
    for (int64_t By = int64_t{B.Top} >> Lr; By <= (int64_t{B.Bottom} - 1) >> Lr; ++By)
      for (int64_t Bx = int64_t{B.Left} >> Lc; Bx <= (int64_t{B.Right} - 1) >> Lc; ++Bx) {
        auto It = L.Buckets.find(Key(By, Bx));
        if (It == L.Buckets.end()) continue;
        auto& V = It->second;
        V.erase(std::remove(V.begin(), V.end(), Union), V.end());
        if (V.empty()) L.Buckets.erase(It);
      }
    // Count holds areas, not bucket entries. Erasing the level invalidates L and shifts the list,
    // so the loop must end here.
    if (--L.Count == 0) FLevels.erase(FLevels.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

TNvUnion* TNvUnionIndex::Find(TPoint P) const {
  TNvUnion* Found = nullptr;
  for (const TLevel& L : FLevels) {
    auto It = L.Buckets.find(Key(int64_t{P.Y} >> L.Lr, int64_t{P.X} >> L.Lc));
    if (It == L.Buckets.end()) continue;
    // SetBounds inserts an area before Clear removes those it overlaps, so two can contain P for a
    // while; the higher FOrder wins.
    for (TNvUnion* U : It->second)
      if (PtInRect(U->FBounds, P) && (!Found || U->FOrder > Found->FOrder)) Found = U;
  }
  return Found;
}

}  // namespace nv
