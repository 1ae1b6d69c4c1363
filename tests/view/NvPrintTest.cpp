// Printing through the recording printer: the page split, page numbering and order, the four parts of each
// page at their places, and the printed job. The default sheet has 5 columns of 60 and 5 rows of 15, one
// title column and one title row.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "PaintTestSupport.h"
#include "cells/NvCBoolean.h"
#include "platform/Exceptions.h"
#include "platform/RecordingCanvas.h"

using namespace nv;
using namespace nv::test;

namespace {

class PrintTest : public PaintFixture {
 protected:
  std::unique_ptr<TRecordingPrinter> Printer;
  TPrinter* Previous = nullptr;

  // A printer with the given resolution and page, made current, and the sheet set up for it.
  void Use(int32_t Dpi, int32_t Width, int32_t Height) {
    Printer = std::make_unique<TRecordingPrinter>(Dpi, Dpi, Width, Height);
    SetCurrentPrinter(Printer.get());
    Sheet.SetPrinter();
  }
  void SetUp() override { Previous = SetCurrentPrinter(nullptr); }
  void TearDown() override { SetCurrentPrinter(Previous); }

  // Every client cell holds "col,row", every column title "C<col>", every row title "R<row>".
  void Label() {
    for (int32_t C = 0; C < Sheet.GetColCount(); ++C) {
      Text(C, 0, "C" + std::to_string(C), sCols);
      for (int32_t R = 0; R < Sheet.GetRowCount(); ++R) Text(C, R, std::to_string(C) + "," + std::to_string(R));
    }
    for (int32_t R = 0; R < Sheet.GetRowCount(); ++R) Text(0, R, "R" + std::to_string(R), sRows);
    Text(0, 0, "corner", sTitle);
  }

