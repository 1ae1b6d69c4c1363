// The shared canvas logic (text layout, regions, edge and control geometry) and the recording canvas.
#include <gtest/gtest.h>

#include <map>

#include "platform/Canvas.h"
#include "platform/Graphics.h"
#include "platform/RecordingCanvas.h"

using namespace nv;
using TLog = std::vector<std::string>;

namespace {

// Every character 10 pixels wide, lines 20 high, tab stops every 40 pixels.
TTextMeasure TenPixels() {
  // The width counts bytes, which equals characters for ASCII alone; the word-break test puts in
  // its own measure for UTF-8.
  return {[](std::string_view S) { return static_cast<int32_t>(S.size()) * 10; }, 20, 40};
}

// Keeps the text and position of a run and drops the rest. Equality and the stream operator are
// there so that EXPECT_EQ can compare whole vectors and print them on a mismatch.
struct TLine {
  std::string Text;
  int32_t X, Y;
  friend bool operator==(const TLine&, const TLine&) = default;
  friend std::ostream& operator<<(std::ostream& O, const TLine& L) {
    return O << "{\"" << L.Text << "\" " << L.X << "," << L.Y << "}";
  }
};

std::vector<TLine> Runs(const TTextLayout& L) {
  std::vector<TLine> Out;
  for (const TTextRun& R : L.Runs) Out.push_back({R.Text, R.X, R.Y});
  return Out;
}

std::pair<int, int> Pt(int X, int Y) { return {X, Y}; }

// The colors the rectangles leave on a grid of pixels, later rectangles over earlier ones.
std::map<std::pair<int, int>, TColor> Rasterize(const std::vector<TColorRect>& Rects) {
  // Right and Bottom are exclusive, so a 6 by 6 rectangle gives 36 entries. A pixel that no
  // rectangle covers has no entry, which lets the tests tell unpainted from painted; reading it
  // with [] would add one.
  std::map<std::pair<int, int>, TColor> Pixels;
  for (const TColorRect& C : Rects)
    for (int y = C.Rect.Top; y < C.Rect.Bottom; ++y)
      for (int x = C.Rect.Left; x < C.Rect.Right; ++x) Pixels[Pt(x, y)] = C.Color;
  return Pixels;
}

}  // namespace

TEST(LayoutText, PlacesLinesByAlignment) {
  struct Case {
    const char* Name;
    const char* Text;
    uint32_t Flags;
    std::vector<TLine> Expected;
  };
  const TRect R{100, 50, 200, 110};  // 100 wide, 60 high
  // Worked positions: "abc" is 30 wide, so centred it starts at 100 + (100 - 30) / 2 = 135 and
  // right-aligned at 200 - 30 = 170. Two lines are 40 high and start at 50 + (60 - 40) / 2 = 60.
  // Text 120 wide starts at 90, left of the rectangle. With tabs, "a" ends at 110 and the next
  // stop is 140; "bc" ends at 160 and the next is 180, each piece being its own run.
  const Case Cases[] = {
      {"left top", "abc", DT_LEFT, {{"abc", 100, 50}}},
      {"center", "abc", DT_CENTER, {{"abc", 135, 50}}},
      {"right", "abc", DT_RIGHT, {{"abc", 170, 50}}},
      {"vcenter", "abc", DT_VCENTER | DT_SINGLELINE, {{"abc", 100, 70}}},
      {"bottom", "abc", DT_BOTTOM | DT_SINGLELINE, {{"abc", 100, 90}}},
      {"vcenter block of two lines", "ab\ncd", DT_VCENTER, {{"ab", 100, 60}, {"cd", 100, 80}}},
      {"each line aligned alone", "a\r\nabc", DT_RIGHT, {{"a", 190, 50}, {"abc", 170, 70}}},
      {"CR alone breaks", "a\rb", DT_LEFT, {{"a", 100, 50}, {"b", 100, 70}}},
      {"single line drops breaks", "a\r\nb", DT_SINGLELINE, {{"ab", 100, 50}}},
      {"wider than the rect centres around it", "abcdefghijkl", DT_CENTER, {{"abcdefghijkl", 90, 50}}},
      {"prefix dropped", "&File && more", DT_LEFT, {{"File & more", 100, 50}}},
      {"no prefix keeps the ampersand", "&File", DT_NOPREFIX, {{"&File", 100, 50}}},
      {"tabs expanded", "a\tbc\td", DT_EXPANDTABS, {{"a", 100, 50}, {"bc", 140, 50}, {"d", 180, 50}}},
      {"tab is text without expanding", "a\tb", DT_LEFT, {{"a\tb", 100, 50}}},
  };
  for (const Case& C : Cases) {
    TTextLayout L = LayoutText(C.Text, R, C.Flags, TenPixels());
    EXPECT_EQ(Runs(L), C.Expected) << C.Name;
  }
}

