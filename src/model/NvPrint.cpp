// Sections: scaling | SetPrinter | page split | PrintPages | the sheet picture
// A print job: SetPrinter (FPrintRect from the current printer) -> PrintPages -> scaled size lists -> CalcPages
// -> per page: the four sections, each at its place on the page -> TNvSectionPainter::PaintRect
#include "model/NvPrint.h"

#include <algorithm>

#include "model/NvPaint.h"
#include "model/NvSheet.h"
#include "platform/Canvas.h"
#include "platform/Graphics.h"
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
  // A merged area that a page break cuts keeps its whole rectangle, reaching over the titles or off the page:
  // the painter clips it to this page's part, so its text lies where it lies on screen.
  NvCollectUnions(PS, *Part.Section, Point(ClampToInt32(-Part.X0), ClampToInt32(-Part.Y0)));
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
      // From the cells to the corner, as the sheet picture is painted: each part's line before its first
      // column and row lies on the last pixels of the titles beside it, which must keep their own lines.
      const TPagePart Parts[] = {
          {GetSection(sClient), &Sizes.Cols, &Sizes.Rows, Rect(C0, R0, C1, R1), CX, CY, W, H, X0, Y0},
          {GetSection(sRows), &Sizes.TitleCols, &Sizes.Rows, Rect(0, R0, TitleCols, R1), Left, CY, TW, H, 0, Y0},
          {GetSection(sCols), &Sizes.Cols, &Sizes.TitleRows, Rect(C0, 0, C1, TitleRows), CX, Top, W, TH, X0, 0},
          {GetSection(sTitle), &Sizes.TitleCols, &Sizes.TitleRows, Rect(0, 0, TitleCols, TitleRows), Left, Top, TW,
           TH, 0, 0},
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

TNvPictureSize NvSheetPictureSize(const TNvSheet& Sheet, int32_t Zoom) {
  TNvPictureSize Size;
  for (int Axis = 0; Axis < 2; ++Axis)
    for (bool SheetLines : {false, true}) {
      const TNvSizeList& L = Sheet.GetSizeList(static_cast<TNvAxis>(Axis), SheetLines);
      int64_t Sum = 0;
      for (int32_t i = 0; i < L.GetCount(); ++i) Sum += Scaled(L.GetInt(i), Zoom);
      (Axis == sCols ? Size.Width : Size.Height) += Sum;
    }
  return Size;
}

void NvPaintSheetPicture(TNvSheet& Sheet, TCanvas& Canvas, int32_t Zoom, const TNvPictureOptions& Options) {
  TNvSizeList Sizes[2][2];  // [axis][title lines, sheet lines] at the zoom
  for (int Axis = 0; Axis < 2; ++Axis)
    for (int Kind = 0; Kind < 2; ++Kind)
      NvScaleSizeList(Sheet.GetSizeList(static_cast<TNvAxis>(Axis), Kind == 1), Zoom, Sizes[Axis][Kind]);
  auto Sum = [](const TNvSizeList& L) { return ClampToInt32(Total(L)); };
  int32_t TW = Sum(Sizes[sCols][0]), TH = Sum(Sizes[sRows][0]);
  struct TPart {
    TNvSector Sector;
    int32_t X, Y;
  };
  // Each part draws the line before its first column and row on the last pixels of the parts left of it and
  // above it, where a pane of the grid is clipped. Painted from the cells to the corner, every part covers
  // those pixels of the parts painted before it, and each pixel ends as the grid shows it.
  const TPart Parts[] = {{sClient, TW, TH}, {sRows, 0, TH}, {sCols, TW, 0}, {sTitle, 0, 0}};
  for (const TPart& P : Parts) {
    bool SheetCols = P.Sector == sCols || P.Sector == sClient, SheetRows = P.Sector == sRows || P.Sector == sClient;
    const TNvSizeList& Cols = Sizes[sCols][SheetCols ? 1 : 0];
    const TNvSizeList& Rows = Sizes[sRows][SheetRows ? 1 : 0];
    TNvSection& Section = *Sheet.GetSection(P.Sector);
    TNvPaintStruct PS;
    PS.ColSizes = &Cols;
    PS.RowSizes = &Rows;
    PS.ScaleX = PS.ScaleY = Zoom;
    PS.Canvas = &Canvas;
    PS.Area = Rect(0, 0, Cols.GetCount(), Rows.GetCount());
    PS.Rect = Rect(P.X, P.Y, ClampToInt32(int64_t{P.X} + Sum(Cols)), ClampToInt32(int64_t{P.Y} + Sum(Rows)));
    PS.Clip = PS.Rect;
    PS.HintMarks = Options.HintMarks;
    if (P.Sector == sTitle && Options.RaisedCorner) PS.GetFrame = [](int32_t, int32_t) { return frDeepUp; };
    NvCollectUnions(PS, Section, PS.Rect.TopLeft());
    Canvas.SetBrush({bsSolid, ColorToRGB(Section.GetDefaultColor())});
    Canvas.FillRect(PS.Rect);
    // The sheet's background picture lies under the cells in tiles from the first cell on, as in the grid.
    const TGraphic* G = Sheet.GetBackground() ? Sheet.GetBackground()->GetGraphic() : nullptr;
    if (P.Sector == sClient && G && !G->Empty() && G->GetWidth() > 0 && G->GetHeight() > 0) {
      Canvas.IntersectClipRect(PS.Rect);
      for (int64_t Y = PS.Rect.Top; Y < PS.Rect.Bottom; Y += G->GetHeight())
        for (int64_t X = PS.Rect.Left; X < PS.Rect.Right; X += G->GetWidth())
          Canvas.Draw(static_cast<int32_t>(X), static_cast<int32_t>(Y), *G);
      Canvas.ResetClip();
    }
    TNvSectionPainter(Section).PaintRect(PS);
  }
}

}  // namespace nv
