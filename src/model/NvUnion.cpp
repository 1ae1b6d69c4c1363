#include "model/NvUnion.h"

#include "model/NvSection.h"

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
  FBounds = Rect;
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
  FSection->SetDefData(ciColor, FBounds, FSection->GetDefaultColor(), FSection->GetColor(FBounds.TopLeft()));
  if (EdgeCleared) FSection->InvalidateArea(FBounds, iFrame);
}

}  // namespace nv
