// The PDF printer: real files with real pages.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Exceptions.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtPrinter.h"

using namespace nv;

namespace {

// Returns what the command writes to its standard output; a command that cannot be started gives
// an empty string. The exit status is not looked at, so callers judge by the output or by the file
// produced.
std::string Shell(const std::string& Command) {
  std::string Out;
  if (FILE* Pipe = popen(Command.c_str(), "r")) {
    char Buf[256];
    while (fgets(Buf, sizeof Buf, Pipe)) Out += Buf;
    pclose(Pipe);
  }
  return Out;
}

// The value of a "Name: value" line of pdfinfo's report.
std::string InfoField(const std::string& Info, const std::string& Name) {
  // pdfinfo pads its values with spaces: "Pages:   2" gives "2". A field that is not there gives
  // an empty string, which fails the caller's comparison.
  size_t At = Info.find(Name + ":");
  if (At == std::string::npos) return {};
  size_t From = Info.find_first_not_of(' ', At + Name.size() + 1);
  return Info.substr(From, Info.find('\n', From) - From);
}

// Each test gets its own temporary directory, deleted with the PDFs and images in it when the
// fixture is destroyed.
class QtPrinterTest : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  std::string Path(const char* Name) { return (Dir.path() + "/" + Name).toStdString(); }
};

}  // namespace

TEST_F(QtPrinterTest, WritesAMultiPagePdf) {
  const std::string File = Path("two.pdf");
  TQtPrinter P(File);
  EXPECT_EQ(P.GetPixelsPerInchX(), 1200);
  EXPECT_EQ(P.GetPageWidth(), P.GetQPrinter().width());
  EXPECT_EQ(P.GetPageHeight(), P.GetQPrinter().height());
  EXPECT_GT(P.GetPageHeight(), P.GetPageWidth());
  P.SetTitle("Two pages");
  P.BeginDoc();
  EXPECT_TRUE(P.GetCanvas().IsPrinter());
  EXPECT_EQ(P.GetCanvas().GetDeviceCaps(LOGPIXELSX), 1200);
  P.GetCanvas().SetBrushColor(clRed);
  // At 1200 dots per inch this is a square of one inch.
  P.GetCanvas().FillRect({0, 0, 1200, 1200});
  TRect R{0, 1300, 6000, 2000};
  P.GetCanvas().DrawTextEx("Page one", R, DT_LEFT);
  P.NewPage();
  P.GetCanvas().DrawTextEx("Page two", R, DT_LEFT);
  P.EndDoc();

  // The file is looked at only after EndDoc, which finishes the document.
  QFile Pdf(QString::fromStdString(File));
  ASSERT_TRUE(Pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(Pdf.read(4) == "%PDF");
  // Standard error is merged in, so that a missing pdfinfo shows up in the failure message.
  const std::string Info = Shell("pdfinfo '" + File + "' 2>&1");
  EXPECT_EQ(InfoField(Info, "Pages"), "2") << Info;
  EXPECT_EQ(InfoField(Info, "Title"), "Two pages") << Info;
}

TEST_F(QtPrinterTest, NeverInverts) {
  const std::string File = Path("inverted.pdf");
  // At 96 dpi, the resolution pdftoppm renders at below, one canvas unit comes out as one image
  // pixel.
  TQtPrinter P(File, 96);
  P.BeginDoc();
  TCanvas& C = P.GetCanvas();
  C.SetBrushColor(clBlack);
  C.FillRect({0, 0, 100, 100});
  // From here on, each call would turn part of the black square light if it inverted what lies
  // beneath it.
  C.InvertRect({0, 0, 50, 100});
  C.SetBrushOrg(0, 0);
  C.PatBltHatch({0, 0, 100, 100});
  C.DrawFocusRect({10, 10, 90, 90});
  C.InvertRgn(TRegion(TRect{50, 0, 100, 50}));
  P.EndDoc();

  const std::string Png = Path("inverted");
  // With -singlefile pdftoppm adds no page number, only the suffix ".png", to the name it is
  // given.
  Shell("pdftoppm -r 96 -png -singlefile '" + File + "' '" + Png + "'");
  QImage Page(QString::fromStdString(Png + ".png"));
  ASSERT_FALSE(Page.isNull()) << "pdftoppm did not render the page";
  // The printable area starts at the page margins; find the black square and check that it is whole.
  QRect Black;
  // Starting from a null rectangle, the union with each dark pixel grows into the smallest
  // rectangle around them all.
  for (int y = 0; y < Page.height(); ++y)
    for (int x = 0; x < Page.width(); ++x)
      if (qGray(Page.pixel(x, y)) < 128) Black |= QRect(x, y, 1, 1);
  ASSERT_NEAR(Black.width(), 100, 2);
  ASSERT_NEAR(Black.height(), 100, 2);
  int Light = 0;
  // Two pixels on each side are left out, since the edges may be blended with the paper: of rows 0
  // to 99, rows 2 to 97 are checked.
  for (int y = Black.top() + 2; y < Black.bottom() - 1; ++y)
    for (int x = Black.left() + 2; x < Black.right() - 1; ++x) Light += qGray(Page.pixel(x, y)) >= 128;
  EXPECT_EQ(Light, 0);
}

TEST_F(QtPrinterTest, FailuresNameTheJobAndTheFile) {
  TQtPrinter NoFile;
  NoFile.SetTitle("Report");
  try {
    NoFile.BeginDoc();
    FAIL() << "no exception";
  } catch (const EPrinterError& E) {
    EXPECT_NE(std::string(E.what()).find("Report"), std::string::npos) << E.what();
  }
  // A failed start must not leave the printer believing that a job is running.
  EXPECT_FALSE(NoFile.GetPrinting());

  const std::string Unwritable = "/nonexistent-dir/out.pdf";
  // Construction accepts the path; the failure comes from BeginDoc, and its message must name the
  // file.
  TQtPrinter Bad(Unwritable);
  try {
    Bad.BeginDoc();
    FAIL() << "no exception";
  } catch (const EPrinterError& E) {
    EXPECT_NE(std::string(E.what()).find(Unwritable), std::string::npos) << E.what();
  }
  EXPECT_FALSE(Bad.GetPrinting());
}

TEST_F(QtPrinterTest, PrintsThroughAConfiguredQPrinter) {
  // Resolution and page width must come from this object, not from the 1200 dpi seen with a plain
  // file name. It is declared before P and so outlives it.
  QPrinter Configured(QPrinter::ScreenResolution);
  Configured.setOutputFormat(QPrinter::PdfFormat);
  Configured.setOutputFileName(QString::fromStdString(Path("configured.pdf")));
  Configured.setPageSize(QPageSize(QPageSize::Letter));
  TQtPrinter P(Configured);
  EXPECT_EQ(P.GetPixelsPerInchY(), Configured.logicalDpiY());
  EXPECT_EQ(P.GetPageWidth(), Configured.width());
  P.BeginDoc();
  P.GetCanvas().FillRect({0, 0, 10, 10});
  P.EndDoc();
  EXPECT_TRUE(QFile::exists(QString::fromStdString(Path("configured.pdf"))));
}
