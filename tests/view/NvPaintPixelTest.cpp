// Cell painting through the Qt canvas onto a 96-dpi image: chosen pixels of small sheets. The image starts
// white (the pane paints the background before the cells); the default sheet has columns of 60 and rows of
// 15 pixels.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <memory>

#include "PaintTestSupport.h"
#include "platform/qt/QtCanvas.h"

using namespace nv;
using namespace nv::test;

namespace {

// Resolves system colors such as clBtnFace before the channels are taken. qRgb sets alpha to 255,
// as QImage::pixel does for an RGB32 image, so the result compares directly with At().
QRgb Rgb(TColor C) {
  TColor V = ColorToRGB(C);
  return qRgb(GetRValue(V), GetGValue(V), GetBValue(V));
}
const QRgb White = qRgb(255, 255, 255);

// Bounding box filled by InkIn(). The starting values lie beyond any coordinate of the image, so
// the first dark pixel replaces all four. Unlike a TRect, Right and Bottom name the last dark
// pixel itself.
struct Ink {
  int Left = 1 << 20, Top = 1 << 20, Right = -1, Bottom = -1;  // inclusive; Right < 0 when there is none
  bool Empty() const { return Right < 0; }
};

// A test fills Sheet, paints through PaintAt() or through Record() and Paint(), lets go of Canvas
// and then reads Image with At() or InkIn().
class PaintPixelTest : public PaintFixture {
 protected:
  QImage Image{300, 200, QImage::Format_RGB32};
  std::unique_ptr<TQtCanvas> Canvas;

  // Tests that paint more than once call this again by hand. It renews the image and the canvas
  // but leaves Sheet alone, so cells and colors set earlier in the test are still there for the
  // next painting.
  void SetUp() override {
    Canvas.reset();
    Image.fill(Qt::white);
    Canvas = std::make_unique<TQtCanvas>(Image, 96);
  }

  // Paints Area of Sector with its top-left cell at Origin and finishes the drawing.
  void PaintAt(const TRect& Area, TPoint Origin = {0, 0}, int32_t Scale = 100, bool ShowHidden = false,
               TNvSector Sector = sClient) {
    TNvPaintStruct PS = Record(*Canvas, Sector, Area, Scale, Origin);
    PS.ShowHidden = ShowHidden;
    Paint(PS, Sector);
    // Leaves Canvas null, so a second PaintAt() needs SetUp() first.
    Canvas.reset();
  }
  QRgb At(int X, int Y) const { return Image.pixel(X, Y); }
  // The dark pixels (text) within R.
  Ink InkIn(const TRect& R) const {
    Ink I;
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x) {
        QRgb P = Image.pixel(x, y);
        // Black sums to 0 and counts as ink; a mid grey of 128 sums to 384 and does not, so light
        // smoothed edges of a glyph do not widen the box. Pure red or blue sums to 255 and would
        // count.
        if (qRed(P) + qGreen(P) + qBlue(P) >= 300) continue;
        I.Left = std::min(I.Left, x);
        I.Right = std::max(I.Right, x);
        I.Top = std::min(I.Top, y);
        I.Bottom = std::max(I.Bottom, y);
      }
    return I;
  }
};

TEST_F(PaintPixelTest, GridLinesLieOnTheLastPixelOfEachCellAndBeforeTheArea) {
  // Origin {1, 1} leaves one free pixel before the area for the line at 0. Column 0 then spans x
  // 1..60 with its line on 60, and row 0 spans y 1..15 with its line on 15.
  PaintAt(Rect(0, 0, 3, 3), {1, 1});
  QRgb Line = Rgb(clBtnFace);
  for (int X : {0, 60, 120, 180}) EXPECT_EQ(At(X, 8), Line) << "x " << X;
  for (int Y : {0, 15, 30, 45}) EXPECT_EQ(At(30, Y), Line) << "y " << Y;
  for (int X : {1, 59, 61, 119, 181}) EXPECT_EQ(At(X, 8), White) << "x " << X;
  EXPECT_EQ(At(30, 46), White);
}

TEST_F(PaintPixelTest, TitlesGetBlackLinesUnderTheirFlatFrames) {
  Text(0, 0, "A", sCols);
  PaintAt(Rect(0, 0, 2, 1), {1, 1}, 100, false, sCols);
  const QRgb Black = qRgb(0, 0, 0);
  EXPECT_EQ(At(0, 8), Black) << "the line before the titles";
  EXPECT_EQ(At(30, 0), Black);
  // The frame is drawn after the lines: its dark side covers the title's own grid-line pixels.
  EXPECT_EQ(At(60, 8), Rgb(clBtnShadow));
  EXPECT_EQ(At(30, 15), Rgb(clBtnShadow));
  // There is no cell at (1, 0), yet that title gets its frame too: its light side starts on the
  // first pixel of column 1.
  EXPECT_EQ(At(61, 8), Rgb(clBtnHighlight));
  EXPECT_FALSE(InkIn(Rect(2, 2, 59, 15)).Empty()) << "the title's text";
}

