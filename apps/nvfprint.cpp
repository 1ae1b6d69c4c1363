// nvfprint: puts a sheet file (.nvf) on paper without writing code. It prints the sheet's pages to a PDF file
// through the Qt printer (page range, margins, title, resolution, paper), or draws the whole sheet (corner,
// column and row titles, cells) into a PNG image at a zoom, as a grid shows it.
//
//   nvfprint sheet.nvf -o sheet.pdf [--pages 2-3] [--margins 48,48,48,48] [--title "Q3"] [--dpi 300]
//   nvfprint sheet.nvf -o sheet.png [--zoom 150] [--max-pixels 16384]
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

#include "NvCommandLine.h"
#include "NvQtStart.h"
#include "cells/NvCellRegistry.h"
#include "model/NvLimits.h"
#include "model/NvPaint.h"
#include "model/NvPrint.h"
#include "model/NvSheet.h"
#include "platform/Streams.h"
#include "platform/Utf8.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtColors.h"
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
    "  --max-pixels N      refuse images wider or higher than N pixels (default 16384)\n"
    "Options for the wrong output are an error. The file is read before anything is written.\n"
    "\n"
    "  -h, --help          this text\n"
    "  --version           the program's version\n"
    "Exit codes: 0 done, 1 the file or the output failed, 2 wrong options.\n";

struct TOptions {
  std::string Input, Output;
  bool Pdf = false;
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

bool EndsWith(const std::string& S, const std::string& Tail) {
  if (S.size() < Tail.size()) return false;
  for (size_t i = 0; i < Tail.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(S[S.size() - Tail.size() + i])) != Tail[i]) return false;
  return true;
}

std::string Plural(int64_t Count, const char* Word) {
  return std::to_string(Count) + " " + Word + (Count == 1 ? "" : "s");
}

QPageSize::PageSizeId PaperId(const cli::TCommandLine& Line, const std::string& Name) {
  struct TPaper { const char* Name; QPageSize::PageSizeId Id; };
  static const TPaper Papers[] = {{"a4", QPageSize::A4}, {"a3", QPageSize::A3}, {"a5", QPageSize::A5},
                                  {"letter", QPageSize::Letter}, {"legal", QPageSize::Legal}};
  std::string Lower;
  for (char C : Name) Lower += static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  for (const TPaper& P : Papers)
    if (Lower == P.Name) return P.Id;
  Line.UsageError("unknown paper \"" + Name + "\": A4, A3, A5, Letter or Legal.");
}

