// The painting logic through the recording canvas: which steps, in which order, with which coordinates,
// colors, pens, clips and flags. The default sheet has columns of 60 and rows of 15 pixels.
#include <gtest/gtest.h>

#include <algorithm>

#include "PaintTestSupport.h"
#include "platform/Exceptions.h"
#include "platform/RecordingCanvas.h"
#include "view/NvPaint.h"

using namespace nv;
using namespace nv::test;

namespace {

// Resolves system colors to RGB first, because the recorded pens hold resolved colors: clBtnFace
// itself would not match what the canvas wrote down.
std::string Hex(TColor C) { return ColorName(ColorToRGB(C)); }

// Keeps the steps of one kind and loses their place among the others; tests about the order of
// different kinds walk GetSteps() instead.
std::vector<std::string> Of(const TRecordingCanvas& Canvas, TCanvasOp Op) {
  std::vector<std::string> Lines;
  for (const TCanvasStep* S : Canvas.Find(Op)) Lines.push_back(S->ToString());
  return Lines;
}

uint32_t Code(TColor Color, TNvSideLine Line) { return PackColorPointer(NvSideBorder(Color, Line)); }

// A test sets up Sheet, paints a block with PaintClient() or with Record() and Paint(), and
// compares the recorded steps as text or field by field. Steps pile up on Canvas from one painting
// to the next, so a test that paints again calls Clear() in between.
class PaintTest : public PaintFixture {
 protected:
  TRecordingCanvas Canvas{400, 400};

