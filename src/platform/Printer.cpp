/*
 * Guards the print job: the public methods check whether a job is running before they call the
 * concrete printer's own steps. A fallback printer with one canvas for all its pages stands in
 * when no other is set. The pointer to the current printer does not own it, so a printer must be
 * replaced there before it is destroyed.
 */
#include "platform/Printer.h"

#include "platform/Exceptions.h"
#include "platform/RecordingCanvas.h"

namespace nv {

void TPrinter::BeginDoc() {
  if (FPrinting) throw EPrinterError("Printing is already in progress: the job \"" + FTitle + "\" has not ended.");
  // The state changes only after this returns, so a start that throws leaves the printer idle.
  DoBeginDoc();
  FPrinting = true;
  FPageNumber = 1;
}

void TPrinter::NewPage() {
  if (!FPrinting) throw EPrinterError("Printing is not in progress: NewPage needs BeginDoc first.");
  DoNewPage();
  ++FPageNumber;
}

void TPrinter::EndDoc() {
  if (!FPrinting) throw EPrinterError("Printing is not in progress: EndDoc needs BeginDoc first.");
  FPrinting = false;
  FPageNumber = 0;
  DoEndDoc();
}

TCanvas& TPrinter::GetCanvas() {
  if (!FPrinting) throw EPrinterError("The printer's canvas exists only while a print job runs.");
  return DoGetCanvas();
}

namespace {

class TNullPrinter : public TPrinter {
  static constexpr int32_t Dpi = 96;
  static constexpr int32_t Width = 816;    // 8.5 inches
  static constexpr int32_t Height = 1056;  // 11 inches
  TRecordingCanvas FCanvas{Width, Height, dkPrinter, Dpi, Dpi};

 protected:
  void DoBeginDoc() override {
    // The canvas outlives pages and jobs, so clip and origin are reset by hand while the tools
    // carry over.
    FCanvas.ResetClip();
    FCanvas.SetWindowOrg(0, 0);
  }
  void DoNewPage() override { DoBeginDoc(); }
  void DoEndDoc() override {}
  TCanvas& DoGetCanvas() override { return FCanvas; }

 public:
  TNullPrinter() { FCanvas.SetRecording(false); }
  int32_t GetPixelsPerInchX() const override { return Dpi; }
  int32_t GetPixelsPerInchY() const override { return Dpi; }
  int32_t GetPageWidth() const override { return Width; }
  int32_t GetPageHeight() const override { return Height; }
};

TPrinter* Current = nullptr;

}  // namespace

TPrinter& CurrentPrinter() {
  static TNullPrinter Default;
  return Current ? *Current : Default;
}

TPrinter* SetCurrentPrinter(TPrinter* Printer) {
  TPrinter* Old = Current;
  Current = Printer;
  return Old;
}

}  // namespace nv