TOptions Parse(cli::TCommandLine& Line) {
  TOptions O;
  std::vector<std::string> PdfOnly, PngOnly;  // the options given, to check them against the output
  std::string A;
  while (Line.Next(A)) {
    if (A == "-o" || A == "--output") {
      O.Output = Line.Value();
    } else if (A == "--pages") {
      PdfOnly.push_back(A);
      std::string V = Line.Value();
      size_t Dash = V.find('-');
      if (Dash == std::string::npos) {
        O.FromPage = O.ToPage = Line.Number(V, "the page", 1, 1000000);
      } else {
        O.FromPage = Dash == 0 ? 1 : Line.Number(V.substr(0, Dash), "the first page", 1, 1000000);
        O.ToPage = Dash + 1 == V.size() ? 0 : Line.Number(V.substr(Dash + 1), "the last page", 1, 1000000);
        if (O.ToPage && O.ToPage < O.FromPage) Line.UsageError("the page range \"" + V + "\" ends before it starts.");
      }
    } else if (A == "--margins") {
      PdfOnly.push_back(A);
      std::string V = Line.Value();
      std::vector<int32_t> M;
      size_t Start = 0;
      while (true) {
        size_t Comma = V.find(',', Start);
        M.push_back(Line.Number(V.substr(Start, Comma - Start), "a margin", 0, 10000));
        if (Comma == std::string::npos) break;
        Start = Comma + 1;
      }
      if (M.size() == 1) M = {M[0], M[0], M[0], M[0]};
      if (M.size() != 4) Line.UsageError("--margins takes one value or four (left, top, right, bottom), not \"" + V + "\".");
      O.Margins = M;
    } else if (A == "--title") {
      PdfOnly.push_back(A);
      O.Title = Line.Value();
    } else if (A == "--dpi") {
      PdfOnly.push_back(A);
      O.Dpi = Line.NumberValue("the resolution", 72, 2400);
    } else if (A == "--paper") {
      PdfOnly.push_back(A);
      O.Paper = Line.Value();
    } else if (A == "--landscape") {
      PdfOnly.push_back(A);
      O.Landscape = true;
    } else if (A == "--max-pages") {
      PdfOnly.push_back(A);
      O.MaxPages = Line.NumberValue("the page limit", 1, 1000000);
    } else if (A == "--zoom") {
      PngOnly.push_back(A);
      O.Zoom = Line.NumberValue("the zoom", 25, 500);
    } else if (A == "--max-pixels") {
      PngOnly.push_back(A);
      O.MaxPixels = Line.NumberValue("the image limit", 1, 65535);
    } else if (!A.empty() && A[0] == '-') {
      Line.UnknownOption(A);
    } else if (O.Input.empty()) {
      O.Input = A;
    } else {
      Line.UsageError("only one input file can be given; \"" + A + "\" is a second.");
    }
  }
  if (O.Input.empty()) Line.UsageError("no input file given.");
  if (O.Output.empty()) Line.UsageError("no output given (-o OUTPUT.pdf or -o OUTPUT.png).");
  O.Pdf = EndsWith(O.Output, ".pdf");
  if (!O.Pdf && !EndsWith(O.Output, ".png"))
    Line.UsageError("the output \"" + O.Output + "\" must end in .pdf or .png.");
  const std::vector<std::string>& Wrong = O.Pdf ? PngOnly : PdfOnly;
  if (!Wrong.empty())
    Line.UsageError(Wrong.front() + " applies to " + (O.Pdf ? "PNG" : "PDF") + " output only, not to \"" + O.Output +
                    "\".");
  PaperId(Line, O.Paper);
  return O;
}

// Whether the file at Name ends like a complete PDF: a writer that ran out of room stops before "%%EOF".
bool EndsLikePdf(const std::string& Name) {
  std::FILE* F = std::fopen(Name.c_str(), "rb");
  if (!F) return false;
  char Tail[64] = {};
  if (std::fseek(F, -static_cast<long>(sizeof Tail), SEEK_END) != 0) std::fseek(F, 0, SEEK_SET);
  size_t Got = std::fread(Tail, 1, sizeof Tail, F);
  std::fclose(F);
  return std::string(Tail, Got).find("%%EOF") != std::string::npos;
}

void PrintPdfTo(const cli::TCommandLine& Line, TNvSheet& Sheet, const TOptions& O, const std::string& FileName);

// The pages go to a temporary file beside the output, which replaces the output only once it is complete.
void PrintPdf(const cli::TCommandLine& Line, TNvSheet& Sheet, const TOptions& O) {
  ReplaceFileAtomically(O.Output, [&](const std::string& TempName) {
    PrintPdfTo(Line, Sheet, O, TempName);
    return EndsLikePdf(TempName);
  });
}

