// Sections: temporary size arrays | frames | PaintRect and its steps | PaintCell, PaintFrame, PrepareFont |
// TNvValue::Draw
// A pane's paint: TNvPaintStruct -> PaintRect -> grid lines -> area colors -> PaintCell per cell and merged
// area -> TNvValue::Draw (virtual: text, check box, picture) -> borders and diagonals (client section)
#include "model/NvPaint.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "model/NvSheet.h"
#include "model/NvStyle.h"
#include "platform/Canvas.h"
#include "platform/Font.h"

namespace nv {

namespace {

// The widths or heights of the painted lines. Painting happens on every expose, so the common sizes of a
// screen's worth of lines live on the stack; only a larger block (a printer page of narrow rows) takes the heap.
class TSizeArray {
  static constexpr size_t LocalCount = 512;
  int32_t FLocal[LocalCount];
  std::vector<int32_t> FHeap;
  int32_t* FData;
  size_t FCount;

 public:
  TSizeArray(const TNvSizeList& List, int32_t First, size_t Count) : FCount(Count) {
    if (Count <= LocalCount) {
      FData = FLocal;
    } else {
      FHeap.resize(Count);
      FData = FHeap.data();
    }
    for (size_t i = 0; i < Count; ++i) FData[i] = List.GetInt(First + static_cast<int32_t>(i));
  }
  TSizeArray(const TSizeArray&) = delete;
  TSizeArray& operator=(const TSizeArray&) = delete;
  std::span<const int32_t> Span() const { return {FData, FCount}; }
};

// Clears the record's views of the temporary arrays on every way out of PaintRect.
struct TSpanReset {
  TNvPaintStruct& PS;
  ~TSpanReset() {
    PS.ColWidths = {};
    PS.RowHeights = {};
  }
};

// Gives the canvas its pen back on every way out of the border drawing.
struct TPenRestore {
  TCanvas& Canvas;
  TPen Saved;
  explicit TPenRestore(TCanvas& C) : Canvas(C), Saved(C.GetPen()) {}
  ~TPenRestore() { Canvas.SetPen(Saved); }
};

// The union of PS.Unions whose bounds hold the position, or null.
TNvUnion* ListedUnionAt(const TNvPaintStruct& PS, int32_t Col, int32_t Row) {
  for (TNvUnion* U : PS.Unions) {
    const TRect& B = U->GetBounds();
    if (Col >= B.Left && Col < B.Right && Row >= B.Top && Row < B.Bottom) return U;
  }
  return nullptr;
}

// Lines of a text as the canvas lays them out without word breaks: CR LF, CR and LF each end a line.
int32_t LineCount(const std::string& Text) {
  int32_t Lines = 1;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '\r') {
      ++Lines;
      if (i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    } else if (Text[i] == '\n') {
      ++Lines;
    }
  }
  return Lines;
}

}  // namespace

void NvCollectUnions(TNvPaintStruct& PS, TNvSection& Section, TPoint Origin) {
  PS.Unions.clear();
  for (TNvUnion* U : Section.GetUnions()) {
    TRect Common;
    const TRect& B = U->GetBounds();
    if (!IntersectRect(Common, B, PS.Area)) continue;
    auto X = [&](int32_t Col) { return ClampToInt32(int64_t{Origin.X} + PS.ColSizes->SummTo64(Col)); };
    auto Y = [&](int32_t Row) { return ClampToInt32(int64_t{Origin.Y} + PS.RowSizes->SummTo64(Row)); };
    U->GetPaintRect() = Rect(X(B.Left), Y(B.Top), X(B.Right), Y(B.Bottom));
    PS.Unions.push_back(U);
  }
}

uint32_t NvFrameEdge(TNvFrame Frame) {
  switch (Frame) {
    case frFlatUp: return BDR_RAISEDINNER;
    case frFlatDown: return BDR_SUNKENINNER;
    case frDeepUp: return EDGE_RAISED;
    case frDeepDown: return EDGE_SUNKEN;
    case frBevelUp: return EDGE_BUMP;
    case frBevelDown: return EDGE_ETCHED;
    default: return 0;
  }
}

