// The checks of the drawing and API-sequence fuzz targets, shared with the suite, which replays the inputs
// the targets once found faulty (tests/data/fuzz/render-*.bin, api-*.bin). A failed check aborts.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/NvLimits.h"
#include "model/NvPaint.h"
#include "model/NvPrint.h"
#include "model/NvRange.h"
#include "model/NvSheet.h"
#include "platform/Exceptions.h"
#include "platform/Printer.h"
#include "platform/RecordingCanvas.h"
#include "platform/Streams.h"

namespace nv::fuzz {


constexpr int32_t ViewWidth = 640, ViewHeight = 480;

// Paints every section of Sheet at Zoom as a window of ViewWidth x ViewHeight scrolled by Fraction (0 to 1)
// of the sheet's extent shows it.
inline void PaintView(TNvSheet& Sheet, int32_t Zoom, double Fraction) {
  TNvSizeList Sizes[2][2];
  for (int Axis = 0; Axis < 2; ++Axis)
    for (int Kind = 0; Kind < 2; ++Kind)
      NvScaleSizeList(Sheet.GetSizeList(static_cast<TNvAxis>(Axis), Kind == 1), Zoom, Sizes[Axis][Kind]);
  auto Total = [](const TNvSizeList& L) { return L.SummTo64(L.GetCount()); };
  const int64_t TW = Total(Sizes[sCols][0]), TH = Total(Sizes[sRows][0]);
  if (TW > NvMaxExtent * 5 || TH > NvMaxExtent * 5) std::abort();
  const int64_t OffX = static_cast<int64_t>(Total(Sizes[sCols][1]) * Fraction);
  const int64_t OffY = static_cast<int64_t>(Total(Sizes[sRows][1]) * Fraction);
  TRecordingCanvas Canvas(ViewWidth, ViewHeight);
  const TRect View = Rect(0, 0, ViewWidth, ViewHeight);
  for (int S = sCols; S <= sClient; ++S) {
    auto Sector = static_cast<TNvSector>(S);
    const bool SheetCols = Sector == sCols || Sector == sClient, SheetRows = Sector == sRows || Sector == sClient;
    const TNvSizeList& Cols = Sizes[sCols][SheetCols ? 1 : 0];
    const TNvSizeList& Rows = Sizes[sRows][SheetRows ? 1 : 0];
    // The section's pixels start after the titles, moved by the scroll offset on the scrolled axes.
    const int64_t X = SheetCols ? TW - OffX : 0, Y = SheetRows ? TH - OffY : 0;
    TNvSection& Section = *Sheet.GetSection(Sector);
    TNvPaintStruct PS;
    PS.ColSizes = &Cols;
    PS.RowSizes = &Rows;
    PS.ScaleX = PS.ScaleY = Zoom;
    PS.Canvas = &Canvas;
    PS.Area = Rect(0, 0, Cols.GetCount(), Rows.GetCount());
    PS.Rect = Rect(ClampToInt32(X), ClampToInt32(Y), ClampToInt32(X + Total(Cols)), ClampToInt32(Y + Total(Rows)));
    PS.Clip = View;
    PS.HintMarks = true;
    for (TNvUnion* U : Section.GetUnions()) {
      const TRect& B = U->GetBounds();
      U->GetPaintRect() = Rect(ClampToInt32(X + Cols.SummTo64(B.Left)), ClampToInt32(Y + Rows.SummTo64(B.Top)),
                               ClampToInt32(X + Cols.SummTo64(B.Right)), ClampToInt32(Y + Rows.SummTo64(B.Bottom)));
      TRect Common;
      if (IntersectRect(Common, U->GetPaintRect(), View)) PS.Unions.push_back(U);
    }
    TNvSectionPainter(Section).PaintRect(PS);
  }
  // A window's worth of cells draws a bounded number of steps: every shown cell is at least a pixel.
  if (Canvas.GetSteps().size() > size_t{4} * 1000 * 1000) std::abort();
}

inline void Print(TNvSheet& Sheet, int32_t Dpi) {
  TRecordingPrinter Printer(Dpi, Dpi, 816 * Dpi / 96, 1056 * Dpi / 96);
  TPrinter* Previous = SetCurrentPrinter(&Printer);
  try {
    Sheet.SetPrinter();
    std::vector<int32_t> ColList, RowList;
    Sheet.CalcPrintLayout(ColList, RowList);
    if (Sheet.PrintPageCount() < 1) std::abort();
    Sheet.PrintPages(1, 1);
  } catch (...) {
    SetCurrentPrinter(Previous);
    throw;
  }
  SetCurrentPrinter(Previous);
}


class TInput {
  const uint8_t* FData;
  size_t FSize, FAt = 0;