TEST(LayoutText, BreaksWordsToFit) {
  struct Case {
    const char* Name;
    const char* Text;
    int32_t Width;
    std::vector<std::string> Lines;
  };
  // At 10 pixels a character, width 50 holds five. In "ab cdefgh" at width 40 the long word is not
  // split to fill the first line: it moves to the next and breaks there after four characters. At
  // width 0 a line still takes one character, without which the layout would not end.
  const Case Cases[] = {
      {"fits", "aa bb", 50, {"aa bb"}},
      {"breaks at the space and drops it", "aa bb cc", 50, {"aa bb", "cc"}},
      {"several spaces at a break vanish", "aaa    bbb", 50, {"aaa", "bbb"}},
      {"long word broken between characters", "abcdefgh", 30, {"abc", "def", "gh"}},
      {"long word after a short one starts a line", "ab cdefgh", 40, {"ab", "cdef", "gh"}},
      {"hard breaks kept", "aa\nbb cc", 50, {"aa", "bb cc"}},
      {"an empty line stays", "a\n\nb", 50, {"a", "", "b"}},
      {"zero width still progresses", "ab", 0, {"a", "b"}},
      {"multibyte characters are not split", "\xC3\xA4\xC3\xB6\xC3\xBC", 20, {"\xC3\xA4\xC3\xB6", "\xC3\xBC"}},
  };
  for (const Case& C : Cases) {
    // Measures UTF-8 by characters so that "multibyte" means one character each.
    TTextMeasure M = TenPixels();
    // Counts the bytes that do not have the form 10xxxxxx, that is, the first byte of each
    // character. The six bytes of the last case measure 30, so width 20 takes two characters, and
    // a cut inside a pair would show in the text.
    M.Width = [](std::string_view S) {
      int32_t N = 0;
      for (char Ch : S) N += (static_cast<unsigned char>(Ch) & 0xC0) != 0x80;
      return N * 10;
    };
    TTextLayout L = LayoutText(C.Text, {0, 0, C.Width, 100}, DT_WORDBREAK, M);
    std::vector<std::string> Lines;
    for (const TTextRun& R : L.Runs) Lines.push_back(R.Text);
    // An empty line has no run; count it through the line boxes.
    EXPECT_EQ(static_cast<int32_t>(L.LineRects.size()) * 20, L.Height) << C.Name;
    std::vector<std::string> Expected;
    // Runs hold no entry for an empty line, so it is left out here. "a\n\nb" gives two runs but
    // three line boxes, and the box count below is compared with the unfiltered list.
    for (const std::string& S : C.Lines)
      if (!S.empty()) Expected.push_back(S);
    EXPECT_EQ(Lines, Expected) << C.Name;
    EXPECT_EQ(L.LineRects.size(), C.Lines.size()) << C.Name;
  }
}

TEST(LayoutText, VeryLongWordBreaksIntoWholeLines) {
  // Each line measures about what fits, not the rest of the word, so this stays linear in the text.
  const std::string Word(300000, 'x');
  // Three characters fit into 30 pixels, so 300000 make 100000 lines of 20 pixels each. The
  // rectangle has no height, which must not limit the layout.
  TTextLayout L = LayoutText(Word, {0, 0, 30, 0}, DT_WORDBREAK | DT_CALCRECT, TenPixels());
  ASSERT_EQ(L.Runs.size(), 100000u);
  std::string Joined;
  for (const TTextRun& R : L.Runs) Joined += R.Text;
  // Joining the runs gives the word back, so no character is lost or repeated at a break.
  EXPECT_EQ(Joined, Word);
  EXPECT_EQ(L.Width, 30);
  EXPECT_EQ(L.Height, 100000 * 20);
}

