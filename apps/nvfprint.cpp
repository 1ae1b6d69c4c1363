// nvfprint: puts a sheet file (.nvf) on paper without writing code. It prints the sheet's pages to a PDF file
// through the Qt printer (page range, margins, title, resolution, paper), or draws the whole sheet (corner,
// column and row titles, cells) into a PNG image at a zoom, as a grid shows it.
//
//   nvfprint sheet.nvf -o sheet.pdf [--pages 2-3] [--margins 48,48,48,48] [--title "Q3"] [--dpi 300]
//   nvfprint sheet.nvf -o sheet.png [--zoom 150]
#include <QApplication>
#include <QImage>
#include <QPageSize>
#include <QPrinter>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cells/NvCellRegistry.h"
#include "model/NvPaint.h"
#include "model/NvPrint.h"
#include "model/NvLimits.h"
#include "model/NvSheet.h"
#include "platform/Streams.h"
#include "platform/Utf8.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtPrinter.h"

using namespace nv;

namespace {

constexpr const char* Usage =
    "Usage: nvfprint FILE.nvf -o OUTPUT [options]\n"
    "Prints a sheet file to a PDF file (OUTPUT ends in .pdf) or draws it into a PNG image (.png).\n"
    "\n"
    "PDF options:\n"
    "  --pages FROM-TO     the pages to print, 1-based (default: all)\n"
    "  --margins L,T,R,B   page margins in 1/96 inch (default: the file's)\n"
    "  --title TEXT        the document title (default: the sheet's Title, else the file name)\n"
    "  --dpi N             printer resolution, 72 to 2400 (default 300)\n"
    "  --paper NAME        A4, A3, A5, Letter or Legal (default A4)\n"
    "  --landscape         landscape pages\n"
    "  --max-pages N       refuse to print more than N pages (default 10000)\n"
    "PNG options:\n"
    "  --zoom PERCENT      25 to 500 (default 100)\n"
    "  --max-pixels N      refuse images wider or higher than N pixels (default 16384)\n";

struct TOptions {
  std::string Input, Output;
  int32_t FromPage = 1, ToPage = 0;  // ToPage 0: the last
  std::optional<std::vector<int32_t>> Margins;
  std::optional<std::string> Title;
  int Dpi = 300;
  std::string Paper = "A4";
  bool Landscape = false;
  int32_t Zoom = 100;
  int32_t MaxPixels = 16384;
  int32_t MaxPages = NvMaxPrintPages;
};

// A request the sheet cannot meet, found while an output file is being made: main reports it like a usage
// error once the temporary file is gone.
struct TUsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& Message) {
  std::fprintf(stderr, "nvfprint: %s\n", Message.c_str());
  std::exit(2);
}

int32_t Number(const std::string& Text, const std::string& What, int32_t Min, int32_t Max) {
  try {
    size_t Used = 0;
    long long V = std::stoll(Text, &Used);
    if (Used == Text.size() && V >= Min && V <= Max) return static_cast<int32_t>(V);
  } catch (const std::exception&) {
  }
  Fail(What + " must be a whole number from " + std::to_string(Min) + " to " + std::to_string(Max) + ", not \"" +
       Text + "\".");
}

bool EndsWith(const std::string& S, const std::string& Tail) {
  if (S.size() < Tail.size()) return false;
  for (size_t i = 0; i < Tail.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(S[S.size() - Tail.size() + i])) != Tail[i]) return false;
  return true;
}

TOptions Parse(int argc, char** argv) {
  TOptions O;
  auto Value = [&](int& i) -> std::string {
    if (i + 1 >= argc) Fail(std::string(argv[i]) + " needs a value.");
    return argv[++i];
  };
  for (int i = 1; i < argc; ++i) {
    std::string A = argv[i];
    if (A == "-h" || A == "--help") {
      std::fputs(Usage, stdout);
      std::exit(0);
    } else if (A == "-o" || A == "--output") {
      O.Output = Value(i);
    } else if (A == "--pages") {
      std::string V = Value(i);
      size_t Dash = V.find('-');
      if (Dash == std::string::npos) {
        O.FromPage = O.ToPage = Number(V, "The page", 1, 1000000);
      } else {
        O.FromPage = Dash == 0 ? 1 : Number(V.substr(0, Dash), "The first page", 1, 1000000);
        O.ToPage = Dash + 1 == V.size() ? 0 : Number(V.substr(Dash + 1), "The last page", 1, 1000000);
        if (O.ToPage && O.ToPage < O.FromPage) Fail("The page range \"" + V + "\" ends before it starts.");
      }
    } else if (A == "--margins") {
      std::string V = Value(i);
      std::vector<int32_t> M;
      size_t Start = 0;
      while (true) {
        size_t Comma = V.find(',', Start);
        M.push_back(Number(V.substr(Start, Comma - Start), "A margin", 0, 10000));
        if (Comma == std::string::npos) break;
        Start = Comma + 1;
      }
      if (M.size() == 1) M = {M[0], M[0], M[0], M[0]};
      if (M.size() != 4) Fail("--margins takes one value or four (left, top, right, bottom), not \"" + V + "\".");
      O.Margins = M;
    } else if (A == "--title") {
      O.Title = Value(i);
    } else if (A == "--dpi") {
      O.Dpi = Number(Value(i), "The resolution", 72, 2400);
    } else if (A == "--paper") {
      O.Paper = Value(i);
    } else if (A == "--landscape") {
      O.Landscape = true;
    } else if (A == "--zoom") {
      O.Zoom = Number(Value(i), "The zoom", 25, 500);
    } else if (A == "--max-pages") {
      O.MaxPages = Number(Value(i), "The page limit", 1, 1000000);
    } else if (A == "--max-pixels") {
      O.MaxPixels = Number(Value(i), "The image limit", 1, 65535);
    } else if (!A.empty() && A[0] == '-') {
      Fail("Unknown option \"" + A + "\". Try --help.");
    } else if (O.Input.empty()) {
      O.Input = A;
    } else {
      Fail("Only one input file can be given; \"" + A + "\" is a second.");
    }
  }
  if (O.Input.empty() || O.Output.empty()) {
    std::fputs(Usage, stderr);
    std::exit(2);
  }
  if (!EndsWith(O.Output, ".pdf") && !EndsWith(O.Output, ".png"))
    Fail("The output \"" + O.Output + "\" must end in .pdf or .png.");
  return O;
}