  // The texts drawn on a page with the device position of their rectangle's top-left corner.
  static std::map<std::string, TPoint> Texts(const TRecordingCanvas& Page) {
    std::map<std::string, TPoint> Found;
    for (const TCanvasStep* S : Page.Find(coDrawText))
      if (!(S->Flags & DT_CALCRECT))
        Found[S->Text] = {S->Rect.Left - S->WindowOrg.X, S->Rect.Top - S->WindowOrg.Y};
    return Found;
  }
  static std::set<std::string> Names(const std::map<std::string, TPoint>& Texts) {
    std::set<std::string> S;
    for (const auto& [Text, P] : Texts) S.insert(Text);
    return S;
  }
};

TEST_F(PrintTest, ColumnsSplitIntoStripsThatFitBesideTheTitles) {
  Use(96, 200, 1056);
  std::vector<int32_t> Cols, Rows;
  Sheet.CalcPrintLayout(Cols, Rows);
  EXPECT_EQ(Cols, (std::vector<int32_t>{2, 4, 5}));  // 140 pixels beside the title column
  EXPECT_EQ(Rows, (std::vector<int32_t>{5}));
  EXPECT_EQ(Sheet.PrintPageCount(), 3);

  // A line wider than the page gets a strip of its own; a first one leaves the first strip empty.
  Sheet.SetColMaxWidth(0);
  Sheet.SetCellSize(0, sCols, 500);
  Sheet.SetCellSize(3, sCols, 150);
  Sheet.CalcPrintLayout(Cols, Rows);
  EXPECT_EQ(Cols, (std::vector<int32_t>{0, 1, 3, 4, 5}));
}

TEST_F(PrintTest, SizesAreConvertedToPrinterPixels) {
  Use(600, 1250, 6600);
  EXPECT_EQ(NvPrintPercent(600), 625);
  TNvSizeList Scaled;
  Sheet.SetCellSize(1, sCols, 100);
  NvScaleSizeList(Sheet.GetSizeList(sCols, true), 625, Scaled);
  EXPECT_EQ(Scaled.GetCount(), 5);
  EXPECT_EQ(Scaled.GetInt(0), 375);
  EXPECT_EQ(Scaled.GetInt(1), 625);
  EXPECT_EQ(Sheet.GetPrintRect(), Rect(0, 0, 200, 1056));
  std::vector<int32_t> Cols, Rows;
  Sheet.CalcPrintLayout(Cols, Rows);
  // 875 pixels beside the title's 375: 375 | 625 | 375 + 375 | 375.
  EXPECT_EQ(Cols, (std::vector<int32_t>{1, 2, 4, 5}));
}

TEST_F(PrintTest, MarginsAreInNinetySixthsOfAnInch) {
  Sheet.SetPrintLeftMargin(96);
  Sheet.SetPrintTopMargin(48);
  Sheet.SetPrintRightMargin(24);
  Sheet.SetPrintBottomMargin(12);
  Use(192, 1632, 2112);
  EXPECT_EQ(Sheet.GetPrintRect(), Rect(96, 48, 816 - 24, 1056 - 12));
  Label();
  Sheet.PrintPages(1, 1);
  ASSERT_EQ(Printer->GetPages().size(), 1u);
  auto Page = Texts(Printer->GetPage(0));
  // One inch and half an inch of a 192-dpi page (the titles' flat frame insets their text by one pixel); the
  // title column is 120 printer pixels wide.
  EXPECT_EQ(Page["corner"], (TPoint{193, 97}));
  EXPECT_EQ(Page["0,0"], (TPoint{192 + 120, 96 + 30}));
}

TEST_F(PrintTest, PagesRunDownTheSheetFirst) {
  Use(96, 200, 70);  // three column strips; rows 0..2 and 3..4
  Label();
  std::vector<int32_t> Cols, Rows;
  Sheet.CalcPrintLayout(Cols, Rows);
  ASSERT_EQ(Rows, (std::vector<int32_t>{3, 5}));
  ASSERT_EQ(Sheet.PrintPageCount(), 6);

  Sheet.PrintPages(2, 2);
  ASSERT_EQ(Printer->GetPages().size(), 1u);
  std::set<std::string> Client;
  for (const std::string& T : Names(Texts(Printer->GetPage(0))))
    if (T.find(',') != std::string::npos) Client.insert(T);
  EXPECT_EQ(Client, (std::set<std::string>{"0,3", "1,3", "0,4", "1,4"}));

  // A range that runs past the last page ends with the last page.
  Sheet.PrintPages(5, 99);
  ASSERT_EQ(Printer->GetPages().size(), 2u);
  EXPECT_TRUE(Names(Texts(Printer->GetPage(1))).count("4,4"));
  EXPECT_EQ(Printer->GetJobCount(), 2);
}

TEST_F(PrintTest, TitlesRepeatOnEveryPageAlignedWithItsCells) {
  Use(96, 200, 70);
  Label();
  Sheet.SetTitle("Quarterly figures");
  Sheet.PrintPages(1, 6);
  EXPECT_EQ(Printer->GetJobTitle(), "Quarterly figures");
  ASSERT_EQ(Printer->GetPages().size(), 6u);
  const int32_t Strips[3][2] = {{0, 2}, {2, 4}, {4, 5}}, RowStrips[2][2] = {{0, 3}, {3, 5}};
  for (int Page = 0; Page < 6; ++Page) {
    SCOPED_TRACE(Page + 1);
    auto T = Texts(Printer->GetPage(Page));
    // Title texts sit one pixel inside their flat frames.
    EXPECT_EQ(T["corner"], (TPoint{1, 1}));
    const int32_t* C = Strips[Page / 2];
    const int32_t* R = RowStrips[Page % 2];
    std::set<std::string> Expected{"corner"};
    for (int32_t Col = C[0]; Col < C[1]; ++Col) {
      Expected.insert("C" + std::to_string(Col));
      EXPECT_EQ(T["C" + std::to_string(Col)], (TPoint{61 + 60 * (Col - C[0]), 1}));
    }
    for (int32_t Row = R[0]; Row < R[1]; ++Row) {
      Expected.insert("R" + std::to_string(Row));
      EXPECT_EQ(T["R" + std::to_string(Row)], (TPoint{1, 16 + 15 * (Row - R[0])}));
      for (int32_t Col = C[0]; Col < C[1]; ++Col) {
        std::string Cell = std::to_string(Col) + "," + std::to_string(Row);
        Expected.insert(Cell);
        EXPECT_EQ(T[Cell], (TPoint{60 + 60 * (Col - C[0]), 15 + 15 * (Row - R[0])}));
      }
    }
    EXPECT_EQ(Names(T), Expected);
  }
}

TEST_F(PrintTest, FontsKeepTheirSizeAndCheckBoxesTheirInches) {
  Use(600, 5100, 6600);
  Text(0, 0, "text");
  dynamic_cast<TNvCBoolean*>(Section().GetClassCell(Point(1, 0), TNvCBoolean::ClassType()))->SetBoolean(true);
  Sheet.PrintPages(1, 1);
  const TRecordingCanvas& Page = Printer->GetPage(0);
  auto Texts = Page.Find(coDrawText);
  ASSERT_EQ(Texts.size(), 1u);
  EXPECT_EQ(Texts[0]->Font.GetHeight(), -11) << "the printer draws the font at its 8 points";
  auto Boxes = Page.Find(coDrawFrameControl);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0]->Rect.Width(), 13 * 625 / 100) << "13 pixels of the screen, in printer pixels";
}