TEST(LayoutText, EllipsisCutsEveryLongLine) {
  TTextLayout L = LayoutText("abcdefghij\nabc", {0, 0, 60, 100}, DT_END_ELLIPSIS, TenPixels());
  // Six characters fit into 60 pixels. The dots take three of them, which leaves "abc"; the second
  // line fits as it is and gets no dots.
  EXPECT_EQ(Runs(L), (std::vector<TLine>{{"abc...", 0, 0}, {"abc", 0, 20}}));
  EXPECT_EQ(L.Width, 60);
  // Not even the dots fit: they stand alone, to be clipped.
  L = LayoutText("abcdef", {0, 0, 20, 20}, DT_END_ELLIPSIS, TenPixels());
  EXPECT_EQ(Runs(L), (std::vector<TLine>{{"...", 0, 0}}));
}

TEST(LayoutText, EmptyTextIsOneLine) {
  TTextLayout L = LayoutText("", {0, 0, 50, 50}, DT_LEFT, TenPixels());
  // There is nothing to draw, but the text still takes the height of one line.
  EXPECT_TRUE(L.Runs.empty());
  EXPECT_EQ(L.Height, 20);
  EXPECT_EQ(L.Width, 0);
}

TEST(Region, CombinesLikeTheSelectionShapes) {
  // A 3-pixel ring around R, a 1-pixel gap, and the interior: R ^ (R + 3) ^ (R - 1).
  const TRect R{10, 10, 30, 20};
  TRect Outer = R, Inner = R;
  InflateRect(Outer, 3, 3);
  InflateRect(Inner, -1, -1);
  // Exclusive-or keeps the pixels that lie in an odd number of the rectangles: the ring lies in
  // one, the gap in two and the interior in three.
  TRegion Shape = TRegion(R) ^ TRegion(Outer) ^ TRegion(Inner);
  // Outer is 26 by 16, R 20 by 10 and the inner one 18 by 8, so the area is 416 - 200 + 144 = 360.
  EXPECT_EQ(Shape.Area(), 26 * 16 - 20 * 10 + 18 * 8);
  EXPECT_TRUE(Shape.Contains({7, 7}));     // ring
  EXPECT_FALSE(Shape.Contains({10, 10}));  // gap
  EXPECT_TRUE(Shape.Contains({11, 11}));   // interior
  EXPECT_FALSE(Shape.Contains({6, 6}));
  EXPECT_EQ(Shape.Bounds(), Outer);

  // Two squares of 100 pixels sharing a 5 by 5 corner: the union is 100 + 100 - 25, the difference
  // 100 - 25, and exclusive-or twice 75.
  TRegion A(TRect{0, 0, 10, 10}), B(TRect{5, 5, 15, 15});
  EXPECT_EQ((A | B).Area(), 175);
  EXPECT_EQ((A & B).Area(), 25);
  EXPECT_EQ((A - B).Area(), 75);
  EXPECT_EQ((A ^ B).Area(), 150);
  EXPECT_EQ((A ^ A).Area(), 0);
  // Equal pixels compare equal however they are cut.
  EXPECT_TRUE((A | B) == ((A - B) | B));
  EXPECT_FALSE(A == B);
  TRegion C = A;
  C.Offset(5, 5);
  EXPECT_TRUE(C == B);
  // A rectangle without width covers no pixels, whatever its height.
  EXPECT_TRUE(TRegion(TRect{3, 3, 3, 9}).Empty());
}

