// The library's example program: a window that paints every canvas operation through the Qt canvas, and prints
// the same drawing on two pages of a PDF file through the Qt printer.
//
//   nvdemo                       the window; "Print to PDF..." asks for a file
//   nvdemo --print FILE.pdf      prints without a window
//   nvdemo --screenshot FILE.png saves a picture of the window and ends (no display needed)
//   nvdemo --help | --version
//
// Sections: pictures | the two halves of the drawing | window | main
// A repaint: paintEvent -> TQtCanvas over the widget's painter -> PaintTop, SetWindowOrg, PaintBottom.
// Printing: TQtPrinter -> BeginDoc -> PaintTop -> NewPage -> PaintBottom -> EndDoc.
#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPaintEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstring>
#include <iostream>

#include "NvCommandLine.h"
#include "NvGrids.h"
#include "NvQtStart.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"
#include "platform/Graphics.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtColors.h"
#include "platform/qt/QtPrinter.h"

using namespace nv;

namespace {

// Both halves are laid out in fixed pixels from their own top. The lowest label of PaintTop ends
// at 336 + 54 + 14 = 404, so it fits into the 430 rows of HalfHeight. Moving a section down means
// checking that sum again.
constexpr int ShowcaseWidth = 760;
constexpr int HalfHeight = 430;

// Pictures

std::vector<uint8_t> Encode(const QImage& Image, const char* Format) {
  // QBuffer writes into Bytes through the pointer it was given, so Bytes is declared first and
  // outlives it. The result is a whole picture file in memory, which is the form the SetData calls
  // in TPictures are fed with.
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  Image.save(&Buffer, Format);
  return std::vector<uint8_t>(Bytes.begin(), Bytes.end());
}

// A small picture with something to recognise when it is stretched: a gradient with a diagonal and a frame.
QImage SamplePicture(QImage::Format Format, bool Alpha) {
  // A QImage made from a size starts with undefined pixels; the loops below set each of the 24 x
  // 16.
  QImage Image(24, 16, Format);
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x) {
      // The divisors of the gradient keep each channel within 0..255, which QColor requires: at x
      // = 23 the alpha is 255 - 184 = 71 and the blue 200 - 138 = 62; at y = 15 the green is 80 +
      // 150 = 230.
      int A = Alpha ? 255 - x * 8 : 255;
      Image.setPixelColor(x, y, QColor(x * 10, 80 + y * 10, 200 - x * 6, A));
    }
  // The diagonal starts four pixels in and ends at x = 19, inside the width of 24.
  for (int i = 0; i < 16; ++i) Image.setPixelColor(i + 4, i, Qt::white);
  return Image;
}

// An enhanced metafile of 40 x 24 pixels (its header only): Qt has no reader for it.
std::vector<uint8_t> SampleMetafile() {
  // The buffer starts as zeros, so a field that no Put below names stays zero.
  std::vector<uint8_t> B(88, 0);
  auto Put = [&](size_t At, uint32_t V) {
    // Stores V with its lowest byte first on any machine: 88 becomes the bytes 88, 0, 0, 0. At + 3
    // must stay below 88, since the index is not checked.
    for (int i = 0; i < 4; ++i) B[At + i] = static_cast<uint8_t>(V >> (8 * i));
  };
  Put(0, 1);
  Put(4, 88);
  Put(16, 39);
  Put(20, 23);
  Put(40, 0x464D4520);
  Put(48, 88);
  Put(52, 1);
  return B;
}

// Encodes and loads the three sample pictures once, so that repaints and printing share them.
// TShowcase and the print button keep references to the one object in main, which must therefore
// outlive the window.
struct TPictures {
  TPngImage Png;
  TBitmap Bmp;
  TMetafile Emf;
  TPictures() {
    Png.SetData(Encode(SamplePicture(QImage::Format_ARGB32, true), "PNG"));
    Bmp.SetData(Encode(SamplePicture(QImage::Format_RGB32, false), "BMP"));
    Emf.SetData(SampleMetafile());
  }
};