TEST_F(PrintTest, ASheetWithoutColumnsPrintsItsTitles) {
  Use(96, 200, 1056);
  Label();
  Sheet.SetColCount(0);
  std::vector<int32_t> Cols, Rows;
  Sheet.CalcPrintLayout(Cols, Rows);
  EXPECT_EQ(Cols, std::vector<int32_t>{0});
  ASSERT_EQ(Sheet.PrintPageCount(), 1);
  Sheet.PrintPages(1, 1);
  EXPECT_EQ(Names(Texts(Printer->GetPage(0))), (std::set<std::string>{"corner", "R0", "R1", "R2", "R3", "R4"}));
}

TEST_F(PrintTest, HintsAreNotMarkedAndHiddenCellsNotPrinted) {
  Use(96, 816, 1056);
  Text(0, 0, "hinted")->SetHint("see me");
  Text(1, 0, "hidden")->SetVisible(false);
  Text(2, 0, "protected")->SetProtect(true);
  Sheet.PrintPages(1, 1);
  const TRecordingCanvas& Page = Printer->GetPage(0);
  EXPECT_TRUE(Page.Find(coPolygon).empty());
  EXPECT_TRUE(Page.Find(coInvertRect).empty());
  EXPECT_TRUE(Page.Find(coPatBltHatch).empty());
  EXPECT_EQ(Names(Texts(Page)), (std::set<std::string>{"hinted", "protected"}));
  EXPECT_EQ(Page.Find(coPolyPolyline).size(), 8u) << "grid lines in both directions in each part";
}

TEST_F(PrintTest, AMergedAreaCutByAPageBreakIsPaintedWholeAndClippedToEachPart) {
  Use(96, 200, 1056);
  Text(1, 0, "wide")->SetLayout({haCenter, vaTop, 0, wmClip});
  Section().MergeArea(Rect(1, 0, 3, 1));  // columns 1 and 2; the first strip ends at 2
  Sheet.PrintPages(1, 2);
  ASSERT_EQ(Printer->GetPages().size(), 2u);
  int32_t Left[2] = {0, 0};
  for (int Page = 0; Page < 2; ++Page) {
    SCOPED_TRACE(Page + 1);
    const TRecordingCanvas& Canvas = Printer->GetPage(Page);
    const TCanvasStep* Drawn = nullptr;
    for (const TCanvasStep* S : Canvas.Find(coDrawText))
      if (S->Text == "wide") Drawn = S;
    ASSERT_NE(Drawn, nullptr);
    EXPECT_EQ(Drawn->WindowOrg, (TPoint{-60, -15}));
    // The text is laid out in the whole area (columns 1 and 2, 120 pixels), not in the page's piece of it, so
    // a centred heading stays centred over the whole area on every page.
    EXPECT_EQ(Drawn->Rect.Right - Drawn->Rect.Left, 120 - 1);
    Left[Page] = Drawn->Rect.Left;
    // The area is clipped to the part, so nothing of it reaches over the row titles or past the page.
    bool Clipped = false;
    for (const TCanvasStep* S : Canvas.Find(coIntersectClipRect))
      if (S->Rect == Rect(0, 0, 120, 75)) Clipped = true;  // two columns of 60, five rows of 15
    EXPECT_TRUE(Clipped);
  }
  // Column 1 starts at 60 in page 1's part and 60 pixels before page 2's part.
  EXPECT_EQ(Left[0], 60);
  EXPECT_EQ(Left[1], -60);
}

