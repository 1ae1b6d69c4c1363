// Pixels that the Qt canvas leaves on a 96-dpi RGB32 image, operation by operation.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>
#include <memory>
#include <string>

#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtColors.h"

using namespace nv;

namespace {

// Gives each test a white image and a canvas that is opened on first use. Drawing goes through
// C(), and the reading helpers first close the canvas through Done(). A test may draw again after
// a read, but on a new canvas: the pixels stay, while font, brush, pen, clip and origin set
// earlier are gone.
class QtCanvasTest : public ::testing::Test {
 protected:
  QImage Image{200, 120, QImage::Format_RGB32};
  // Declared after Image so that it is destroyed first; a painter has to end before its image goes
  // away.
  std::unique_ptr<TQtCanvas> FCanvas;

  void SetUp() override {
    // System colours are shared between tests, so changes left by an earlier one are undone here.
    ResetSystemColors();
    // A QImage built from a size alone has undefined pixels.
    Image.fill(Qt::white);
  }
  TQtCanvas& C() {
    // Opens a canvas for the first drawing and again after each read, so settings needed for later
    // drawing have to be repeated.
    if (!FCanvas) FCanvas = std::make_unique<TQtCanvas>(Image);
    return *FCanvas;
  }
  // Ends the painting so that the image holds everything drawn.
  const QImage& Done() {
    // Does nothing when no canvas is open, so the helpers can call Done() for each pixel they
    // read.
    FCanvas.reset();
    return Image;
  }
  // Returns a plain RGB colour. A system colour must go through ColorToRGB before it is compared
  // with the result.
  TColor At(int X, int Y) {
    Done();
    return FromQColor(Image.pixelColor(X, Y));
  }
  // The bounding box of the pixels within Area that differ from Background.
  QRect Ink(const QRect& Area = QRect(0, 0, 200, 120), QRgb Background = 0xFFFFFFFF) {
    Done();
    // Starts as a null rectangle, which takes on the first pixel united with it. If no pixel
    // differs, the result is still equal to QRect().
    QRect Box;
    // QRect's bottom() and right() are the last row and column inside it, hence the <= here,
    // unlike TRect, whose Right and Bottom lie just outside.
    for (int y = Area.top(); y <= Area.bottom(); ++y)
      for (int x = Area.left(); x <= Area.right(); ++x)
        if (Image.pixel(x, y) != Background) Box |= QRect(x, y, 1, 1);
    return Box;
  }
  // Accepts system colours, as it resolves Color itself. Only exact matches count, so the partly
  // covered pixels at smooth edges are left out.
  int Count(TColor Color, const QRect& Area) {
    Done();
    int N = 0;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
      for (int x = Area.left(); x <= Area.right(); ++x) N += FromQColor(Image.pixelColor(x, y)) == ColorToRGB(Color);
    return N;
  }
  // A background in which every pixel differs from its neighbours, to tell inversion from painting.
  void FillGradient() {
    // Writes to the image directly, so it is called while no canvas is open on it.
    for (int y = 0; y < Image.height(); ++y)
      for (int x = 0; x < Image.width(); ++x) Image.setPixel(x, y, qRgb(x * 5 % 256, y * 7 % 256, (x + y) % 256));
  }
  // Flips the 24 colour bits and keeps alpha at 0xFF, as pixel() reports it for RGB32: 0xFF0A141E
  // becomes 0xFFF5EBE1.
  static QRgb Inverted(QRgb P) { return 0xFF000000u | (~P & 0xFFFFFFu); }
};

}  // namespace

TEST_F(QtCanvasTest, FillRectAndFrameRect) {
  C().SetBrushColor(clRed);
  C().FillRect({10, 10, 20, 20});
  C().SetBrushColor(clBlue);
  C().FrameRect({30, 10, 40, 20});
  C().SetBrushStyle(bsClear);
  C().FillRect({50, 10, 60, 20});
  // Right and Bottom are exclusive: 10 to 20 fills pixels 10 to 19, a box 10 wide.
  EXPECT_EQ(Ink(QRect(0, 0, 22, 22)), QRect(10, 10, 10, 10));
  EXPECT_EQ(At(19, 19), clRed);
  EXPECT_EQ(Ink(QRect(28, 8, 14, 14)), QRect(30, 10, 10, 10));
  EXPECT_EQ(At(39, 19), clBlue);
  // The frame is one pixel thick: column 30 is blue, while (31, 11), diagonally inside the corner,
  // stays white.
  EXPECT_EQ(At(30, 15), clBlue);
  EXPECT_EQ(At(31, 11), clWhite);
  // A clear brush makes FillRect leave no mark, so the box found is the null one.
  EXPECT_EQ(Ink(QRect(48, 8, 14, 14)), QRect());
}

TEST_F(QtCanvasTest, HatchBrushPaintsOnlyTheDots) {
  C().SetBrush({bsHatch, clBlack});
  // Puts the pattern's (0, 0) at pixel (51, 12), inside the filled area. Column 50 and rows 10 and
  // 11 then have negative pattern coordinates, so the pattern must also repeat in that direction.
  C().SetBrushOrg(51, 12);
  C().FillRect({50, 10, 66, 26});
  Done();
  // The loops take in two pixels on each side of the filled area, to catch dots painted outside
  // it.
  for (int y = 8; y < 28; ++y)
    for (int x = 48; x < 68; ++x) {
      bool Inside = x >= 50 && x < 66 && y >= 10 && y < 26;
      EXPECT_EQ(Image.pixel(x, y) == 0xFF000000u, Inside && HatchPixel(x - 51, y - 12)) << x << "," << y;
    }
}

