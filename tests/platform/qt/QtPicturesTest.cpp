// Decoding and drawing graphics through the Qt canvas.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QBuffer>
#include <QImage>

#include "platform/Graphics.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtPictures.h"

using namespace nv;

namespace {

// A 4 x 3 image whose pixels all differ.
QImage Source() {
  QImage Image(4, 3, QImage::Format_RGB32);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) Image.setPixel(x, y, qRgb(40 + 50 * x, 60 * y, 200 - 30 * x));
  return Image;
}

std::vector<uint8_t> Encode(const QImage& Image, const char* Format) {
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(Image.save(&Buffer, Format));
  return std::vector<uint8_t>(Bytes.begin(), Bytes.end());
}

// An enhanced metafile header alone, its bounds 20 x 10 pixels.
std::vector<uint8_t> EmfHeader() {
  std::vector<uint8_t> B(88, 0);
  auto Put = [&](size_t At, uint32_t V) {
    for (int i = 0; i < 4; ++i) B[At + i] = static_cast<uint8_t>(V >> (8 * i));
  };
  Put(0, 1);    // header record
  Put(4, 88);   // its size
  Put(16, 19);  // bounds right
  Put(20, 9);   // bounds bottom
  Put(40, 0x464D4520);
  Put(48, 88);  // file size
  Put(52, 1);   // records
  return B;
}

QImage Canvas() {
  QImage Image(60, 40, QImage::Format_RGB32);
  Image.fill(Qt::white);
  return Image;
}

}  // namespace

TEST(QtPictures, DrawsAndStretchesPngAndBmp) {
  const QImage Src = Source();
  TPngImage Png;
  Png.SetData(Encode(Src, "PNG"));
  TBitmap Bmp;
  Bmp.SetData(Encode(Src, "BMP"));
  for (const TGraphic* G : {static_cast<const TGraphic*>(&Png), static_cast<const TGraphic*>(&Bmp)}) {
    ASSERT_EQ(G->GetWidth(), 4);
    QImage Target = Canvas();
    {
      TQtCanvas C(Target);
      C.Draw(10, 10, *G);
      C.StretchDraw({20, 20, 28, 26}, *G);
    }
    // At its own size the picture is copied pixel for pixel; stretched to twice its size it is resampled
    // smoothly: each target pixel is a blend of the source pixels around it, close to the one it lies over.
    int Blended = 0;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(Target.pixel(10 + x, 10 + y), Src.pixel(x, y)) << G->ClassName() << " " << x << "," << y;
        for (int Dy = 0; Dy < 2; ++Dy)
          for (int Dx = 0; Dx < 2; ++Dx) {
            QRgb T = Target.pixel(20 + 2 * x + Dx, 20 + 2 * y + Dy), S = Src.pixel(x, y);
            Blended += T != S;
            EXPECT_LT(std::abs(qRed(T) - qRed(S)) + std::abs(qGreen(T) - qGreen(S)) + std::abs(qBlue(T) - qBlue(S)),
                      3 * 160)
                << G->ClassName();
          }
      }
    EXPECT_GT(Blended, 0) << G->ClassName() << ": stretched by repeating pixels";
    EXPECT_EQ(Target.pixel(14, 10), 0xFFFFFFFFu);
    EXPECT_EQ(Target.pixel(28, 20), 0xFFFFFFFFu);
  }
}

TEST(QtPictures, DecodesOncePerData) {
  ClearGraphicCache();
  TPngImage Png;
  Png.SetData(Encode(Source(), "PNG"));
  const uint64_t Before = GraphicDecodeCount();
  QImage Target = Canvas();
  {
    TQtCanvas C(Target);
    C.Draw(0, 0, Png);
    C.Draw(10, 0, Png);
    C.StretchDraw({0, 10, 40, 40}, Png);
  }
  EXPECT_EQ(GraphicDecodeCount(), Before + 1);
  // New bytes are a new image.
  QImage Other = Source();
  Other.setPixel(0, 0, qRgb(1, 2, 3));
  Png.SetData(Encode(Other, "PNG"));
  EXPECT_EQ(GraphicImage(Png).pixel(0, 0), qRgb(1, 2, 3));
  EXPECT_EQ(GraphicDecodeCount(), Before + 2);
  ClearGraphicCache();
  GraphicImage(Png);
  EXPECT_EQ(GraphicDecodeCount(), Before + 3);
}

TEST(QtPictures, UndecodableGraphicsDrawAPlaceholderOfTheirSize) {
  // A PNG whose header is whole but whose image data is cut off.
  std::vector<uint8_t> Cut = Encode(Source(), "PNG");
  Cut.resize(33);
  TPngImage Damaged;
  Damaged.SetData(Cut);
  TMetafile Emf;
  Emf.SetData(EmfHeader());
  ASSERT_EQ(Emf.GetWidth(), 20);
  ASSERT_EQ(Emf.GetHeight(), 10);
  EXPECT_TRUE(GraphicImage(Damaged).isNull());
  EXPECT_TRUE(GraphicImage(Emf).isNull());

  QImage Target = Canvas();
  {
    TQtCanvas C(Target);
    C.Draw(5, 5, Emf);
    C.Draw(35, 5, Damaged);
  }
  const QRgb Gray = qRgb(128, 128, 128);
  EXPECT_EQ(Target.pixel(5, 5), Gray);
  EXPECT_EQ(Target.pixel(24, 14), Gray);
  EXPECT_EQ(Target.pixel(15, 5), Gray);   // frame
  EXPECT_EQ(Target.pixel(25, 5), 0xFFFFFFFFu);  // 20 wide
  EXPECT_EQ(Target.pixel(15, 15), 0xFFFFFFFFu); // 10 high
  EXPECT_EQ(Target.pixel(35, 5), Gray);
  EXPECT_EQ(Target.pixel(38, 7), Gray);  // the 4 x 3 frame is all border
  // The failure is remembered: drawing again does not decode again.
  const uint64_t Count = GraphicDecodeCount();
  GraphicImage(Damaged);
  EXPECT_EQ(GraphicDecodeCount(), Count);
}