TEST(EdgeRects, DrawsRingsOnTheGivenSidesOnly) {
  TRect R{0, 0, 6, 6};
  auto Pixels = Rasterize(EdgeRects(R, EDGE_RAISED, BF_RECT | BF_ADJUST));
  // The raised edge is two rings of one pixel, so with BF_ADJUST the rectangle moves in by 2 on
  // each of the four sides.
  EXPECT_EQ(R, (TRect{2, 2, 4, 4}));
  EXPECT_EQ(Pixels[Pt(0, 0)], cl3DLight);
  EXPECT_EQ(Pixels[Pt(5, 0)], cl3DDkShadow);  // the far corners belong to the dark sides
  EXPECT_EQ(Pixels[Pt(0, 5)], cl3DDkShadow);
  EXPECT_EQ(Pixels[Pt(1, 1)], clBtnHighlight);
  EXPECT_EQ(Pixels[Pt(4, 4)], clBtnShadow);
  // Without BF_MIDDLE the inside stays unpainted. This uses count because [] would insert the
  // pixel it asks for.
  EXPECT_EQ(Pixels.count(Pt(2, 2)), 0u);

  R = {0, 0, 6, 6};
  Pixels = Rasterize(EdgeRects(R, EDGE_SUNKEN, BF_LEFT | BF_TOP | BF_ADJUST | BF_MIDDLE));
  // Right and bottom stay at 6, because only the sides that were asked for are taken off.
  EXPECT_EQ(R, (TRect{2, 2, 6, 6}));
  EXPECT_EQ(Pixels[Pt(5, 0)], clBtnShadow);  // no right side: the top runs to the end
  // The inner left line also runs on to the last row, as there is no bottom side to meet it.
  EXPECT_EQ(Pixels[Pt(1, 5)], cl3DDkShadow);
  EXPECT_EQ(Pixels[Pt(5, 5)], clBtnFace);  // the middle
  EXPECT_EQ(Pixels.size(), 36u);

  // A single inner ring lies on the outermost pixels.
  R = {0, 0, 4, 4};
  Pixels = Rasterize(EdgeRects(R, BDR_SUNKENINNER, BF_RECT));
  EXPECT_EQ(Pixels[Pt(0, 0)], cl3DDkShadow);
  EXPECT_EQ(Pixels[Pt(3, 3)], cl3DLight);
  // One ring of a 4 by 4 square: 16 pixels less the 4 inside.
  EXPECT_EQ(Pixels.size(), 12u);
  EXPECT_EQ(R, (TRect{0, 0, 4, 4}));  // not adjusted without BF_ADJUST
}

TEST(FrameControlRects, CheckMarkScalesWithTheBox) {
  // At side 3 the frame leaves a single pixel, (1,1), and the mark must still show there without
  // touching the frame.
  for (int Side : {13, 6, 3}) {
    TRect Box{0, 0, Side, Side};
    auto Unchecked = Rasterize(FrameControlRects(Box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT));
    auto Checked = Rasterize(FrameControlRects(Box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | DFCS_CHECKED));
    EXPECT_EQ(Unchecked[Pt(0, 0)], CheckBoxFrameColor()) << Side;
    EXPECT_EQ(Unchecked[Pt(Side / 2, Side / 2)], clWindow) << Side;
    int Ink = 0;
    // The binding named Pt hides the helper function of that name inside this loop; here it is the
    // pixel's position.
    for (auto& [Pt, Color] : Checked) {
      if (Color != clWindowText) continue;
      ++Ink;
      EXPECT_TRUE(Pt.first >= 1 && Pt.first < Side - 1 && Pt.second >= 1 && Pt.second < Side - 1) << Side;
    }
    EXPECT_GT(Ink, 0) << Side;
    // The whole box is painted, with no holes. The loop above reads existing entries only, so it
    // cannot have raised this count.
    EXPECT_EQ(Checked.size(), static_cast<size_t>(Side * Side)) << Side;
  }
}

TEST(FrameControlRects, ComboArrowPointsDown) {
  auto Pixels = Rasterize(FrameControlRects({0, 0, 17, 17}, DFC_SCROLL, DFCS_SCROLLCOMBOBOX));
  std::vector<int> RowWidths;
  for (int y = 0; y < 17; ++y) {
    int W = 0;
    // Adds 1 for each arrow-colored pixel of the row. Rows without any are skipped, so RowWidths
    // describes the arrow's shape and not its place in the box.
    for (int x = 0; x < 17; ++x) W += Pixels[Pt(x, y)] == clBtnText;
    if (W) RowWidths.push_back(W);
  }
  EXPECT_EQ(RowWidths, (std::vector<int>{7, 5, 3, 1}));
  auto Pushed = Rasterize(FrameControlRects({0, 0, 17, 17}, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_PUSHED));
  EXPECT_NE(Pixels[Pt(5, 6)], Pushed[Pt(5, 6)]);  // the arrow moved by a pixel
  // An unknown kind of control gives no rectangles and does not throw.
  EXPECT_TRUE(FrameControlRects({0, 0, 17, 17}, 99, 0).empty());
}

class RecordingCanvasTest : public ::testing::Test {
 protected:
  TRecordingCanvas C;
};

