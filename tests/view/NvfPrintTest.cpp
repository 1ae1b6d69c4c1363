// The nvfprint program on a sheet file: a PDF whose pages, turned into PNG images by pdftoppm, repeat the
// titles on every page; and a PNG image of the sheet at a zoom.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QPrinter>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "PaintTestSupport.h"
#include "platform/qt/QtColors.h"
#include "platform/qt/QtPrinter.h"

using namespace nv;
using namespace nv::test;
namespace fs = std::filesystem;

namespace {

fs::path Program() {
  // The test programs live in <build>/tests, the programs in <build>/apps.
  return fs::canonical("/proc/self/exe").parent_path().parent_path() / "apps" / "nvfprint";
}

int Shell(const std::string& Command) { return std::system((Command + " >/dev/null 2>&1").c_str()); }

bool Dark(QRgb P) { return qRed(P) + qGreen(P) + qBlue(P) < 450; }

class NvfPrintTest : public PaintFixture {
 protected:
  fs::path Dir;

  void SetUp() override {
    ASSERT_TRUE(fs::exists(Program())) << Program() << " is not built";
    Dir = fs::temp_directory_path() / ("nvfprint-test-" + std::to_string(getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    // 12 columns of 100 and 80 rows of 15 beside a title column of 60 and a title row of 15: two column
    // strips and two row strips on an A4 page at 96 dpi.
    Sheet.SetColMaxWidth(0);
    Sheet.SetColDefWidth(100);
    Sheet.SetColCount(12);
    Sheet.SetRowCount(80);
    Sheet.SetCellSize(-1, sCols, 60);
    Text(0, 0, "Sheet", sTitle);
    for (int32_t C = 0; C < 12; ++C) Text(C, 0, "Column " + std::to_string(C), sCols);
    for (int32_t R = 0; R < 80; ++R) {
      Text(0, R, std::to_string(R + 1), sRows);
      for (int32_t C = 0; C < 12; C += 3) Text(C, R, std::to_string(C * 1000 + R));
    }
    Sheet.SaveToFile((Dir / "sheet.nvf").string());
  }
  void TearDown() override { fs::remove_all(Dir); }
};

TEST_F(NvfPrintTest, PdfPagesRepeatTheTitles) {
  // The page count the program should reach, from the same printer set-up.
  TQtPrinter Reference((Dir / "unused.pdf").string(), 96);
  Reference.GetQPrinter().setFullPage(true);
  TPrinter* Previous = SetCurrentPrinter(&Reference);
  Sheet.SetPrintLeftMargin(48);
  Sheet.SetPrintTopMargin(48);
  Sheet.SetPrinter();
  int32_t Pages = Sheet.PrintPageCount();
  SetCurrentPrinter(Previous);
  ASSERT_EQ(Pages, 4);

  std::string Pdf = (Dir / "sheet.pdf").string();
  ASSERT_EQ(Shell(Program().string() + " " + (Dir / "sheet.nvf").string() + " -o " + Pdf +
                " --dpi 96 --margins 48,48,0,0 --title Figures"),
            0);
  ASSERT_EQ(Shell("pdftoppm -r 96 -png " + Pdf + " " + (Dir / "page").string()), 0);
  std::vector<QImage> Images;
  for (int P = 1; P <= Pages; ++P) {
    QImage Page((Dir / ("page-" + std::to_string(P) + ".png")).string().c_str());
    ASSERT_FALSE(Page.isNull()) << "page " << P;
    Images.push_back(Page.convertToFormat(QImage::Format_RGB32));
  }
  EXPECT_FALSE(fs::exists(Dir / ("page-" + std::to_string(Pages + 1) + ".png")));

  // The corner at the margins: its left grid line and its text, the same on every page.
  QImage Corner = Images[0].copy(40, 40, 68, 23);
  for (int P = 0; P < Pages; ++P) {
    SCOPED_TRACE(P + 1);
    const QImage& I = Images[static_cast<size_t>(P)];
    EXPECT_TRUE(Dark(I.pixel(47, 55))) << "the corner's left line";
    EXPECT_FALSE(Dark(I.pixel(20, 55))) << "inside the margin";
    EXPECT_EQ(I.copy(40, 40, 68, 23), Corner) << "the corner repeats";
    // Column titles above the cells (y 48..62), row titles left of them (x 48..107), with text in each.
    auto InkIn = [&](int X0, int Y0, int X1, int Y1) {
      for (int y = Y0; y < Y1; ++y)
        for (int x = X0; x < X1; ++x)
          if (Dark(I.pixel(x, y))) return true;
      return false;
    };
    EXPECT_TRUE(InkIn(112, 50, 200, 62)) << "a column title";
    EXPECT_TRUE(InkIn(50, 66, 106, 78)) << "a row title";
  }
  // Pages 1 and 2 share their columns (and so their column titles), pages 1 and 3 their rows.
  EXPECT_EQ(Images[0].copy(108, 48, 500, 15), Images[1].copy(108, 48, 500, 15));
  EXPECT_NE(Images[0].copy(108, 48, 500, 15), Images[2].copy(108, 48, 500, 15));
  EXPECT_EQ(Images[0].copy(48, 63, 60, 400), Images[2].copy(48, 63, 60, 400));
  EXPECT_NE(Images[0].copy(48, 63, 60, 400), Images[1].copy(48, 63, 60, 400));
}

TEST_F(NvfPrintTest, PngShowsTheWholeSheetAtTheZoom) {
  std::string Png = (Dir / "sheet.png").string();
  ASSERT_EQ(Shell(Program().string() + " " + (Dir / "sheet.nvf").string() + " -o " + Png + " --zoom 150"), 0);
  QImage Image(Png.c_str());
  ASSERT_FALSE(Image.isNull());
  EXPECT_EQ(Image.width(), (60 + 12 * 100) * 3 / 2);
  EXPECT_EQ(Image.height(), 81 * 22);  // 15 * 150 / 100 for each row
  // The title column is 90 pixels wide: the first client column's grid line is 150 pixels further. System
  // colors come from the application's palette, as in the grid.
  InstallApplicationPalette();
  QRgb Line = qRgb(GetRValue(ColorToRGB(clBtnFace)), GetGValue(ColorToRGB(clBtnFace)), GetBValue(ColorToRGB(clBtnFace)));
  EXPECT_EQ(Image.pixel(90 + 149, 100), Line);
  EXPECT_NE(Image.pixel(90 + 148, 100), Line);

  EXPECT_NE(Shell(Program().string() + " " + (Dir / "missing.nvf").string() + " -o " + Png), 0);
  EXPECT_NE(Shell(Program().string() + " " + (Dir / "sheet.nvf").string() + " -o " + Png + " --zoom 600"), 0);
  EXPECT_NE(Shell(Program().string() + " " + (Dir / "sheet.nvf").string() + " -o " + Png + " --max-pixels 100"), 0);
}

TEST_F(NvfPrintTest, OnePixelLinesSurviveEveryResolution) {
  // At every printer resolution, and shown at that resolution or at a screen's, each row's line in the row
  // titles and in the cells, and the line between the row titles and the cells, must stand out from the cells
  // beside it; the title band's right edge keeps the titles' line color.
  std::string Pdf = (Dir / "lines.pdf").string();
  for (int Dpi : {72, 96, 150, 200, 300, 600}) {
    ASSERT_EQ(Shell(Program().string() + " " + (Dir / "sheet.nvf").string() + " -o " + Pdf + " --pages 1 --dpi " +
                    std::to_string(Dpi) + " --margins 48"),
              0);
    const int Percent = NvPrintPercent(Dpi);
    auto Px = [&](int Size) { return Size * Percent / 100; };
    for (int View : {Dpi, 96}) {
      SCOPED_TRACE("printed at " + std::to_string(Dpi) + " dpi, shown at " + std::to_string(View));
      // A printer pixel position as a pixel of the shown page.
      auto V = [&](int Device) { return static_cast<int>(int64_t{Device} * View / Dpi); };
      const int X0 = Px(48), Y0 = Px(48), TW = Px(60), TH = Px(15), RowH = Px(15), ColW = Px(100);
      const int Width = V(X0 + TW + 2 * ColW), Height = V(Y0 + TH + 10 * RowH);
      ASSERT_EQ(Shell("pdftoppm -r " + std::to_string(View) + " -png -f 1 -l 1 -x 0 -y 0 -W " +
                      std::to_string(Width) + " -H " + std::to_string(Height) + " -singlefile " + Pdf + " " +
                      (Dir / "lines").string()),
                0);
      QImage Page = QImage((Dir / "lines.png").string().c_str()).convertToFormat(QImage::Format_RGB32);
      ASSERT_FALSE(Page.isNull());
      auto Differs = [](QRgb A, QRgb B) {
        return std::abs(qRed(A) - qRed(B)) + std::abs(qGreen(A) - qGreen(B)) + std::abs(qBlue(A) - qBlue(B)) >= 30;
      };
      // The color of the line at (X, Y) when it differs from the cell's inside at (BX, BY), one pixel of rounding
      // either way; 0 when there is no line. Positions in printer pixels.
      auto Line = [&](int X, int Y, int BX, int BY, bool Vertical) -> QRgb {
        for (int D = -1; D <= 1; ++D) {
          QRgb P = Page.pixel(V(X) + (Vertical ? D : 0), V(Y) + (Vertical ? 0 : D));
          if (Differs(P, Page.pixel(V(BX), V(BY)))) return P;
        }
        return 0;
      };
      for (int Row = 0; Row < 8; ++Row) {
        // Middle: a pixel row through the texts; Blank: a quarter row above the line, clear of texts and lines.
        int Bottom = Y0 + TH + (Row + 1) * RowH - 1, Middle = Bottom - RowH / 2, Blank = Bottom - RowH / 4;
        QRgb TitleLine = Line(X0 + TW / 2, Bottom, X0 + TW / 2, Blank, false);
        EXPECT_NE(TitleLine, 0u) << "the row title line under row " << Row;
        EXPECT_NE(Line(X0 + TW + ColW + ColW / 2, Bottom, X0 + TW + ColW + ColW / 2, Blank, false), 0u)
            << "the cell line under row " << Row;
        // The row titles' right edge is a title line, not covered by the cells' lighter line before their first
        // column.
        QRgb Separator = Line(X0 + TW - 1, Middle, X0 + TW + ColW / 2, Blank, true);
        EXPECT_TRUE(Separator != 0 && !Differs(Separator, TitleLine))
            << "the line between the row titles and the cells in row " << Row << ": " << std::hex << Separator
            << " beside title lines of " << TitleLine;
      }
    }
  }
}

}  // namespace

namespace {

std::string ReadFile(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

}  // namespace

// More pages than --max-pages are refused before anything is written; a failed output leaves the previous
// file and no temporary file.
TEST_F(NvfPrintTest, PageLimitAndFailedOutputsKeepThePreviousFile) {
  const std::string In = (Dir / "sheet.nvf").string();
  const fs::path Pdf = Dir / "out.pdf", Png = Dir / "out.png";
  { std::ofstream(Pdf) << "previous pdf"; }
  { std::ofstream(Png) << "previous png"; }
  const size_t Entries = static_cast<size_t>(std::distance(fs::directory_iterator(Dir), {}));
  EXPECT_NE(Shell(Program().string() + " " + In + " -o " + Pdf.string() + " --dpi 96 --max-pages 3"), 0);
  EXPECT_EQ(ReadFile(Pdf), "previous pdf");
  // The image limit refuses the PNG; the previous one stays.
  EXPECT_NE(Shell(Program().string() + " " + In + " -o " + Png.string() + " --max-pixels 10"), 0);
  EXPECT_EQ(ReadFile(Png), "previous png");
  EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(Dir), {})), Entries) << "a temporary file was left";
  // Within the limit the PDF replaces the previous file whole.
  EXPECT_EQ(Shell(Program().string() + " " + In + " -o " + Pdf.string() + " --dpi 96 --max-pages 4"), 0);
  EXPECT_EQ(ReadFile(Pdf).rfind("%PDF", 0), 0u);
  EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(Dir), {})), Entries);
}