  // Hands back the paint structure so that a test can look at what Paint() left in it. Flags and
  // callbacks cannot be set this way; tests that need them call Record() and Paint() themselves.
  TNvPaintStruct PaintClient(const TRect& Area, int32_t Scale = 100) {
    TNvPaintStruct PS = Record(Canvas, sClient, Area, Scale);
    Paint(PS);
    return PS;
  }
};

TEST_F(PaintTest, StepsComeInTheOrderOfTheParts) {
  Section().SetColor(Point(1, 0), clRed);
  Text(0, 0, "a");
  Section().SetColorData(ciColLines, 1, 1, 0, 0, Code(clBlue, slSingle));
  // Diagonals take the rows in the first pair and the columns in the second, so this one belongs
  // to the cell (1, 0). Column lines take the line numbers first and then the rows.
  Section().SetColorData(ciBias1, 0, 0, 1, 1, Code(clGreen, slSingle));
  PaintClient(Rect(0, 0, 2, 1));
  std::vector<TCanvasOp> Drawn;
  // Draws() sifts out steps that just change the state of the canvas: the pens, the brush and the
  // MoveTo before each LineTo are missing from the expected list.
  for (const TCanvasStep& S : Canvas.GetSteps())
    if (S.Draws()) Drawn.push_back(S.Op);
  // Horizontal lines, vertical lines, the area color, the text, the border, the diagonal.
  EXPECT_EQ(Drawn, (std::vector<TCanvasOp>{coPolyPolyline, coPolyPolyline, coFillRect, coDrawText, coLineTo,
                                           coLineTo}));
}

TEST_F(PaintTest, GridLinesFallBeforeTheAreaAndOnTheLastPixelOfEachLine) {
  TNvPaintStruct PS = PaintClient(Rect(1, 2, 3, 4));
  EXPECT_TRUE(PS.ColWidths.empty() && PS.RowHeights.empty()) << "the temporary arrays outlive the paint";
  std::string Pen = Hex(clBtnFace) + " 0";
  // The area's first cell is painted at (0, 0) although it is (1, 2) in the sheet. Two columns of
  // 60 give vertical lines on -1, 59 and 119, two rows of 15 give horizontal ones on -1, 14 and
  // 29.
  EXPECT_EQ(Of(Canvas, coPolyPolyline),
            (std::vector<std::string>{"PolyPolyline(0,-1 120,-1; 0,14 120,14; 0,29 120,29 " + Pen + ")",
                                      "PolyPolyline(-1,0 -1,30; 59,0 59,30; 119,0 119,30 " + Pen + ")"}));

  Canvas.Clear();
  Sheet.SetCellSize(2, sCols, 20);
  TNvPaintStruct Narrow = Record(Canvas, sClient, Rect(1, 0, 4, 1), 100, {10, 5});
  Narrow.HorzLines = false;
  Paint(Narrow);
  // Columns 1, 2 and 3 are 60, 20 and 60 wide and start at x 10: the lines fall on 10 - 1 = 9,
  // then 69, 89 and 149.
  EXPECT_EQ(Of(Canvas, coPolyPolyline),
            (std::vector<std::string>{"PolyPolyline(9,5 9,20; 69,5 69,20; 89,5 89,20; 149,5 149,20 " + Pen + ")"}));
}

TEST_F(PaintTest, NoGridLinesWhenTheLinesTakeTheBackgroundColorOrBothAreOff) {
  Sheet.GetBaseClientStyle()->SetLinesColor(Sheet.GetBaseClientStyle()->GetColor());
  PaintClient(Rect(0, 0, 3, 3));
  EXPECT_TRUE(Canvas.Find(coPolyPolyline).empty());

  // The lines get a visible color again, so that from here on nothing but the two flags can
  // suppress them.
  Sheet.GetBaseClientStyle()->SetLinesColor(clRed);
  Canvas.Clear();
  TNvPaintStruct PS = Record(Canvas, sClient, Rect(0, 0, 3, 3));
  PS.VertLines = PS.HorzLines = false;
  Paint(PS);
  EXPECT_TRUE(Canvas.Find(coPolyPolyline).empty());
}

TEST_F(PaintTest, LinesOfZeroSizeEndTheWalk) {
  Sheet.SetColDefWidth(0);
  Sheet.SetRowDefHeight(0);
  PaintClient(Rect(0, 0, 5, 5));
  auto Lines = Canvas.Find(coPolyPolyline);
  ASSERT_EQ(Lines.size(), 2u);
  for (const TCanvasStep* S : Lines) {
    EXPECT_LE(S->Counts.size(), 7u);
    // Size 0 does not move the walk on: vertical lines stay on X = 0 - 1 and horizontal ones on Y
    // = 0 - 1.
    for (TPoint P : S->Points) EXPECT_TRUE(P.X == -1 || P.Y == -1) << S->ToString();
  }
}

TEST_F(PaintTest, AreaColorCoversTheCellAndTheLinesAroundIt) {
  Section().SetColor(Point(1, 1), clRed);
  Section().SetColor(Point(2, 1), clRed);
  Section().SetColor(Point(1, 2), clBlue);
  Section().SetColor(Point(2, 2), clRed);
  Section().SetColor(Point(0, 2), clWhite);  // the default clWindow in RGB: nothing to fill
  Section().SetColor(Point(4, 4), clYellow);  // outside the area
  PaintClient(Rect(0, 0, 3, 3));
  // Each fill reaches one pixel left and up from its cell: (1, 1) spans x 60..119 and y 15..29,
  // hence 59,14 to the exclusive 120,30. Neighbouring fills overlap on the shared line, where the
  // later one wins: the pixel (90, 29) is filled red first and ends up blue.
  EXPECT_EQ(Of(Canvas, coFillRect),
            (std::vector<std::string>{"FillRect(59,14,120,30 clRed)", "FillRect(119,14,180,30 clRed)",
                                      "FillRect(59,29,120,45 clBlue)", "FillRect(119,29,180,45 clRed)"}));
  // The brush changes only with the color: red, blue, red.
  EXPECT_EQ(Of(Canvas, coBrush).size(), 3u);
}

struct FrameCase {
  TNvFrame Frame;
  const char* Edge;   // as the recording canvas names it; empty: no edge
  TRect Content;      // of the cell at (0, 0, 60, 15)
};
// The last pixel column and row belong to the grid lines, so even without a frame the content ends
// at 59, 14. A flat edge is one pixel wide: it moves the left and top to 1, while on the right and
// bottom it lies on the grid-line pixels already left out. The other edges are two pixels wide,
// which gives 2, 2 and 60 - 2 = 58, 15 - 2 = 13.
const FrameCase FrameCases[] = {
    {frNone, "", {0, 0, 59, 14}},
    {frFlatUp, "BDR_RAISEDINNER", {1, 1, 59, 14}},
    {frFlatDown, "BDR_SUNKENINNER", {1, 1, 59, 14}},
    {frDeepUp, "EDGE_RAISED", {2, 2, 58, 13}},
    {frDeepDown, "EDGE_SUNKEN", {2, 2, 58, 13}},
    {frBevelUp, "EDGE_BUMP", {2, 2, 58, 13}},
    {frBevelDown, "EDGE_ETCHED", {2, 2, 58, 13}},
};

TEST_F(PaintTest, FramesDrawTheirEdgeOverTheWholeCellAndInsetTheContent) {
  for (const FrameCase& C : FrameCases) {
    SCOPED_TRACE(C.Edge);
    Canvas.Clear();
    Text(0, 0, "x");
    TNvPaintStruct PS = Record(Canvas, sClient, Rect(0, 0, 2, 1));
    PS.GetFrame = [&](int32_t, int32_t) { return C.Frame; };
    Paint(PS);
    std::vector<std::string> Edges;
    if (*C.Edge) {
      // The cell, then the empty position beside it.
      Edges = {std::string("DrawEdge(0,0,60,15 ") + C.Edge + " BF_RECT)",
               std::string("DrawEdge(60,0,120,15 ") + C.Edge + " BF_RECT)"};
    }
    EXPECT_EQ(Of(Canvas, coDrawEdge), Edges);
    auto Clips = Canvas.Find(coIntersectClipRect);
    // The position (1, 0) has a frame but no cell, so the one clip is that of the text at (0, 0).
    ASSERT_EQ(Clips.size(), 1u);
    EXPECT_EQ(Clips[0]->Rect, C.Content);
    TRect R = Rect(0, 0, 60, 15);
    TNvSectionPainter::AdjustFrameRect(R, C.Frame);
    EXPECT_EQ(R, C.Content);
  }
}

struct TextCase {
  const char* Name;
  TNvLayout Layout;
  int32_t RowHeight;
  const char* Text;
  uint32_t Flags;  // besides DT_NOPREFIX | DT_NOCLIP | DT_EXPANDTABS
  TRect Drawn;     // the rectangle handed to DrawTextEx
};
constexpr uint32_t Always = DT_NOPREFIX | DT_NOCLIP | DT_EXPANDTABS;
// An 8-point font measures 13 pixels a line on the recording canvas.
const TextCase TextCases[] = {
    {"left top clip", {haLeft, vaTop, 0, wmClip}, 15, "abc", 0, {0, 0, 59, 14}},
    {"right", {haRight, vaTop, 0, wmClip}, 15, "abc", DT_RIGHT, {0, 0, 59, 14}},
    {"centre", {haCenter, vaTop, 0, wmEllipsis}, 15, "abc", DT_CENTER | DT_END_ELLIPSIS, {0, 0, 59, 14}},
    {"wrap", {haLeft, vaTop, 0, wmWrapWords}, 15, "abc", DT_WORDBREAK, {0, 0, 59, 14}},
    {"vertically centred", {haLeft, vaCenter, 0, wmClip}, 21, "abc", 0, {0, 3, 59, 20}},
    {"bottom", {haLeft, vaBottom, 0, wmClip}, 21, "abc", 0, {0, 7, 59, 20}},
    {"taller than the cell at the bottom", {haLeft, vaBottom, 0, wmClip}, 21, "a\r\nb", 0, {0, 0, 59, 20}},
    {"indent 4", {haLeft, vaTop, 4, wmClip}, 15, "abc", 0, {4, 0, 55, 14}},
    {"wrapped and centred", {haLeft, vaCenter, 0, wmWrapWords}, 21, "abc", DT_WORDBREAK, {0, 3, 59, 20}},
    {"two lines centred", {haLeft, vaCenter, 0, wmEllipsis}, 31, "a\nb", DT_END_ELLIPSIS, {0, 2, 59, 30}},
};

TEST_F(PaintTest, TextIsPlacedByTheLayout) {
  Sheet.SetRowMaxHeight(0);
  for (const TextCase& C : TextCases) {
    SCOPED_TRACE(C.Name);
    Canvas.Clear();
    Sheet.SetCellSize(0, sRows, C.RowHeight);
    TNvCString* Cell = Text(0, 0, C.Text);
    Cell->SetLayout(C.Layout);
    PaintClient(Rect(0, 0, 1, 1));
    std::vector<const TCanvasStep*> Drawn;
    for (const TCanvasStep* S : Canvas.Find(coDrawText))
      if (!(S->Flags & DT_CALCRECT)) Drawn.push_back(S);
    ASSERT_EQ(Drawn.size(), 1u);
    EXPECT_EQ(Drawn[0]->Flags, C.Flags | Always);
    EXPECT_EQ(Drawn[0]->Rect, C.Drawn);
    EXPECT_EQ(Drawn[0]->BkMode, bmTransparent);
    // Without word breaks the height is the lines' count times the line height: nothing to lay out.
    bool Measured = Canvas.Find(coDrawText).size() == 2;
    // The number of lines depends on the width just when words wrap, and the height matters just
    // when the text is not at the top. Both must hold before the extra measuring call is made.
    EXPECT_EQ(Measured, C.Layout.VertAlign != vaTop && C.Layout.WrapMode == wmWrapWords);
  }
}

TEST_F(PaintTest, ALineBreakStartsANewLineWithoutWrapping) {
  Sheet.SetCellSize(0, sRows, 30);
  Text(0, 0, "one\r\ntwo");
  PaintClient(Rect(0, 0, 1, 1));
  auto Drawn = Canvas.Find(coDrawText);
  ASSERT_EQ(Drawn.size(), 1u);
  // DT_SINGLELINE would make DrawText ignore line breaks. The pair \r\n counts as one break, so
  // there are two runs and no empty one between them.
  EXPECT_FALSE(Drawn[0]->Flags & DT_SINGLELINE);
  ASSERT_EQ(Drawn[0]->Layout.Runs.size(), 2u);
  EXPECT_EQ(Drawn[0]->Layout.Runs[1].Text, "two");
}

TEST_F(PaintTest, EmptyTextDrawsNothingAndReformatRebuildsTheText) {
  TNvCString* Cell = Text(0, 0, "");
  PaintClient(Rect(0, 0, 1, 1));
  EXPECT_TRUE(Canvas.Find(coDrawText).empty());
  Cell->SetString("new");
  // SetString() puts off the rebuilding and marks the cell; the next painting does the work and
  // clears the mark.
  ASSERT_TRUE(Cell->HasState(csReformat));
  Canvas.Clear();
  PaintClient(Rect(0, 0, 1, 1));
  EXPECT_FALSE(Cell->HasState(csReformat));
  ASSERT_EQ(Canvas.Find(coDrawText).size(), 1u);
  EXPECT_EQ(Canvas.Find(coDrawText)[0]->Text, "new");
}

TEST_F(PaintTest, TheFontIsScaledByTheZoomAndTakesTheErrorColor) {
  struct Case { int32_t Scale; int32_t Points; };
  // Point sizes are cut to whole numbers: 10 * 25 / 100 = 2.5 becomes 2.
  for (Case C : {Case{100, 10}, Case{150, 15}, Case{25, 2}}) {
    SCOPED_TRACE(C.Scale);
    Canvas.Clear();
    TNvCString* Cell = Text(0, 0, "x");
    TFont F = *Cell->GetFont();
    F.SetSize(10);
    Cell->SetFont(F);
    PaintClient(Rect(0, 0, 1, 1), C.Scale);
    auto Drawn = Canvas.Find(coDrawText);
    ASSERT_EQ(Drawn.size(), 1u);
    EXPECT_EQ(Drawn[0]->Font.GetSize(), C.Points);
    EXPECT_EQ(Drawn[0]->Font.GetColor(), clWindowText);
    EXPECT_EQ(Cell->GetFont()->GetSize(), 10) << "the cell's own font is left alone";
  }
  Canvas.Clear();
  Sheet.GetBaseClientStyle()->SetErrorColor(clFuchsia);
  Text(0, 0, "x")->IncludeState(csError);
  PaintClient(Rect(0, 0, 1, 1));
  ASSERT_EQ(Canvas.Find(coDrawText).size(), 1u);
  EXPECT_EQ(Canvas.Find(coDrawText)[0]->Font.GetColor(), clFuchsia);
}

TEST_F(PaintTest, HiddenCellsAreSkippedOrHatchedAndProtectedCellsMarked) {
  TNvCString* Hidden = Text(1, 1, "hidden");
  Hidden->SetVisible(false);
  Hidden->IncludeState(csInvalidate);
  TNvCString* Locked = Text(0, 0, "locked");
  Locked->SetProtect(true);

  PaintClient(Rect(0, 0, 2, 2));
  EXPECT_FALSE(Hidden->HasState(csInvalidate)) << "a skipped cell counts as painted";
  ASSERT_EQ(Canvas.Find(coDrawText).size(), 1u);
  EXPECT_EQ(Canvas.Find(coDrawText)[0]->Text, "locked");
  EXPECT_TRUE(Canvas.Find(coPatBltHatch).empty());
  EXPECT_TRUE(Canvas.Find(coInvertRect).empty());

  Canvas.Clear();
  TNvPaintStruct PS = Record(Canvas, sClient, Rect(0, 0, 2, 2));
  PS.ShowHidden = true;
  Paint(PS);
  // The hatch fills the content without the grid-line pixels. Its pattern starts at the cell's
  // corner, not at the canvas origin, so the dots keep their place within the cell.
  EXPECT_EQ(Of(Canvas, coPatBltHatch), std::vector<std::string>{"PatBltHatch(60,15,119,29 org 60,15)"});
  EXPECT_EQ(Of(Canvas, coInvertRect), std::vector<std::string>{"InvertRect(0,0,3,3)"});
  EXPECT_EQ(Canvas.Find(coDrawText).size(), 2u);
}

TEST_F(PaintTest, HintMarksAreARedTriangleInTheTopRightCorner) {
  Text(1, 0, "x")->SetHint("a hint");
  Text(0, 0, "no hint");
  TNvPaintStruct PS = Record(Canvas, sClient, Rect(0, 0, 2, 1));
  Paint(PS);
  EXPECT_TRUE(Canvas.Find(coPolygon).empty()) << "marks are off unless asked for";

  Canvas.Clear();
  PS = Record(Canvas, sClient, Rect(0, 0, 2, 1));
  PS.HintMarks = true;
  Paint(PS);
  // The content of column 1 ends at x 119; from its corner (119, 0) the triangle reaches 3 pixels
  // to the left and 3 down.
  EXPECT_EQ(Of(Canvas, coPolygon), std::vector<std::string>{"Polygon(116,0 119,0 119,3 clRed 1 clRed)"});
}

TEST_F(PaintTest, AMergedAreaIsPaintedOnceAsAWhole) {
  Text(1, 1, "merged");
  Text(0, 0, "plain");
  Section().MergeArea(Rect(1, 1, 3, 3));
  Section().CheckConsistency();
  TNvPaintStruct PS = Record(Canvas, sClient, Rect(0, 0, 4, 4));
  PS.GetFrame = [](int32_t, int32_t) { return frFlatUp; };
  Paint(PS);
  // Grid lines stay out of the area but its own right and bottom lines remain.
  auto Excluded = Canvas.Find(coExcludeClipRect);
  ASSERT_EQ(Excluded.size(), 1u);
  EXPECT_EQ(Excluded[0]->Rect, Rect(60, 15, 179, 44));
  const auto& Steps = Canvas.GetSteps();
  auto Lines = std::find_if(Steps.begin(), Steps.end(), [](const TCanvasStep& S) { return S.Op == coPolyPolyline; });
  auto Reset = std::find_if(Steps.begin(), Steps.end(), [](const TCanvasStep& S) { return S.Op == coResetClip; });
  EXPECT_LT(Lines - Steps.begin(), Reset - Steps.begin()) << "the clip is reset only after the lines";

  std::vector<std::string> Texts;
  for (const TCanvasStep* S : Canvas.Find(coDrawText)) Texts.push_back(S->Text + " " + std::to_string(S->Rect.Right));
  EXPECT_EQ(Texts, (std::vector<std::string>{"plain 59", "merged 179"}));
  // Every position outside the area has its own edge; the area one edge over its whole rectangle.
  auto Edges = Of(Canvas, coDrawEdge);
  EXPECT_EQ(Edges.size(), 16u - 4u + 1u);
  // Merged areas are painted after the ordinary positions: their edge comes last, although (3, 3)
  // lies further on in the block than the area's first cell.
  EXPECT_EQ(Edges.back(), "DrawEdge(60,15,180,45 BDR_RAISEDINNER BF_RECT)");
}

TEST_F(PaintTest, AMergedAreaWithoutACellGetsItsFrameOnly) {
  Section().MergeArea(Rect(0, 0, 2, 1));
  ASSERT_EQ(Section().GetUnions().size(), 1u);
  // Merging empty positions creates no cell, so the frame has to be drawn for the area itself: one
  // edge 2 * 60 = 120 wide, none for the single positions.
  ASSERT_EQ(Section().GetUnions()[0]->GetCell(), nullptr);
  TNvPaintStruct PS = Record(Canvas, sClient, Rect(0, 0, 2, 1));
  PS.GetFrame = [](int32_t, int32_t) { return frDeepDown; };
  Paint(PS);
  EXPECT_EQ(Of(Canvas, coDrawEdge), std::vector<std::string>{"DrawEdge(0,0,120,15 EDGE_SUNKEN BF_RECT)"});
}

TEST_F(PaintTest, BordersAreSegmentsOnTheGridLinesWithTheirWidthAndColor) {
  // Right edge of (1, 1) medium red, bottom edge of (0, 1) and (1, 1) double blue, the right edge of the
  // area's last column single in a system color.
  Section().SetColorData(ciColLines, 2, 2, 1, 1, Code(clRed, slMedium));
  Section().SetColorData(ciRowLines, 2, 2, 0, 1, Code(clBlue, slDouble));
  Section().SetColorData(ciColLines, 3, 3, 0, 0, Code(clBtnShadow, slSingle));
  Section().SetColorData(ciColLines, 9, 9, 0, 0, Code(clRed, slSingle));  // outside the area
  // On the area's lines, but beside a row or column outside it.
  Section().SetColorData(ciColLines, 1, 1, 3, 3, Code(clRed, slSingle));
  Section().SetColorData(ciRowLines, 1, 1, 3, 3, Code(clRed, slSingle));
  PaintClient(Rect(0, 0, 3, 3));
  std::string GridPen = "Pen(" + Hex(clBtnFace) + " 0)";
  std::vector<std::string> Lines;
  for (const TCanvasStep& S : Canvas.GetSteps())
    if (S.Op == coMoveTo || S.Op == coLineTo || S.Op == coPen) Lines.push_back(S.ToString());
  // Skip what the grid lines set up.
  auto First = std::find(Lines.begin(), Lines.end(), "Pen(clBlack 1)");
  ASSERT_NE(First, Lines.end());
  EXPECT_EQ(std::vector<std::string>(First, Lines.end()),
            (std::vector<std::string>{"Pen(clBlack 1)", "Pen(clRed 2)", "MoveTo(119,29)", "LineTo(119,14 clRed 2)",
                                      "Pen(" + Hex(clBtnShadow) + " 1)", "MoveTo(179,14)",
                                      "LineTo(179,-1 " + Hex(clBtnShadow) + " 1)", "Pen(clBlue 3)", "MoveTo(59,29)",
                                      "LineTo(-1,29 clBlue 3)", "MoveTo(119,29)", "LineTo(59,29 clBlue 3)",
                                      GridPen}));
  EXPECT_EQ(Canvas.GetPen(), (TPen{psSolid, ColorToRGB(clBtnFace), 0})) << "the border pen is given back";
}

TEST_F(PaintTest, BordersSkipLinesOfEmptyColumnsAndAreDrawnOnlyForTheClient) {
  Sheet.SetCellSize(1, sCols, 0);
  Section().SetColorData(ciColLines, 1, 1, 0, 0, Code(clRed, slSingle));
  Section().SetColorData(ciColLines, 2, 2, 0, 0, Code(clBlue, slSingle));
  PaintClient(Rect(0, 0, 3, 1));
  EXPECT_EQ(Of(Canvas, coLineTo), std::vector<std::string>{"LineTo(59,-1 clBlue 1)"});

  Canvas.Clear();
  Section(sCols).SetColorData(ciColLines, 1, 1, 0, 0, Code(clRed, slSingle));
  TNvPaintStruct PS = Record(Canvas, sCols, Rect(0, 0, 3, 1));
  Paint(PS, sCols);
  EXPECT_TRUE(Canvas.Find(coLineTo).empty());
}

TEST_F(PaintTest, DiagonalsRunCornerToCornerOfTheCellOrMergedArea) {
  Section().SetColorData(ciBias1, 0, 0, 0, 0, Code(clRed, slSingle));
  Section().SetColorData(ciBias2, 1, 1, 1, 1, Code(clBlue, slMedium));
  Section().SetColorData(ciBias1, 2, 2, 0, 0, Code(clRed, slSingle));
  Text(0, 2, "m");
  Section().MergeArea(Rect(0, 2, 2, 4));
  Section().SetColorData(ciBias1, 3, 3, 1, 1, Code(clGreen, slSingle));  // inside the area: not its own
  PaintClient(Rect(0, 0, 3, 4));
  std::vector<std::string> Lines;
  for (const TCanvasStep& S : Canvas.GetSteps())
    if (S.Op == coMoveTo || S.Op == coLineTo) Lines.push_back(S.ToString());
  // Each diagonal starts or ends on the lines before the cell: (1, 1) spans x 60..119 and y
  // 15..29, so its ciBias2 rises from (59, 29) to (119, 14). The ciBias1 diagonals are all drawn
  // before the ciBias2 one, even that of the merged area further down.
  EXPECT_EQ(Lines, (std::vector<std::string>{"MoveTo(-1,-1)", "LineTo(59,14 clRed 1)", "MoveTo(-1,29)",
                                             "LineTo(119,59 clRed 1)", "MoveTo(59,29)",
                                             "LineTo(119,14 clBlue 2)"}));
}

// A text cell whose drawing fails.
class TFailingCell : public TNvCString {
  // The constructor is private, so TNvCell::Create() needs this friendship to build the cell.
  friend class TNvCell;
  TFailingCell(TNvSection* Section, TPoint P) : TNvCString(Section, P) {}