TEST_F(RecordingCanvasTest, RecordsCallsInOrderWithTheirTools) {
  C.SetBrushColor(clRed);
  C.FillRect({0, 0, 10, 10});
  C.SetPen({psSolid, clBlue, 2});
  C.MoveTo(5, 30);
  C.LineTo(5, 10);
  const TPoint Lines[] = {{0, 0}, {0, 10}, {5, 0}, {5, 10}};
  // Splits the point array: the first two points form one line, the next two the other.
  const int32_t Counts[] = {2, 2};
  C.PolyPolyline(Lines, Counts);
  TRect Edge{1, 2, 3, 4};
  C.DrawEdge(Edge, EDGE_ETCHED, BF_RECT);
  C.DrawFrameControl({0, 0, 13, 13}, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | DFCS_CHECKED);
  C.SetBkMode(bmTransparent);
  TRect Text{0, 0, 50, 20};
  C.DrawTextEx("a\"b", Text, DT_CENTER | DT_NOCLIP);
  C.SetBrushOrg(2, 3);
  C.PatBltHatch({2, 3, 10, 10});
  C.ExcludeClipRect({0, 0, 1, 1});
  C.ResetClip();
  EXPECT_EQ(C.Log(), (TLog{"Brush(clRed)", "FillRect(0,0,10,10 clRed)", "Pen(clBlue 2)", "MoveTo(5,30)",
                                   "LineTo(5,10 clBlue 2)", "PolyPolyline(0,0 0,10; 5,0 5,10 clBlue 2)",
                                   "DrawEdge(1,2,3,4 EDGE_ETCHED BF_RECT)",
                                   "DrawFrameControl(0,0,13,13 DFC_BUTTON DFCS_BUTTONCHECK|DFCS_CHECKED|DFCS_FLAT)",
                                   "BkMode(transparent)",
                                   "DrawText(\"a\\\"b\" 0,0,50,20 DT_CENTER|DT_NOCLIP Arial -11 clWindowText "
                                   "transparent)",
                                   "SetBrushOrg(2,3)", "PatBltHatch(2,3,10,10 org 2,3)", "ExcludeClipRect(0,0,1,1)",
                                   "ResetClip()"}));
  // Drawing leaves out the steps that put nothing on the canvas: tools, background mode, MoveTo,
  // brush origin and clipping. The tools in force still show, since a drawing step carries them in
  // its own text.
  EXPECT_EQ(C.Drawing(), (TLog{"FillRect(0,0,10,10 clRed)", "LineTo(5,10 clBlue 2)",
                                       "PolyPolyline(0,0 0,10; 5,0 5,10 clBlue 2)",
                                       "DrawEdge(1,2,3,4 EDGE_ETCHED BF_RECT)",
                                       "DrawFrameControl(0,0,13,13 DFC_BUTTON DFCS_BUTTONCHECK|DFCS_CHECKED|DFCS_FLAT)",
                                       "DrawText(\"a\\\"b\" 0,0,50,20 DT_CENTER|DT_NOCLIP Arial -11 clWindowText "
                                       "transparent)",
                                       "PatBltHatch(2,3,10,10 org 2,3)"}));
  // Still the end of LineTo: PolyPolyline came later and did not move the pen.
  EXPECT_EQ(C.GetPenPos(), (TPoint{5, 10}));
  ASSERT_EQ(C.Find(coLineTo).size(), 1u);
  // The step keeps both ends of the line, although its log text names just the end point.
  EXPECT_EQ(C.Find(coLineTo)[0]->Points, (std::vector<TPoint>{{5, 30}, {5, 10}}));
}

TEST_F(RecordingCanvasTest, FontChangesThroughTheCanvasFontAreRecorded) {
  C.GetFont().SetSize(15);
  C.GetFont().SetColor(clRed);
  TFont Bold;
  Bold.SetStyle({fsBold});
  C.SetFont(Bold);
  // 15 points give a height of -20, as 15 * 96 / 72 = 20. Setting a property through GetFont logs
  // an entry at once. SetFont replaces the whole font, so Bold brings back the default height and
  // color instead of keeping 20 and red.
  EXPECT_EQ(C.Log(), (TLog{"Font(Arial -20 clWindowText)", "Font(Arial -20 clRed)",
                                   "Font(Arial -11 clWindowText bold)"}));
}

