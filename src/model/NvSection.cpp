// Sections: rows | construction | notifications | storage | merged areas | line lists and colors | hints and
// enumeration | styles | records | consistency
// A merge: MergeArea -> SplitArea -> AddUnion -> TNvUnion::SetBounds -> Clear (borders, background, cells)
#include "model/NvSection.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <stdexcept>
#include <type_traits>

#include "lists/NvStream.h"
#include "model/NvLimits.h"
#include "model/NvManager.h"
#include "model/NvSheet.h"
#include "model/NvStyle.h"
#include "platform/Exceptions.h"
#include "platform/Font.h"

namespace nv {

namespace {

// Lists indexed by row number use large blocks, so that every row of a sheet of 1,048,576 rows has a slot.
struct TLargeBlocks {
  bool FOld;
  TLargeBlocks() : FOld(LargeArrays) { LargeArrays = true; }
  ~TLargeBlocks() { LargeArrays = FOld; }
};

bool Intersects(const TRect& A, const TRect& B) { return UnionMeets(A, B); }

}  // namespace

void TNvRow::Renumerate(int32_t First, int32_t Last) {
  for (int32_t i = First; i <= Last; ++i)
    if (TNvCell* Cell = GetCell(i)) Cell->FCol = i;
}

TNvRow::~TNvRow() { Clear(); }

void TNvRow::DestroyItem(void* Item) {
  if (!Item) return;
  auto* Cell = static_cast<TNvCell*>(Item);
  assert(FSection && "a cell enters its row through its section, which prepares the row");
  // Called from inside the lists' own loops, which must run to the end: a notification error of an
  // unbracketed call is dropped here rather than leave the loop half done.
  TNvSection::TGuard Guard(FSection);
  Cell->Free();
}

void TNvRow::Clear() {
  FRow = -1;
  TObjectSList::Clear();
}

TNvSection::TGuard::TGuard(TNvSection* Section) : FSection(Section) { ++FSection->FGuardDepth; }

TNvSection::TGuard::~TGuard() {
  if (FDone) return;
  if (--FSection->FGuardDepth == 0) FSection->FDeferredError = nullptr;
}

void TNvSection::TGuard::Done() {
  FDone = true;
  if (--FSection->FGuardDepth == 0 && FSection->FDeferredError) {
    std::exception_ptr Error = FSection->FDeferredError;
    FSection->FDeferredError = nullptr;
    std::rethrow_exception(Error);
  }
}

template <class F>
void TNvSection::Notify(F&& Call) {
  if (FGuardDepth == 0) {
    Call();
    return;
  }
  try {
    Call();
  } catch (...) {
    if (!FDeferredError) FDeferredError = std::current_exception();
  }
}

TNvSection::TNvSection(TNvSheet* Sheet, TNvSector Sector)
    : TListSList(SListClass<TNvRow>()), FSheet(Sheet), FSector(Sector) {
  FLarge = true;
  InitData();
  // Outer lists are indexed by line or row, so they get large blocks; of the sublists only the segments of
  // the vertical lines are indexed by row.
  auto Small = [](auto* Dummy) {
    return TSListFactory([] {
      bool Old = LargeArrays;
      LargeArrays = false;
      TSList* L = new std::remove_pointer_t<decltype(Dummy)>;
      LargeArrays = Old;
      return L;
    });
  };
  TLargeBlocks Large;
  FAreaLists[ciColLines] = new TListSList([] {
    TLargeBlocks L;
    return static_cast<TSList*>(new TSList);
  });
  FAreaLists[ciRowLines] = new TListSList(Small(static_cast<TSList*>(nullptr)));
  FAreaLists[ciBias1] = new TListSList(Small(static_cast<TSList*>(nullptr)));
  FAreaLists[ciBias2] = new TListSList(Small(static_cast<TSList*>(nullptr)));
  FAreaLists[ciColor] = new TListSList(Small(static_cast<TDefSList*>(nullptr)));
}

TNvSection::~TNvSection() {
  TGuard Guard(this);  // never Done: nothing may escape a destructor
  for (TListSList*& List : FAreaLists) FreeObject(List);
  // The areas go first: their cells then die without looking for them.
  DestroyUnions();
  Clear();
  FHints.clear();
}

void TNvSection::Clear() {
  TGuard Guard(this);
  ForAll([](int32_t, void* Item) {
    static_cast<TNvRow*>(Item)->Clear();
    return 0;
  });
  TListSList::Clear();
  Guard.Done();
}

void TNvSection::Prepare(TSList* List, int32_t Index) {
  auto* Row = static_cast<TNvRow*>(List);
  Row->FRow = Index;
  Row->FSection = this;
}

void TNvSection::Renumerate(int32_t First, int32_t Last) {
  for (int32_t i = First; i <= Last; ++i)
    if (TNvRow* Row = GetRowObject(i)) Row->FRow = i;
}

void TNvSection::InvalidateArea(const TRect& Rect, TNvInvalidate Mode) {
  // The sheet tells nobody while its update lock holds; a bulk fill skips the call.
  if (IsRectEmpty(Rect) || FSheet->GetUpdateCount() != 0) return;
  Notify([&] { FSheet->InvalidateArea(FSector, Rect, Mode); });
}

void TNvSection::CloseEditor(TNvCell* Cell) {
  Notify([&] { FSheet->CloseEditor(Cell); });
}

void TNvSection::Recolor(const TRect* Rect, TColor Color) {
  Notify([&] { FSheet->Recolor(FSector, Rect, Color); });
}

void TNvSection::Redirect(TPoint Point, TPoint& Target) const {
  TNvUnion* Union = FUnions.empty() ? nullptr : FindUnion(Point, false);
  Target = Union ? Union->FBounds.TopLeft() : Point;
}

void TNvSection::CheckPoint(TPoint P) const {
  const TPoint L = GetLimits();
  if (P.X < 0 || P.Y < 0 || P.X >= L.X || P.Y >= L.Y)
    throw EListError("The cell (" + std::to_string(P.X) + ", " + std::to_string(P.Y) + ") lies outside the " +
                     SectorName() + ", which holds " + std::to_string(L.X) + " columns and " + std::to_string(L.Y) +
                     " rows at most.");
}

int64_t TNvSection::StoreCost(int64_t Lines, int64_t Positions, int32_t BlockSize) {
  // A line list keeps whole blocks, and each line's list its own object and directory (some 32 entries).
  return Lines * ((Positions + BlockSize - 1) / BlockSize * BlockSize + 32);
}

void TNvSection::CheckStoreSize(int64_t Lines, int64_t Positions, int32_t BlockSize) const {
  const int64_t Slots = StoreCost(Lines, Positions, BlockSize);
  if (Slots > NvMaxAreaCells)
    throw EListError("Cannot store " + std::to_string(Lines) + " x " + std::to_string(Positions) +
                     " positions of line data in the " + SectorName() + " at once; one call stores at most " +
                     std::to_string(NvMaxAreaCells) + " list entries.");
}

void TNvSection::CheckFillSize(int64_t Cells) const {
  if (Cells > NvMaxFillCells)
    throw EListError("Cannot fill " + std::to_string(Cells) + " cells of the " + SectorName() +
                     " at once; one call fills at most " + std::to_string(NvMaxFillCells) + ".");
}

TPoint TNvSection::GetExtent() const {
  switch (FSector) {
    case sCols: return Point(FSheet->GetColCount(), FSheet->GetTitleRows());
    case sRows: return Point(FSheet->GetTitleCols(), FSheet->GetRowCount());
    case sTitle: return Point(FSheet->GetTitleCols(), FSheet->GetTitleRows());
    case sClient: break;
  }
  return Point(FSheet->GetColCount(), FSheet->GetRowCount());
}

TNvCell* TNvSection::GetCell(TPoint Point) {
  CheckPoint(Point);
  TPoint P = Redirect(Point);
  TNvRow* Row = EnsureRow(P.Y);
  if (TNvCell* Cell = Row->GetCell(P.X)) return Cell;
  TNvCellClass Class = FBaseStyle ? FBaseStyle->GetCellClass() : TNvCell::ClassType();
  if (!Class || !Class->CreateCell) Class = TNvCell::ClassType();
  return Class->CreateCell(this, P);
}

TNvCell* TNvSection::GetPeekCell(TPoint Point) const {
  TPoint P = Redirect(Point);
  TNvRow* Row = GetRowObject(P.Y);
  return Row ? Row->GetCell(P.X) : nullptr;
}

TNvCellClass TNvSection::GetCellClass(TPoint Point) const {
  if (TNvCell* Cell = GetPeekCell(Point)) return Cell->GetCellClass();
  return FBaseStyle ? FBaseStyle->GetCellClass() : TNvCell::ClassType();
}

void TNvSection::SetCellClass(TPoint Point, TNvCellClass Class) {
  if (GetCellClass(Point) == Class) return;
  TNvCell* Old = GetPeekCell(Point);
  if (!Old) {
    GetClassCell(Point, Class);
    return;
  }
  // A class change replaces the cell object, but what the user put into the cell stays: its value (through
  // the variant conversion), its hint and the formatting groups it defines itself. Colors, borders and the
  // frame live in the section's line lists and stay by themselves; the control group belongs to the new class.
  TVariant Value = Old->GetValue();
  std::string Shown = Value.IsEmpty() ? std::string() : Old->FormatValue();
  std::string Hint = Old->GetHint();
  TNvProStyle* Style = Old->HasProp(prBasedOn) ? Old->GetBasedOn() : nullptr;
  bool OwnLayout = Old->HasProp(prLayout), OwnFont = Old->HasProp(prFont) && Old->HasFont();
  bool OwnProtect = Old->HasProp(prProtect), OwnShowing = Old->HasProp(prShowing);
  TNvLayout Layout = Old->GetLayout();
  bool Protect = Old->GetProtect(), Visible = Old->GetVisible();
  TFont Font;
  if (OwnFont) Font.Assign(*Old->GetFont());

  TNvCell* Cell = GetClassCell(Point, Class);
  if (Style) Cell->SetBasedOn(Style);
  if (OwnLayout) Cell->SetLayout(Layout);
  if (OwnFont) Cell->SetFont(Font);
  if (OwnProtect) Cell->SetProtect(Protect);
  if (OwnShowing) Cell->SetVisible(Visible);
  if (!Value.IsEmpty()) {
    // A class that stores text takes what the old cell showed (a number as formatted); any other class takes
    // the value itself. A value the new class cannot hold leaves the class's neutral value.
    try {
      if (Cell->GetValue().VarType() == varString && Value.VarType() != varString)
        Cell->SetString(Shown);
      else
        Cell->SetValue(Value);
    } catch (const EVariantError&) {
    }
  }
  if (!Hint.empty()) Cell->SetHint(Hint);
}

TNvCell* TNvSection::GetClassCell(TPoint Point, TNvCellClass Class) {
  if (!Class || !Class->CreateCell)
    throw EInvalidOperation("Cannot make a cell of class " + std::string(Class ? Class->Name : "nil") + ".");
  CheckPoint(Point);
  TPoint P = Redirect(Point);
  TNvRow* Row = EnsureRow(P.Y);
  TNvCell* Cell = Row->GetCell(P.X);
  if (Cell && Cell->GetCellClass() == Class) return Cell;
  TGuard Guard(this);
  if (Cell) Cell->Free();
  Cell = Class->CreateCell(this, P);
  Guard.Done();
  return Cell;
}

void TNvSection::SetCell(TPoint Point, TNvCell* Cell) {
  if (Cell) {
    if (Cell == GetPeekCell(Point)) return;
    SetCellClass(Point, Cell->GetCellClass());
    GetCell(Point)->Assign(Cell);
  } else if (TNvCell* Old = GetPeekCell(Point)) {
    TGuard Guard(this);
    Old->Free();
    Guard.Done();
  }
}

TNvUnion* TNvSection::AddUnion(const TRect& ARect, TNvCell* Cell) {
  // An area keeps to the section's lines, so that the stream can hold it.
  const TRect Rect = ClampToLimits(ARect);
  TGuard Guard(this);
  if (!Cell)
    if (TNvRow* Row = GetRowObject(Rect.Top)) Cell = Row->GetCell(Rect.Left);
  auto* Union = new TNvUnion(this, Rect, Cell);
  Union->FOrder = ++FUnionsMade;
  FUnions.push_back(Union);
  Union->SetBounds(Rect);
  Guard.Done();
  return Union;
}

void TNvSection::KillUnion(TNvUnion*& Union) {
  if (!Union) return;
  FUnionIndex.Remove(Union);
  for (size_t i = FUnions.size(); i-- > 0;)
    if (FUnions[i] == Union) {
      FUnions.erase(FUnions.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  TRect Bounds = Union->FBounds;
  FreeObject(Union);
  InvalidateArea(Bounds, iFull);
}

TNvUnion* TNvSection::SeekUnion(const TNvCell* Cell) const {
  // An area's cell stands at its top-left: look there first.
  if (TNvRow* Row = Cell->GetRowObject(); Row && Row->FRow >= 0 && Row->FSection == this)
    if (TNvUnion* U = FUnionIndex.Find(Point(Cell->FCol, Row->FRow)); U && U->FCell == Cell) return U;
  for (size_t i = FUnions.size(); i-- > 0;)
    if (FUnions[i]->FCell == Cell) return FUnions[i];
  return nullptr;
}

TNvUnion* TNvSection::FindUnion(TPoint Point, bool IncludeOrigin) const {
  TNvUnion* U = FUnionIndex.Find(Point);
  return U && (IncludeOrigin || Point != U->FBounds.TopLeft()) ? U : nullptr;
}

TNvUnion* TNvSection::TestUnion(const TRect& Rect, const TNvUnion* Excluded) const {
  TNvUnion* Found = nullptr;
  FUnionIndex.ForIntersecting(Rect, FUnions, [&](TNvUnion* U) {
    if (U == Excluded) return false;
    Found = U;
    return true;
  });
  return Found;
}

void TNvSection::DestroyUnions() {
  std::vector<TNvUnion*> Unions;
  Unions.swap(FUnions);
  FUnionIndex.Clear();
  for (TNvUnion* Union : Unions) delete Union;
}

bool TNvSection::MergedArea(const TRect& Rect) const {
  TNvUnion* U = IsRectEmpty(Rect) ? nullptr : FUnionIndex.Find(Rect.TopLeft());
  return U && U->FBounds == Rect;
}

void TNvSection::MergeArea(const TRect& ARect) {
  if (ARect.Left < 0 || ARect.Top < 0 || IsRectEmpty(ARect)) return;
  const TRect Rect = ClampToLimits(ARect);
  if (IsRectEmpty(Rect)) return;
  if (!(Rect.Left + 1 < Rect.Right || Rect.Top + 1 < Rect.Bottom)) return;
  TGuard Guard(this);
  SplitArea(Rect);
  AddUnion(Rect, nullptr);
  Notify([&] { FSheet->ReloadSelection(FSector); });
  Guard.Done();
}

void TNvSection::SplitArea(const TRect& Rect) {
  TGuard Guard(this);
  while (TNvUnion* Union = TestUnion(Rect, nullptr)) KillUnion(Union);
  Guard.Done();
}

TRect TNvSection::ExpandArea(const TRect& Rect) const {
  TRect R = Rect;
  if (IsRectEmpty(R)) return R;
  TRect Before;
  do {
    Before = R;
    std::vector<TRect> Met;
    FUnionIndex.ForIntersecting(R, FUnions, [&](TNvUnion* U) {
      Met.push_back(U->FBounds);
      return false;
    });
    for (const TRect& B : Met) UnionRect(R, R, B);
  } while (!(R == Before));
  return R;
}

void TNvSection::Refresh(const TRect& Rect) {
  TGuard Guard(this);
  // Clearing an area may drop others: collect first, then clear those still there.
  std::vector<TNvUnion*> Met;
  FUnionIndex.ForIntersecting(Rect, FUnions, [&](TNvUnion* U) {
    Met.push_back(U);
    return false;
  });
  std::sort(Met.begin(), Met.end(), [](const TNvUnion* A, const TNvUnion* B) { return A->FOrder < B->FOrder; });
  for (TNvUnion* U : Met)
    if (std::find(FUnions.begin(), FUnions.end(), U) != FUnions.end() && Intersects(U->FBounds, Rect)) U->Clear();
  Guard.Done();
}

namespace {

// Calls Fn(Index, Item) for the stored items of List with indexes in From..To, in ascending order, until Fn
// returns true. Costs the allocated blocks of the range, not its length.
template <class F>
bool ForStored(const TSList* List, int32_t From, int32_t To, F&& Fn) {
  if (!List) return false;
  From = IMax(From, 0);
  To = IMin(To, List->GetHighBound());
  if (To < From) return false;
  const int32_t Shift = List->GetBlockShift(), Size = List->GetBlockSize();
  for (int32_t Block = From >> Shift; Block <= (To >> Shift) && Block < List->GetBlockCount(); ++Block) {
    void* const* Items = List->GetBlock(Block);
    if (!Items) continue;
    for (int32_t Slot = 0; Slot < Size; ++Slot) {
      int32_t Index = (Block << Shift) + Slot;
      if (Index < From || Index > To || !Items[Slot]) continue;
      if (Fn(Index, Items[Slot])) return true;
    }
  }
  return false;
}

// Removes the stored items of From..To, rescanning the high bound once rather than once per item.
void ClearStored(TSList* List, int32_t From, int32_t To) {
  bool Cleared = false;
  ForStored(List, From, To, [&](int32_t Index, void*) {
    *List->MakeAt(Index) = nullptr;
    Cleared = true;
    return false;
  });
  if (Cleared) List->ResetHighBound();
}

}  // namespace

uint32_t TNvSection::GetColorData(TNvColorInfo Info, int32_t FromLine, int32_t ToLine, int32_t FromPos,
                                  int32_t ToPos, bool& Uniform) const {
  if (ToLine < FromLine) return 0;
  // Nothing is stored beyond the limits: ranges reaching past them read as reaching just past them.
  const TPoint Limits = GetLimits();
  const int32_t Edge = IMax(Limits.X, Limits.Y) + 1;
  FromLine = std::clamp(FromLine, -1, Edge);
  ToLine = std::clamp(ToLine, -1, Edge);
  FromPos = std::clamp(FromPos, -1, Edge);
  ToPos = std::clamp(ToPos, -1, Edge);
  TListSList* Lists = FAreaLists[Info];
  // A line is uniform when every position of FromPos..ToPos holds its code at FromPos; a line without a
  // list holds 0 everywhere.
  auto LineCode = [&](const TSList* L, bool& LineUniform) -> uint32_t {
    LineUniform = true;
    if (!L) return 0;
    int32_t Code = TSList::ItemToInt(L->GetAt(FromPos));
    if (ToPos <= FromPos) return static_cast<uint32_t>(Code);
    int64_t Stored = 0;
    ForStored(L, FromPos + 1, ToPos, [&](int32_t, void* Item) {
      ++Stored;
      if (TSList::ItemToInt(Item) != Code) LineUniform = false;
      return !LineUniform;
    });
    if (LineUniform && Code != 0 && Stored != static_cast<int64_t>(ToPos) - FromPos) LineUniform = false;
    return static_cast<uint32_t>(Code);
  };
  bool LineUniform;
  uint32_t Result = LineCode(Lists->GetList(FromLine), LineUniform);
  Uniform = LineUniform;
  auto Combine = [&](uint32_t Code, bool CodeUniform) {
    Uniform = Code == Result && CodeUniform;
    if (static_cast<int32_t>(Code) > static_cast<int32_t>(Result)) Result = Code;
  };
  // Lines without a list all read (0, uniform); one of them in a gap stands for the whole gap.
  int32_t Next = FromLine + 1;
  if (Uniform)
    ForStored(Lists, FromLine + 1, ToLine, [&](int32_t Line, void* Item) {
      if (Line > Next) Combine(0, true);
      if (Uniform) {
        bool U;
        uint32_t Code = LineCode(static_cast<const TSList*>(Item), U);
        Combine(Code, U);
      }
      Next = Line + 1;
      return !Uniform;
    });
  if (Uniform && Next <= ToLine) Combine(0, true);
  return Result;
}

void TNvSection::SetColorData(TNvColorInfo Info, int32_t FromLine, int32_t ToLine, int32_t FromPos, int32_t ToPos,
                              uint32_t Code) {
  if (ToLine < FromLine || ToPos < FromPos) return;
  // Lines and positions keep to the section's limits (one past the last cell: the right and bottom edges).
  const TPoint Reach = GetLimits();
  const int32_t Last = IMax(Reach.X, Reach.Y);
  FromLine = std::clamp(FromLine, 0, Last);
  ToLine = std::clamp(ToLine, 0, Last);
  FromPos = std::clamp(FromPos, 0, Last);
  ToPos = std::clamp(ToPos, 0, Last);
  if (ToLine < FromLine || ToPos < FromPos) return;
  // The segments of the vertical lines are indexed by row, in blocks of 256; all other sublists by column, in 16.
  if (Code != 0)
    CheckStoreSize(int64_t{ToLine} - FromLine + 1, int64_t{ToPos} - FromPos + 1, Info == ciColLines ? 256 : 16);
  TListSList* Lists = FAreaLists[Info];
  if (Code == 0) {
    // Nothing to store: only the lines that hold something change.
    ForStored(Lists, FromLine, ToLine, [&](int32_t, void* Item) {
      ClearStored(static_cast<TSList*>(Item), FromPos, ToPos);
      return false;
    });
    return;
  }
  for (int32_t Line = IMax(FromLine, 0); Line <= ToLine; ++Line) {
    TSList* L = Lists->Ensure(Line);
    for (int32_t Pos = IMax(FromPos, 0); Pos <= ToPos; ++Pos) L->PutAt(Pos, TSList::IntToItem(static_cast<int32_t>(Code)));
  }
}

void TNvSection::SetDefData(TNvColorInfo Info, const TRect& ARect, int32_t Default, int32_t Value) {
  const TRect Rect = ClampToLimits(ARect);
  if (IsRectEmpty(Rect)) return;
  if (Value != Default) CheckStoreSize(Rect.Bottom - Rect.Top, Rect.Right - Rect.Left, 16);
  TListSList* Lists = FAreaLists[Info];
  if (Value == Default) {
    // Rows without a list already read the default; in the others a stored entry gives way to it.
    ForStored(Lists, Rect.Top, Rect.Bottom - 1, [&](int32_t, void* Item) {
      auto* L = static_cast<TDefSList*>(Item);
      if (L->GetZero() == Value)
        ClearStored(L, Rect.Left, Rect.Right - 1);
      else
        for (int32_t Col = IMax(Rect.Left, 0); Col < Rect.Right; ++Col) L->SetInt(Col, Value);
      return false;
    });
    return;
  }
  for (int32_t Row = IMax(Rect.Top, 0); Row < Rect.Bottom; ++Row) {
    auto* L = static_cast<TDefSList*>(Lists->GetList(Row));
    if (!L) {
      L = static_cast<TDefSList*>(Lists->Ensure(Row));
      L->SetZero(Default);
    }
    for (int32_t Col = IMax(Rect.Left, 0); Col < Rect.Right; ++Col) L->SetInt(Col, Value);
  }
}

void TNvSection::SetColorData2(TNvColorInfo Info, const TRect& Rect, TColor Color) {
  if (IsRectEmpty(Rect)) return;
  TRect R = ExpandArea(Rect);
  SetDefData(Info, R, GetDefaultColor(), Color);
  InvalidateArea(R, iFull);
  if (Info == ciColor) Recolor(&R, Color);
}

TColor TNvSection::GetDefaultColor() const {
  return FBaseStyle ? static_cast<TColor>(FBaseStyle->GetColorCodeRaw(sColor)) : clWindow;
}

TColor TNvSection::GetColor(TPoint Point) const {
  if (auto* L = static_cast<TDefSList*>(FAreaLists[ciColor]->GetList(Point.Y))) return L->GetInt(Point.X);
  return GetDefaultColor();
}

void TNvSection::SetColor(TPoint Point, TColor Color) {
  SetColorData2(ciColor, Bounds(Point.X, Point.Y, 1, 1), Color);
}

void TNvSection::ZeroColors(TNvColorInfo Info, TColor Value) {
  FAreaLists[Info]->ForAll([Value](int32_t, void* Item) {
    static_cast<TProZeroSList*>(Item)->SetZero(Value);
    return 0;
  });
  Recolor(nullptr, Value);
}

std::vector<TNvCell*> TNvSection::CellsIn(const TRect& Rect) const {
  std::vector<TNvCell*> Cells;
  if (IsRectEmpty(Rect)) return Cells;
  ForAll([&](int32_t RowIndex, void* Item) {
    if (RowIndex >= Rect.Bottom) return 1;
    if (RowIndex >= Rect.Top)
      static_cast<TNvRow*>(Item)->ForAll([&](int32_t Col, void* Cell) {
        if (Col >= Rect.Right) return 1;
        if (Col >= Rect.Left) Cells.push_back(static_cast<TNvCell*>(Cell));
        return 0;
      });
    return 0;
  });
  return Cells;
}

void TNvSection::ClearAreaExcept(const TRect& Rect, const TNvCell* Keep) {
  TGuard Guard(this);
  for (TNvCell* Cell : CellsIn(Rect))
    if (Cell != Keep) Cell->Free();
  Guard.Done();
}

void TNvSection::ClearArea(const TRect& Rect) { ClearAreaExcept(Rect, nullptr); }

TNvFrame TNvSection::GetFrameData(int32_t Col, int32_t Row) const {
  if (!FBaseStyle) return frNone;
  // A code from a file may name no frame: it draws none.
  const uint32_t Code = FBaseStyle->GetColorCodeRaw(sFrame) & 0x7Fu;
  return Code <= frBevelDown ? static_cast<TNvFrame>(Code) : frNone;
}

void TNvSection::AddHint(const std::string& Text, const TNvCell* Cell) { FHints[Cell] = Text; }

std::string TNvSection::GetHint(const TNvCell* Cell) const {
  auto It = FHints.find(Cell);
  return It == FHints.end() ? std::string() : It->second;
}

void TNvSection::RemoveHint(const TNvCell* Cell) { FHints.erase(Cell); }

int32_t TNvSection::EnumCells(const TRect& ARect, bool Create, const TNvCellEnumProc& Proc, int32_t Data) {
  // Positions outside the section's limits hold no cell and can make none; an empty rectangle holds none
  // (however many rows it spans).
  if (IsRectEmpty(ARect)) return 0;
  const TRect Rect = ClampToLimits(ARect);
  int32_t Count = 0;
  bool Stop = false;
  auto Visit = [&](TPoint P) {
    if (TNvUnion* Union = FindUnion(P, true); Union && Union->FBounds.TopLeft() != P) return;
    TNvCell* Cell = Create ? GetCell(P) : GetPeekCell(P);
    if (!Cell) return;
    ++Count;
    Proc(Cell, Data, Stop);
  };
  if (Create) {
    for (int32_t Y = IMax(Rect.Top, 0); Y < Rect.Bottom && !Stop; ++Y)
      for (int32_t X = IMax(Rect.Left, 0); X < Rect.Right && !Stop; ++X) Visit(Point(X, Y));
  } else {
    // Only existing cells can be visited: walk them rather than every position. The positions are taken
    // first and each cell fetched again when its turn comes, so that Proc may destroy cells.
    std::vector<TPoint> Positions;
    for (TNvCell* Cell : CellsIn(Rect)) Positions.push_back(Point(Cell->FCol, Cell->GetRow()));
    for (size_t i = 0; i < Positions.size() && !Stop; ++i) Visit(Positions[i]);
  }
  return Count;
}

int32_t TNvSection::EnumCoords(const TRect& ARect, const TNvCoordEnumProc& Proc, int32_t Data) {
  if (IsRectEmpty(ARect)) return 0;
  const TRect Rect = ClampToLimits(ARect);
  int32_t Count = 0;
  bool Stop = false;
  for (int32_t Y = IMax(Rect.Top, 0); Y < Rect.Bottom && !Stop; ++Y)
    for (int32_t X = IMax(Rect.Left, 0); X < Rect.Right && !Stop; ++X) {
      TPoint P = Point(X, Y);
      if (TNvUnion* Union = FindUnion(P, true); Union && Union->FBounds.TopLeft() != P) continue;
      ++Count;
      Proc(P, Data, Stop);
    }
  return Count;
}

void TNvSection::ForAllCells(const std::function<void(TNvCell*)>& Proc) const {
  ForAll([&](int32_t, void* Row) {
    static_cast<TNvRow*>(Row)->ForAll([&](int32_t, void* Cell) {
      Proc(static_cast<TNvCell*>(Cell));
      return 0;
    });
    return 0;
  });
}

void TNvSection::Zap() {
  TGuard Guard(this);
  DestroyUnions();
  Clear();
  for (TListSList* List : FAreaLists) List->Clear();
  FHints.clear();
  Guard.Done();
}

namespace {

// Runs Step and keeps its first error for later, so that a style walk reaches every cell: a cell left
// based on a style that is going away would point at a destroyed object.
template <class F>
void KeepFirstError(std::exception_ptr& Error, F&& Step) {
  try {
    Step();
  } catch (...) {
    if (!Error) Error = std::current_exception();
  }
}

}  // namespace

void TNvSection::Change(TNvProStyle* Style, TNvProp Prop) {
  TGuard Guard(this);
  std::exception_ptr Error;
  ForAllCells([&](TNvCell* Cell) {
    if (!Style || Cell->GetBasedOn() == Style) KeepFirstError(Error, [&] { Cell->ReloadProperty(Prop); });
  });
  Guard.Done();
  if (Error) std::rethrow_exception(Error);
}

void TNvSection::ClearStyles(TNvProStyle* Style) {
  TGuard Guard(this);
  std::exception_ptr Error;
  ForAllCells([&](TNvCell* Cell) {
    if (!Style || Cell->GetBasedOn() == Style) KeepFirstError(Error, [&] { Cell->SetBasedOn(nullptr); });
  });
  Guard.Done();
  if (Error) std::rethrow_exception(Error);
}

void TNvSection::SerializeStyles(TStream& Stream, bool Storing) {
  TNvStream S(Stream);
  TGuard Guard(this);
  std::exception_ptr Error;
  // Only named styles belong to a styler; a cell based on any other holder keeps it.
  auto NamedStyle = [](const TNvCell* Cell) { return dynamic_cast<TNvStyle*>(Cell->GetBasedOn()); };
  TNvStyler* Styler = FSheet->GetStyler();
  ForAll([&](int32_t, void* Item) {
    auto* Row = static_cast<TNvRow*>(Item);
    if (Storing) {
      std::vector<TNvCell*> Based;
      Row->ForAll([&](int32_t, void* Cell) {
        if (NamedStyle(static_cast<TNvCell*>(Cell))) Based.push_back(static_cast<TNvCell*>(Cell));
        return 0;
      });
      S.SaveInteger(static_cast<int32_t>(Based.size()));
      for (TNvCell* Cell : Based) {
        S.SaveInteger(Cell->GetCol());
        S.SaveString(NamedStyle(Cell)->GetAlias());
        KeepFirstError(Error, [&] { Cell->SetBasedOn(nullptr); });
      }
    } else {
      for (int32_t Count = S.LoadInteger(); Count > 0; --Count) {
        int32_t Col = S.LoadInteger();
        std::string Alias = S.LoadString();
        TNvCell* Cell = Col >= 0 && Col <= Row->GetMaxIndex() ? Row->GetCell(Col) : nullptr;
        TNvStyle* Style = Styler ? Styler->FindStyle(Alias) : nullptr;
        // Without a style of that alias the cell stays as storing left it: at its base style.
        if (Cell && Style) KeepFirstError(Error, [&] { Cell->SetBasedOn(Style); });
      }
    }
    return 0;
  });
  Guard.Done();
  if (Error) std::rethrow_exception(Error);
}

void TNvSection::ForgetStyles() {
  ForAllCells([](TNvCell* Cell) { Cell->ForgetBasedOn(); });
}

void TNvSection::Save(TStream& Stream) {
  TNvStream S(Stream);
  bool HasCells = false;
  ForAll([&](int32_t, void* Row) {
    HasCells = !static_cast<TNvRow*>(Row)->Empty();
    return HasCells ? 1 : 0;
  });
  uint8_t Flags = 0;
  if (!FUnions.empty()) Flags |= 1;
  // A list whose sublists were all emptied again writes nothing, like one that never held anything, so that a
  // loaded sheet saves the bytes it was read from.
  auto Holds = [this](TNvColorInfo Info) {
    return FAreaLists[Info]->ForAll([](int32_t, void* Sub) { return static_cast<TSList*>(Sub)->Empty() ? 0 : 1; }) != 0;
  };
  if (Holds(ciColor)) Flags |= 2;
  if (Holds(ciColLines)) Flags |= 4;
  if (Holds(ciRowLines)) Flags |= 8;
  if (Holds(ciBias1)) Flags |= 16;
  if (Holds(ciBias2)) Flags |= 32;
  if (HasCells) Flags |= 128;
  Stream.WriteBuffer(&Flags, 1);
  if (Flags & 1) {
    S.SaveInteger(static_cast<int32_t>(FUnions.size()));
    for (TNvUnion* Union : FUnions) {
      S.SaveInteger(Union->FBounds.Left);
      S.SaveInteger(Union->FBounds.Top);
      S.SaveInteger(Union->FBounds.Right);
      S.SaveInteger(Union->FBounds.Bottom);
    }
  }
  if (Flags & 128) {
    ForAll([&](int32_t RowIndex, void* Item) {
      auto* Row = static_cast<TNvRow*>(Item);
      if (Row->Empty()) return 0;
      S.SaveInteger(RowIndex);
      Row->ForAll([&](int32_t Col, void* Cell) {
        auto* C = static_cast<TNvCell*>(Cell);
        S.SaveInteger(Col);
        S.SaveInteger(TNvManager::HashCodeOf(C->GetCellClass()));
        C->SaveToStream(Stream);
        return 0;
      });
      S.SaveInteger(-1);
      return 0;
    });
    S.SaveInteger(-1);
  }
  const TNvColorInfo Order[] = {ciColor, ciColLines, ciRowLines, ciBias1, ciBias2};
  const uint8_t Bits[] = {2, 4, 8, 16, 32};
  for (int i = 0; i < 5; ++i)
    if (Flags & Bits[i]) FAreaLists[Order[i]]->StreamSave(Stream);
}

void TNvSection::Load(TStream& Stream) {
  TNvStream S(Stream);
  Zap();
  // Every row of backgrounds reads the section's default where it holds nothing, also when the load fails
  // part-way: the stream holds no defaults.
  struct TDefaultBackground {
    TNvSection* Section;
    ~TDefaultBackground() {
      TColor Default = Section->GetDefaultColor();
      Section->FAreaLists[ciColor]->ForAll([Default](int32_t, void* Item) {
        static_cast<TProZeroSList*>(Item)->SetZero(Default);
        return 0;
      });
    }
  } DefaultBackground{this};
  const TPoint Limits = GetLimits();
  uint8_t Flags = 0;
  Stream.ReadBuffer(&Flags, 1);
  if (Flags & 64) throw EReadError("The section flags " + std::to_string(Flags) + " have bit 6 set.");
  // The areas are entered first, through the index, so that a cell record inside an area (which the
  // writer never makes) is noticed as it is read.
  if (Flags & 1) {
    int32_t Count = S.LoadInteger();
    if (Count <= 0 || Count > (Stream.GetSize() - Stream.GetPosition()) / 16)
      throw EReadError("Merged area count " + std::to_string(Count) + " does not fit the stream.");
    if (Count > MaxLoadedUnions)
      throw EReadError("Merged area count " + std::to_string(Count) + " exceeds the " +
                       std::to_string(MaxLoadedUnions) + " a section can hold.");
    for (int32_t i = 0; i < Count; ++i) {
      TRect R;
      R.Left = S.LoadInteger();
      R.Top = S.LoadInteger();
      R.Right = S.LoadInteger();
      R.Bottom = S.LoadInteger();
      if (R.Left < 0 || R.Top < 0 || IsRectEmpty(R) || R.Right > Limits.X || R.Bottom > Limits.Y)
        throw EReadError("Merged area " + std::to_string(i) + " has an invalid rectangle.");
      if (TestUnion(R, nullptr))
        throw EReadError("Merged area " + std::to_string(i) + " overlaps an earlier one.");
      AddUnion(R, nullptr);
    }
  }
  if (Flags & 128) {
    int32_t LastRow = -1;
    for (;;) {
      int64_t RowAt = Stream.GetPosition();
      int32_t RowIndex = S.LoadInteger();
      if (RowIndex == -1) break;
      // The writer puts rows in ascending order, each with at least one cell, and ends the list with -1.
      if (RowIndex <= LastRow || RowIndex >= Limits.Y)
        throw EReadError("Row index " + std::to_string(RowIndex) + " at offset " + std::to_string(RowAt) +
                         (RowIndex <= LastRow ? " does not follow row " + std::to_string(LastRow) + "."
                                              : " is outside the section."));
      LastRow = RowIndex;
      int32_t LastCol = -1;
      for (;;) {
        int64_t ColAt = Stream.GetPosition();
        int32_t Col = S.LoadInteger();
        if (Col == -1) break;
        if (Col <= LastCol || Col >= Limits.X)
          throw EReadError("Column " + std::to_string(Col) + " at offset " + std::to_string(ColAt) + " of row " +
                           std::to_string(RowIndex) +
                           (Col <= LastCol ? " does not follow column " + std::to_string(LastCol) + "."
                                           : " is outside the section."));
        LastCol = Col;
        TPoint P = Point(Col, RowIndex);
        if (FindUnion(P, false))
          throw EReadError("The cell (" + std::to_string(Col) + ", " + std::to_string(RowIndex) + ") at offset " +
                           std::to_string(ColAt) + " lies inside a merged area.");
        int32_t Code = S.LoadInteger();
        TNvCellClass Class = NvManager()->FindClassBy(Code);
        if (!Class || !Class->CreateCell) {
          // A class this program does not know (a newer writer's): the record is passed over by its length
          // and the load reports it.
          int64_t Start = Stream.GetPosition();
          int32_t Length = S.LoadInteger();
          if (Length < 4 || Length > Stream.GetSize() - Start)
            throw EReadError("Record length " + std::to_string(Length) + " does not fit the stream.");
          Stream.SetPosition(Start + Length);
          char Hex[16];
          std::snprintf(Hex, sizeof Hex, "%08X", static_cast<uint32_t>(Code));
          FSheet->AddLoadWarning("the cell (" + std::to_string(Col) + ", " + std::to_string(RowIndex) + ") of the " +
                                 SectorName() + " at offset " + std::to_string(ColAt) + " is of class code " + Hex +
                                 ", which this program does not know; it was passed over");
          continue;
        }
        int64_t Start = Stream.GetPosition();
        if (int64_t Unread = GetClassCell(P, Class)->LoadRecord(Stream))
          FSheet->AddLoadWarning("the record of cell (" + std::to_string(Col) + ", " + std::to_string(RowIndex) +
                                 ") of the " + SectorName() + " at offset " + std::to_string(Start) + " ends in " +
                                 std::to_string(Unread) + " bytes this program does not read; they were passed over");
      }
      if (LastCol < 0)
        throw EReadError("Row " + std::to_string(RowIndex) + " at offset " + std::to_string(RowAt) + " holds no cell.");
    }
    if (LastRow < 0) throw EReadError("The section is flagged as holding cells but holds none.");
  }
  const TNvColorInfo Order[] = {ciColor, ciColLines, ciRowLines, ciBias1, ciBias2};
  const uint8_t Bits[] = {2, 4, 8, 16, 32};
  // A line list reaches one line past the last cell (the right and bottom edges).
  const int32_t Reach = IMax(Limits.X, Limits.Y);
  for (int i = 0; i < 5; ++i) {
    if (!(Flags & Bits[i])) continue;
    TListSList* List = FAreaLists[Order[i]];
    List->StreamLoad(Stream);
    bool Beyond = List->GetHighBound() > Reach;
    bool Empty = true;
    List->ForAll([&](int32_t, void* Item) {
      auto* Sub = static_cast<TSList*>(Item);
      if (Sub->GetHighBound() > Reach) Beyond = true;
      if (!Sub->Empty()) Empty = false;
      return Beyond ? 1 : 0;
    });
    if (Beyond) throw EReadError("A line list of the section reaches beyond its lines.");
    if (Empty) throw EReadError("A line list of the section is flagged as stored but holds nothing.");
  }
}

TPoint TNvSection::GetLimits() const {
  switch (FSector) {
    case sCols: return Point(NvMaxSheetCols, NvMaxTitleLines);
    case sRows: return Point(NvMaxTitleLines, NvMaxSheetRows);
    case sTitle: return Point(NvMaxTitleLines, NvMaxTitleLines);
    case sClient: break;
  }
  return Point(NvMaxSheetCols, NvMaxSheetRows);
}

TRect TNvSection::ClampToLimits(const TRect& R) const {
  const TPoint L = GetLimits();
  return Rect(std::clamp(R.Left, 0, L.X), std::clamp(R.Top, 0, L.Y), std::clamp(R.Right, 0, L.X),
              std::clamp(R.Bottom, 0, L.Y));
}

std::string TNvSection::SectorName() const {
  static const char* const Names[NvSectorCount] = {"column title section", "row title section",
                                                   "corner title section", "client section"};
  return Names[FSector];
}

void TNvSection::CheckConsistency() const {
  auto Fail = [](const std::string& What) { throw std::logic_error(What); };
  auto Name = [](const TRect& R) {
    std::string Text(1, '(');
    for (int32_t V : {R.Left, R.Top, R.Right, R.Bottom}) {
      if (Text.size() > 1) Text += ", ";
      Text += std::to_string(V);
    }
    return Text += ')';
  };
  for (size_t i = 0; i < FUnions.size(); ++i) {
    const TNvUnion* U = FUnions[i];
    if (U->FSection != this) Fail("merged area " + Name(U->FBounds) + " belongs to another section");
    if (const TNvUnion* Other = TestUnion(U->FBounds, U))
      Fail("merged areas " + Name(U->FBounds) + " and " + Name(Other->FBounds) + " overlap");
    if (!IsRectEmpty(U->FBounds) && FUnionIndex.Find(U->FBounds.TopLeft()) != U)
      Fail("merged area " + Name(U->FBounds) + " is not found at its corner");
    for (TNvCell* Cell : CellsIn(U->FBounds))
      if (Cell != U->FCell)
        Fail("cell (" + std::to_string(Cell->FCol) + ", " + std::to_string(Cell->GetRow()) +
             ") lives inside merged area " + Name(U->FBounds));
    if (U->FCell) {
      if (!U->FCell->HasState(csUnited)) Fail("the cell of merged area " + Name(U->FBounds) + " lacks csUnited");
      if (U->FCell->GetSection() != this || U->FCell->FCol != U->FBounds.Left ||
          U->FCell->GetRow() != U->FBounds.Top)
        Fail("the cell of merged area " + Name(U->FBounds) + " is not at its top-left");
      if (GetPeekCell(U->FBounds.TopLeft()) != U->FCell)
        Fail("the cell of merged area " + Name(U->FBounds) + " is not in its row");
    } else if (GetPeekCell(U->FBounds.TopLeft())) {
      Fail("merged area " + Name(U->FBounds) + " has a top-left cell it does not know");
    }
  }
  ForAll([&](int32_t RowIndex, void* Item) {
    auto* Row = static_cast<TNvRow*>(Item);
    if (Row->FRow != RowIndex || Row->FSection != this) Fail("row " + std::to_string(RowIndex) + " is misnumbered");
    Row->ForAll([&](int32_t Col, void* C) {
      auto* Cell = static_cast<TNvCell*>(C);
      if (Cell->FCol != Col || Cell->GetRowObject() != Row)
        Fail("cell at (" + std::to_string(Col) + ", " + std::to_string(RowIndex) + ") is misnumbered");
      if (Cell->HasState(csUnited) && !SeekUnion(Cell))
        Fail("cell at (" + std::to_string(Col) + ", " + std::to_string(RowIndex) + ") is united without an area");
      return 0;
    });
    return 0;
  });
}

}  // namespace nv