TEST_F(PaintPixelTest, AColoredCellCoversItsOwnAndItsNeighboursLines) {
  Section().SetColor(Point(1, 1), clRed);
  PaintAt(Rect(0, 0, 3, 3), {1, 1});
  // The cell (1, 1) spans x 61..120 and y 16..30 here, its grid lines included.
  QRgb Red = Rgb(clRed);
  EXPECT_EQ(At(60, 20), Red) << "left neighbour's line";
  EXPECT_EQ(At(90, 15), Red) << "top neighbour's line";
  EXPECT_EQ(At(120, 20), Red) << "own right line";
  EXPECT_EQ(At(90, 30), Red) << "own bottom line";
  EXPECT_EQ(At(90, 22), Red);
  EXPECT_EQ(At(59, 20), White);
  EXPECT_EQ(At(121, 20), White);
  EXPECT_EQ(At(90, 31), White);
  EXPECT_EQ(At(30, 15), Rgb(clBtnFace)) << "lines elsewhere stay";
}

TEST_F(PaintPixelTest, ADeepFrameTakesTheWholeCellAndTheTextStaysInside) {
  Text(0, 0, std::string(40, 'W'));
  TNvPaintStruct PS = Record(*Canvas, sClient, Rect(0, 0, 1, 1));
  PS.GetFrame = [](int32_t, int32_t) { return frDeepUp; };
  Paint(PS);
  Canvas.reset();
  EXPECT_EQ(At(0, 7), Rgb(cl3DLight));
  EXPECT_EQ(At(1, 7), Rgb(clBtnHighlight));
  EXPECT_EQ(At(59, 7), Rgb(cl3DDkShadow)) << "the edge covers the grid-line pixel";
  EXPECT_EQ(At(58, 7), Rgb(clBtnShadow)) << "the text is clipped 2 pixels inside";
  EXPECT_EQ(At(30, 14), Rgb(cl3DDkShadow));
  Ink I = InkIn(Rect(2, 2, 58, 13));
  ASSERT_FALSE(I.Empty());
  // Forty W are far wider than the cell, so the ink runs up to the clip. The clip's right side,
  // 58, is exclusive, which makes 57 the last text pixel.
  EXPECT_EQ(I.Right, 57) << "the text reaches the clip";
}

TEST_F(PaintPixelTest, TextWithoutFrameNeverReachesTheGridLinePixels) {
  // Lines in the background color are not drawn, so whatever InkIn() finds is text. The rectangle
  // searched is larger than the cell of 60 by 15, so text spilling over would be found as well.
  Sheet.GetBaseClientStyle()->SetLinesColor(Sheet.GetBaseClientStyle()->GetColor());
  Text(0, 0, std::string(40, 'W'));
  PaintAt(Rect(0, 0, 1, 1));
  Ink I = InkIn(Rect(0, 0, 80, 20));
  ASSERT_FALSE(I.Empty());
  EXPECT_EQ(I.Right, 58);
  EXPECT_LE(I.Bottom, 13);
  EXPECT_LE(I.Left, 2);
}

TEST_F(PaintPixelTest, CentredAndBottomTextArePlacedInTheCell) {
  Sheet.SetRowMaxHeight(0);
  Sheet.SetCellSize(0, sRows, 60);
  Sheet.GetBaseClientStyle()->SetLinesColor(Sheet.GetBaseClientStyle()->GetColor());
  Text(0, 0, "H")->SetLayout({haCenter, vaCenter, 0, wmClip});
  Text(1, 0, "H")->SetLayout({haRight, vaBottom, 0, wmClip});
  Text(2, 0, "H")->SetLayout({haLeft, vaTop, 0, wmClip});
  PaintAt(Rect(0, 0, 3, 1));
  Ink Centre = InkIn(Rect(0, 0, 59, 59)), Bottom = InkIn(Rect(60, 0, 119, 59)), Top = InkIn(Rect(120, 0, 179, 59));
  ASSERT_FALSE(Centre.Empty() || Bottom.Empty() || Top.Empty());
  // An H has no descender, so its ink is not quite in the middle of the line height that gets
  // centred; the vertical check allows 3 pixels for that, the horizontal one 2.
  EXPECT_NEAR((Centre.Top + Centre.Bottom) / 2.0, 29.5, 3.0);
  EXPECT_NEAR((Centre.Left + Centre.Right) / 2.0, 29.5, 2.0);
  EXPECT_GT(Bottom.Top, 40);
  EXPECT_GE(Bottom.Bottom, 52);
  EXPECT_GE(Bottom.Right, 114);
  EXPECT_LT(Top.Bottom, 15);
  EXPECT_EQ(Top.Bottom - Top.Top, Centre.Bottom - Centre.Top) << "the same glyph in each cell";
}