TEST_F(QtCanvasTest, DrawEdgeRingsOfTheSixFrames) {
  struct Case {
    const char* Name;
    uint32_t Edge;
    TColor OuterLight, OuterDark, InnerLight, InnerDark;  // clNone: no inner ring
  };
  const Case Cases[] = {
      {"flat up", BDR_RAISEDINNER, clBtnHighlight, clBtnShadow, clNone, clNone},
      {"flat down", BDR_SUNKENINNER, cl3DDkShadow, cl3DLight, clNone, clNone},
      {"deep up", EDGE_RAISED, cl3DLight, cl3DDkShadow, clBtnHighlight, clBtnShadow},
      {"deep down", EDGE_SUNKEN, clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight},
      {"bevel up", EDGE_BUMP, cl3DLight, cl3DDkShadow, cl3DDkShadow, cl3DLight},
      {"bevel down", EDGE_ETCHED, clBtnShadow, clBtnHighlight, clBtnHighlight, clBtnShadow},
  };
  for (const Case& K : Cases) {
    // Lime marks what the edge leaves alone, as white could be mistaken for one of the edge
    // colours.
    Image.fill(QColor(0, 255, 0));
    TRect R{10, 10, 30, 30};
    C().DrawEdge(R, K.Edge, BF_RECT);
    const TColor Lime = clLime;
    // For a box from 10 to 30 the outer ring lies on rows and columns 10 and 29, the inner one on
    // 11 and 28. The light colour takes the top and left sides, the dark one the bottom and right.
    EXPECT_EQ(At(20, 10), ColorToRGB(K.OuterLight)) << K.Name;
    EXPECT_EQ(At(10, 20), ColorToRGB(K.OuterLight)) << K.Name;
    EXPECT_EQ(At(20, 29), ColorToRGB(K.OuterDark)) << K.Name;
    EXPECT_EQ(At(29, 20), ColorToRGB(K.OuterDark)) << K.Name;
    EXPECT_EQ(At(29, 10), ColorToRGB(K.OuterDark)) << K.Name;  // far corners are dark
    EXPECT_EQ(At(10, 29), ColorToRGB(K.OuterDark)) << K.Name;
    if (K.InnerLight == clNone) {
      // With a single ring, the places of the inner ring keep the background.
      EXPECT_EQ(At(20, 11), Lime) << K.Name;
      EXPECT_EQ(At(28, 20), Lime) << K.Name;
    } else {
      EXPECT_EQ(At(20, 11), ColorToRGB(K.InnerLight)) << K.Name;
      EXPECT_EQ(At(11, 20), ColorToRGB(K.InnerLight)) << K.Name;
      EXPECT_EQ(At(20, 28), ColorToRGB(K.InnerDark)) << K.Name;
      EXPECT_EQ(At(28, 20), ColorToRGB(K.InnerDark)) << K.Name;
      // Row 12 is still lime, so there is no third ring and the middle is not filled.
      EXPECT_EQ(At(20, 12), Lime) << K.Name;
    }
    EXPECT_EQ(At(9, 9), Lime) << K.Name;
    EXPECT_EQ(At(30, 30), Lime) << K.Name;
  }
}