void TNvSectionPainter::AdjustFrameRect(TRect& R, TNvFrame Frame) {
  switch (Frame) {
    case frFlatUp:
    case frFlatDown: InflateRect(R, -1, -1); break;
    case frDeepUp:
    case frDeepDown:
    case frBevelUp:
    case frBevelDown: InflateRect(R, -2, -2); break;
    default:
      --R.Right;
      --R.Bottom;
      break;
  }
}

TNvFrame TNvSectionPainter::FrameAt(const TNvPaintStruct& PS, int32_t Col, int32_t Row) const {
  return PS.GetFrame ? PS.GetFrame(Col, Row) : FSection.GetFrameData(Col, Row);
}

namespace {

// Cuts Area (and Rect with it) to the lines that meet the clip, plus one on each side for the borders and
// grid lines drawn on the pixel before a line; puts both back on every way out.
struct TClipArea {
  TNvPaintStruct& PS;
  TRect Area, Rect;
  TClipArea(TNvPaintStruct& APS, const TNvSizeList& Cols, const TNvSizeList& Rows)
      : PS(APS), Area(APS.Area), Rect(APS.Rect) {
    if (IsRectEmpty(PS.Clip)) return;
    auto Cut = [](const TNvSizeList& List, int32_t& First, int32_t& Last, int32_t& Start, int32_t ClipFrom,
                  int32_t ClipTo) {
      int64_t P = Start;
      int32_t i = First;
      // Lines that end before the clip starts.
      while (i < Last && P + List.GetInt(i) < int64_t{ClipFrom} - 1) P += List.GetInt(i++);
      First = i;
      Start = ClampToInt32(P);
      while (i < Last && P <= int64_t{ClipTo} + 1) P += List.GetInt(i++);
      Last = i;
    };
    Cut(Cols, PS.Area.Left, PS.Area.Right, PS.Rect.Left, PS.Clip.Left, PS.Clip.Right);
    Cut(Rows, PS.Area.Top, PS.Area.Bottom, PS.Rect.Top, PS.Clip.Top, PS.Clip.Bottom);
  }
  ~TClipArea() {
    PS.Area = Area;
    PS.Rect = Rect;
  }
};

}  // namespace

void TNvSectionPainter::FindShownCols(const TNvPaintStruct& PS) {
  FShownCols.clear();
  int64_t X = PS.Rect.Left;
  for (size_t k = 0; k + 1 < PS.ColWidths.size(); ++k) {
    if (PS.ColWidths[k] > 0) FShownCols.push_back({static_cast<int32_t>(k), X});
    X += PS.ColWidths[k];
  }
}

void TNvSectionPainter::PaintRect(TNvPaintStruct& PS) {
  TSpanReset Reset{PS};
  TNvSheet* Sheet0 = FSection.GetSheet();
  TNvSector Sector0 = FSection.GetSector();
  TClipArea Clipped(PS,
                    PS.ColSizes ? *PS.ColSizes : Sheet0->GetSizeList(sCols, Sector0 == sCols || Sector0 == sClient),
                    PS.RowSizes ? *PS.RowSizes : Sheet0->GetSizeList(sRows, Sector0 == sRows || Sector0 == sClient));
  const TRect& A = PS.Area;
  size_t NCols = static_cast<size_t>(IMax(0, A.Right - A.Left));
  size_t NRows = static_cast<size_t>(IMax(0, A.Bottom - A.Top));
  // Without lists of its own the record paints with the sheet's sizes of the section.
  TNvSheet* Sheet = FSection.GetSheet();
  TNvSector Sector = FSection.GetSector();
  const TNvSizeList& ColList =
      PS.ColSizes ? *PS.ColSizes : Sheet->GetSizeList(sCols, Sector == sCols || Sector == sClient);
  const TNvSizeList& RowList =
      PS.RowSizes ? *PS.RowSizes : Sheet->GetSizeList(sRows, Sector == sRows || Sector == sClient);
  TSizeArray Widths(ColList, A.Left, NCols + 1);
  TSizeArray Heights(RowList, A.Top, NRows + 1);
  PS.ColWidths = Widths.Span();
  PS.RowHeights = Heights.Span();
  FindShownCols(PS);

  TCanvas& C = *PS.Canvas;
  for (TNvUnion* U : PS.Unions) {
    const TRect& P = U->GetPaintRect();
    C.ExcludeClipRect(Rect(P.Left, P.Top, P.Right - 1, P.Bottom - 1));
  }
  TNvBaseStyle* Base = FSection.GetBaseStyle();
  if (Base && FSection.GetDefaultColor() != Base->GetLinesColor()) PaintGridLines(PS);
  C.ResetClip();
  PaintAreaColors(PS);
  PaintCells(PS);
  if (Sector == sClient) {
    PaintBorders(PS);
    PaintDiagonals(PS);
  }
}