TEST_F(PrintTest, ADiagonalOfAMergedAreaCutByAPageBreakShowsOnBothPages) {
  Use(96, 200, 1056);
  Section().MergeArea(Rect(1, 0, 3, 1));  // columns 1 and 2; the first strip ends at 2
  Section().SetColorData(ciBias1, 0, 0, 1, 1, PackColorPointer(NvSideBorder(clRed, slSingle)));
  Sheet.PrintPages(1, 2);
  ASSERT_EQ(Printer->GetPages().size(), 2u);
  for (int Page = 0; Page < 2; ++Page) {
    SCOPED_TRACE(Page + 1);
    // The one diagonal of the whole area, from its top-left corner line to its bottom-right one, in the
    // client part's coordinates: column 1 starts at 60 on page 1 and 60 pixels before page 2's part.
    std::vector<std::string> Lines;
    for (const TCanvasStep& S : Printer->GetPage(Page).GetSteps())
      if ((S.Op == coMoveTo || S.Op == coLineTo) && S.WindowOrg == TPoint{-60, -15}) Lines.push_back(S.ToString());
    const int32_t Left = Page == 0 ? 60 : -60;
    EXPECT_EQ(Lines, (std::vector<std::string>{"MoveTo(" + std::to_string(Left - 1) + ",-1)",
                                               "LineTo(" + std::to_string(Left + 119) + ",14 clRed 1)"}));
  }
}

// A text cell whose drawing fails.
class TFailingCell : public TNvCString {
  friend class TNvCell;
  TFailingCell(TNvSection* Section, TPoint P) : TNvCString(Section, P) {}

 public:
  void Draw(TNvDraw&, const TRect&) override { throw Exception("Drawing failed."); }
};

TEST_F(PrintTest, AnErrorEndsTheJob) {
  Use(96, 816, 1056);
  TNvCell::Create<TFailingCell>(&Section(), Point(0, 0));
  EXPECT_THROW(Sheet.PrintPages(1, 1), Exception);
  EXPECT_FALSE(Printer->GetPrinting());
  Section().SetCell(Point(0, 0), nullptr);
  Text(0, 0, "fine");
  EXPECT_NO_THROW(Sheet.PrintPages(1, 1));
}

class TLayoutUser : public INvSheetUser {
 public:
  int LayoutChanges = 0;
  void InvalidateArea(TNvSector, const TRect&, TNvInvalidate) override {}
  void InvalidateSector(TNvSector) override {}
  void InvalidateAll() override {}
  void LayoutChanged() override { ++LayoutChanges; }
  void SelectionChanged(TNvSector) override {}
  void SheetSizeChanged(TNvAxises, bool) override {}
  void CellSizeChanged(TNvAxis, bool, int32_t) override {}
  void AreaColorChanged(TNvSector, const TRect*, TColor) override {}
  void Disconnect() override {}
  void CloseEditor(TNvCell*) override {}
  void ResetSelection(bool) override {}
};

TEST_F(PrintTest, SetPrinterTellsEveryUserThatTheLayoutChanged) {
  TLayoutUser A, B;
  Sheet.AddUser(&A);
  Sheet.AddUser(&B);
  Use(300, 2550, 3300);
  EXPECT_EQ(A.LayoutChanges, 1);
  EXPECT_EQ(B.LayoutChanges, 1);
  EXPECT_EQ(Sheet.GetPrinterDpiX(), 300);
  EXPECT_EQ(Sheet.GetPrintRect(), Rect(0, 0, 816, 1056));
  Sheet.RemoveUser(&A);
  Sheet.RemoveUser(&B);
}

TEST(PrintDefaults, ANewSheetHasTheLayoutOfTheDefaultPrinter) {
  TPrinter* Previous = SetCurrentPrinter(nullptr);
  TNvSheet Sheet;
  EXPECT_EQ(Sheet.GetPrintRect(), Rect(0, 0, 816, 1056));
  EXPECT_EQ(Sheet.PrintPageCount(), 1);
  SetCurrentPrinter(Previous);
}

}  // namespace