// The two halves of the drawing

void Caption(TCanvas& C, int X, int Y, const std::string& Text) {
  // Sets all the text state it needs, since the previous section may have left an opaque
  // background or another color. Afterwards style and color are back to plain window text, but the
  // height of -12 and the transparent mode stay.
  C.GetFont().SetHeight(-12);
  C.GetFont().SetStyle({fsBold});
  C.GetFont().SetColor(clNavy);
  C.SetBkMode(bmTransparent);
  C.TextOut(X, Y, Text);
  C.GetFont().SetStyle({});
  C.GetFont().SetColor(clWindowText);
}

// Draws in the font color the caller has set, but overwrites the font height and the background
// mode. R is const, so the drawing call works on a copy. DT_NOPREFIX is added to whatever Flags
// holds, which keeps an ampersand in a label literal.
void Label(TCanvas& C, const TRect& R, const std::string& Text, uint32_t Flags = DT_CENTER | DT_SINGLELINE) {
  C.GetFont().SetHeight(-11);
  C.SetBkMode(bmTransparent);
  TRect Box = R;
  C.DrawTextEx(Text, Box, Flags | DT_NOPREFIX);
}

void TextSamples(TCanvas& C, int Top) {
  Caption(C, 10, Top, "Text: alignment, wrapping, ellipsis, tabs, clipping");
  struct TSample {
    const char* Text;
    uint32_t Flags;
    const char* Name;
  };
  // The loop below refers to entries by position: 4 is the ellipsis sample and 6 the clipped one.
  // Reordering the table moves the maroon color and the larger font to other samples, and another
  // count of entries needs the loop bound changed too.
  const TSample Samples[] = {
      {"Left, top", DT_LEFT | DT_TOP | DT_SINGLELINE, "DT_LEFT | DT_TOP"},
      {"Centred", DT_CENTER | DT_VCENTER | DT_SINGLELINE, "DT_CENTER | DT_VCENTER"},
      {"Right, bottom", DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, "DT_RIGHT | DT_BOTTOM"},
      {"Words break between them when a line is full", DT_WORDBREAK, "DT_WORDBREAK"},
      {"An ellipsis ends a line that is far too long", DT_END_ELLIPSIS | DT_SINGLELINE, "DT_END_ELLIPSIS"},
      {"a\tb\tc\r\nline two", DT_EXPANDTABS, "DT_EXPANDTABS, CR LF"},
      {"Clipped to its box unless DT_NOCLIP", DT_SINGLELINE | DT_VCENTER, "clipped"},
      {"&Prefix && ampersand", DT_CENTER | DT_VCENTER | DT_SINGLELINE, "prefix (no DT_NOPREFIX)"},
  };
  for (int i = 0; i < 8; ++i) {
    // Four boxes to a row: i = 5 gives column 1, row 1, so x = 196 and y = Top + 96. The last
    // column ends at 10 + 3 * 186 + 176 = 744, within the width of 760.
    TRect Box = Bounds(10 + (i % 4) * 186, Top + 22 + (i / 4) * 74, 176, 50);
    C.SetBrushColor(RGB(250, 248, 232));
    C.FillRect(Box);
    // FrameRect paints with the brush, not the pen, so the brush has to change between the filling
    // and the frame.
    C.SetBrushColor(clGray);
    C.FrameRect(Box);
    TRect Inner = Box;
    InflateRect(Inner, -3, -2);
    C.GetFont().SetHeight(i == 6 ? -18 : -13);
    C.GetFont().SetColor(i == 4 ? clMaroon : clWindowText);
    C.SetBkMode(bmTransparent);
    C.DrawTextEx(Samples[i].Text, Inner, Samples[i].Flags);
    // Label takes the current font color, so gray is set just before it and the window text color
    // is put back after it.
    C.GetFont().SetColor(clGray);
    Label(C, {Box.Left, Box.Bottom + 1, Box.Right, Box.Bottom + 16}, Samples[i].Name);
    C.GetFont().SetColor(clWindowText);
  }
  // Opaque text: the line's box takes the brush color.
  C.GetFont().SetHeight(-13);
  // The yellow brush and the opaque mode are left set on return; the next section's Caption makes
  // the background transparent again.
  C.SetBrushColor(clYellow);
  C.SetBkMode(bmOpaque);
  C.TextOut(600, Top + 2, "Opaque background");
}