void TNvSectionPainter::PaintGridLines(const TNvPaintStruct& PS) {
  if (!PS.VertLines && !PS.HorzLines) return;
  TCanvas& C = *PS.Canvas;
  const TRect& R = PS.Rect;
  C.SetPen({psSolid, ColorToRGB(FSection.GetBaseStyle()->GetLinesColor()), 0});
  std::vector<TPoint> Points;
  std::vector<int32_t> Counts;
  // One line before the first line of the area, then one on the last pixel of every line. The walk ends
  // with the sizes, so lines of width 0 cannot hold it on one position.
  auto Lines = [&](std::span<const int32_t> Sizes, int32_t Start, int32_t End, auto&& AddLine) {
    Points.clear();
    Counts.clear();
    int64_t P = int64_t{Start} - 1;
    for (size_t k = 0; P < End; ++k) {
      AddLine(static_cast<int32_t>(P));
      Counts.push_back(2);
      if (k >= Sizes.size()) break;
      P += Sizes[k];
    }
    if (!Counts.empty()) C.PolyPolyline(Points, Counts);
  };
  if (PS.HorzLines)
    Lines(PS.RowHeights, R.Top, R.Bottom, [&](int32_t Y) {
      Points.push_back({R.Left, Y});
      Points.push_back({R.Right, Y});
    });
  if (PS.VertLines)
    Lines(PS.ColWidths, R.Left, R.Right, [&](int32_t X) {
      Points.push_back({X, R.Top});
      Points.push_back({X, R.Bottom});
    });
}

void TNvSectionPainter::PaintAreaColors(const TNvPaintStruct& PS) {
  TListSList* List = FSection.GetAreaList(ciColor);
  const TRect& A = PS.Area;
  int32_t LastRow = IMin(List->GetHighBound(), A.Bottom - 1);
  if (LastRow < A.Top) return;
  TCanvas& C = *PS.Canvas;
  TColor BaseColor = ColorToRGB(FSection.GetDefaultColor());
  bool HaveBrush = false;
  TColor BrushColor = 0;
  int64_t Y64 = PS.Rect.Top;
  for (int32_t Row = A.Top; Row <= LastRow; Y64 += PS.RowHeights[Row - A.Top], ++Row) {
    int32_t H = PS.RowHeights[Row - A.Top];
    if (H <= 0) continue;
    auto* Colors = static_cast<TDefSList*>(List->GetList(Row));
    if (!Colors) continue;
    const int32_t Y = ClampToInt32(Y64);
    int32_t LastCol = IMin(Colors->GetHighBound(), A.Right - 1);
    for (const TShownCol& Shown : FShownCols) {
      const int32_t Col = A.Left + Shown.Index;
      if (Col > LastCol) break;
      const int32_t X = ClampToInt32(Shown.X);
      TColor Color = ColorToRGB(Colors->GetInt(Col));
      if (Color == BaseColor) continue;
      if (!HaveBrush || Color != BrushColor) {
        C.SetBrush({bsSolid, Color});
        BrushColor = Color;
        HaveBrush = true;
      }
      C.FillRect(Rect(X - 1, Y - 1, X + PS.ColWidths[Col - A.Left], Y + H));
    }
  }
}

