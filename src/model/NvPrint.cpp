// Sections: scaling | SetPrinter | page split | PrintPages
// A print job: SetPrinter (FPrintRect from the current printer) -> PrintPages -> scaled size lists -> CalcPages
// -> per page: the four sections, each at its place on the page -> TNvSectionPainter::PaintRect
#include "model/NvPrint.h"

#include <algorithm>

#include "model/NvPaint.h"
#include "model/NvSheet.h"
#include "platform/Printer.h"

namespace nv {

namespace {

int32_t Scaled(int32_t Value, int32_t Percent) { return ClampToInt32(int64_t{Value} * Percent / 100); }

// A printer that reports no resolution is taken as a screen-like 96 dpi rather than divided by.
int32_t UsableDpi(int32_t Dpi) { return Dpi > 0 ? Dpi : 96; }

int64_t Total(const TNvSizeList& List) {
  int64_t Sum = 0;
  for (int32_t i = 0; i < List.GetCount(); ++i) Sum += List.GetInt(i);
  return Sum;
}

// The page strips of one axis: Lines split so that each strip fits Extent beside the titles.
void SplitAxis(const TNvSizeList& Titles, const TNvSizeList& Lines, int64_t Extent, std::vector<int32_t>& List) {
  List.clear();
  int64_t Available = Extent - Total(Titles);
  int64_t Sum = 0;
  int32_t Count = Lines.GetCount();
  for (int32_t i = 0; i < Count; ++i) {
    int32_t W = Lines.GetInt(i);
    if (Sum + W > Available) {
      List.push_back(i);
      Sum = 0;
    }
    Sum += W;
  }
  List.push_back(Count);
}

// The four size lists of a sheet in printer pixels.
struct TScaledSizes {
  TNvSizeList TitleCols, Cols, TitleRows, Rows;
  TScaledSizes(const TNvSheet& Sheet, int32_t PX, int32_t PY) {
    NvScaleSizeList(Sheet.GetSizeList(sCols, false), PX, TitleCols);
    NvScaleSizeList(Sheet.GetSizeList(sCols, true), PX, Cols);
    NvScaleSizeList(Sheet.GetSizeList(sRows, false), PY, TitleRows);
    NvScaleSizeList(Sheet.GetSizeList(sRows, true), PY, Rows);
  }
};

TRect ScaledRect(const TRect& R, int32_t PX, int32_t PY) {
  return Rect(Scaled(R.Left, PX), Scaled(R.Top, PY), Scaled(R.Right, PX), Scaled(R.Bottom, PY));
}

}  // namespace

int32_t NvPrintPercent(int32_t Dpi) { return ClampToInt32(int64_t{UsableDpi(Dpi)} * 100 / 96); }

void NvScaleSizeList(const TNvSizeList& Source, int32_t Percent, TNvSizeList& Dest) {
  Dest.SetCount(0);
  Dest.Clear();
  if (Source.GetLarge() && !Dest.GetLarge()) Dest.SetLargeBlocks();
  Dest.SetZero(Scaled(Source.GetZero(), Percent));
  Dest.SetCount(Source.GetCount());
  Source.ForAll([&](int32_t Index, void*) {
    Dest.SetInt(Index, Scaled(Source.GetInt(Index), Percent));
    return 0;
  });
}

void TNvSheet::SetPrinter() {
  TPrinter& Printer = CurrentPrinter();
  FPrinterDpiX = UsableDpi(Printer.GetPixelsPerInchX());
  FPrinterDpiY = UsableDpi(Printer.GetPixelsPerInchY());
  FPrintRect = Rect(0, 0, ClampToInt32(int64_t{Printer.GetPageWidth()} * 96 / FPrinterDpiX),
                    ClampToInt32(int64_t{Printer.GetPageHeight()} * 96 / FPrinterDpiY));
  // The margins are in 1/96 inch, the unit of the rectangle and of every other size.
  FPrintRect.Top = FPrintTopMargin;
  FPrintRect.Left = FPrintLeftMargin;
  FPrintRect.Right = ClampToInt32(int64_t{FPrintRect.Right} - FPrintRightMargin);
  FPrintRect.Bottom = ClampToInt32(int64_t{FPrintRect.Bottom} - FPrintBottomMargin);
  for (int i = 0; i < GetUserCount(); ++i) GetUser(i)->LayoutChanged();
}

void TNvSheet::CalcPages(const TNvSizeList& TitleCols, const TNvSizeList& Cols, const TNvSizeList& TitleRows,
                         const TNvSizeList& Rows, std::vector<int32_t>& ColList, const TRect& PrintRect,
                         std::vector<int32_t>& RowList) {
  SplitAxis(TitleCols, Cols, int64_t{PrintRect.Right} - PrintRect.Left, ColList);
  SplitAxis(TitleRows, Rows, int64_t{PrintRect.Bottom} - PrintRect.Top, RowList);
}

void TNvSheet::CalcPrintLayout(std::vector<int32_t>& ColList, std::vector<int32_t>& RowList) const {
  int32_t PX = NvPrintPercent(FPrinterDpiX), PY = NvPrintPercent(FPrinterDpiY);
  TScaledSizes Sizes(*this, PX, PY);
  CalcPages(Sizes.TitleCols, Sizes.Cols, Sizes.TitleRows, Sizes.Rows, ColList, ScaledRect(FPrintRect, PX, PY),
            RowList);
}

int32_t TNvSheet::PrintPageCount() const {
  std::vector<int32_t> ColList, RowList;
  CalcPrintLayout(ColList, RowList);
  return ClampToInt32(static_cast<int64_t>(ColList.size()) * static_cast<int64_t>(RowList.size()));
}

namespace {

// One section's part of a page: its cells Area drawn at (DestX, DestY) of the printable area, W x H printer
// pixels, with X0 and Y0 the pixel start of the area's first column and row within its size lists.
struct TPagePart {
  TNvSection* Section;
  const TNvSizeList* Cols;
  const TNvSizeList* Rows;
  TRect Area;
  int32_t DestX, DestY, W, H;
  int64_t X0, Y0;
};

void PaintPart(TCanvas& Canvas, TNvPaintStruct& PS, const TPagePart& Part) {
  PS.ColSizes = Part.Cols;
  PS.RowSizes = Part.Rows;
  PS.Area = Part.Area;
  PS.Rect = Rect(0, 0, Part.W, Part.H);
  PS.Clip = PS.Rect;
  PS.Unions.clear();
  for (TNvUnion* U : Part.Section->GetUnions()) {
    TRect Common;
    if (!IntersectRect(Common, U->GetBounds(), Part.Area)) continue;
    const TRect& B = U->GetBounds();
    // A merged area that a page break cuts is painted in the part on this page only: its full rectangle would
    // reach over the titles or off the page.
    auto Edge = [](const TNvSizeList* L, int32_t Line, int64_t Origin, int32_t Max) {
      return static_cast<int32_t>(std::clamp<int64_t>(L->SummTo64(Line) - Origin, 0, Max));
    };
    TRect P = Rect(Edge(Part.Cols, B.Left, Part.X0, Part.W), Edge(Part.Rows, B.Top, Part.Y0, Part.H),
                   Edge(Part.Cols, B.Right, Part.X0, Part.W), Edge(Part.Rows, B.Bottom, Part.Y0, Part.H));
    U->GetPaintRect() = P;
    PS.Unions.push_back(U);
  }
  TNvSection* Section = Part.Section;
  PS.GetFrame = [Section](int32_t Col, int32_t Row) { return Section->GetFrameData(Col, Row); };
  Canvas.SetWindowOrg(-Part.DestX, -Part.DestY);
  TNvSectionPainter(*Section).PaintRect(PS);
  Canvas.SetWindowOrg(0, 0);
}

}  // namespace

void TNvSheet::PrintPages(int32_t FromPage, int32_t ToPage) {
  TPrinter& Printer = CurrentPrinter();
  int32_t PX = NvPrintPercent(FPrinterDpiX), PY = NvPrintPercent(FPrinterDpiY);
  std::vector<int32_t> ColList, RowList;
  TNvPaintStruct PS;
  Printer.SetTitle(FTitle);
  Printer.BeginDoc();
  try {
    TRect R = ScaledRect(FPrintRect, PX, PY);
    TScaledSizes Sizes(*this, PX, PY);
    CalcPages(Sizes.TitleCols, Sizes.Cols, Sizes.TitleRows, Sizes.Rows, ColList, R, RowList);
    // Pages beyond the last would only end the job with empty pages.
    int64_t PageCount = static_cast<int64_t>(ColList.size()) * static_cast<int64_t>(RowList.size());
    int64_t Last = std::min<int64_t>(ToPage, PageCount);
    const int32_t TW = ClampToInt32(Sizes.TitleCols.SummTo64(Sizes.TitleCols.GetCount()));
    const int32_t TH = ClampToInt32(Sizes.TitleRows.SummTo64(Sizes.TitleRows.GetCount()));
    int32_t TitleCols = GetTitleCols(), TitleRows = GetTitleRows();
    PS.VertLines = true;
    PS.HorzLines = true;
    PS.HintMarks = false;
    PS.ShowHidden = false;
    // The sizes are already in printer pixels; fonts are drawn at their point size. What cells draw in pixels
    // of their own (a check box, a picture) is converted like the sizes, or it would shrink with the
    // printer's resolution.
    PS.ScaleX = PX;
    PS.ScaleY = PY;
    PS.FontScale = 100;
    const int64_t RowStrips = static_cast<int64_t>(RowList.size());
    // Only the pages asked for are visited: page p is column strip (p - 1) / RowStrips, row strip the rest.
    for (int64_t Page = std::max<int64_t>(FromPage, 1); Page <= Last; ++Page) {
      const size_t c = static_cast<size_t>((Page - 1) / RowStrips), r = static_cast<size_t>((Page - 1) % RowStrips);
      int32_t C0 = c == 0 ? 0 : ColList[c - 1], C1 = ColList[c];
      int64_t X0 = Sizes.Cols.SummTo64(C0), X1 = Sizes.Cols.SummTo64(C1);
      int32_t R0 = r == 0 ? 0 : RowList[r - 1], R1 = RowList[r];
      int64_t Y0 = Sizes.Rows.SummTo64(R0), Y1 = Sizes.Rows.SummTo64(R1);
      const int32_t W = ClampToInt32(X1 - X0), H = ClampToInt32(Y1 - Y0);
      const int32_t Left = R.Left, Top = R.Top;
      const int32_t CX = ClampToInt32(int64_t{Left} + TW), CY = ClampToInt32(int64_t{Top} + TH);
      TCanvas& Canvas = Printer.GetCanvas();
      PS.Canvas = &Canvas;
      const TPagePart Parts[] = {
          {GetSection(sCols), &Sizes.Cols, &Sizes.TitleRows, Rect(C0, 0, C1, TitleRows), CX, Top, W, TH, X0, 0},
          {GetSection(sRows), &Sizes.TitleCols, &Sizes.Rows, Rect(0, R0, TitleCols, R1), Left, CY, TW, H, 0, Y0},
          {GetSection(sTitle), &Sizes.TitleCols, &Sizes.TitleRows, Rect(0, 0, TitleCols, TitleRows), Left, Top, TW,
           TH, 0, 0},
          {GetSection(sClient), &Sizes.Cols, &Sizes.Rows, Rect(C0, R0, C1, R1), CX, CY, W, H, X0, Y0},
      };
      for (const TPagePart& Part : Parts) PaintPart(Canvas, PS, Part);
      if (Page < Last) Printer.NewPage();
    }
  } catch (...) {
    try {
      Printer.EndDoc();
    } catch (...) {
      // The error that stopped the job is the one to report.
    }
    throw;
  }
  Printer.EndDoc();
}

}  // namespace nv
