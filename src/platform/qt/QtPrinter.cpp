/*
 * Runs a print job through a QPrinter: DoBeginDoc opens a painter on it and lays a canvas over
 * that painter, DoNewPage moves both on to a new page, and DoEndDoc takes them down. The canvas
 * works on the painter and the painter on the printer, so they are released in that order. A
 * failure that Qt reports in one of these three steps becomes an EPrinterError naming the job.
 */
#include "platform/qt/QtPrinter.h"

#include <QPainter>
#include <QPrinter>

#include "platform/Exceptions.h"
#include "platform/qt/QtCanvas.h"

namespace nv {

TQtPrinter::TQtPrinter(const std::string& FileName, int Dpi)
    : FOwned(std::make_unique<QPrinter>(QPrinter::HighResolution)), FPrinter(FOwned.get()) {
  FPrinter->setOutputFormat(QPrinter::PdfFormat);
  FPrinter->setResolution(Dpi);
  SetOutputFileName(FileName);
}

// FOwned stays null here, so the destructor leaves the caller's printer undeleted.
TQtPrinter::TQtPrinter(QPrinter& Printer) : FPrinter(&Printer) {}

TQtPrinter::~TQtPrinter() {
  // A job may still be open here. The canvas hands the painter its font and pen back as it goes,
  // so it must go first, and the painter must end while the printer exists.
  FCanvas.reset();
  if (FPainter && FPainter->isActive()) FPainter->end();
}

void TQtPrinter::SetOutputFileName(const std::string& FileName) {
  FPrinter->setOutputFileName(QString::fromStdString(FileName));
}

std::string TQtPrinter::GetOutputFileName() const { return FPrinter->outputFileName().toStdString(); }

int32_t TQtPrinter::GetPixelsPerInchX() const { return FPrinter->logicalDpiX(); }
int32_t TQtPrinter::GetPixelsPerInchY() const { return FPrinter->logicalDpiY(); }
int32_t TQtPrinter::GetPageWidth() const { return FPrinter->width(); }
int32_t TQtPrinter::GetPageHeight() const { return FPrinter->height(); }

void TQtPrinter::DoBeginDoc() {
  FPrinter->setDocName(QString::fromStdString(GetTitle()));
  if (FPrinter->outputFormat() == QPrinter::PdfFormat && FPrinter->outputFileName().isEmpty())
    throw EPrinterError("The PDF printer cannot start the job \"" + GetTitle() + "\": it has no output file.");
  // Held locally until begin succeeds, so that a failed start leaves no inactive painter behind in
  // FPainter.
  auto Painter = std::make_unique<QPainter>();
  if (!Painter->begin(FPrinter))
    throw EPrinterError("The printer cannot start the job \"" + GetTitle() + "\"" +
                        (FPrinter->outputFileName().isEmpty() ? std::string(".")
                                                              : ": the file \"" + GetOutputFileName() +
                                                                    "\" cannot be written."));
  FPainter = std::move(Painter);
  FCanvas = std::make_unique<TQtCanvas>(*FPainter, dkPrinter);
}

void TQtPrinter::DoNewPage() {
  if (!FPrinter->newPage())
    throw EPrinterError("The printer cannot start page " + std::to_string(GetPageNumber() + 1) + " of the job \"" +
                        GetTitle() + "\".");
  // The same canvas serves the whole job, so clip and origin set on one page would otherwise carry
  // over to the next.
  FCanvas->ResetClip();
  FCanvas->SetWindowOrg(0, 0);
}

void TQtPrinter::DoEndDoc() {
  FCanvas.reset();
  // The result is kept until the painter is released, so the members are empty even when the
  // exception is thrown.
  bool Finished = FPainter->end();
  FPainter.reset();
  if (!Finished) throw EPrinterError("The printer could not finish the job \"" + GetTitle() + "\".");
}

// Valid only between a successful DoBeginDoc and DoEndDoc; outside a job FCanvas is null.
TCanvas& TQtPrinter::DoGetCanvas() { return *FCanvas; }

}  // namespace nv