 public:
  void Draw(TNvDraw&, const TRect&) override { throw Exception("Drawing failed."); }
};

TEST_F(PaintTest, AFailingCellLeavesTheCanvasUnclipped) {
  TNvCell::Create<TFailingCell>(&Section(), Point(0, 0));
  TNvPaintStruct PS = Record(Canvas, sClient, Rect(0, 0, 1, 1));
  EXPECT_THROW(Paint(PS), Exception);
  ASSERT_FALSE(Canvas.GetSteps().empty());
  // The exception passes through Paint(), but the clip set before the failing Draw() must be gone
  // by then, or later drawing on the same canvas would stay confined to that cell. The width array
  // is emptied on this path too.
  EXPECT_EQ(Canvas.GetSteps().back().Op, coResetClip);
  EXPECT_TRUE(PS.ColWidths.empty());
}

TEST_F(PaintTest, OnlyTheRowsAndColumnsOfTheAreaAreVisited) {
  // Cells far outside the block are neither painted nor marked as painted.
  TNvCString* Far = Text(3, 900, "far");
  Far->IncludeState(csInvalidate);
  Text(1, 1, "near");
  PaintClient(Rect(1, 1, 2, 2));
  EXPECT_TRUE(Far->HasState(csInvalidate));
  ASSERT_EQ(Canvas.Find(coDrawText).size(), 1u);
  // The area's first cell, (1, 1), is painted at the origin, so the text lands at 0, 0 and not at
  // 60, 15.
  EXPECT_EQ(Canvas.Find(coDrawText)[0]->Rect, Rect(0, 0, 59, 14));
}

struct DiffCase {
  const char* Name;
  TRect A, B;
  std::array<TRect, 4> Expected;  // compared as rectangles where not empty
};
// Pieces 0 and 1 hold A and B whole when they do not meet; otherwise piece 2 is the strip on the
// right and piece 3 the one below. In "grown both ways" the right strip takes the full height of
// 12, corner included, and the lower one stops at x 10, so the two do not overlap. In "same
// top-left" the right strip comes from B and the lower one from A.
const DiffCase DiffCases[] = {
    {"same top-left", {0, 0, 10, 10}, {0, 0, 20, 5}, {{{}, {}, {10, 0, 20, 5}, {0, 5, 10, 10}}}},
    {"disjoint", {0, 0, 5, 5}, {10, 10, 20, 20}, {{{0, 0, 5, 5}, {10, 10, 20, 20}, {}, {}}}},
    {"grown both ways", {0, 0, 10, 10}, {0, 0, 15, 12}, {{{}, {}, {10, 0, 15, 12}, {0, 10, 10, 12}}}},
    {"equal", {2, 2, 8, 8}, {2, 2, 8, 8}, {{{}, {}, {}, {}}}},
};

TEST(DiffRects, GiveTheStripsOutsideTheIntersection) {
  for (const DiffCase& C : DiffCases) {
    SCOPED_TRACE(C.Name);
    std::array<TRect, 4> R = DiffRects(C.A, C.B);
    for (int i = 0; i < 4; ++i) {
      // Empty rectangles can have different coordinates, so an empty piece is tested for being
      // empty and not for equality.
      if (IsRectEmpty(C.Expected[i]))
        EXPECT_TRUE(IsRectEmpty(R[i])) << "piece " << i;
      else
        EXPECT_EQ(R[i], C.Expected[i]) << "piece " << i;
    }
  }
}

}  // namespace