TEST_F(QtCanvasTest, CheckBoxes) {
  const QRect Interior(11, 11, 11, 11);  // a 13-pixel box at (10, 10) less its frame
  C().DrawFrameControl({10, 10, 23, 23}, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT);
  EXPECT_EQ(At(10, 10), CheckBoxFrameColor());
  EXPECT_EQ(At(22, 22), CheckBoxFrameColor());
  // The interior is 11 by 11 pixels, and all 121 must have the window colour when the box is
  // unchecked.
  EXPECT_EQ(Count(clWindow, Interior), 121);

  C().DrawFrameControl({10, 10, 23, 23}, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | DFCS_CHECKED);
  EXPECT_GT(Count(clWindowText, Interior), 10);
  // Equal counts with and without the frame mean that no part of the mark lies on the frame.
  EXPECT_EQ(Count(clWindowText, QRect(10, 10, 13, 13)), Count(clWindowText, Interior));

  // Without DFCS_FLAT the frame takes two pixels on each side, which leaves 9 of the 13 for the
  // mark, starting at (42, 12).
  C().DrawFrameControl({40, 10, 53, 23}, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
  EXPECT_EQ(At(40, 10), ColorToRGB(clBtnShadow));  // a sunken edge: two rings
  EXPECT_EQ(At(41, 11), ColorToRGB(cl3DDkShadow));
  EXPECT_GT(Count(clWindowText, QRect(42, 12, 9, 9)), 4);

  C().DrawFrameControl({70, 10, 83, 23}, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | DFCS_CHECKED | DFCS_INACTIVE);
  // An inactive mark changes colour completely: it has no pixel in the normal text colour.
  EXPECT_EQ(Count(clWindowText, QRect(71, 11, 11, 11)), 0);
  EXPECT_GT(Count(clGrayText, QRect(71, 11, 11, 11)), 10);
}

TEST_F(QtCanvasTest, LargeCheckMarksAreVectorShapes) {
  // At 3 times the size the mark is drawn at the device's resolution: smooth edges (partly covered pixels),
  // not the 7-pixel glyph blown up into blocks, and it stays inside the box's interior.
  C().DrawFrameControl({10, 10, 49, 49}, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | DFCS_CHECKED);
  const QRect Interior(11, 11, 37, 37);
  EXPECT_GT(Count(clWindowText, Interior), 100);
  int Partial = 0;
  for (int y = Interior.top(); y <= Interior.bottom(); ++y)
    for (int x = Interior.left(); x <= Interior.right(); ++x) {
      int V = qRed(Image.pixel(x, y));
      // A red value from 21 to 234 is neither the dark mark nor the light box but a blend of the
      // two. Enlarged glyph blocks would have hard edges and give none.
      Partial += V > 20 && V < 235;
    }
  EXPECT_GT(Partial, 20);
  EXPECT_EQ(Count(clWindowText, QRect(10, 10, 39, 39)), Count(clWindowText, Interior));
  EXPECT_EQ(At(10, 10), CheckBoxFrameColor());
}

TEST_F(QtCanvasTest, TheCheckBoxFrameShowsOnADarkPalette) {
  SetSystemColor(SystemColorIndex(clWindow), RGB(30, 30, 30));
  SetSystemColor(SystemColorIndex(clWindowText), RGB(230, 230, 230));
  // The button shadow is made even darker than the window colour (20 against 30), so a frame drawn
  // in it would hardly show.
  SetSystemColor(SystemColorIndex(clBtnShadow), RGB(20, 20, 20));
  C().DrawFrameControl({10, 10, 23, 23}, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT);
  TColor Frame = At(10, 10), Inside = At(16, 16);
  // Restored right here because tests outside this fixture do not run its SetUp. The two pixel
  // colours are already stored, so the reset does not affect the checks.
  ResetSystemColors();
  EXPECT_EQ(Inside, RGB(30, 30, 30));
  // The window's red is 30, so the frame's must be above 90.
  EXPECT_GT(GetRValue(Frame), GetRValue(Inside) + 60) << "the frame stands out from the box";
}

TEST_F(QtCanvasTest, PushButtonAndComboArrow) {
  C().DrawFrameControl({10, 10, 40, 30}, DFC_BUTTON, DFCS_BUTTONPUSH);
  EXPECT_EQ(At(25, 20), ColorToRGB(clBtnFace));
  EXPECT_EQ(At(10, 10), ColorToRGB(cl3DLight));
  C().DrawFrameControl({50, 10, 67, 27}, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
  // Searches only inside the two-pixel edge of the 17-pixel button and takes the button face as
  // background, so that the arrow alone counts as ink.
  QRect Arrow = Ink(QRect(52, 12, 13, 13), qRgb(GetRValue(ColorToRGB(clBtnFace)), GetGValue(ColorToRGB(clBtnFace)),
                                                GetBValue(ColorToRGB(clBtnFace))));
  // Stops here because with an empty box the check of the base would compare 0 with 0 and pass.
  ASSERT_FALSE(Arrow.isEmpty());
  EXPECT_EQ(Count(clBtnText, QRect(Arrow.left(), Arrow.top(), Arrow.width(), 1)), Arrow.width());  // base on top
  EXPECT_EQ(Count(clBtnText, QRect(Arrow.left(), Arrow.bottom(), Arrow.width(), 1)), 1);            // tip below
}

TEST_F(QtCanvasTest, TextAlignsByFlags) {
  struct Case {
    const char* Name;
    uint32_t Flags;
    std::function<void(const QRect& Ink)> Check;
  };
  const TRect R{10, 10, 190, 70};
  // The limits leave some pixels of slack, since the blank margin around a glyph depends on the
  // font found. The centre of R is (100, 40), and its last column and row are 189 and 69.
  const Case Cases[] = {
      {"left", DT_LEFT, [](const QRect& I) { EXPECT_LE(I.left(), 13); EXPECT_LE(I.top(), 18); }},
      {"center", DT_CENTER, [](const QRect& I) { EXPECT_NEAR((I.left() + I.right()) / 2, 100, 3); }},
      {"right", DT_RIGHT, [](const QRect& I) { EXPECT_LE(I.right(), 189); EXPECT_GE(I.right(), 185); }},
      {"bottom", DT_BOTTOM | DT_SINGLELINE, [](const QRect& I) { EXPECT_LE(I.bottom(), 69); EXPECT_GE(I.bottom(), 62); }},
      {"vcenter", DT_VCENTER | DT_SINGLELINE, [](const QRect& I) { EXPECT_NEAR((I.top() + I.bottom()) / 2, 40, 4); }},
  };
  for (const Case& K : Cases) {
    Image.fill(Qt::white);
    // Set again in each round because reading the pixels closed the canvas of the round before.
    C().GetFont().SetHeight(-20);
    C().GetFont().SetColor(clBlack);
    C().SetBkMode(bmTransparent);
    // DrawTextEx takes the rectangle by reference and can change it, so each case gets its own
    // copy.
    TRect Box = R;
    C().DrawTextEx("Mmm", Box, K.Flags);
    QRect I = Ink();
    ASSERT_FALSE(I.isEmpty()) << K.Name;
    EXPECT_TRUE(QRect(10, 10, 180, 60).contains(I)) << K.Name;
    // The lambdas in the table do not print the case's name, so the trace adds it to their
    // failures.
    SCOPED_TRACE(K.Name);
    K.Check(I);
  }
}

TEST_F(QtCanvasTest, WrapsAndMeasuresTheSameLines) {
  C().GetFont().SetHeight(-16);
  C().SetBkMode(bmTransparent);
  const std::string Text = "alpha beta gamma delta";
  // Starts with no height: DT_CALCRECT draws nothing and only fits the rectangle to the text,
  // within the 60-pixel width given.
  TRect Measured{10, 10, 70, 10};
  int32_t Height = C().DrawTextEx(Text, Measured, DT_CALCRECT | DT_WORDBREAK);
  const int32_t Line = C().TextHeight("x");
  EXPECT_GE(Height, 3 * Line);
  EXPECT_EQ(Measured.Bottom - Measured.Top, Height);
  EXPECT_LE(Measured.Right, 70);
  TRect Box{10, 10, 70, 110};
  // Drawing must return the height that measuring gave, or a caller that sized a box from the
  // measurement would cut off lines.
  EXPECT_EQ(C().DrawTextEx(Text, Box, DT_WORDBREAK), Height);
  QRect I = Ink();
  // Checks on the pixels that the text was really broken into more than two lines and not merely
  // reported so.
  EXPECT_GT(I.height(), 2 * Line);
  // Glyphs may reach a pixel beyond their advance.
  EXPECT_TRUE(QRect(9, 10, Measured.Width() + 2, Measured.Height()).contains(I));
}

TEST_F(QtCanvasTest, EllipsisAndClippingKeepTextInside) {
  const std::string Long = "a long text that does not fit";
  // Draws the text as one line into columns 10 to 79 and returns the last column that has ink.
  auto Right = [&](uint32_t Flags) {
    Image.fill(Qt::white);
    C().GetFont().SetHeight(-16);
    C().SetBkMode(bmTransparent);
    TRect R{10, 10, 80, 40};
    C().DrawTextEx(Long, R, Flags | DT_SINGLELINE);
    return Ink().right();
  };
  // Shows first that the text is too long for the box; otherwise the limits below would prove
  // nothing.
  EXPECT_GT(Right(DT_NOCLIP), 100);
  // DT_LEFT is zero, so this call has no flag that turns clipping off.
  EXPECT_LT(Right(DT_LEFT), 80);
  // Clipping is off here, so the shortening alone must keep the text inside.
  EXPECT_LT(Right(DT_NOCLIP | DT_END_ELLIPSIS), 80);
  EXPECT_GT(Right(DT_NOCLIP | DT_END_ELLIPSIS), 60);  // the text still fills the width
}

TEST_F(QtCanvasTest, TextColorAndOpaqueBackground) {
  C().GetFont().SetHeight(-20);
  C().GetFont().SetColor(clRed);
  C().SetBrushColor(clYellow);
  C().SetBkMode(bmOpaque);
  TRect R{10, 10, 190, 70};
  C().DrawTextEx("Hi", R, DT_LEFT);
  // The opaque mode fills the whole box of the line with the brush colour, even where there is no
  // glyph.
  EXPECT_EQ(At(10, 10), clYellow);  // the line's box
  EXPECT_EQ(At(10, 60), clWhite);   // below the line
  EXPECT_GT(Count(clRed, QRect(10, 10, 40, 30)), 5);
  C().SetBkMode(bmTransparent);
  R = {10, 80, 190, 110};
  C().DrawTextEx("Hi", R, DT_LEFT);
  EXPECT_EQ(At(10, 80), clWhite);
}

// A line of plain text is drawn without the general layout, which must not move a pixel: the same text with
// DT_WORDBREAK | DT_SINGLELINE (laid out, but never broken) is the reference, for every alignment, in the
// opaque mode, clipped, shifted by the window origin and with a text that needs the ellipsis.
TEST_F(QtCanvasTest, APlainLineLandsWhereTheLaidOutLineDoes) {
  struct Case {
    const char* Text;
    uint32_t Flags;
    TBkMode Mode;
    TRect R;
  };
  const uint32_t Cell = DT_NOPREFIX | DT_NOCLIP | DT_EXPANDTABS;
  // Narrow is only 25 pixels wide, so that the longer texts run over its sides or need the
  // ellipsis.
  const TRect Wide{7, 9, 180, 40}, Narrow{20, 9, 45, 30};
  const Case Cases[] = {
      {"Item 1234", Cell, bmTransparent, Wide},
      {"Total 99", Cell | DT_RIGHT, bmTransparent, Wide},
      {"fi ffl Wij", Cell | DT_CENTER | DT_VCENTER, bmTransparent, Wide},
      {"  lead and trail   ", DT_RIGHT | DT_BOTTOM, bmOpaque, Wide},
      {"\xC3\x85\xC3\x84\xC3\x96 \xC4\x85\xC4\x99", DT_CENTER, bmOpaque, Wide},
      {"abc \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D def", DT_RIGHT | DT_VCENTER, bmTransparent, Wide},
      {"clipped at both ends", DT_CENTER, bmOpaque, Narrow},
      {"fits", DT_END_ELLIPSIS | DT_RIGHT, bmOpaque, Narrow},
      {"does not fit at all", DT_END_ELLIPSIS | DT_NOCLIP, bmTransparent, Narrow},
  };
  // If a font is not installed, Qt picks a substitute. The comparison still holds, because both
  // renderings get the same one.
  const struct {
    const char* Name;
    int32_t Height;
    TFontStyles Style;
  } Fonts[] = {{"Arial", -11, {}}, {"DejaVu Serif", -15, {fsBold, fsItalic}}, {"Liberation Mono", -13, {fsUnderline}}};
  // Each rendering has its own image and canvas, so nothing carries over between the two that are
  // compared.
  auto Render = [&](const Case& K, uint32_t Flags, const auto& Font, TPoint Org) {
    QImage Target(200, 50, QImage::Format_RGB32);
    Target.fill(Qt::white);
    TQtCanvas Canvas(Target);
    Canvas.GetFont().SetName(Font.Name);
    Canvas.GetFont().SetHeight(Font.Height);
    Canvas.GetFont().SetStyle(Font.Style);
    Canvas.GetFont().SetColor(clNavy);
    Canvas.SetBrushColor(clYellow);
    Canvas.SetBkMode(K.Mode);
    // The origin is subtracted from the coordinates: (-3, 4) moves the text three pixels right and
    // four up.
    Canvas.SetWindowOrg(Org.X, Org.Y);
    TRect R = K.R;
    const int32_t Height = Canvas.DrawTextEx(K.Text, R, Flags);
    // The height returned is that of the full line, also when the text is clipped or shortened.
    EXPECT_EQ(Height, Canvas.TextHeight(K.Text));
    return Target;
  };
  QImage Blank(200, 50, QImage::Format_RGB32);
  Blank.fill(Qt::white);
  for (const auto& Font : Fonts)
    for (const Case& K : Cases)
      for (TPoint Org : {TPoint{0, 0}, TPoint{-3, 4}}) {
        SCOPED_TRACE(std::string(Font.Name) + ": \"" + K.Text + "\" origin " + std::to_string(Org.X));
        const QImage Plain = Render(K, K.Flags, Font, Org);
        EXPECT_EQ(Plain, Render(K, K.Flags | DT_WORDBREAK | DT_SINGLELINE, Font, Org));
        // Two empty images would be equal as well, so the text must have left some mark.
        EXPECT_NE(Plain, Blank);
      }
}

TEST_F(QtCanvasTest, TextWidthAndHeightAreWhatMeasuringGives) {
  C().GetFont().SetHeight(-17);
  const char* Texts[] = {"", "x", "Item 1234", "trail   ", "a&b", "a\tb", "two\r\nlines", "\xC3\xA9t\xC3\xA9"};
  for (const char* Text : Texts) {
    TRect R{};
    // These flags define what TextWidth and TextHeight mean: an ampersand counts as a character,
    // and a line break does not start a second line.
    const int32_t Height = C().DrawTextEx(Text, R, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
    EXPECT_EQ(C().TextWidth(Text), R.Width()) << Text;
    EXPECT_EQ(C().TextHeight(Text), Height) << Text;
  }
  // Guards against both ways of measuring agreeing on zero.
  EXPECT_GT(C().TextWidth("Item 1234"), C().TextWidth("x"));
}

// Text sets the painter's font and pen without saving the painter each time: a font set on the painter from
// outside does not leak into the canvas's text, and the painter has its own font and pen back afterwards.
TEST_F(QtCanvasTest, TextLeavesThePaintersFontAndPenAlone) {
  QPainter Painter(&Image);
  QFont Outer("DejaVu Serif");
  Outer.setPixelSize(7);
  const QPen OuterPen(QColor(0, 128, 0), 3);
  Painter.setFont(Outer);
  Painter.setPen(OuterPen);
  // Reads the image while the painter is still active, which the fixture's helpers are not made
  // for. Qt's raster painter writes straight into the image's memory, so the pixels are there
  // already.
  auto InkOf = [&](const QRect& Area) {
    QRect Box;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
      for (int x = Area.left(); x <= Area.right(); ++x)
        if (Image.pixel(x, y) != 0xFFFFFFFFu) Box |= QRect(x, y, 1, 1);
    return Box;
  };
  {
    // The canvas lives in an inner block so that its destructor has run before the painter's font
    // and pen are checked.
    TQtCanvas Canvas(Painter);
    Canvas.GetFont().SetHeight(-30);
    Canvas.GetFont().SetColor(clRed);
    Canvas.SetBkMode(bmTransparent);
    Canvas.TextOut(10, 10, "H");
    // Slips a 7-pixel font in between two equal texts. The same ink size for both shows that the
    // second one got the canvas's own 30-pixel font again.
    Canvas.GetPainter().setFont(Outer);
    Canvas.TextOut(100, 10, "H");
    const QRect First = InkOf(QRect(0, 0, 90, 60)), Second = InkOf(QRect(90, 0, 110, 60));
    ASSERT_FALSE(First.isEmpty());
    EXPECT_EQ(Second.size(), First.size());
    // The centre of an H lies on its crossbar, so the pixel there is solid and not a blend.
    EXPECT_EQ(Image.pixelColor(First.center()), QColor(Qt::red));
  }
  EXPECT_EQ(Painter.font(), Outer);
  EXPECT_EQ(Painter.pen(), OuterPen);
}

TEST_F(QtCanvasTest, FontsScaleWithTheImageResolution) {
  // Draws an H and returns the height of its ink. The inner block closes the canvas before the
  // pixels are read.
  auto InkHeight = [](QImage& Target, int Dpi) {
    Target.fill(Qt::white);
    {
      TQtCanvas Canvas(Target, Dpi);
      Canvas.GetFont().SetHeight(-20);
      Canvas.SetBkMode(bmTransparent);
      Canvas.TextOut(5, 5, "H");
      EXPECT_EQ(Canvas.GetDeviceCaps(LOGPIXELSY), Dpi);
    }
    QRect Box;
    for (int y = 0; y < Target.height(); ++y)
      for (int x = 0; x < Target.width(); ++x)
        if (Target.pixel(x, y) != 0xFFFFFFFFu) Box |= QRect(x, y, 1, 1);
    return Box.height();
  };
  QImage At96(100, 100, QImage::Format_RGB32);
  const int Normal = InkHeight(At96, 96);
  EXPECT_GE(Normal, 12);  // the cap height of a 20-pixel font
  // An image that claims 72 dpi is given 96 and renders the same text alike.
  QImage At72(100, 100, QImage::Format_RGB32);
  // 2835 dots per metre are 72 dpi (72 / 0.0254 = 2834.6).
  At72.setDotsPerMeterX(2835);
  At72.setDotsPerMeterY(2835);
  EXPECT_EQ(InkHeight(At72, 96), Normal);
  // The canvas writes its resolution into the image: 96 / 0.0254 = 3779.5, rounded to 3780.
  EXPECT_EQ(At72.dotsPerMeterX(), 3780);
  QImage At192(100, 100, QImage::Format_RGB32);
  // Twice the resolution gives twice the height, with two pixels of slack for rounding to the
  // pixel grid.
  EXPECT_NEAR(InkHeight(At192, 192), 2 * Normal, 2);
}

TEST_F(QtCanvasTest, FocusRectIsDottedAndUndoesItself) {
  FillGradient();
  const QImage Before = Image.copy();
  const TRect R{10, 10, 20, 16};
  C().DrawFocusRect(R);
  Done();
  for (int y = 8; y < 18; ++y)
    for (int x = 8; x < 22; ++x) {
      bool OnOutline = x >= 10 && x < 20 && y >= 10 && y < 16 && (x == 10 || x == 19 || y == 10 || y == 15);
      // The dots are counted from the rectangle's own corner: (10, 10) is inverted, (11, 10) is
      // not, and (19, 10), nine steps along, is not.
      bool Set = OnOutline && ((x - 10 + y - 10) % 2 == 0);
      QRgb Expected = Set ? Inverted(Before.pixel(x, y)) : Before.pixel(x, y);
      EXPECT_EQ(Image.pixel(x, y), Expected) << x << "," << y;
    }
  // Inverting the same pixels again restores them, so a focus rectangle is removed by drawing it
  // once more with the same coordinates.
  C().DrawFocusRect(R);
  EXPECT_EQ(Done(), Before);
}

TEST_F(QtCanvasTest, HatchInvertsFourPixelsPerTileFromTheBrushOrigin) {
  struct Case {
    const char* Name;
    TPoint WindowOrg;
    TPoint BrushOrg;  // logical
  };
  // The same device pixels with and without a window origin: the brush origin is logical.
  const Case Cases[] = {{"plain", {0, 0}, {3, 5}}, {"moved origin", {10, 20}, {13, 25}}};
  // Both cases put the brush origin on device pixel (3, 5), the second as 13 - 10 and 25 - 20, and
  // so share one expected picture.
  for (const Case& K : Cases) {
    FillGradient();
    const QImage Before = Image.copy();
    C().SetWindowOrg(K.WindowOrg.X, K.WindowOrg.Y);
    C().SetBrushOrg(K.BrushOrg.X, K.BrushOrg.Y);
    // The rectangle moves along with the window origin and thus covers the device area 40 by 32 in
    // both cases. The loops below go eight pixels further to find spills.
    C().PatBltHatch({K.WindowOrg.X + 0, K.WindowOrg.Y + 0, K.WindowOrg.X + 40, K.WindowOrg.Y + 32});
    Done();
    int Inverted8x8 = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 48; ++x) {
        bool Set = x < 40 && y < 32 && HatchPixel(x - 3, y - 5);
        EXPECT_EQ(Image.pixel(x, y), Set ? Inverted(Before.pixel(x, y)) : Before.pixel(x, y))
            << K.Name << " " << x << "," << y;
        // Counts the dots in the one 8 by 8 tile that starts at the brush origin. This fixes the
        // density of the pattern itself, which the comparison with HatchPixel would not notice.
        Inverted8x8 += Set && x >= 3 && x < 11 && y >= 5 && y < 13;
      }
    EXPECT_EQ(Inverted8x8, 4) << K.Name;
  }
}

TEST_F(QtCanvasTest, InvertRectAndRegion) {
  FillGradient();
  const QImage Before = Image.copy();
  C().InvertRect({10, 10, 20, 15});
  TRect Cell{50, 20, 70, 30}, Outer = Cell, Inner = Cell;
  InflateRect(Outer, 3, 3);
  InflateRect(Inner, -1, -1);
  // A pixel belongs to the region if it lies in an odd number of the three rectangles. (47, 17) is
  // only in Outer and (51, 21) is in all three, so both are inverted; (50, 20), on the cell's
  // border, is in two and stays. The result is a 3-pixel band around the cell plus its interior,
  // with a 1-pixel gap between them.
  const TRegion Ring = TRegion(Cell) ^ TRegion(Outer) ^ TRegion(Inner);
  C().InvertRgn(Ring);
  Done();
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x) {
      bool Set = (x >= 10 && x < 20 && y >= 10 && y < 15) || Ring.Contains({x, y});
      EXPECT_EQ(Image.pixel(x, y), Set ? Inverted(Before.pixel(x, y)) : Before.pixel(x, y)) << x << "," << y;
    }
  // A second inversion must bring back each pixel, for the region as well as for the rectangle.
  C().InvertRect({10, 10, 20, 15});
  C().InvertRgn(Ring);
  EXPECT_EQ(Done(), Before);
}

TEST_F(QtCanvasTest, ClippingExcludesIntersectsAndResets) {
  C().SetBrushColor(clRed);
  C().ExcludeClipRect({20, 20, 30, 30});
  C().FillRect({10, 10, 40, 40});
  C().ResetClip();
  C().SetBrushColor(clBlue);
  // Lies inside the area excluded before, so blue appears only if ResetClip has lifted the
  // exclusion.
  C().FillRect({24, 24, 26, 26});
  C().IntersectClipRect({50, 10, 60, 20});
  // Adds to the clip set just before instead of replacing it: the 10 by 10 square loses a notch 5
  // wide and 2 high at its top right.
  C().ExcludeClipRect({55, 10, 60, 12});
  C().SetBrushColor(clRed);
  C().FillRect({40, 0, 80, 40});
  EXPECT_EQ(At(15, 15), clRed);
  EXPECT_EQ(At(22, 22), clWhite);
  EXPECT_EQ(At(25, 25), clBlue);
  // The notch does not shrink the bounding box, as row 10 still has pixels 50 to 54 and column 59
  // has rows 12 to 19.
  EXPECT_EQ(Ink(QRect(40, 0, 40, 40)), QRect(50, 10, 10, 10));
  EXPECT_EQ(At(57, 11), clWhite);
  EXPECT_EQ(At(57, 12), clRed);
}

TEST_F(QtCanvasTest, AClipAfterAResetClipsAgain) {
  // On a canvas without a base clip, the first ResetClip switches the painter's clipping off; every clip set
  // after it must still hold (merged areas exclude the grid lines that way on images and printers).
  C().IntersectClipRect({0, 0, 10, 10});
  C().ResetClip();
  C().ExcludeClipRect({20, 20, 30, 30});
  C().SetBrushColor(clRed);
  C().FillRect({10, 10, 40, 40});
  C().ResetClip();
  C().IntersectClipRect({50, 50, 60, 60});
  C().FillRect({40, 40, 80, 80});
  EXPECT_EQ(At(22, 22), clWhite);
  EXPECT_EQ(At(15, 15), clRed);
  // The first fill ends at pixel 39, so red in this area can only come from the second one.
  EXPECT_EQ(Ink(QRect(40, 40, 40, 40)), QRect(50, 50, 10, 10));
}

TEST_F(QtCanvasTest, ResetClipReturnsToTheClipOfThePainter) {
  QPainter Painter(&Image);
  // Set before the canvas is made, this becomes the base clip that ResetClip goes back to.
  Painter.setClipRect(0, 0, 100, 100);
  {
    TQtCanvas Canvas(Painter);
    EXPECT_EQ(Canvas.GetDeviceKind(), dkBitmap);
    Canvas.IntersectClipRect({0, 0, 10, 10});
    Canvas.ResetClip();
    Canvas.SetBrushColor(clRed);
    Canvas.FillRect({90, 90, 110, 110});
  }
  Painter.end();
  // The fill runs from 90 to 109, but the painter's clip ends at 99, leaving 10 pixels each way.
  // With clipping switched off altogether the box would be 20 wide.
  EXPECT_EQ(Ink(), QRect(90, 90, 10, 10));
}

TEST_F(QtCanvasTest, WindowOriginMovesDrawingAndClips) {
  // Returns the previous origin, so a caller can put it back later.
  EXPECT_EQ(C().SetWindowOrg(10, 20), (TPoint{0, 0}));
  C().SetBrushColor(clRed);
  C().FillRect({10, 20, 15, 25});
  // The clip is shifted like the drawing: logical (110, 20) is device (100, 0), so two by two
  // pixels remain of the large fill.
  C().IntersectClipRect({110, 20, 112, 22});  // logical
  C().FillRect({100, 0, 200, 100});
  EXPECT_EQ(C().SetWindowOrg(0, 0), (TPoint{10, 20}));
  // One box around both fills: the first covers columns 0 to 4 and rows 0 to 4, the second columns
  // 100 and 101, hence 102 by 5.
  EXPECT_EQ(Ink(QRect(0, 0, 200, 120)), QRect(0, 0, 102, 5));
  EXPECT_EQ(Ink(QRect(50, 0, 150, 120)), QRect(100, 0, 2, 2));
}

TEST_F(QtCanvasTest, LinesLeaveOutTheirEndPoint) {
  C().MoveTo(5, 30);
  C().LineTo(5, 10);
  // The pen position moves to the end point although that pixel is not drawn, so the next LineTo
  // starts by painting it and no joint is painted twice.
  EXPECT_EQ(C().GetPenPos(), (TPoint{5, 10}));
  const TPoint Points[] = {{10, 50}, {20, 50}, {30, 10}, {30, 20}, {30, 30}};
  // Splits Points in order: the first two make one line, the next three another, with no stroke
  // between them.
  const int32_t Counts[] = {2, 3};
  C().PolyPolyline(Points, Counts);
  // Drawn upwards from 30 to 10, the line covers rows 11 to 30: its start is included and its end
  // is not.
  EXPECT_EQ(Ink(QRect(0, 0, 8, 40)), QRect(5, 11, 1, 20));
  EXPECT_EQ(Ink(QRect(8, 45, 20, 10)), QRect(10, 50, 10, 1));
  EXPECT_EQ(Ink(QRect(25, 5, 10, 30)), QRect(30, 10, 1, 20));  // the joint drawn once, the last point left out
}

TEST_F(QtCanvasTest, SlantedLinesAreAntialiasedBetweenTheirEnds) {
  C().MoveTo(100, 10);
  C().LineTo(140, 20);
  Done();
  // Dark along the line, partly covered pixels beside it, nothing beyond its two ends.
  EXPECT_LT(qRed(Image.pixel(120, 15)), 128);
  int Partial = 0;
  for (int y = 5; y < 26; ++y)
    for (int x = 95; x < 146; ++x) {
      int V = qRed(Image.pixel(x, y));
      // On a black line over white, a red value from 21 to 234 means a pixel that the line covers
      // in part.
      Partial += V > 20 && V < 235;
    }
  EXPECT_GT(Partial, 20);
  // Smoothing may spill one row above and below the line's 10 to 20, but no column beyond its
  // ends.
  QRect Box = Ink(QRect(90, 0, 60, 40));
  EXPECT_GE(Box.left(), 100);
  EXPECT_LE(Box.right(), 140);
  EXPECT_GE(Box.top(), 9);
  EXPECT_LE(Box.bottom(), 21);
}

TEST_F(QtCanvasTest, ASlantedLineComesOutTheSameHoweverItIsClipped) {
  // A pane repaints strips of a diagonal; the strips must make up the line that one paint draws.
  auto Draw = [this](std::initializer_list<TRect> Clips) {
    Image.fill(Qt::white);
    for (const TRect& Clip : Clips) {
      // An empty rectangle stands for no clip at all, which is how the reference picture is drawn.
      if (!IsRectEmpty(Clip)) C().IntersectClipRect(Clip);
      C().SetPen({psSolid, clBlack, 1});
      C().MoveTo(13, 7);
      C().LineTo(131, 53);
      C().SetPen({psSolid, clRed, 3});
      C().MoveTo(20, 100);
      C().LineTo(170, 61);
      // Without this the next strip would be intersected with the one before, and since the strips
      // do not overlap, nothing would be left to paint.
      C().ResetClip();
    }
    Done();
    return Image.copy();
  };
  QImage Whole = Draw({TRect{}});
  // The four strips cover the image without gap or overlap. An overlap would blend the partly
  // covered pixels twice and darken them. The cuts run across the lines, so a line whose slope was
  // worked out afresh from each clipped end would show a difference.
  QImage Strips = Draw({{0, 0, 57, 120}, {57, 0, 91, 120}, {91, 0, 200, 31}, {91, 31, 200, 120}});
  EXPECT_EQ(Whole, Strips);
}

TEST_F(QtCanvasTest, WideAndDottedPens) {
  C().SetPen({psSolid, clBlack, 3});
  C().MoveTo(40, 10);
  C().LineTo(40, 20);
  C().SetPenWidth(2);
  C().MoveTo(60, 10);
  C().LineTo(60, 20);
  C().SetPen({psDot, clBlack, 1});
  C().MoveTo(10, 60);
  C().LineTo(20, 60);
  // A width of 3 centres on column 40 and covers 39 to 41. The even width 2 below has no centre
  // pixel and takes the extra column on the left, 59 and 60.
  EXPECT_EQ(Ink(QRect(35, 5, 10, 20)), QRect(39, 10, 3, 10));
  EXPECT_EQ(Ink(QRect(55, 5, 10, 20)), QRect(59, 10, 2, 10));
  // Dots fall on each second pixel counted from the start: 10, 12, 14, 16 and 18. The test by x %
  // 2 works because the line starts on an even column.
  for (int x = 8; x < 22; ++x) EXPECT_EQ(At(x, 60) == clBlack, x >= 10 && x < 20 && x % 2 == 0) << x;
}

TEST_F(QtCanvasTest, PolygonCoversItsCorners) {
  // The hint mark of a cell (10, 10, 30, 30): corners (Right - 4, Top), (Right - 1, Top), (Right - 1, Top + 3).
  C().SetBrushColor(clRed);
  // The outline has the same colour as the filling, so the check below sees the two as one shape.
  C().SetPenColor(clRed);
  const TPoint Mark[] = {{26, 10}, {29, 10}, {29, 13}};
  C().Polygon(Mark);
  Done();
  for (int y = 8; y < 16; ++y)
    for (int x = 24; x < 32; ++x) {
      // Each row starts one pixel further right: row 10 covers 26 to 29, row 11 covers 27 to 29,
      // and row 13 has only the corner pixel 29.
      bool Set = y >= 10 && y <= 13 && x <= 29 && x >= 26 + (y - 10);
      EXPECT_EQ(At(x, y) == clRed, Set) << x << "," << y;
    }
}

// Lines and rectangles that reach far off the device (a merged area's diagonal on a sheet of a million rows,
// coordinates near the 32-bit limits) cost what the device shows and draw the pixels the whole line would.
TEST_F(QtCanvasTest, FarReachingLinesAndRectanglesAreCutToTheDevice) {
  C().SetPen({psSolid, clRed, 1});
  // Runs along y = x, so it must pass exactly through (50, 50) and (70, 70), however far away its
  // ends are.
  C().MoveTo(-1000000000, -1000000000);
  C().LineTo(1000000000, 1000000000);
  C().SetPen({psSolid, clBlue, 1});
  // The distance between these ends, about 4.29 billion, does not fit into 32 bits, so a length
  // taken as the int32_t difference would overflow. The same goes for the width of the rectangle
  // below.
  C().MoveTo(INT32_MIN + 5, 60);
  C().LineTo(INT32_MAX - 5, 60);
  C().SetBrushColor(clLime);
  C().FillRect({INT32_MIN, 100, INT32_MAX, 110});
  EXPECT_EQ(At(50, 50), clRed);
  EXPECT_EQ(At(70, 70), clRed);
  EXPECT_EQ(At(5, 60), clBlue);
  EXPECT_EQ(At(195, 60), clBlue);
  EXPECT_EQ(At(100, 105), clLime);
}