void TNvSectionPainter::PaintCells(TNvPaintStruct& PS) {
  const TRect& A = PS.Area;
  TNvDraw Draw;
  Draw.Canvas = PS.Canvas;
  Draw.ErrorColor = FSection.GetBaseStyle() ? FSection.GetBaseStyle()->GetErrorColor() : clRed;
  Draw.Scale = static_cast<uint16_t>(std::clamp<int32_t>(PS.ScaleX, 0, 65535));
  Draw.ShowHidden = PS.ShowHidden;
  int64_t Y = PS.Rect.Top;
  for (int32_t Row = A.Top; Row < A.Bottom; ++Row) {
    int32_t H = PS.RowHeights[Row - A.Top];
    if (H <= 0) {  // nothing of a row without height shows
      Y += H;
      continue;
    }
    TNvRow* RowObject = FSection.GetRowObject(Row);
    for (const TShownCol& Shown : FShownCols) {
      const int32_t Col = A.Left + Shown.Index;
      int32_t W = PS.ColWidths[Shown.Index];
      TRect R = Rect(ClampToInt32(Shown.X), ClampToInt32(Y), ClampToInt32(Shown.X + W), ClampToInt32(Y + H));
      TNvCell* Cell = RowObject ? RowObject->GetCell(Col) : nullptr;
      if (!Cell) {
        // A merged area is painted once, as a whole, below: its inner positions get no frames of their own.
        if (!PS.Unions.empty() && ListedUnionAt(PS, Col, Row)) continue;
        PaintFrame(Draw, R, FrameAt(PS, Col, Row));
      } else if (!Cell->HasState(csUnited)) {
        PaintCell(PS, Draw, R, Cell, FrameAt(PS, Col, Row));
      }
    }
    Y += H;
  }
  // A merged area takes the frame of its top-left position, so that merged titles look like one title. It is
  // painted as a whole at its full rectangle, also where that reaches beyond the pixels being painted (a printed
  // page's part of an area that a page break cuts): its text then lies where it lies on screen, and the
  // clip keeps the rest of the area off the neighbouring parts.
  for (TNvUnion* U : PS.Unions) {
    const TRect& B = U->GetBounds();
    TNvFrame Frame = FrameAt(PS, B.Left, B.Top);
    const TRect& P = U->GetPaintRect();
    bool Beyond = !IsRectEmpty(PS.Clip) && (P.Left < PS.Clip.Left || P.Top < PS.Clip.Top ||
                                             P.Right > PS.Clip.Right || P.Bottom > PS.Clip.Bottom);
    if (Beyond) PS.Canvas->IntersectClipRect(PS.Clip);
    if (TNvCell* Cell = U->GetCell()) {
      PaintCell(PS, Draw, P, Cell, Frame);
    } else {
      PaintFrame(Draw, P, Frame);
    }
    if (Beyond) PS.Canvas->ResetClip();
  }
}

void TNvSectionPainter::PaintCell(const TNvPaintStruct& PS, TNvDraw& Draw, TRect R, TNvCell* Cell, TNvFrame Frame) {
  Cell->ExcludeState(csInvalidate);
  bool Hidden = Cell->HasState(csHidden);
  if (Hidden && !PS.ShowHidden) return;
  TCanvas& C = *PS.Canvas;
  const TRect R0 = R;
  if (Hidden) {
    C.SetBrushOrg(R.Left, R.Top);
    C.PatBltHatch(Rect(R.Left, R.Top, R.Right - 1, R.Bottom - 1));
  }
  if (uint32_t Edge = NvFrameEdge(Frame)) {
    TRect E = R;
    C.DrawEdge(E, Edge, BF_RECT);
  }
  AdjustFrameRect(R, Frame);
  C.IntersectClipRect(R);
  TNvPersistent* FontHolder = Cell->FindProperty(prFont);
  TNvPersistent* LayoutHolder = Cell->FindProperty(prLayout);
  Draw.Font = FontHolder ? FontHolder->GetFont() : Cell->GetFont();
  Draw.Layout = LayoutHolder ? LayoutHolder->GetLayout() : Cell->GetLayout();
  R.Left = ClampToInt32(int64_t{R.Left} + Draw.Layout.Indent);
  R.Right = ClampToInt32(int64_t{R.Right} - Draw.Layout.Indent);
  if (Cell->HasState(csReformat)) Cell->Reformat();
  C.GetFont().Assign(*Draw.Font);
  PrepareFont(C.GetFont(), PS.FontScale > 0 ? PS.FontScale : Draw.Scale, Cell->HasState(csError), true);
  C.SetBkMode(bmTransparent);
  try {
    Cell->Draw(Draw, R);
  } catch (...) {
    C.ResetClip();
    throw;
  }
  C.ResetClip();
  if (PS.HintMarks && Cell->HasProp(prHint)) {
    C.SetBrush({bsSolid, clRed});
    C.SetPen({psSolid, clRed, 1});
    const TPoint Mark[3] = {{R0.Right - 4, R0.Top}, {R0.Right - 1, R0.Top}, {R0.Right - 1, R0.Top + 3}};
    C.Polygon(Mark);
  }
  if (PS.ShowHidden && Cell->HasState(csProtect)) C.InvertRect(Rect(R0.Left, R0.Top, R0.Left + 3, R0.Top + 3));
}