TEST_F(PaintPixelTest, BordersOfEachWidthCoverTheirPixels) {
  struct Case { TNvSideLine Line; int From, To; };
  for (Case C : {Case{slSingle, 59, 59}, Case{slMedium, 58, 59}, Case{slDouble, 58, 60}}) {
    SCOPED_TRACE(C.Line);
    SetUp();
    Section().SetColorData(ciColLines, 1, 1, 0, 0, PackColorPointer(NvSideBorder(clBlue, C.Line)));
    PaintAt(Rect(0, 0, 2, 2));
    for (int X = 56; X <= 62; ++X) {
      bool Inside = X >= C.From && X <= C.To;
      EXPECT_EQ(At(X, 7) == Rgb(clBlue), Inside) << "x " << X;
    }
    // The segment covers the pixel rows of its row and stops at its end.
    EXPECT_EQ(At(59, 0), Rgb(clBlue));
    EXPECT_EQ(At(59, 14), Rgb(clBlue));
    EXPECT_NE(At(59, 20), Rgb(clBlue));
  }
}

TEST_F(PaintPixelTest, HiddenCellsAreHatchedAndProtectedCellsMarked) {
  Sheet.GetBaseClientStyle()->SetLinesColor(Sheet.GetBaseClientStyle()->GetColor());
  Text(1, 1, "")->SetVisible(false);
  Text(0, 0, "")->SetProtect(true);
  PaintAt(Rect(0, 0, 2, 2), {0, 0}, 100, true);
  const QRgb Black = qRgb(0, 0, 0);
  // The hatch covers (60, 15) .. (118, 28): a dot every fourth pixel from the cell's corner.
  for (int Y = 15; Y < 30; ++Y)
    for (int X = 60; X < 120; ++X) {
      // Dots fall on x 60, 64 .. 116 and y 15, 19, 23, 27. The cell's last pixel column and row
      // belong to the grid lines and stay white.
      bool Dot = X < 119 && Y < 29 && (X - 60) % 4 == 0 && (Y - 15) % 4 == 0;
      ASSERT_EQ(At(X, Y), Dot ? Black : White) << X << "," << Y;
    }
  for (int Y = 0; Y < 5; ++Y)
    for (int X = 0; X < 5; ++X) EXPECT_EQ(At(X, Y), X < 3 && Y < 3 ? Black : White) << X << "," << Y;

  SetUp();
  PaintAt(Rect(0, 0, 2, 2));
  EXPECT_EQ(At(0, 0), White) << "marks only with ShowHidden";
  EXPECT_EQ(At(60, 15), White);
}

TEST_F(PaintPixelTest, AMergedAreaIsOneCellWithoutInnerLines) {
  Text(0, 0, "M")->SetLayout({haCenter, vaCenter, 0, wmClip});
  Section().MergeArea(Rect(0, 0, 2, 2));
  PaintAt(Rect(0, 0, 3, 3));
  QRgb Line = Rgb(clBtnFace);
  // This pixel and the next lie where the lines of column 0 and row 0 would run without the merge,
  // away from the centred letter.
  EXPECT_EQ(At(59, 3), White) << "no vertical line inside";
  EXPECT_EQ(At(20, 14), White) << "no horizontal line inside";
  EXPECT_EQ(At(119, 3), Line) << "its right line";
  EXPECT_EQ(At(20, 29), Line) << "its bottom line";
  EXPECT_EQ(At(150, 14), Line) << "lines outside it";
  Ink I = InkIn(Rect(0, 0, 119, 29));
  ASSERT_FALSE(I.Empty());
  EXPECT_NEAR((I.Left + I.Right) / 2.0, 59.5, 2.0) << "centred in the merged rectangle";
  EXPECT_NEAR((I.Top + I.Bottom) / 2.0, 14.5, 3.0);
}

TEST_F(PaintPixelTest, ZoomScalesLinesAndText) {
  struct Case { int32_t Scale; int LineX; };
  int PreviousHeight = 0;
  // LineX is the scaled column width less one: 60 * 25 / 100 - 1 = 14, then 59, and 90 - 1 = 89.
  for (Case C : {Case{25, 14}, Case{100, 59}, Case{150, 89}}) {
    SCOPED_TRACE(C.Scale);
    SetUp();
    TNvCString* Cell = Text(1, 0, "H");
    TFont F = *Cell->GetFont();
    F.SetSize(10);
    Cell->SetFont(F);
    PaintAt(Rect(0, 0, 3, 1), {0, 0}, C.Scale);
    EXPECT_EQ(At(C.LineX, 1), Rgb(clBtnFace));
    EXPECT_EQ(At(C.LineX - 1, 1), White);
    int Width = Sheet.GetColDefWidth() * C.Scale / 100, Height = Sheet.GetRowDefHeight() * C.Scale / 100;
    Ink I = InkIn(Rect(Width, 0, 2 * Width - 1, Height - 1));
    if (C.Scale == 25) continue;  // two points on a four-pixel row: nothing to measure
    ASSERT_FALSE(I.Empty());
    int InkHeight = I.Bottom - I.Top + 1;
    // Compares with the case before, so the scales must stay in ascending order.
    EXPECT_GT(InkHeight, PreviousHeight);
    PreviousHeight = InkHeight;
  }
}

}  // namespace
