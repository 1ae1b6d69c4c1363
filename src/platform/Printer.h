// The printer interface the sheet prints through, and the one current printer of the program.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Canvas.h"

namespace nv {

// A print job is one BeginDoc/EndDoc bracket; pages are drawn on GetCanvas() in printer pixels, with (0, 0) at
// the top-left corner of the printable area. On NewPage the canvas keeps its brush, pen, font and background
// mode, and starts the page with the whole page as its clip and the window origin at (0, 0). Misuse (BeginDoc
// during a job, NewPage, EndDoc or GetCanvas outside one) raises EPrinterError.
class TPrinter {
  std::string FTitle;
  bool FPrinting = false;
  int32_t FPageNumber = 0;

 protected:
  virtual void DoBeginDoc() = 0;
  virtual void DoNewPage() = 0;
  virtual void DoEndDoc() = 0;
  // Only called while printing.
  virtual TCanvas& DoGetCanvas() = 0;

 public:
  TPrinter() = default;
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;
  virtual ~TPrinter() = default;

  virtual int32_t GetPixelsPerInchX() const = 0;
  virtual int32_t GetPixelsPerInchY() const = 0;
  // The printable area in printer pixels.
  virtual int32_t GetPageWidth() const = 0;
  virtual int32_t GetPageHeight() const = 0;
  // The name of the next print job.
  const std::string& GetTitle() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }

  void BeginDoc();
  void NewPage();
  // Ends the job; the printer is not printing afterwards even when finishing the output fails.
  void EndDoc();
  bool GetPrinting() const { return FPrinting; }
  // 1 on the first page of a job.
  int32_t GetPageNumber() const { return FPageNumber; }
  TCanvas& GetCanvas();
};

// The printer set with SetCurrentPrinter, or else a 96-dpi printer with a Letter page (816 x 1056 pixels, all
// printable) that prints nothing: its canvas discards the drawing and measures text like the recording canvas.
TPrinter& CurrentPrinter();
// Makes Printer (not owned; null for the default) the current printer and returns the previous one set (null
// when it was the default).
TPrinter* SetCurrentPrinter(TPrinter* Printer);

}  // namespace nv