void TNvSectionPainter::PaintFrame(TNvDraw& Draw, const TRect& R, TNvFrame Frame) {
  if (uint32_t Edge = NvFrameEdge(Frame)) {
    TRect E = R;
    Draw.Canvas->DrawEdge(E, Edge, BF_RECT);
  }
}

void TNvSectionPainter::PrepareFont(TFont& Font, int32_t Scale, bool AError, bool AScale) {
  if (AError && FSection.GetBaseStyle()) Font.SetColor(FSection.GetBaseStyle()->GetErrorColor());
  // At 100 % the size stays as it is: a height that is no whole number of points would otherwise be rounded
  // through the point size.
  if (AScale && Scale != 100) Font.SetSize(ClampToInt32(int64_t{Font.GetSize()} * Scale / 100));
}

void TNvSectionPainter::PaintBorders(const TNvPaintStruct& PS) {
  TCanvas& C = *PS.Canvas;
  TPenRestore Restore(C);
  TPen Pen{psSolid, clBlack, 1};
  C.SetPen(Pen);
  const TRect& A = PS.Area;
  // Line i lies on the pixel before its cells: Rect's first pixel - 1 plus the sizes before i. Across holds the
  // sizes between the lines, Along those of the segments of one line; DrawSegment gets the line's position and
  // the segment's two ends.
  auto Walk = [&](TNvColorInfo Info, int32_t First, int32_t Last, int32_t Start, std::span<const int32_t> Across,
                  int32_t SegFirst, int32_t SegLast, int32_t SegStart, std::span<const int32_t> Along,
                  auto&& DrawSegment) {
    TListSList* List = FSection.GetAreaList(Info);
    int32_t LastLine = IMin(Last, List->GetHighBound());
    int64_t Pos = int64_t{Start} - 1;
    for (int32_t Line = First; Line <= LastLine; ++Line) {
      size_t k = static_cast<size_t>(Line - First);
      if (k > 0) Pos += Across[k - 1];
      if (Across[k] == 0) continue;
      TSList* Segments = List->GetList(Line);
      if (!Segments) continue;
      int32_t LastSeg = IMin(SegLast, Segments->GetHighBound());
      int64_t P0 = int64_t{SegStart} - 1;
      for (int32_t Seg = SegFirst; Seg <= LastSeg; ++Seg) {
        size_t s = static_cast<size_t>(Seg - SegFirst);
        if (s > 0) P0 += Along[s - 1];
        int64_t P1 = P0 + Along[s];
        uint32_t Code = static_cast<uint32_t>(TSList::ItemToInt(Segments->GetAt(Seg)));
        if (Code == 0) continue;
        TNvSideBorder Border;
        UnpackColorPointer(Code, Border);
        if (Border.Line == slNone || P1 <= P0) continue;
        TPen Next{psSolid, ColorToRGB(Border.Color), static_cast<int32_t>(Border.Line)};
        if (!(Next == Pen)) {
          C.SetPen(Next);
          Pen = Next;
        }
        DrawSegment(ClampToInt32(Pos), ClampToInt32(P0), ClampToInt32(P1));
      }
    }
  };
  // Lines run to the area's far edge inclusive (its last cells' right and bottom borders); segments stop at
  // the area's last row or column, so that nothing is drawn beside cells outside the area (on a printed page
  // that would be past the page's last column or row).
  Walk(ciColLines, A.Left, A.Right, PS.Rect.Left, PS.ColWidths, A.Top, A.Bottom - 1, PS.Rect.Top, PS.RowHeights,
       [&](int32_t X, int32_t Y0, int32_t Y1) {
         C.MoveTo(X, Y1);
         C.LineTo(X, Y0);
       });
  Walk(ciRowLines, A.Top, A.Bottom, PS.Rect.Top, PS.RowHeights, A.Left, A.Right - 1, PS.Rect.Left, PS.ColWidths,
       [&](int32_t Y, int32_t X0, int32_t X1) {
         C.MoveTo(X1, Y);
         C.LineTo(X0, Y);
       });
}

