// TPrinter over QPrinter: PDF files, or a printer the program configured (a print dialog's).
#pragma once

#include <memory>
#include <string>

#include "platform/Printer.h"

class QPainter;
class QPrinter;

namespace nv {

class TQtCanvas;

// Resolution and printable page size come from the QPrinter; the canvas is a printer canvas (no inversion)
// over a painter that exists from BeginDoc to EndDoc.
class TQtPrinter : public TPrinter {
  std::unique_ptr<QPrinter> FOwned;
  QPrinter* FPrinter;
  std::unique_ptr<QPainter> FPainter;
  std::unique_ptr<TQtCanvas> FCanvas;

 protected:
  void DoBeginDoc() override;
  void DoNewPage() override;
  void DoEndDoc() override;
  TCanvas& DoGetCanvas() override;

 public:
  // A PDF printer writing FileName at Dpi dots per inch, on the page size Qt gives a new printer.
  explicit TQtPrinter(const std::string& FileName = {}, int Dpi = 1200);
  // Prints through Printer, which the program keeps alive.
  explicit TQtPrinter(QPrinter& Printer);
  ~TQtPrinter() override;

  QPrinter& GetQPrinter() { return *FPrinter; }
  void SetOutputFileName(const std::string& FileName);
  std::string GetOutputFileName() const;

  int32_t GetPixelsPerInchX() const override;
  int32_t GetPixelsPerInchY() const override;
  int32_t GetPageWidth() const override;
  int32_t GetPageHeight() const override;
};

}  // namespace nv