QPageSize::PageSizeId PaperId(const std::string& Name) {
  struct TPaper { const char* Name; QPageSize::PageSizeId Id; };
  static const TPaper Papers[] = {{"a4", QPageSize::A4}, {"a3", QPageSize::A3}, {"a5", QPageSize::A5},
                                  {"letter", QPageSize::Letter}, {"legal", QPageSize::Legal}};
  std::string Lower;
  for (char C : Name) Lower += static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  for (const TPaper& P : Papers)
    if (Lower == P.Name) return P.Id;
  Fail("Unknown paper \"" + Name + "\": A4, A3, A5, Letter or Legal.");
}

void PrintPdfTo(TNvSheet& Sheet, const TOptions& O, const std::string& FileName);

// Whether the file at Name ends like a complete PDF: a writer that ran out of room stops before "%%EOF".
bool EndsLikePdf(const std::string& Name) {
  std::FILE* F = std::fopen(Name.c_str(), "rb");
  if (!F) return false;
  char Tail[64] = {};
  size_t Got = 0;
  if (std::fseek(F, -static_cast<long>(sizeof Tail), SEEK_END) != 0) std::fseek(F, 0, SEEK_SET);
  Got = std::fread(Tail, 1, sizeof Tail, F);
  std::fclose(F);
  return std::string(Tail, Got).find("%%EOF") != std::string::npos;
}

// Prints into a temporary file beside the output, which replaces the output only when complete.
void PrintPdf(TNvSheet& Sheet, const TOptions& O) {
  ReplaceFileAtomically(O.Output, [&](const std::string& TempName) {
    PrintPdfTo(Sheet, O, TempName);
    return EndsLikePdf(TempName);
  });
}