void Frames(TCanvas& C, int Top) {
  Caption(C, 10, Top, "The six frame kinds (DrawEdge)");
  struct TFrameKind {
    uint32_t Edge;
    const char* Name;
  };
  const TFrameKind Kinds[] = {
      {BDR_RAISEDINNER, "flat up"}, {BDR_SUNKENINNER, "flat down"}, {EDGE_RAISED, "deep up"},
      {EDGE_SUNKEN, "deep down"},   {EDGE_BUMP, "bevel up"},        {EDGE_ETCHED, "bevel down"},
  };
  C.SetBrushColor(clBtnFace);
  // The face-colored band is painted first, because the edges are drawn on top of it. It is 6 *
  // 124 - 4 = 740 wide and ends at x = 750; the last frame ends at 18 + 5 * 124 + 108 = 746.
  C.FillRect(Bounds(10, Top + 20, 6 * 124 - 4, 50));
  for (int i = 0; i < 6; ++i) {
    TRect R = Bounds(18 + i * 124, Top + 28, 108, 34);
    C.DrawEdge(R, Kinds[i].Edge, BF_RECT);
    Label(C, R, Kinds[i].Name, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

void Controls(TCanvas& C, int Top) {
  Caption(C, 10, Top, "Frame controls: check boxes, push buttons, combo arrows");
  struct TControl {
    int Size;
    uint32_t Type, State;
    const char* Name;
  };
  // Size is the height of the control and, except for push buttons, its width as well. The loop
  // bound of 11 has to follow the number of entries.
  const TControl Items[] = {
      {13, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT, "flat"},
      {13, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | DFCS_CHECKED, "flat, checked"},
      {13, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED, "3-D, checked"},
      {13, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE, "inactive"},
      {6, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | DFCS_CHECKED, "at 50 %"},
      {26, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | DFCS_CHECKED, "at 200 %"},
      {20, DFC_BUTTON, DFCS_BUTTONPUSH, "button"},
      {20, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED, "pushed"},
      {17, DFC_SCROLL, DFCS_SCROLLCOMBOBOX, "combo"},
      {17, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_PUSHED, "pushed"},
      {17, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_INACTIVE, "inactive"},
  };
  for (int i = 0; i < 11; ++i) {
    const int X = 14 + i * 68;
    // Push buttons are 44 wide whatever their Size; the other controls are square.
    const int W = Items[i].State & DFCS_BUTTONPUSH ? 44 : Items[i].Size;
    // Centers the control in a slot of 60 x 26. A box of 13 moves 23 to the right and 6 down,
    // while one of 26 fills the slot's height with no shift down, so a Size above 26 would leave
    // the slot.
    TRect R = Bounds(X + (60 - W) / 2, Top + 24 + (26 - Items[i].Size) / 2, W, Items[i].Size);
    C.DrawFrameControl(R, Items[i].Type, Items[i].State);
    Label(C, Bounds(X - 4, Top + 54, 68, 14), Items[i].Name);
  }
}

// Draws the upper half, or the first page, from y = 0. It sets font name, height and style itself
// before the first text. The offsets of the sections leave room for each other: the text samples
// end at 44 + 22 + 74 + 66 = 206, before the frames begin at 250.
void PaintTop(TCanvas& C) {
  C.GetFont().SetName("Arial");
  C.GetFont().SetHeight(-19);
  C.GetFont().SetStyle({fsBold});
  C.SetBkMode(bmTransparent);
  C.TextOut(10, 8, "NvGrids canvas showcase");
  C.GetFont().SetStyle({});
  TextSamples(C, 44);
  Frames(C, 250);
  Controls(C, 336);
}

void Inversion(TCanvas& C, int Top) {
  // Only the caption depends on HasRasterOps; the calls below are made on either kind of canvas.
  Caption(C, 10, Top, C.HasRasterOps() ? "Focus rectangle, hatch, inversion"
                                       : "Focus rectangle, hatch, inversion (skipped on a printer)");
  // A focus rectangle around a text, drawn once; its dots are inverted pixels.
  TRect Text = Bounds(14, Top + 26, 150, 24);
  Label(C, Text, "focus rectangle", DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  C.DrawFocusRect(Text);
  // A hidden cell: the hatch inverted over its colored background, aligned to the cell's corner.
  TRect Cell = Bounds(184, Top + 24, 120, 28);
  // Background and label come before the hatch, because the hatch inverts what is already there.
  C.SetBrushColor(RGB(200, 230, 255));
  C.FillRect(Cell);
  Label(C, Cell, "hatched cell", DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  C.SetBrushOrg(Cell.Left, Cell.Top);
  // The rectangle stops one pixel short at the right and at the bottom, so the last column and row
  // of the 120 x 28 cell keep their color.
  C.PatBltHatch({Cell.Left, Cell.Top, Cell.Right - 1, Cell.Bottom - 1});
  // A protected cell's corner mark and an inverted block.
  TRect Protected = Bounds(324, Top + 24, 90, 28);
  C.SetBrushColor(clWindow);
  C.FillRect(Protected);
  C.SetBrushColor(clGray);
  C.FrameRect(Protected);
  Label(C, Protected, "protected", DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The 3 x 3 mark comes last, so it also inverts the piece of the gray frame in that corner.
  C.InvertRect({Protected.Left, Protected.Top, Protected.Left + 3, Protected.Top + 3});
  TRect Block = Bounds(434, Top + 24, 90, 28);
  // The text has to be there before the block is inverted, so that it is inverted together with
  // its background.
  Label(C, Block, "InvertRect", DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  C.InvertRect(Block);
  // The selection shape of a current cell: a three-pixel ring, a gap, the interior left alone.
  TRect Sel = Bounds(560, Top + 28, 150, 20), Outer = Sel, Inner = Sel;
  Label(C, Sel, "selection ring", DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  InflateRect(Outer, 3, 3);
  InflateRect(Inner, -1, -1);
  C.InvertRgn(TRegion(Sel) ^ TRegion(Outer) ^ TRegion(Inner));
}

void Lines(TCanvas& C, int Top) {
  Caption(C, 10, Top, "Lines, pens, polygons and clipping");
  // Grid lines: one PolyPolyline per direction, on the last pixel of every column and row.
  std::vector<TPoint> Points;
  std::vector<int32_t> Counts;
  // The sample grid has four columns of 60 and four rows of 21; the borders and hint marks below
  // are placed by the same steps.
  const TRect Grid = Bounds(14, Top + 24, 240, 84);
  // The lines fall at -1, 20, 41, 62 and 83 from the grid's top: one just above it, then the last
  // pixel of each row. The columns work alike, with -1, 59, 119, 179 and 239.
  for (int y = Grid.Top - 1; y < Grid.Bottom; y += 21) {
    Points.insert(Points.end(), {{Grid.Left, y}, {Grid.Right, y}});
    // Each line adds two points and one count of 2. The counts must add up to the number of
    // points, here 10 lines and 20 points, because PolyPolyline splits the list by them.
    Counts.push_back(2);
  }
  for (int x = Grid.Left - 1; x < Grid.Right; x += 60) {
    Points.insert(Points.end(), {{x, Grid.Top}, {x, Grid.Bottom}});
    Counts.push_back(2);
  }
  C.SetPen({psSolid, clSilver, 0});
  C.PolyPolyline(Points, Counts);
  // Cell borders of three widths, a dotted line, a slanted line.
  const TColor Colors[] = {clBlack, clBlue, clRed};
  // Border w lies on the right line of column w, from the grid line at 20 to the one at 62, which
  // is two rows high. Its width is w as well, so Colors needs one entry per width.
  for (int w = 1; w <= 3; ++w) {
    C.SetPen({psSolid, Colors[w - 1], w});
    C.MoveTo(Grid.Left + 60 * w - 1, Grid.Top + 20);
    C.LineTo(Grid.Left + 60 * w - 1, Grid.Top + 62);
  }
  C.SetPen({psDot, clBlack, 1});
  C.MoveTo(Grid.Left, Grid.Bottom + 6);
  C.LineTo(Grid.Right, Grid.Bottom + 6);
  C.SetPen({psSolid, clGreen, 1});
  C.MoveTo(Grid.Left, Grid.Top);
  C.LineTo(Grid.Left + 58, Grid.Top + 40);
  // Hint marks: the red triangle in the top-right corner of a cell.
  C.SetBrushColor(clRed);
  C.SetPenColor(clRed);
  for (int i = 0; i < 4; ++i) {
    // Right is the pixel of the column's grid line. The mark stays one pixel left of it and begins
    // at 63, directly below the line at 62, so it covers neither.
    const int Right = Grid.Left + 60 * (i + 1) - 1;
    const TPoint Mark[] = {{Right - 4, Grid.Top + 63}, {Right - 1, Grid.Top + 63}, {Right - 1, Grid.Top + 66}};
    C.Polygon(Mark);
  }
  // Clipping: stripes with a hole excluded and a window intersected.
  const TRect Area = Bounds(290, Top + 24, 200, 90);
  // The two clips combine: the stripes are issued 200 wide, but only the first 140 pixels can
  // show, less the hole from 30 to 90 across and 20 to 60 down.
  C.ExcludeClipRect(Bounds(Area.Left + 30, Area.Top + 20, 60, 40));
  C.IntersectClipRect(Bounds(Area.Left, Area.Top, 140, 90));
  for (int i = 0; i < 20; ++i) {
    C.SetBrushColor(i % 2 ? RGB(255, 180, 80) : RGB(90, 140, 220));
    C.FillRect(Bounds(Area.Left + i * 10, Area.Top, 10, 90));
  }
  // Without the reset the frame would lose its right side, which lies beyond the 140 pixels still
  // allowed, and everything drawn later would be clipped as well.
  C.ResetClip();
  C.SetBrushColor(clGray);
  C.FrameRect(Area);
  Label(C, {Area.Left, Area.Bottom + 2, Area.Right, Area.Bottom + 16}, "exclude, intersect, reset");
  // A polygon with a pen of its own.
  C.SetBrushColor(RGB(255, 240, 160));
  C.SetPen({psSolid, clOlive, 1});
  const TPoint Star[] = {{560, Top + 30}, {580, Top + 90}, {530, Top + 52}, {590, Top + 52}, {540, Top + 90}};
  C.Polygon(Star);
  C.SetBrush({bsHatch, clPurple});
  // Ties the pattern to the corner of this box in place of the origin that Inversion set for its
  // cell.
  C.SetBrushOrg(620, Top + 30);
  C.FillRect(Bounds(620, Top + 30, 100, 60));
  C.SetBrushColor(clGray);
  C.FrameRect(Bounds(620, Top + 30, 100, 60));
  Label(C, Bounds(620, Top + 92, 100, 14), "hatch brush");
}

void Pictures(TCanvas& C, int Top, const TPictures& P) {
  Caption(C, 10, Top, "Pictures: PNG with alpha, BMP, metafile placeholder");
  C.Draw(14, Top + 26, P.Png);
  // Four times the natural 24 x 16, so the proportions stay; the metafile below goes from 40 x 24
  // to 80 x 48, twice its size.
  C.StretchDraw(Bounds(50, Top + 26, 96, 64), P.Png);
  C.Draw(170, Top + 26, P.Bmp);
  C.StretchDraw(Bounds(206, Top + 26, 96, 64), P.Bmp);
  C.Draw(330, Top + 26, P.Emf);
  C.StretchDraw(Bounds(384, Top + 26, 80, 48), P.Emf);
  Label(C, Bounds(14, Top + 92, 140, 14), "PNG: size, stretched");
  Label(C, Bounds(170, Top + 92, 140, 14), "BMP: size, stretched");
  Label(C, Bounds(330, Top + 92, 140, 14), "EMF: placeholder");
  // The window origin moves drawing: the same text at two origins.
  TPoint Old = C.SetWindowOrg(C.GetWindowOrg().X - 500, C.GetWindowOrg().Y - (Top + 30));
  C.GetFont().SetHeight(-13);
  C.TextOut(0, 0, "SetWindowOrg(-500, ...)");
  // Both shifts start from Old rather than from zero, because the window already uses an origin of
  // -430 for the lower half. With Top = 210 this text lands at y = 430 + 262 = 692 in the window,
  // 20 to the right of the first and 22 below it.
  C.SetWindowOrg(Old.X - 520, Old.Y - (Top + 52));
  C.TextOut(0, 0, "and 20 pixels further");
  // Puts the caller's origin back, so that whatever is drawn next is not displaced.
  C.SetWindowOrg(Old.X, Old.Y);
}

// Coordinates start again at 0, so the same code serves the second page unshifted and the window
// with a shifted origin. The sections are packed closely: the last label of Lines ends at 76 + 24
// + 90 + 16 = 206, just before Pictures at 210.
void PaintBottom(TCanvas& C, const TPictures& P) {
  Inversion(C, 6);
  Lines(C, 76);
  Pictures(C, 210, P);
}

// Window

class TShowcase : public QWidget {
  // Not owned; the object must live as long as the widget, since each repaint reads it.
  const TPictures& FPictures;

 public:
  explicit TShowcase(const TPictures& Pictures) : FPictures(Pictures) {
    // The drawing uses absolute pixels and never scales, so the size is fixed at 760 x 860.
    setFixedSize(ShowcaseWidth, 2 * HalfHeight);
    setAutoFillBackground(false);
  }

 protected:
  void paintEvent(QPaintEvent* Event) override {
    QPainter Painter(this);
    // The canvas is given the region Qt wants repainted, while the calls below always issue the
    // whole drawing. It is declared after the painter it draws with, so it is destroyed before it.
    TQtCanvas C(Painter, dkScreen, Event->region());
    C.SetBrushColor(clWindow);
    C.FillRect({0, 0, width(), height()});
    PaintTop(C);
    C.SetBrushColor(clBtnShadow);
    // A line one pixel high at y = 429, the last row of the upper half.
    C.FillRect({0, HalfHeight - 1, width(), HalfHeight});
    // A negative origin moves drawing down: y = 6 in PaintBottom appears at 436.
    C.SetWindowOrg(0, -HalfHeight);
    PaintBottom(C, FPictures);
  }
};

// Expects a QApplication to exist, as main arranges. Errors are passed on: main turns them into
// exit code 1, the window into a message box.
void PrintShowcase(const std::string& FileName, const TPictures& Pictures) {
  TQtPrinter Printer(FileName, 96);
  Printer.SetTitle("NvGrids canvas showcase");
  Printer.BeginDoc();
  try {
    PaintTop(Printer.GetCanvas());
    Printer.NewPage();
    // The canvas is asked for again after NewPage instead of keeping a reference from the first
    // page.
    PaintBottom(Printer.GetCanvas(), Pictures);
  } catch (...) {
    // Ends the document on the failing path too, then passes the original exception on. BeginDoc
    // stands outside the try, so a document that did not begin is not ended.
    Printer.EndDoc();
    throw;
  }
  Printer.EndDoc();
}

class TDemoWindow : public QWidget {
 public:
  explicit TDemoWindow(const TPictures& Pictures) {
    setWindowTitle("NvGrids demo");
    auto* Layout = new QVBoxLayout(this);
    // The layout makes the widgets children of this window, which deletes them; that is why the
    // plain new calls have no matching delete.
    Layout->addWidget(new TShowcase(Pictures));
    auto* Row = new QHBoxLayout;
    auto* Note = new QLabel("Everything above is painted through the library's canvas interface.");
    auto* Print = new QPushButton("Print to PDF...");
    Row->addWidget(Note, 1);
    Row->addWidget(Print);
    Layout->addLayout(Row);
    // The lambda refers to the caller's pictures, not to a copy, and runs on later clicks, long
    // after the constructor has returned.
    connect(Print, &QPushButton::clicked, this, [this, &Pictures] {
      QString File = QFileDialog::getSaveFileName(this, "Print to PDF", "showcase.pdf", "PDF files (*.pdf)");
      // Qt returns an empty name when the dialog is cancelled.
      if (File.isEmpty()) return;
      try {
        PrintShowcase(File.toStdString(), Pictures);
      } catch (const Exception& E) {
        QMessageBox::warning(this, "Print to PDF", QString::fromStdString(E.Message()));
      }
    });
  }
};

}  // namespace

// Main

namespace {

// TCommandLine prints this text for --help. A new option needs a line here as well as a branch in
// the loop of main.
constexpr const char* Usage =
    "Usage: nvdemo [--screenshot FILE.png | --print FILE.pdf]\n"
    "Paints every canvas operation of the library through the Qt canvas, in a window.\n"
    "\n"
    "  --screenshot FILE.png  save a picture of the window and end; needs no display\n"
    "  --print FILE.pdf       print the same drawing on two PDF pages without a window\n"
    "  -h, --help             this text\n"
    "  --version              the program's version\n"
    "Exit codes: 0 done, 1 the output or the display failed, 2 wrong options.\n";

}  // namespace

int main(int argc, char** argv) {
  // Ends the program for --help and --version before Qt is touched, so both work without a
  // display.
  cli::TCommandLine Line("nvdemo", Usage, argc, argv);
  std::string Shot, Print, A;
  while (Line.Next(A)) {
    // Value consumes the following argument, so the loop does not meet the file name as an
    // argument of its own. An option given twice keeps the last name.
    if (A == "--screenshot") Shot = Line.Value();
    else if (A == "--print") Print = Line.Value();
    else if (A.size() > 1 && A[0] == '-') Line.UnknownOption(A);
    else Line.UsageError("no file is opened; \"" + A + "\" is not an option.");
  }
  if (!Shot.empty() && !Print.empty()) Line.UsageError("--screenshot and --print cannot be given together.");
  // Has to come before the QApplication, which picks its platform when it is constructed. Either
  // output option counts as headless.
  cli::PrepareDisplay(Line, !Shot.empty() || !Print.empty(), "--screenshot FILE.png or --print FILE.pdf");
  cli::BeginQtStart(Line.Name());
  QApplication App(argc, argv);
  cli::EndQtStart();
  InstallApplicationPalette();
  // Made after the QApplication and before the window. Locals are destroyed in reverse order, so
  // the window goes first and its references stay valid.
  TPictures Pictures;
  if (!Print.empty()) {
    try {
      PrintShowcase(Print, Pictures);
    } catch (const Exception& E) {
      Line.Failure(Print + ": " + E.Message());
    }
    return 0;
  }
  TDemoWindow Window(Pictures);
  Window.show();
  if (!Shot.empty()) {
    // Lets Qt handle the events that show has queued, such as the layout, before the picture is
    // taken.
    QApplication::processEvents();
    // Qt chooses the picture format from the file name's extension, so a name without a known one
    // ends here as a failure.
    if (!Window.grab().save(QString::fromStdString(Shot))) Line.Failure("cannot write the picture \"" + Shot + "\".");
    return 0;
  }
  return App.exec();
}