TEST_F(RecordingCanvasTest, MeasuresWithFixedMetrics) {
  EXPECT_EQ(C.TextWidth("abc"), 18);  // 8 points: 6 per character
  EXPECT_EQ(C.TextHeight("abc"), 13);
  EXPECT_EQ(C.TextWidth("\xC3\xA4x"), 12);  // characters, not bytes
  C.GetFont().SetHeight(-20);
  EXPECT_EQ(C.TextWidth("ab"), 20);
  // The line height is the font's pixel height plus 2, here 20 + 2 and above 11 + 2 = 13, and does
  // not depend on the text.
  EXPECT_EQ(C.TextHeight(""), 22);
  TRecordingCanvas Fine(100, 100, dkPrinter, 192, 192);
  EXPECT_EQ(Fine.TextHeight("x"), 24);  // 22 pixels at 192 dpi, plus 2
  EXPECT_EQ(Fine.GetDeviceCaps(LOGPIXELSY), 192);
  EXPECT_TRUE(Fine.IsPrinter());
  EXPECT_FALSE(Fine.HasRasterOps());
  // Fixed metrics take precedence over the font, which still has height -20 and would give 20 and
  // 22.
  C.SetTextMetrics(7, 15);
  EXPECT_EQ(C.TextWidth("ab"), 14);
  EXPECT_EQ(C.TextHeight("ab"), 15);
}

TEST_F(RecordingCanvasTest, CalcRectMeasuresWrappedTextAndDrawsNothing) {
  TRect R{10, 20, 60, 20};  // 50 wide, no height
  int32_t Height = C.DrawTextEx("aaa bbb ccc", R, DT_CALCRECT | DT_WORDBREAK);
  // Width 50 holds eight characters of 6 pixels. "aaa bbb" needs 42 and the whole text 66, so
  // "ccc" wraps and two lines of 13 make 26.
  EXPECT_EQ(Height, 26);
  // The rectangle is both input and result: left and top stay, right becomes 10 + 42 and bottom 20
  // + 26. It has to be set again before the next call.
  EXPECT_EQ(R, (TRect{10, 20, 52, 46}));  // "aaa bbb" is 42 wide
  EXPECT_TRUE(C.Drawing().empty());
  ASSERT_EQ(C.GetSteps().size(), 1u);
  // A measuring step logs the rectangle before and after, separated by the arrow.
  EXPECT_EQ(C.GetSteps()[0].ToString(),
            "DrawText(\"aaa bbb ccc\" 10,20,60,20 DT_WORDBREAK|DT_CALCRECT -> 10,20,52,46 Arial -11 clWindowText "
            "opaque clWhite)");
  // Drawing the same text reports the lines where they go.
  R = {10, 20, 60, 80};
  EXPECT_EQ(C.DrawTextEx("aaa bbb ccc", R, DT_WORDBREAK | DT_BOTTOM), 26);
  const TTextLayout& L = C.GetSteps().back().Layout;
  ASSERT_EQ(L.Runs.size(), 2u);
  EXPECT_EQ(L.Runs[1].Text, "ccc");
  // Both lines move as one block that ends at the bottom edge: the first starts at 80 - 26 = 54,
  // the last at 67.
  EXPECT_EQ(L.Runs[1].Y, 80 - 13);
}

TEST_F(RecordingCanvasTest, DescribesGraphicsAndRegions) {
  TPngImage Empty;
  C.StretchDraw({0, 0, 32, 32}, Empty);
  C.Draw(3, 4, Empty);
  // The two rectangles do not touch, so the region stays in two parts, which the log separates
  // with a semicolon.
  C.InvertRgn(TRegion(TRect{0, 0, 2, 2}) | TRegion(TRect{5, 5, 6, 6}));
  // The brush change is not a drawing step, but it shows as "clear" at the end of the polygon's
  // entry.
  C.SetBrushStyle(bsClear);
  const TPoint Tri[] = {{1, 0}, {3, 0}, {3, 3}};
  C.Polygon(Tri);
  EXPECT_EQ(C.Drawing(), (TLog{"StretchDraw(0,0,32,32 TPngImage 0x0)", "Draw(3,4 TPngImage 0x0)",
                                       "InvertRgn(0,0,2,2; 5,5,6,6)", "Polygon(1,0 3,0 3,3 clBlack 1 clear)"}));
}

TEST_F(RecordingCanvasTest, RecordsNothingWhenTurnedOff) {
  C.SetRecording(false);
  C.FillRect({0, 0, 1, 1});
  C.GetFont().SetSize(20);
  TRect R{0, 0, 100, 0};
  // Measuring has to work with recording off, and with the font just set. The result is compared
  // with LineHeight so that the check does not depend on the size chosen above.
  EXPECT_EQ(C.DrawTextEx("x", R, DT_CALCRECT), C.LineHeight());
  EXPECT_TRUE(C.GetSteps().empty());
}