void PrintPdfTo(const cli::TCommandLine& Line, TNvSheet& Sheet, const TOptions& O, const std::string& FileName) {
  TQtPrinter Printer(FileName, O.Dpi);
  QPrinter& Q = Printer.GetQPrinter();
  Q.setPageSize(QPageSize(PaperId(Line, O.Paper)));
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
    // Margins that leave nothing of the page would print every column and row on a page of its own, and
    // nothing would show.
    TRect Printable = Sheet.GetPrintRect();
    if (Printable.Right <= Printable.Left || Printable.Bottom <= Printable.Top)
      throw std::runtime_error("the margins " + std::to_string(Sheet.GetPrintLeftMargin()) + "," +
                               std::to_string(Sheet.GetPrintTopMargin()) + "," +
                               std::to_string(Sheet.GetPrintRightMargin()) + "," +
                               std::to_string(Sheet.GetPrintBottomMargin()) + " leave no printable area on a " +
                               std::to_string(Printer.GetPageWidth() * 96 / Printer.GetPixelsPerInchX()) + " x " +
                               std::to_string(Printer.GetPageHeight() * 96 / Printer.GetPixelsPerInchY()) +
                               " page (sizes in 1/96 inch).");
    int32_t Count = Sheet.PrintPageCount();
    int32_t To = O.ToPage ? O.ToPage : Count;
    if (O.FromPage > Count)
      throw std::runtime_error("the sheet has " + Plural(Count, "page") + "; there is no page " +
                               std::to_string(O.FromPage) + ".");
    if (To > Count) To = Count;
    if (int64_t{To} - O.FromPage + 1 > O.MaxPages)
      throw std::runtime_error("the job would print " + Plural(int64_t{To} - O.FromPage + 1, "page") +
                               ", more than " + std::to_string(O.MaxPages) +
                               "; choose pages with --pages or raise --max-pages.");
    Sheet.PrintPages(O.FromPage, To);
    if (O.FromPage == To)
      std::printf("%s: page %d of %d\n", O.Output.c_str(), To, Count);
    else
      std::printf("%s: pages %d to %d of %d\n", O.Output.c_str(), O.FromPage, To, Count);
  } catch (...) {
    SetCurrentPrinter(Previous);
    throw;
  }
  SetCurrentPrinter(Previous);
}

// The whole sheet as a grid at scroll position 0 and the same zoom shows it (NvPaintSheetPicture, the painting
// of the grid's panes and of printing).
void DrawPng(TNvSheet& Sheet, const TOptions& O) {
  TNvPictureSize Size = NvSheetPictureSize(Sheet, O.Zoom);
  if (Size.Width > O.MaxPixels || Size.Height > O.MaxPixels)
    throw std::runtime_error("the image would be " + std::to_string(Size.Width) + " x " + std::to_string(Size.Height) +
                             " pixels, more than " + std::to_string(O.MaxPixels) +
                             " on a side; lower --zoom or raise --max-pixels.");
  QImage Image(static_cast<int>(std::max<int64_t>(Size.Width, 1)), static_cast<int>(std::max<int64_t>(Size.Height, 1)),
               QImage::Format_RGB32);
  Image.fill(Qt::white);
  {
    TQtCanvas Canvas(Image, 96);
    NvPaintSheetPicture(Sheet, Canvas, O.Zoom);
  }
  // The image goes to a temporary file beside the output, which it replaces only once complete.
  ReplaceFileAtomically(O.Output, [&](const std::string& TempName) {
    return Image.save(QString::fromStdString(TempName), "PNG");
  });
  std::printf("%s: %lld x %lld pixels at %d %%\n", O.Output.c_str(), static_cast<long long>(Size.Width),
              static_cast<long long>(Size.Height), O.Zoom);
}

}  // namespace

int main(int argc, char** argv) {
  cli::TCommandLine Line("nvfprint", Usage, argc, argv);
  TOptions O = Parse(Line);
  NvCellsInitialize();
  // The file is read before Qt starts: a file that cannot be read is the program's first and only word.
  TNvSheet Sheet;
  try {
    Sheet.LoadFromFile(O.Input);
  } catch (const std::exception& E) {
    Line.Failure(O.Input + ": " + E.what());
  }
  for (const std::string& Warning : Sheet.GetLoadWarnings())
    std::fprintf(stderr, "nvfprint: warning: %s: %s\n", O.Input.c_str(), EscapeBytes(Warning, 4096).c_str());
  cli::PrepareDisplay(Line, true, "");
  cli::BeginQtStart(Line.Name());
  QApplication App(argc, argv);
  cli::EndQtStart();
  // System colors (frames, check boxes) from the application's palette, as the grid takes them.
  InstallApplicationPalette();
  try {
    if (O.Pdf)
      PrintPdf(Line, Sheet, O);
    else
      DrawPng(Sheet, O);
  } catch (const std::exception& E) {
    Line.Failure(E.what());
  }
  return 0;
}