void TNvSectionPainter::PaintDiagonals(const TNvPaintStruct& PS) {
  TCanvas& C = *PS.Canvas;
  const TRect& A = PS.Area;
  std::optional<TPenRestore> Restore;  // taken with the first diagonal
  TPen Pen;
  // A diagonal runs from corner to corner of the lines around R.
  auto Diagonal = [&](TNvColorInfo Info, uint32_t Code, const TRect& R) {
    TNvSideBorder Border;
    UnpackColorPointer(Code, Border);
    if (Border.Line == slNone || IsRectEmpty(R)) return;
    TPen Next{psSolid, ColorToRGB(Border.Color), static_cast<int32_t>(Border.Line)};
    if (!Restore || !(Next == Pen)) {
      if (!Restore) Restore.emplace(C);
      C.SetPen(Next);
      Pen = Next;
    }
    if (Info == ciBias1) {
      C.MoveTo(R.Left - 1, R.Top - 1);
      C.LineTo(R.Right - 1, R.Bottom - 1);
    } else {
      C.MoveTo(R.Left - 1, R.Bottom - 1);
      C.LineTo(R.Right - 1, R.Top - 1);
    }
  };
  for (TNvColorInfo Info : {ciBias1, ciBias2}) {
    TListSList* List = FSection.GetAreaList(Info);
    int32_t LastRow = IMin(List->GetHighBound(), A.Bottom - 1);
    int64_t Y = PS.Rect.Top;
    for (int32_t Row = A.Top; Row <= LastRow; Y += PS.RowHeights[Row - A.Top], ++Row) {
      TSList* Codes = List->GetList(Row);
      if (!Codes) continue;
      int32_t LastCol = IMin(Codes->GetHighBound(), A.Right - 1);
      for (const TShownCol& Shown : FShownCols) {
        const int32_t Col = A.Left + Shown.Index;
        if (Col > LastCol) break;
        const int64_t X = Shown.X;
        uint32_t Code = static_cast<uint32_t>(TSList::ItemToInt(Codes->GetAt(Col)));
        if (Code == 0) continue;
        // A merged area's diagonal is its top-left position's and spans the whole area.
        TRect R = Rect(ClampToInt32(X), ClampToInt32(Y), ClampToInt32(X + PS.ColWidths[Col - A.Left]),
                       ClampToInt32(Y + PS.RowHeights[Row - A.Top]));
        if (TNvUnion* U = ListedUnionAt(PS, Col, Row)) {
          if (U->GetBounds().TopLeft() != TPoint{Col, Row}) continue;
          R = U->GetPaintRect();
        }
        Diagonal(Info, Code, R);
      }
    }
    // A merged area whose top-left position lies before the painted cells (a printed page's part of an area
    // that a page break cuts) still shows its piece of the diagonal, clipped like the rest of the area.
    for (TNvUnion* U : PS.Unions) {
      TPoint Corner = U->GetBounds().TopLeft();
      if (PtInRect(A, Corner) || IsRectEmpty(PS.Clip)) continue;
      TSList* Codes = List->GetList(Corner.Y);
      uint32_t Code = Codes ? static_cast<uint32_t>(TSList::ItemToInt(Codes->GetAt(Corner.X))) : 0;
      if (Code == 0) continue;
      C.IntersectClipRect(PS.Clip);
      Diagonal(Info, Code, U->GetPaintRect());
      C.ResetClip();
    }
  }
}

