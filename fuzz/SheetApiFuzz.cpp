// Runs the bytes as a sequence of sheet calls with extreme arguments (counts, sizes, cells, merged areas,
// colors and line data, ranges) and then checks the sheet: its sections are consistent, its counts and
// extents keep to the limits, and it survives its own file: saving, loading into a fresh sheet and saving
// again gives the same bytes. A call may refuse with one of the library's exceptions; it may not crash,
// overflow, hang or leave the sheet broken.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cells/NvCellRegistry.h"
#include "model/NvLimits.h"
#include "model/NvRange.h"
#include "model/NvSheet.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

namespace {

using namespace nv;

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

void Check(bool Ok) {
  if (!Ok) std::abort();
}

void CheckSheet(TNvSheet& Sheet) {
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

void Run(TNvSheet& Sheet, TInput& In) {
  TNvSection* Sections[] = {Sheet.GetSection(sCols), Sheet.GetSection(sRows), Sheet.GetSection(sTitle),
                            Sheet.GetSection(sClient)};
  for (int Calls = 0; In.More() && Calls < 64; ++Calls) {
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
          S->SetColorData(Info, FromLine, ToLine, FromPos, ToPos, In.Byte() ? 0x01000080u : 0u);
          break;
        }
        case 10: S->SetColorData2(ciColor, R(), static_cast<TColor>(In.Arg())); break;
        case 11: {
          int32_t X = In.Arg();
          S->SetColor(Point(X, In.Arg()), clRed);
          break;
        }
        case 12: S->ClearArea(R()); break;
        case 13: {
          TNvRange Range(S, R());
          Range.SetValue(TVariant(int32_t{7}));
          break;
        }
        case 14: {
          TNvRange Range(S, R());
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  NvCellsInitialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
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
  return 0;
}