 public:
  TInput(const uint8_t* Data, size_t Size) : FData(Data), FSize(Size) {}
  bool More() const { return FAt < FSize; }
  uint8_t Byte() { return FAt < FSize ? FData[FAt++] : 0; }
  // An argument: mostly the values at the edges of the limits and of 32 bits, sometimes a small number.
  int32_t Arg() {
    static const int32_t Edges[] = {INT32_MIN, INT32_MIN + 1, -65536, -2, -1, 0, 1, 2, 3, 5, 16, 100, 255, 256,
                                    65535, 65536, NvMaxTitleLines, NvMaxSheetCols - 1, NvMaxSheetCols, NvMaxSheetRows - 1,
                                    NvMaxSheetRows, NvMaxSheetRows + 1, 16776960, INT32_MAX - 1, INT32_MAX};
    uint8_t B = Byte();
    if (B < 2 * std::size(Edges)) return Edges[B % std::size(Edges)];
    return static_cast<int32_t>(B) - 2 * static_cast<int32_t>(std::size(Edges));
  }
};

inline void Check(bool Ok) {
  if (!Ok) std::abort();
}

inline void CheckSheet(TNvSheet& Sheet) {
  for (int S = sCols; S <= sClient; ++S) Sheet.GetSection(static_cast<TNvSector>(S))->CheckConsistency();
  Check(Sheet.GetUpdateCount() == 0);
  for (int Axis = 0; Axis < 2; ++Axis) {
    auto A = static_cast<TNvAxis>(Axis);
    Check(Sheet.GetSheetSize(A) >= 0 && Sheet.GetSheetSize(A) <= NvMaxLines(Axis));
    Check(Sheet.GetTitleSize(A) >= 0 && Sheet.GetTitleSize(A) <= NvMaxTitleLines);
    Check(Sheet.GetDefCellSize(A) >= 0 && Sheet.GetDefCellSize(A) <= NvMaxLineSize);
    Check(Sheet.GetExtent(A) <= NvMaxExtent);
    const TNvSizeList& L = Sheet.GetSizeList(A, true);
    Check(L.SummTo64(L.GetCount()) + Sheet.GetSizeList(A, false).SummTo64(Sheet.GetTitleSize(A)) ==
          Sheet.GetExtent(A));
  }
}

inline void Run(TNvSheet& Sheet, TInput& In) {
  TNvSection* Sections[] = {Sheet.GetSection(sCols), Sheet.GetSection(sRows), Sheet.GetSection(sTitle),
                            Sheet.GetSection(sClient)};
  for (int Calls = 0; In.More() && Calls < 24; ++Calls) {
    uint8_t Op = In.Byte();
    TNvSection* S = Sections[(Op >> 5) & 3];
    auto Axis = static_cast<TNvAxis>(Op >> 7);
    auto R = [&] {
      int32_t L = In.Arg(), T = In.Arg(), Ri = In.Arg(), B = In.Arg();
      return Rect(L, T, Ri, B);
    };
    try {
      switch (Op & 31) {
        case 0: Sheet.SetSheetSize(Axis, In.Arg()); break;
        case 1: Sheet.SetTitleSize(Axis, In.Arg()); break;
        case 2: Sheet.SetDefCellSize(Axis, In.Arg()); break;
        case 3: Sheet.SetMaxCellSize(Axis, In.Arg()); break;
        case 4: {
          int32_t Index = In.Arg();
          Sheet.SetCellSize(Index, Axis, In.Arg());
          break;
        }
        case 5: {
          int32_t Col = In.Arg();
          Sheet.SetString(Col, In.Arg(), "text");
          break;
        }
        case 6: {
          int32_t Col = In.Arg();
          Sheet.SetInteger(Col, In.Arg(), In.Arg());
          break;
        }
        case 7: S->MergeArea(R()); break;
        case 8: S->SplitArea(R()); break;
        case 9: {
          auto Info = static_cast<TNvColorInfo>(In.Byte() % NvColorInfoCount);
          int32_t FromLine = In.Arg(), ToLine = In.Arg(), FromPos = In.Arg(), ToPos = In.Arg();
          uint32_t Code = In.Byte() ? 0x01000080u : 0u;
          // Stores of up to 2^24 entries are allowed and bounded; a few of them would pass the fuzzer's memory
          // limit, so it keeps to stores of up to 2^18 and to those that clear or that the limits refuse.
          const int64_t Lines = int64_t{std::clamp(ToLine, 0, NvMaxSheetRows)} - std::clamp(FromLine, 0, NvMaxSheetRows);
          const int64_t Poss = int64_t{std::clamp(ToPos, 0, NvMaxSheetRows)} - std::clamp(FromPos, 0, NvMaxSheetRows);
          const int64_t Slots = TNvSection::StoreCost(Lines + 1, Poss + 1, Info == ciColLines ? 256 : 16);
          if (Code != 0 && Slots > (int64_t{1} << 18) && Slots <= NvMaxAreaCells) break;
          S->SetColorData(Info, FromLine, ToLine, FromPos, ToPos, Code);
          break;
        }
        case 10: {
          TRect Area = R();
          const int64_t H = int64_t{std::clamp(Area.Bottom, 0, NvMaxSheetRows)} - std::clamp(Area.Top, 0, NvMaxSheetRows);
          const int64_t W = int64_t{std::clamp(Area.Right, 0, NvMaxSheetRows)} - std::clamp(Area.Left, 0, NvMaxSheetRows);
          const int64_t Slots = H > 0 && W > 0 ? TNvSection::StoreCost(H, W, 16) : 0;
          if (Slots > (int64_t{1} << 18) && Slots <= NvMaxAreaCells) break;
          S->SetColorData2(ciColor, Area, static_cast<TColor>(In.Arg()));
          break;
        }
        case 11: {
          int32_t X = In.Arg();
          S->SetColor(Point(X, In.Arg()), clRed);
          break;
        }
        case 12: S->ClearArea(R()); break;
        case 13:
        case 14: {
          // A fill of up to a million cells inside the limits is allowed and bounded, but takes seconds under
          // the fuzzing instrumentation; the suite covers it, the fuzzer keeps to smaller ones and to those
          // the limits refuse.
          TRect Fill = R();
          const TPoint L = S->GetLimits();
          const bool Inside = Fill.Left >= 0 && Fill.Top >= 0 && Fill.Right <= L.X && Fill.Bottom <= L.Y;
          if (Inside && !IsRectEmpty(Fill) && int64_t{Fill.Right - Fill.Left} * (Fill.Bottom - Fill.Top) > 65536) break;
          TNvRange Range(S, Fill);
          if ((Op & 31) == 13)
            Range.SetValue(TVariant(int32_t{7}));
          else
            Range.SetHorzAlign(haCenter);
          break;
        }
        case 15: S->Refresh(R()); break;
        case 16: {
          bool Uniform;
          auto Info = static_cast<TNvColorInfo>(In.Byte() % NvColorInfoCount);
          int32_t FromLine = In.Arg(), ToLine = In.Arg(), FromPos = In.Arg(), ToPos = In.Arg();
          S->GetColorData(Info, FromLine, ToLine, FromPos, ToPos, Uniform);
          break;
        }
        case 17: (void)S->ExpandArea(R()); break;
        case 18: {
          int32_t X = In.Arg();
          (void)Sheet.GetPeekCell(X, In.Arg());
          break;
        }
        case 19: Sheet.SetPrintLeftMargin(In.Arg()); break;
        case 20: Sheet.SetPrintBottomMargin(In.Arg()); break;
        default: break;
      }
    } catch (const Exception&) {
      // A refused call is fine; the sheet must still be whole.
    }
    CheckSheet(Sheet);
  }
}


// Loads Data as a component stream and, when it loads, draws the window views and prints page 1.
inline void CheckRender(const uint8_t* Data, size_t Size) {
  TBytesStream Input(Data, static_cast<int64_t>(Size));
  TNvSheet Sheet;
  try {
    Sheet.LoadFromStream(Input);
  } catch (const EReadError&) {
    return;
  }
  for (int32_t Zoom : {25, 100, 500})
    for (double Fraction : {0.0, 0.5}) PaintView(Sheet, Zoom, Fraction);
  Print(Sheet, 96);
  Print(Sheet, 600);
}

// Runs Data as API calls, checks the sheet and its save/load round trip.
inline void CheckApiSequence(const uint8_t* Data, size_t Size) {
  TInput In(Data, Size);
  TNvSheet Sheet;
  Run(Sheet, In);
  CheckSheet(Sheet);
  TMemoryStream First;
  Sheet.SaveToStream(First);
  First.SetPosition(0);
  TNvSheet Fresh;
  Fresh.LoadFromStream(First);  // whatever the library writes it reads back
  CheckSheet(Fresh);
  TMemoryStream Second;
  Fresh.SaveToStream(Second);
  Check(First.Bytes() == Second.Bytes());
}

}  // namespace nv::fuzz
