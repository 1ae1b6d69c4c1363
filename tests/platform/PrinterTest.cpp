// The printer protocol, the current printer and the recording printer.
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "platform/Printer.h"
#include "platform/RecordingCanvas.h"

using namespace nv;

TEST(Printer, DefaultIsALetterPageAt96DpiThatMeasuresText) {
  // SetCurrentPrinter hands back the printer that was set before, with null standing for the
  // default one. A null here proves that no other test left its printer installed, which the
  // checks below rely on.
  ASSERT_EQ(SetCurrentPrinter(nullptr), nullptr);
  TPrinter& P = CurrentPrinter();
  EXPECT_EQ(P.GetPixelsPerInchX(), 96);
  EXPECT_EQ(P.GetPixelsPerInchY(), 96);
  // 816 by 1056 pixels at 96 per inch is 8.5 by 11 inches.
  EXPECT_EQ(P.GetPageWidth(), 816);
  EXPECT_EQ(P.GetPageHeight(), 1056);
  P.SetTitle("job");
  P.BeginDoc();
  TCanvas& C = P.GetCanvas();
  EXPECT_TRUE(C.IsPrinter());
  EXPECT_EQ(C.GetDeviceCaps(HORZRES), 816);
  C.FillRect({0, 0, 10, 10});
  TRect R{0, 0, 30, 0};
  // DT_CALCRECT measures without drawing. The width of 30 forces a wrap between the words, so the
  // height must exceed one line.
  EXPECT_GT(C.DrawTextEx("two words", R, DT_CALCRECT | DT_WORDBREAK), C.TextHeight("x"));
  P.NewPage();
  EXPECT_EQ(P.GetPageNumber(), 2);
  P.EndDoc();
  EXPECT_FALSE(P.GetPrinting());
}

TEST(Printer, MisuseRaises) {
  TRecordingPrinter P;
  EXPECT_THROW(P.NewPage(), EPrinterError);
  EXPECT_THROW(P.EndDoc(), EPrinterError);
  EXPECT_THROW(P.GetCanvas(), EPrinterError);
  P.BeginDoc();
  EXPECT_THROW(P.BeginDoc(), EPrinterError);
  EXPECT_TRUE(P.GetPrinting());
  // The refused second BeginDoc neither ends the running job nor counts as a job.
  EXPECT_EQ(P.GetJobCount(), 1);
  P.EndDoc();
  EXPECT_THROW(P.GetCanvas(), EPrinterError);
}

TEST(Printer, CurrentPrinterCanBeReplacedAndRestored) {
  TRecordingPrinter Recording(600, 600, 4800, 6600);
  EXPECT_EQ(SetCurrentPrinter(&Recording), nullptr);
  EXPECT_EQ(&CurrentPrinter(), &Recording);
  EXPECT_EQ(CurrentPrinter().GetPixelsPerInchX(), 600);
  // The current printer is held by address, so the local one must be taken out before it goes out
  // of scope.
  EXPECT_EQ(SetCurrentPrinter(nullptr), &Recording);
  EXPECT_EQ(CurrentPrinter().GetPixelsPerInchX(), 96);
}

TEST(RecordingPrinter, KeepsOnePrinterCanvasPerPageWithToolsCarriedOver) {
  TRecordingPrinter P(300, 300, 2550, 3300);
  P.SetTitle("Sheet1");
  P.BeginDoc();
  TCanvas& First = P.GetCanvas();
  First.SetBrushColor(clYellow);
  // Origin and clip belong to the page and start afresh after NewPage, whereas the brush carries
  // over.
  First.SetWindowOrg(-100, -50);
  First.IntersectClipRect({0, 0, 10, 10});
  First.FillRect({0, 0, 10, 10});
  P.NewPage();
  TCanvas& Second = P.GetCanvas();
  EXPECT_NE(&First, &Second);
  EXPECT_EQ(Second.GetBrush().Color, clYellow);
  EXPECT_EQ(Second.GetWindowOrg(), (TPoint{0, 0}));
  Second.FillRect({0, 0, 5, 5});
  P.EndDoc();

  ASSERT_EQ(P.GetPages().size(), 2u);
  EXPECT_EQ(P.GetJobTitle(), "Sheet1");
  EXPECT_EQ(P.GetPage(0).Drawing(), (std::vector<std::string>{"FillRect(0,0,10,10 clYellow)"}));
  // The full log of the second page holds the fill alone, so the brush taken over from the first
  // page is not logged as a call.
  EXPECT_EQ(P.GetPage(1).Log(), (std::vector<std::string>{"FillRect(0,0,5,5 clYellow)"}));
  EXPECT_TRUE(P.GetPage(1).IsPrinter());
  EXPECT_EQ(P.GetPage(1).GetDeviceCaps(LOGPIXELSX), 300);
  EXPECT_EQ(P.GetPage(1).GetDeviceCaps(VERTRES), 3300);

  // A new job starts from an empty set of pages.
  P.BeginDoc();
  P.EndDoc();
  // BeginDoc opens a page by itself, so a job without drawing still has one.
  EXPECT_EQ(P.GetPages().size(), 1u);
  EXPECT_EQ(P.GetJobCount(), 2);
}