void PrintPdfTo(TNvSheet& Sheet, const TOptions& O, const std::string& FileName) {
  TQtPrinter Printer(FileName, O.Dpi);
  QPrinter& Q = Printer.GetQPrinter();
  Q.setPageSize(QPageSize(PaperId(O.Paper)));
  Q.setPageOrientation(O.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  // The sheet's margins are the page's only margins.
  Q.setFullPage(true);
  if (O.Margins) {
    Sheet.SetPrintLeftMargin((*O.Margins)[0]);
    Sheet.SetPrintTopMargin((*O.Margins)[1]);
    Sheet.SetPrintRightMargin((*O.Margins)[2]);
    Sheet.SetPrintBottomMargin((*O.Margins)[3]);
  }
  if (O.Title) Sheet.SetTitle(*O.Title);
  if (Sheet.GetTitle().empty()) Sheet.SetTitle(O.Input);
  TPrinter* Previous = SetCurrentPrinter(&Printer);
  try {
    Sheet.SetPrinter();
    int32_t Count = Sheet.PrintPageCount();
    int32_t To = O.ToPage ? O.ToPage : Count;
    if (O.FromPage > Count) throw TUsageError("The sheet has " + std::to_string(Count) + " pages; there is no page " +
                                 std::to_string(O.FromPage) + ".");
    if (To > Count) To = Count;
    if (int64_t{To} - O.FromPage + 1 > O.MaxPages)
      throw TUsageError("The job would print " + std::to_string(int64_t{To} - O.FromPage + 1) + " pages, more than " +
           std::to_string(O.MaxPages) + "; choose pages with --pages or raise --max-pages.");
    Sheet.PrintPages(O.FromPage, To);
    std::printf("%s: pages %d to %d of %d\n", O.Output.c_str(), O.FromPage, To, Count);
  } catch (...) {
    SetCurrentPrinter(Previous);
    throw;
  }
  SetCurrentPrinter(Previous);
}

// The whole sheet as a grid at scroll position 0 shows it: the corner, the column titles above and the row
// titles left of the cells, each part on its base style's background.
void DrawPng(TNvSheet& Sheet, const TOptions& O) {
  TNvSizeList Sizes[2][2];  // [axis][title lines, sheet lines] at the zoom
  for (int Axis = 0; Axis < 2; ++Axis)
    for (int Kind = 0; Kind < 2; ++Kind)
      NvScaleSizeList(Sheet.GetSizeList(static_cast<TNvAxis>(Axis), Kind == 1), O.Zoom, Sizes[Axis][Kind]);
  auto Total = [](const TNvSizeList& L) { return L.SummTo64(L.GetCount()); };
  int64_t TW = Total(Sizes[sCols][0]), TH = Total(Sizes[sRows][0]);
  int64_t W = TW + Total(Sizes[sCols][1]), H = TH + Total(Sizes[sRows][1]);
  if (W > O.MaxPixels || H > O.MaxPixels)
    Fail("The image would be " + std::to_string(W) + " x " + std::to_string(H) + " pixels, more than " +
         std::to_string(O.MaxPixels) + " on a side; lower --zoom or raise --max-pixels.");
  QImage Image(static_cast<int>(std::max<int64_t>(W, 1)), static_cast<int>(std::max<int64_t>(H, 1)),
               QImage::Format_RGB32);
  Image.fill(Qt::white);
  {
    TQtCanvas Canvas(Image, 96);
    struct TPart { TNvSector Sector; int64_t X, Y; };
    const TPart Parts[] = {{sCols, TW, 0}, {sRows, 0, TH}, {sTitle, 0, 0}, {sClient, TW, TH}};
    for (const TPart& P : Parts) {
      bool SheetCols = P.Sector == sCols || P.Sector == sClient, SheetRows = P.Sector == sRows || P.Sector == sClient;
      const TNvSizeList& Cols = Sizes[sCols][SheetCols ? 1 : 0];
      const TNvSizeList& Rows = Sizes[sRows][SheetRows ? 1 : 0];
      TNvSection& Section = *Sheet.GetSection(P.Sector);
      TNvPaintStruct PS;
      PS.ColSizes = &Cols;
      PS.RowSizes = &Rows;
      PS.ScaleX = PS.ScaleY = O.Zoom;
      PS.Canvas = &Canvas;
      PS.Area = Rect(0, 0, Cols.GetCount(), Rows.GetCount());
      PS.Rect = Rect(static_cast<int32_t>(P.X), static_cast<int32_t>(P.Y), static_cast<int32_t>(P.X + Total(Cols)),
                     static_cast<int32_t>(P.Y + Total(Rows)));
      PS.Clip = PS.Rect;
      for (TNvUnion* U : Section.GetUnions()) {
        TRect Common;
        if (!IntersectRect(Common, U->GetBounds(), PS.Area)) continue;
        const TRect& B = U->GetBounds();
        auto At = [](int32_t Origin, const TNvSizeList& L, int32_t Line) {
          return ClampToInt32(Origin + L.SummTo64(Line));
        };
        U->GetPaintRect() = Rect(At(PS.Rect.Left, Cols, B.Left), At(PS.Rect.Top, Rows, B.Top),
                                 At(PS.Rect.Left, Cols, B.Right), At(PS.Rect.Top, Rows, B.Bottom));
        PS.Unions.push_back(U);
      }
      Canvas.SetBrush({bsSolid, ColorToRGB(Section.GetDefaultColor())});
      Canvas.FillRect(PS.Rect);
      TNvSectionPainter(Section).PaintRect(PS);
    }
  }
  // The image goes to a temporary file beside the output, which it replaces only once complete.
  ReplaceFileAtomically(O.Output, [&](const std::string& TempName) {
    return Image.save(QString::fromStdString(TempName), "PNG");
  });
  std::printf("%s: %lld x %lld pixels at %d %%\n", O.Output.c_str(), static_cast<long long>(W),
              static_cast<long long>(H), O.Zoom);
}

}  // namespace

int main(int argc, char** argv) {
  TOptions O = Parse(argc, argv);
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication App(argc, argv);
  NvCellsInitialize();
  try {
    TNvSheet Sheet;
    Sheet.LoadFromFile(O.Input);
    for (const std::string& Warning : Sheet.GetLoadWarnings())
      std::fprintf(stderr, "nvfprint: warning: %s: %s\n", O.Input.c_str(), EscapeBytes(Warning, 4096).c_str());
    if (EndsWith(O.Output, ".pdf"))
      PrintPdf(Sheet, O);
    else
      DrawPng(Sheet, O);
  } catch (const TUsageError& E) {
    std::fprintf(stderr, "nvfprint: %s\n", E.what());
    return 2;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "nvfprint: %s\n", E.what());
    return 1;
  }
  return 0;
}