namespace {

// The part of Text that can show in a cell of W x H pixels with lines LineHeight high, for a text far
// longer than that: every shown character takes a pixel across at least, so a line shows at most W + 2
// characters (4 bytes each at most) and the cell at most H / LineHeight + 2 lines. Without word breaks each
// hard line keeps the characters its alignment shows (the start, the end or the middle) and only the lines
// the vertical alignment shows are kept; with word breaks the text keeps its start. For a text that fits,
// Cut is false and the result empty.
std::string ShownPart(const std::string& Text, int64_t W, int64_t H, int32_t LineHeight, const TNvLayout& Layout,
                      bool& Cut) {
  const int64_t LineBytes = (std::max<int64_t>(W, 0) + 2) * 4;
  const int64_t Lines = std::max<int64_t>(H, 0) / std::max(LineHeight, 1) + 2;
  const int64_t Budget = LineBytes * Lines;
  Cut = static_cast<int64_t>(Text.size()) > Budget;
  if (!Cut) return {};
  auto Start = [&](std::string_view S, size_t At) {  // back to the start of a UTF-8 sequence
    while (At > 0 && At < S.size() && (static_cast<uint8_t>(S[At]) & 0xC0u) == 0x80u) --At;
    return At;
  };
  if (Layout.WrapMode == wmWrapWords) return Text.substr(0, Start(Text, static_cast<size_t>(Budget)));
  std::vector<std::string_view> Hard;
  std::string_view All(Text);
  for (size_t From = 0;;) {
    size_t End = All.find_first_of("\r\n", From);
    Hard.push_back(All.substr(From, End == std::string_view::npos ? std::string_view::npos : End - From));
    if (End == std::string_view::npos) break;
    From = End + (All[End] == '\r' && End + 1 < All.size() && All[End + 1] == '\n' ? 2 : 1);
  }
  size_t First = 0, Count = Hard.size();
  if (static_cast<int64_t>(Count) > Lines) {
    Count = static_cast<size_t>(Lines);
    if (Layout.VertAlign == vaBottom) First = Hard.size() - Count;
    else if (Layout.VertAlign == vaCenter) First = (Hard.size() - Count) / 2;
  }
  std::string Out;
  for (size_t i = First; i < First + Count; ++i) {
    std::string_view L = Hard[i];
    if (static_cast<int64_t>(L.size()) > LineBytes) {
      const size_t Keep = static_cast<size_t>(LineBytes);
      size_t From = Layout.HorzAlign == haRight ? L.size() - Keep : Layout.HorzAlign == haCenter ? (L.size() - Keep) / 2 : 0;
      From = Start(L, From);
      size_t To = Start(L, std::min(L.size(), From + Keep));
      L = L.substr(From, To - From);
    }
    if (i > First) Out += '\n';
    Out.append(L);
  }
  return Out;
}

}  // namespace

void TNvValue::Draw(TNvDraw& Draw, const TRect& Rect) {
  const std::string& Full = GetDisplayText();
  if (Full.empty() || !Draw.Canvas) return;
  // A long text is laid out only as far as it can show, so that painting costs what the cell shows.
  bool Cut = false;
  const std::string Part =
      ShownPart(Full, int64_t{Rect.Right} - Rect.Left, int64_t{Rect.Bottom} - Rect.Top,
                Full.size() > 4096 ? Draw.Canvas->TextHeight(std::string()) : 1, Draw.Layout, Cut);
  const std::string& Text = Cut ? Part : Full;
  uint32_t Flags = DT_NOPREFIX | DT_NOCLIP | DT_EXPANDTABS;
  if (Draw.Layout.HorzAlign == haRight) Flags |= DT_RIGHT;
  else if (Draw.Layout.HorzAlign == haCenter) Flags |= DT_CENTER;
  if (Draw.Layout.WrapMode == wmEllipsis) Flags |= DT_END_ELLIPSIS;
  else if (Draw.Layout.WrapMode == wmWrapWords) Flags |= DT_WORDBREAK;
  TRect R = Rect;
  if (Draw.Layout.VertAlign == vaBottom || Draw.Layout.VertAlign == vaCenter) {
    TRect M = R;
    if (Flags & DT_WORDBREAK) {
      Draw.Canvas->DrawTextEx(Text, M, Flags | DT_CALCRECT);
    } else {
      // Without word breaks the text is as high as its lines: measuring it would lay out (and shape) every
      // line only to count them.
      M.Bottom = ClampToInt32(int64_t{M.Top} + int64_t{LineCount(Text)} * Draw.Canvas->TextHeight(std::string()));
    }
    int64_t Top = Draw.Layout.VertAlign == vaCenter
                      ? HalfDown(int64_t{R.Bottom} + R.Top - (int64_t{M.Bottom} - M.Top))
                      : int64_t{M.Top} + R.Bottom - M.Bottom;
    if (Top > R.Top) R.Top = ClampToInt32(Top);
  }
  Draw.Canvas->DrawTextEx(Text, R, Flags);
}

}  // namespace nv
