/*
 * Decodes the file bytes of graphics into QImages, caches the results and paints them. DrawGraphic
 * asks GraphicImage, which looks in the one cache of the process by data id and decodes only on a
 * miss; a null result leads to the placeholder. An undecodable graphic is stored as a null image,
 * so its bytes are not tried again on every repaint while the entry lasts.
 */
#include "platform/qt/QtPictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <list>
#include <unordered_map>

#include "platform/Graphics.h"

namespace nv {

namespace {

constexpr size_t MaxImages = 64;
constexpr int64_t MaxBytes = int64_t{256} << 20;
constexpr int AllocationLimitMB = 256;

struct TCacheEntry {
  uint64_t Id;
  QImage Image;
};

// FEntries holds the images in order of use and FIndex finds them by id. Both must name the same
// ids, and FBytes must equal the summed sizes of the entries, so every change touches all that it
// affects.
class TImageCache {
  std::list<TCacheEntry> FEntries;  // most recently used first
  std::unordered_map<uint64_t, std::list<TCacheEntry>::iterator> FIndex;
  int64_t FBytes = 0;

 public:
  uint64_t Decodes = 0;

  // The pointer holds until the entry is evicted or the cache cleared, so callers copy the image
  // at once. Splicing moves the list node without invalidating its iterator, which is why FIndex
  // needs no update.
  const QImage* Find(uint64_t Id) {
    auto It = FIndex.find(Id);
    if (It == FIndex.end()) return nullptr;
    FEntries.splice(FEntries.begin(), FEntries, It->second);
    return &It->second->Image;
  }

  // Id must not be in the cache yet; GraphicImage calls this only after Find has missed.
  void Add(uint64_t Id, const QImage& Image) {
    FEntries.push_front({Id, Image});
    FIndex[Id] = FEntries.begin();
    FBytes += Image.sizeInBytes();
    // The newest entry stays even if it alone exceeds MaxBytes. With images of 64,000,000 bytes,
    // four fit; a fifth makes 320,000,000, above 268,435,456, and the oldest goes. Null images
    // count 0 bytes, so only MaxImages limits them.
    while (FEntries.size() > 1 && (FEntries.size() > MaxImages || FBytes > MaxBytes)) {
      FBytes -= FEntries.back().Image.sizeInBytes();
      FIndex.erase(FEntries.back().Id);
      FEntries.pop_back();
    }
  }

  // Decodes is left alone, since it counts over the whole run of the program.
  void Clear() {
    FEntries.clear();
    FIndex.clear();
    FBytes = 0;
  }
};

TImageCache& Cache() {
  static TImageCache C;
  return C;
}

const char* FormatOf(const TGraphic& Graphic) {
  if (dynamic_cast<const TBitmap*>(&Graphic)) return "bmp";
  if (dynamic_cast<const TPngImage*>(&Graphic)) return "png";
  if (dynamic_cast<const TJPEGImage*>(&Graphic)) return "jpeg";
  if (dynamic_cast<const TIcon*>(&Graphic)) return "ico";
  return nullptr;
}

QImage Decode(const std::vector<uint8_t>& Data, const char* Format) {
  // Wraps the bytes without copying, so Data must outlive every read below.
  QByteArray Bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(Data.data()),
                                             static_cast<qsizetype>(Data.size()));
  // The named format first; the data may still be of another (a PNG stored in a bitmap's place).
  for (const char* Try : {Format, static_cast<const char*>(nullptr)}) {
    // Each attempt gets a new buffer, as a failed reader may have moved the position. A null
    // format lets Qt detect the type from the content.
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer, Try ? QByteArray(Try) : QByteArray());
    Reader.setAllocationLimit(AllocationLimitMB);
    QImage Image = Reader.read();
    if (!Image.isNull()) return Image;
  }
  return {};
}

void DrawPlaceholder(QPainter& Painter, const QRect& Target) {
  const QColor Gray(128, 128, 128);
  Painter.save();
  Painter.fillRect(QRect(Target.left(), Target.top(), Target.width(), 1), Gray);
  // QRect's bottom() and right() are the last row and column inside the rectangle, so the frame
  // stays within Target.
  Painter.fillRect(QRect(Target.left(), Target.bottom(), Target.width(), 1), Gray);
  Painter.fillRect(QRect(Target.left(), Target.top(), 1, Target.height()), Gray);
  Painter.fillRect(QRect(Target.right(), Target.top(), 1, Target.height()), Gray);
  // Width 0 makes a cosmetic pen, one pixel wide under any painter transform.
  Painter.setPen(QPen(Gray, 0));
  Painter.drawLine(Target.topLeft(), Target.bottomRight());
  Painter.drawLine(Target.topRight(), Target.bottomLeft());
  Painter.restore();
}

}  // namespace

QImage GraphicImage(const TGraphic& Graphic) {
  const char* Format = FormatOf(Graphic);
  // Returns before the cache, so these graphics are neither stored nor counted as decodes.
  if (Graphic.Empty() || !Format) return {};
  TImageCache& C = Cache();
  if (const QImage* Found = C.Find(Graphic.GetDataId())) return *Found;
  ++C.Decodes;
  QImage Image = Decode(Graphic.GetData(), Format);
  C.Add(Graphic.GetDataId(), Image);
  return Image;
}

void DrawGraphic(QPainter& Painter, const QRect& Target, const TGraphic& Graphic) {
  if (Graphic.Empty() || Target.isEmpty()) return;
  QImage Image = GraphicImage(Graphic);
  if (Image.isNull()) {
    DrawPlaceholder(Painter, Target);
    return;
  }
  // A picture drawn at another size than its own (a zoomed grid, a printer page) is resampled smoothly, not
  // by repeating and dropping pixels.
  const bool Scaled = Target.size() != Image.size();
  const bool Smooth = Painter.testRenderHint(QPainter::SmoothPixmapTransform);
  if (Scaled && !Smooth) Painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  Painter.drawImage(Target, Image);
  if (Scaled && !Smooth) Painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

uint64_t GraphicDecodeCount() { return Cache().Decodes; }

void ClearGraphicCache() { Cache().Clear(); }

}  // namespace nv
