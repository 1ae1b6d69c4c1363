/*
 * Builds small image files in memory and feeds them to the graphic classes and to TPicture, which
 * holds one graphic. The builder functions write just enough header for a size to be read, and
 * Samples() pairs each result with its class, its size and the length its header needs. The tests
 * load these bytes whole, cut short or with single bytes changed, and check sizes, error texts and
 * change notifications. Later tests send pictures through streams, files and a filer, where a
 * failed load has to leave the old content in place.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Filer.h"
#include "platform/Graphics.h"
#include "platform/Streams.h"

using namespace nv;
using testing::StrEq;
using testing::ThrowsMessage;
using testing::_;

namespace {

using TBytes = std::vector<uint8_t>;

// Builds file headers byte by byte.
struct TBuilder {
  // Open to callers because Png() computes a checksum over the bytes written so far.
  TBytes B;
  // The cast keeps the low eight bits, so the wider writers can pass a shifted value without
  // masking it. LE16(0x1234) writes 0x34 and then 0x12.
  TBuilder& U8(uint32_t V) { B.push_back(static_cast<uint8_t>(V)); return *this; }
  TBuilder& LE16(uint32_t V) { return U8(V).U8(V >> 8); }
  TBuilder& LE32(uint32_t V) { return LE16(V).LE16(V >> 16); }
  TBuilder& BE16(uint32_t V) { return U8(V >> 8).U8(V); }
  TBuilder& BE32(uint32_t V) { return BE16(V >> 16).BE16(V); }
  TBuilder& Str(const std::string& S) { B.insert(B.end(), S.begin(), S.end()); return *this; }
  TBuilder& Raw(const TBytes& Bytes) { B.insert(B.end(), Bytes.begin(), Bytes.end()); return *this; }
  TBuilder& Zeros(size_t N) { B.insert(B.end(), N, 0); return *this; }
  // Only ever lengthens: when N bytes or more are already there, nothing is added. Emf() relies on
  // this when it is given a record size smaller than its header.
  TBuilder& PadTo(size_t N) { return Zeros(N > B.size() ? N - B.size() : 0); }
  // Lets a builder function end with "return H.Zeros(4)", as the chain yields a TBuilder reference
  // that converts to a copy of the bytes.
  operator TBytes() const { return B; }
};

// The CRC-32 that PNG chunks use, computed one bit at a time without a table. The register starts
// with all bits set and is inverted at the end.
uint32_t BitwiseCrc32(const uint8_t* Data, size_t Size) {
  uint32_t C = 0xFFFFFFFFu;
  for (size_t i = 0; i < Size; ++i) {
    C ^= Data[i];
    // When the lowest bit is set, 0u - 1u gives a mask of all ones and the polynomial is applied;
    // otherwise the mask is 0 and the step is a plain shift.
    for (int k = 0; k < 8; ++k) C = (C >> 1) ^ (0xEDB88320u & (0u - (C & 1u)));
  }
  return ~C;
}

// The file header takes 14 bytes and the info header 40, which puts the pixels at offset 54. Only
// one pixel is written whatever the size says, so Bmp(640, 480) is a file of 58 bytes. A negative
// height marks rows stored from the top down.
TBytes Bmp(int32_t Width, int32_t Height) {
  TBuilder H;
  H.Str("BM").LE32(54 + 4).LE32(0).LE32(54);
  H.LE32(40).LE32(static_cast<uint32_t>(Width)).LE32(static_cast<uint32_t>(Height)).LE16(1).LE16(24).LE32(0).LE32(4);
  H.LE32(3780).LE32(3780).LE32(0).LE32(0);
  return H.Zeros(4);  // one pixel and its row padding
}

// The older 12-byte header stores width and height in 16 bits each, so the pixels start at 14 + 12
// = 26.
TBytes CoreBmp(uint16_t Width, uint16_t Height) {
  TBuilder H;
  H.Str("BM").LE32(26 + 4).LE32(0).LE32(26);
  H.LE32(12).LE16(Width).LE16(Height).LE16(1).LE16(24);
  return H.Zeros(4);
}

TBytes Png(uint32_t Width, uint32_t Height, bool GoodCrc = true) {
  TBuilder H;
  H.U8(0x89).Str("PNG").U8(0x0D).U8(0x0A).U8(0x1A).U8(0x0A);
  // The chunk holds 13 bytes: width, height, then eight bits per channel, color type 6 (RGBA) and
  // three zero bytes for compression, filter and interlace.
  H.BE32(13).Str("IHDR").BE32(Width).BE32(Height).U8(8).U8(6).U8(0).U8(0).U8(0);
  // A chunk's CRC covers its type and data but not its length. These begin after the 8-byte
  // signature and the 4-byte length, hence offset 12, and span 4 + 13 = 17 bytes.
  uint32_t Crc = BitwiseCrc32(H.B.data() + 12, 17);
  // Flipping one bit is enough to make the checksum wrong while everything else in the header
  // stays valid.
  H.BE32(GoodCrc ? Crc : Crc ^ 1);
  // An IEND chunk has no data, so its CRC is a constant. The file is 8 + 25 + 12 = 45 bytes long,
  // the number several expected messages quote.
  return H.BE32(0).Str("IEND").BE32(0xAE426082);
}

// SOI, APP0, a tables-only DHT whose bytes would read as a size, a TEM and fill bytes, then a progressive
// frame header (SOF2).
TBytes Jpeg(uint16_t Width, uint16_t Height) {
  TBuilder H;
  H.U8(0xFF).U8(0xD8);
  H.U8(0xFF).U8(0xE0).BE16(16).Str("JFIF").U8(0).U8(1).U8(1).U8(0).BE16(96).BE16(96).U8(0).U8(0);
  // Marker 0xC4 lies among the frame header markers 0xC0 to 0xCF without being one. A reader that
  // took the whole range for frames would report 26214 x 30583 here.
  H.U8(0xFF).U8(0xC4).BE16(8).U8(0x08).BE16(0x7777).BE16(0x6666).U8(0);
  // Marker 0x01 has no length field, so a reader must not skip a segment after it. The two 0xFF
  // bytes that follow are padding in front of the next marker.
  H.U8(0xFF).U8(0x01).U8(0xFF).U8(0xFF);
  // A JPEG frame header stores the height before the width. Its length 11 counts the two length
  // bytes themselves, but not the marker.
  H.U8(0xFF).U8(0xC2).BE16(11).U8(8).BE16(Height).BE16(Width).U8(1).U8(1).U8(0x11).U8(0);
  return H.U8(0xFF).U8(0xD9);
}
// The sum is the start marker, APP0, DHT, and the TEM marker with its two fill bytes, 34 in all.
// It has to follow any change in Jpeg(), because the tests patch and cut the file relative to it.
constexpr size_t JpegFrameAt = 2 + 18 + 10 + 4;  // the frame header's marker

// An icon directory whose first entry points at Image; a second 32 x 32 entry follows.
TBytes Ico(uint8_t Width, uint8_t Height, const TBytes& Image) {
  TBuilder H;
  H.LE16(0).LE16(1).LE16(2);
  // The image offset 6 + 32 is the directory header plus two entries of 16 bytes. Width and height
  // are single bytes, which cannot hold 256, so 0 stands for it.
  H.U8(Width).U8(Height).U8(0).U8(0).LE16(1).LE16(32).LE32(static_cast<uint32_t>(Image.size())).LE32(6 + 32);
  H.U8(32).U8(32).U8(0).U8(0).LE16(1).LE16(32).LE32(40).LE32(static_cast<uint32_t>(6 + 32 + Image.size()));
  // The second image is a 40-byte block right after the first one, where its directory entry
  // points.
  return H.Raw(Image).LE32(40).Zeros(36);
}

// The header says 16 x 32, while the samples expect the size written in the directory, such as 16
// x 24. A reader that took the size from this block would fail there.
TBytes DibImage() { return TBuilder().LE32(40).LE32(16).LE32(32).LE16(1).LE16(32).PadTo(40); }

// An enhanced metafile header record; rectangles are left, top, right, bottom.
TBytes Emf(std::array<int32_t, 4> Bounds, std::array<int32_t, 4> Frame, uint32_t RecordSize = 88) {
  TBuilder H;
  // RecordSize is written as given, and PadTo further down fills the record up to it. With 40
  // nothing is cut off, so the header merely claims to be too short.
  H.LE32(1).LE32(RecordSize);
  for (int32_t V : Bounds) H.LE32(static_cast<uint32_t>(V));
  for (int32_t V : Frame) H.LE32(static_cast<uint32_t>(V));
  H.LE32(0x464D4520).LE32(0x10000).LE32(88 + 20).LE32(2).LE16(1).LE16(0).LE32(0).LE32(0).LE32(0);
  // The reference device has 1024 x 768 pixels on 320 x 240 millimeters, which is 3.2 pixels per
  // millimeter and not the 96 per inch that the expected sizes follow.
  H.LE32(1024).LE32(768).LE32(320).LE32(240);
  H.PadTo(RecordSize);
  return H.LE32(14).LE32(20).Zeros(12);  // EMR_EOF
}

// Sizes in this header count 16-bit words: 9 for the header itself and 12 for the file, which
// includes the 3-word end record the callers append.
TBytes WmfHeader() { return TBuilder().LE16(1).LE16(9).LE16(0x0300).LE32(12).LE16(0).LE32(3).LE16(0); }

// Puts a 22-byte placeable header in front, which supplies the box and the units per inch that a
// plain Windows metafile lacks. Its checksum field stays 0, and the samples are still expected to
// load.
TBytes PlaceableWmf(int16_t Left, int16_t Top, int16_t Right, int16_t Bottom, uint16_t Inch) {
  TBuilder H;
  H.LE32(0x9AC6CDD7).LE16(0).LE16(static_cast<uint16_t>(Left)).LE16(static_cast<uint16_t>(Top));
  H.LE16(static_cast<uint16_t>(Right)).LE16(static_cast<uint16_t>(Bottom)).LE16(Inch).LE32(0).LE16(0);
  return H.Raw(WmfHeader()).LE32(3).LE16(0);  // META_EOF
}

// N must not exceed the size of B, as the end iterator is computed without a check.
TBytes Prefix(const TBytes& B, size_t N) { return {B.begin(), B.begin() + static_cast<long>(N)}; }
// B is taken by value, so the caller's bytes stay as they are, and calls can be nested to change
// several bytes. at() throws on an offset outside the file.
TBytes With(TBytes B, size_t At, uint8_t V) {
  B.at(At) = V;
  return B;
}

// The expectation does not stop the test, and callers use the result at once, so Class has to be a
// name CreateGraphic knows.
std::unique_ptr<TGraphic> Make(const char* Class) {
  std::unique_ptr<TGraphic> G = CreateGraphic(Class);
  EXPECT_TRUE(G) << Class;
  return G;
}

// Returns the message of the failed load. A load that succeeds gives "(no error)", which then
// shows up as an ordinary text mismatch. Exceptions other than EReadError pass through to the
// test.
std::string ReadError(const char* Class, const TBytes& Bytes) {
  std::unique_ptr<TGraphic> G = Make(Class);
  try {
    G->SetData(Bytes);
  } catch (const EReadError& E) {
    return E.what();
  }
  return "(no error)";
}

struct TSample {
  const char* Name;
  const char* Class;
  TBytes Bytes;
  int32_t Width, Height;
  // This can be less than the file: a PNG needs its 33 bytes up to the end of IHDR, an icon needs
  // its directory and the whole first image but not the second.
  size_t HeaderEnd;  // every shorter prefix is damaged
};

std::vector<TSample> Samples() {
  TBytes PngIcon = Png(300, 200);
  // Metafile sizes come out at 96 pixels per inch. An EMF frame counts hundredths of a millimeter,
  // so 2645 gives 2645 * 96 / 2540, rounded to 100. EMF bounds are pixels with both edges
  // included: 10 to 109 is 100 wide. A placeable WMF divides by its units per inch: 300 units at
  // 100 per inch are 3 inches, or 288 pixels, and a reversed box counts the same.
  return {
      {"bmp info header", "TBitmap", Bmp(640, 480), 640, 480, 54},
      {"bmp top-down", "TBitmap", Bmp(3, -7), 3, 7, 54},
      {"bmp core header", "TBitmap", CoreBmp(33, 44), 33, 44, 26},
      {"jpeg progressive after dht", "TJPEGImage", Jpeg(1024, 768), 1024, 768, JpegFrameAt + 2 + 11},
      {"jpeg baseline", "TJPEGImage", With(Jpeg(5, 6), JpegFrameAt + 1, 0xC0), 5, 6, JpegFrameAt + 2 + 11},
      {"png", "TPngImage", Png(1, 1), 1, 1, 33},
      {"png large", "TPngImage", Png(70000, 3), 70000, 3, 33},
      {"ico first entry", "TIcon", Ico(16, 24, DibImage()), 16, 24, 6 + 32 + 40},
      {"ico zero means 256", "TIcon", Ico(0, 0, DibImage()), 256, 256, 6 + 32 + 40},
      {"ico holding a png", "TIcon", Ico(0, 0, PngIcon), 300, 200, 6 + 32 + PngIcon.size()},
      {"emf frame", "TMetafile", Emf({0, 0, 99, 49}, {0, 0, 2645, 1322}), 100, 50, 88},
      {"emf bounds when the frame is empty", "TMetafile", Emf({10, 20, 109, 69}, {0, 0, 0, 0}), 100, 50, 88},
      {"emf larger header record", "TMetafile", Emf({0, 0, 9, 9}, {0, 0, 2540, 5080}, 108), 96, 192, 108},
      {"wmf placeable", "TMetafile", PlaceableWmf(0, 0, 1440, 720, 1440), 96, 48, 22 + 18},
      {"wmf placeable reversed box", "TMetafile", PlaceableWmf(100, 300, 0, 0, 100), 96, 288, 22 + 18},
      {"wmf without size", "TMetafile", TBuilder().Raw(WmfHeader()).LE32(3).LE16(0), 0, 0, 18},
  };
}

}  // namespace

TEST(Graphic, ChecksumHelperMatchesAKnownPngHeader) {
  // The IHDR of a 1 x 1 RGBA image, whose CRC is well known; it anchors the headers built here.
  const uint8_t Ihdr[] = {'I', 'H', 'D', 'R', 0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0};
  EXPECT_EQ(BitwiseCrc32(Ihdr, sizeof Ihdr), 0x1F15C489u);
}

TEST(Graphic, HeadersGiveTheSize) {
  for (const TSample& S : Samples()) {
    std::unique_ptr<TGraphic> G = Make(S.Class);
    ASSERT_NO_THROW(G->SetData(S.Bytes)) << S.Name;
    EXPECT_EQ(G->GetWidth(), S.Width) << S.Name;
    EXPECT_EQ(G->GetHeight(), S.Height) << S.Name;
    EXPECT_EQ(G->GetData(), S.Bytes) << S.Name;
    // Empty() is about bytes, not size: the metafile without a placeable header is 0 x 0 and still
    // not empty.
    EXPECT_FALSE(G->Empty());
  }
}

TEST(Graphic, EveryTruncatedHeaderIsAReadError) {
  for (const TSample& S : Samples()) {
    // Starts at 1 because setting zero bytes is no error; it empties the graphic.
    for (size_t N = 1; N < S.Bytes.size(); ++N) {
      std::unique_ptr<TGraphic> G = Make(S.Class);
      // Up to HeaderEnd each prefix must fail and leave the new graphic empty. From there on it
      // must load with the full size, even though the rest of the file is cut off.
      if (N < S.HeaderEnd) {
        EXPECT_THROW(G->SetData(Prefix(S.Bytes, N)), EReadError) << S.Name << ", " << N << " bytes";
        EXPECT_TRUE(G->Empty());
      } else {
        ASSERT_NO_THROW(G->SetData(Prefix(S.Bytes, N))) << S.Name << ", " << N << " bytes";
        EXPECT_EQ(G->GetWidth(), S.Width) << S.Name << ", " << N << " bytes";
      }
    }
  }
}

TEST(Graphic, DamagedHeadersNameTheFormatAndTheFault) {
  // Despite its name this is the complete JPEG sample, kept in a variable for the rows that cut
  // it.
  TBytes Dht = Jpeg(8, 8);
  struct Case { const char* Class; TBytes Bytes; const char* Message; };
  // Offsets aim at single header fields: 14 is the low byte of the bitmap header size, 4 and 5 are
  // the big-endian length of the JPEG APP0 segment, and 6 + 12 is the image offset in the first
  // icon entry. The rows also fix the order of checks: changing the chunk type at PNG offset 12
  // breaks the CRC too, yet the message has to be about the missing IHDR.
  const Case Cases[] = {
      {"TBitmap", With(Bmp(2, 2), 0, 'X'), "Invalid bitmap image: missing BM signature."},
      {"TBitmap", With(Bmp(2, 2), 14, 7), "Invalid bitmap image: bitmap header size 7 is not a known header size."},
      {"TBitmap", Prefix(Bmp(2, 2), 40), "Invalid bitmap image: the file of 40 bytes ends inside the 40-byte info header."},
      {"TBitmap", Bmp(0, 5), "Invalid bitmap image: width 0 and height 5 are not a picture size."},
      {"TBitmap", Bmp(-4, 5), "Invalid bitmap image: width -4 and height 5 are not a picture size."},
      {"TBitmap", Bmp(4, 0), "Invalid bitmap image: width 4 and height 0 are not a picture size."},
      {"TBitmap", CoreBmp(0, 1), "Invalid bitmap image: width 0 and height 1 are not a picture size."},
      {"TJPEGImage", With(Jpeg(8, 8), 1, 0xD9), "Invalid JPEG image: missing start-of-image marker."},
      {"TJPEGImage", With(Jpeg(8, 8), 2, 0x12), "Invalid JPEG image: expected a marker at offset 2, found 0x12."},
      {"TJPEGImage", With(Jpeg(8, 8), 3, 0xD9), "Invalid JPEG image: end of image before a frame header."},
      {"TJPEGImage", With(Jpeg(8, 8), 3, 0xDA), "Invalid JPEG image: scan before a frame header."},
      {"TJPEGImage", With(With(Jpeg(8, 8), 4, 0), 5, 1),
       "Invalid JPEG image: segment length 1 of marker 0xE0 at offset 2."},
      {"TJPEGImage", With(Jpeg(8, 8), 5, 200),
       "Invalid JPEG image: the file of 49 bytes ends inside the segment of marker 0xE0 at offset 2."},
      {"TJPEGImage", Prefix(Dht, JpegFrameAt + 12),
       "Invalid JPEG image: the file of 46 bytes ends inside the frame header."},
      {"TJPEGImage", With(Jpeg(8, 8), 3, 0x00), "Invalid JPEG image: expected a marker at offset 2, found 0xFF 0x00."},
      {"TJPEGImage", Jpeg(8, 0), "Invalid JPEG image: frame height 0 (a height given later by a DNL marker is not supported)."},
      {"TJPEGImage", Jpeg(0, 8), "Invalid JPEG image: width 0 and height 8 are not a picture size."},
      {"TJPEGImage", Prefix(Dht, 2), "Invalid JPEG image: no frame header before the end of the file."},
      {"TPngImage", With(Png(1, 1), 1, 'Q'), "Invalid PNG image: missing PNG signature."},
      {"TPngImage", With(Png(1, 1), 12, 'i'), "Invalid PNG image: missing IHDR chunk."},
      {"TPngImage", Prefix(Png(1, 1), 8), "Invalid PNG image: missing IHDR chunk."},
      {"TPngImage", With(Png(1, 1), 11, 12), "Invalid PNG image: IHDR chunk of 12 bytes, 13 expected."},
      {"TPngImage", Prefix(Png(1, 1), 30), "Invalid PNG image: the file of 30 bytes ends inside the IHDR chunk."},
      {"TPngImage", Png(1, 1, false), "Invalid PNG image: IHDR chunk CRC mismatch."},
      {"TPngImage", Png(0, 1), "Invalid PNG image: width 0 and height 1 are not a picture size."},
      {"TPngImage", Png(0x80000000u, 1), "Invalid PNG image: width 2147483648 and height 1 are not a picture size."},
      {"TIcon", With(Ico(16, 16, DibImage()), 2, 2), "Invalid icon image: missing icon directory (reserved 0, type 2)."},
      {"TIcon", With(Ico(16, 16, DibImage()), 4, 0), "Invalid icon image: the directory holds no images."},
      {"TIcon", With(Ico(16, 16, DibImage()), 4, 200),
       "Invalid icon image: the file of 118 bytes ends inside the directory of 200 entries."},
      {"TIcon", With(Ico(16, 16, DibImage()), 6 + 12, 200),
       "Invalid icon image: the first image (40 bytes at offset 200) lies outside the file of 118 bytes."},
      {"TIcon", Ico(0, 0, Png(1, 1, false)), "Invalid icon image: IHDR chunk CRC mismatch."},
      {"TMetafile", TBytes{1, 0, 0}, "Invalid metafile image: the file of 3 bytes is too short for a metafile header."},
      {"TMetafile", TBytes(64, 0x55), "Invalid metafile image: neither an enhanced nor a Windows metafile header."},
      {"TMetafile", Emf({0, 0, 9, 9}, {0, 0, 99, 99}, 40), "Invalid metafile image: enhanced metafile header of 40 bytes."},
      {"TMetafile", With(Emf({0, 0, 9, 9}, {0, 0, 99, 99}), 4, 200),
       "Invalid metafile image: the file of 108 bytes ends inside its 200-byte enhanced metafile header."},
      {"TMetafile", Emf({5, 5, 4, 9}, {0, 0, 0, 99}),
       "Invalid metafile image: neither the frame nor the bounds rectangle of the enhanced metafile has a size."},
      {"TMetafile", PlaceableWmf(0, 0, 10, 10, 0), "Invalid metafile image: the placeable header gives 0 units per inch."},
      {"TMetafile", With(PlaceableWmf(0, 0, 10, 10, 96), 22 + 2, 8),
       "Invalid metafile image: damaged Windows metafile header after the placeable header."},
  };
  // The full text is compared, so rewording a message in the reader means changing its row here.
  for (const Case& C : Cases) EXPECT_EQ(ReadError(C.Class, C.Bytes), C.Message) << C.Class;
}

TEST(Graphic, DamagedDataLeavesTheGraphicAsItWas) {
  TPngImage G;
  int Changes = 0;
  G.SetOnChange([&] { ++Changes; });
  G.SetData(Png(4, 5));
  // The id changes with the content: it is nonzero once bytes are set and returns to 0 when the
  // graphic is emptied.
  uint64_t Id = G.GetDataId();
  EXPECT_NE(Id, 0u);
  EXPECT_EQ(Changes, 1);
  // The header is well formed but its CRC is wrong. Size, bytes, id and the change count must all
  // stay, so new data has to be checked before anything is replaced.
  EXPECT_THROW(G.SetData(Png(9, 9, false)), EReadError);
  EXPECT_EQ(G.GetWidth(), 4);
  EXPECT_EQ(G.GetHeight(), 5);
  EXPECT_EQ(G.GetData(), Png(4, 5));
  EXPECT_EQ(G.GetDataId(), Id);
  EXPECT_EQ(Changes, 1);

  // Setting identical bytes still counts as a change. The final count of 3 is the first load, this
  // one and the emptying; the failed load adds nothing.
  G.SetData(Png(4, 5));
  EXPECT_NE(G.GetDataId(), Id) << "new bytes, new id";
  G.SetData({});
  EXPECT_TRUE(G.Empty());
  EXPECT_EQ(G.GetDataId(), 0u);
  EXPECT_EQ(G.GetWidth(), 0);
  EXPECT_EQ(Changes, 3);
}

TEST(Graphic, LoadFromStreamChecksTheCountBeforeReading) {
  TBytes Bytes = Png(2, 3);
  TBytesStream S(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  TPngImage G;
  // The count is compared with what the stream still holds before anything is read, so a huge
  // number costs no memory and the position stays at 0.
  EXPECT_THAT([&] { G.LoadFromStream(S, 1000000000000); },
              ThrowsMessage<EReadError>(
                  StrEq("Cannot read a TPngImage of 1000000000000 bytes: the stream holds 45 more.")));
  EXPECT_EQ(S.GetPosition(), 0);
  // Without a count, the rest of the stream is taken as the file.
  G.LoadFromStream(S);
  EXPECT_EQ(G.GetWidth(), 2);
  EXPECT_EQ(S.GetPosition(), S.GetSize());
}

TEST(Graphic, AssignCopiesTheSameClassOnly) {
  TBitmap Source;
  Source.SetData(Bmp(7, 8));
  TBitmap Dest;
  int Changes = 0;
  Dest.SetOnChange([&] { ++Changes; });
  Dest.Assign(&Source);
  EXPECT_EQ(Dest.GetData(), Source.GetData());
  EXPECT_EQ(Dest.GetWidth(), 7);
  EXPECT_EQ(Dest.GetHeight(), 8);
  // Assigning hands over the id together with the bytes, whereas SetData with the same bytes would
  // produce a new one.
  EXPECT_EQ(Dest.GetDataId(), Source.GetDataId()) << "equal bytes share the id";
  EXPECT_EQ(Changes, 1);

  TPngImage Png1;
  Png1.SetData(Png(1, 1));
  // A graphic is not converted between formats. After the refused assignment the old bitmap is
  // still there, and a null source is refused as well.
  EXPECT_THAT([&] { Dest.Assign(&Png1); },
              ThrowsMessage<EAssignError>(StrEq("Cannot assign a TPngImage to a TBitmap.")));
  EXPECT_EQ(Dest.GetWidth(), 7);
  EXPECT_THROW(Dest.Assign(nullptr), EAssignError);
}

TEST(Graphic, ClassesAreFoundByNameAndExtension) {
  for (const char* Name : {"TBitmap", "TJPEGImage", "TPngImage", "TIcon", "TMetafile"}) {
    std::unique_ptr<TGraphic> G = CreateGraphic(Name);
    ASSERT_TRUE(G) << Name;
    EXPECT_EQ(G->ClassName(), Name);
    EXPECT_EQ(G->NewEmpty()->ClassName(), Name);
  }
  EXPECT_FALSE(CreateGraphic("TGifImage"));
  EXPECT_FALSE(CreateGraphic("tbitmap")) << "class names are exact";

  struct Case { const char* Extension; const char* Class; };
  // Extensions match in any letter case, with or without the dot, in contrast to the exact class
  // names above. Several extensions can lead to one class.
  const Case Cases[] = {{"bmp", "TBitmap"}, {".BMP", "TBitmap"}, {"jpg", "TJPEGImage"}, {"JPEG", "TJPEGImage"},
                        {".png", "TPngImage"}, {"ico", "TIcon"}, {"emf", "TMetafile"}, {"WMF", "TMetafile"}};
  for (const Case& C : Cases) {
    std::unique_ptr<TGraphic> G = CreateGraphicForExtension(C.Extension);
    ASSERT_TRUE(G) << C.Extension;
    EXPECT_EQ(G->ClassName(), C.Class) << C.Extension;
  }
  EXPECT_FALSE(CreateGraphicForExtension("gif"));
  EXPECT_FALSE(CreateGraphicForExtension(""));
}

TEST(Picture, WriteDataLaysOutClassNameCountAndBytes) {
  TPicture P;
  TMemoryStream Empty;
  // A picture without a graphic is a single zero byte, the length of an empty class name, with no
  // byte count after it.
  P.WriteData(Empty);
  EXPECT_EQ(Empty.Bytes(), TBytes{0});

  TBytes File = Bmp(1, 1);
  auto G = std::make_unique<TBitmap>();
  G->SetData(File);
  P.SetGraphic(std::move(G));
  TMemoryStream S;
  P.WriteData(S);
  // The layout is one length byte, the class name, a 32-bit little-endian byte count and then the
  // file as it is.
  TBytes Expected = TBuilder().U8(7).Str("TBitmap").LE32(static_cast<uint32_t>(File.size())).Raw(File);
  EXPECT_EQ(S.Bytes(), Expected);

  // A graphic without bytes still records its class, followed by a count of 0, so it differs from
  // a picture without a graphic.
  P.SetGraphic(std::make_unique<TIcon>());  // a graphic without bytes
  TMemoryStream NoBytes;
  P.WriteData(NoBytes);
  EXPECT_EQ(NoBytes.Bytes(), (TBytes{5, 'T', 'I', 'c', 'o', 'n', 0, 0, 0, 0}));
}

TEST(Picture, ReadDataRoundTripsEveryFormat) {
  for (const TSample& Sample : Samples()) {
    std::unique_ptr<TGraphic> G = Make(Sample.Class);
    G->SetData(Sample.Bytes);
    TPicture Source;
    // The raw pointer leaves ownership with G, unlike the overload that takes a unique_ptr.
    Source.SetGraphic(G.get());
    TMemoryStream S;
    Source.WriteData(S);
    // Four extra bytes follow the picture, so a read that goes too far shows up in Remaining().
    S.WriteBuffer("tail", 4);

    TPicture Back;
    int Changes = 0;
    Back.SetOnChange([&] { ++Changes; });
    // Writing leaves the position at the end, so it has to go back before the read.
    S.SetPosition(0);
    Back.ReadData(S);
    EXPECT_EQ(S.Remaining(), 4) << Sample.Name << ": reads exactly its own bytes";
    EXPECT_TRUE(Back == Source) << Sample.Name;
    EXPECT_EQ(Back.GetGraphic()->ClassName(), Sample.Class);
    EXPECT_EQ(Back.GetWidth(), Sample.Width) << Sample.Name;
    EXPECT_EQ(Back.GetHeight(), Sample.Height) << Sample.Name;
    // Creating the graphic and filling it must reach the listener as one change, not two.
    EXPECT_EQ(Changes, 1) << Sample.Name;

    TMemoryStream Again;
    Back.WriteData(Again);
    TBytes All = S.Bytes();
    // Writing the picture again must reproduce the stream without the four bytes of the tail.
    EXPECT_EQ(Again.Bytes(), Prefix(All, All.size() - 4)) << Sample.Name << ": byte-identical";
  }
}

TEST(Picture, ReadDataOfAnEmptyClassNameEmptiesThePicture) {
  TPicture P;
  P.SetGraphic(std::make_unique<TPngImage>());
  // The second byte must stay unread: a zero length ends the picture data at once, which the
  // position 1 confirms.
  const uint8_t Data[] = {0, 99};
  TBytesStream S(Data, 2);
  P.ReadData(S);
  EXPECT_EQ(P.GetGraphic(), nullptr);
  EXPECT_TRUE(P.Empty());
  EXPECT_EQ(S.GetPosition(), 1);
}

TEST(Picture, BadPictureDataIsAReadErrorAndChangesNothing) {
  TBytes Good = Png(3, 3);
  struct Case { const char* Name; TBytes Data; const char* Message; };
  // The count is read as a signed number, so 0xFFFFFFFE is -2. Rows with a null message end in the
  // middle of a field; for them only the exception type is fixed. In the last but one, two of the
  // four count bytes are present.
  const Case Cases[] = {
      {"unknown class", TBuilder().U8(9).Str("TGifImage").LE32(3).Str("GIF"),
       "Invalid picture data: unknown graphic class \"TGifImage\"."},
      {"negative count", TBuilder().U8(9).Str("TPngImage").LE32(0xFFFFFFFE),
       "Invalid picture data: the TPngImage has the negative byte count -2."},
      {"count beyond the stream", TBuilder().U8(9).Str("TPngImage").LE32(0x7FFFFFFF).Raw(Good),
       "Invalid picture data: the TPngImage announces 2147483647 bytes, the stream holds 45 more."},
      {"damaged file", TBuilder().U8(9).Str("TPngImage").LE32(static_cast<uint32_t>(Good.size())).Raw(With(Good, 12, 'X')),
       "Invalid PNG image: missing IHDR chunk."},
      {"cut in the class name", TBuilder().U8(9).Str("TPng"), nullptr},
      {"cut in the count", TBuilder().U8(9).Str("TPngImage").U8(57).U8(0), nullptr},
      {"nothing", TBytes{}, nullptr},
  };
  for (const Case& C : Cases) {
    TPicture P;
    // The picture starts with a bitmap of known size, so that a failed read which had already
    // dropped or replaced the graphic would be noticed.
    auto Old = std::make_unique<TBitmap>();
    Old->SetData(Bmp(2, 2));
    P.SetGraphic(std::move(Old));
    int Changes = 0;
    P.SetOnChange([&] { ++Changes; });
    TBytesStream S(C.Data.data(), static_cast<int64_t>(C.Data.size()));
    // "_" matches any text and stands in where no message is given.
    const testing::Matcher<std::string> Says = C.Message ? testing::Matcher<std::string>(StrEq(C.Message)) : _;
    EXPECT_THAT([&] { P.ReadData(S); }, ThrowsMessage<EReadError>(Says)) << C.Name;
    ASSERT_NE(P.GetGraphic(), nullptr) << C.Name;
    EXPECT_EQ(P.GetGraphic()->ClassName(), "TBitmap") << C.Name;
    EXPECT_EQ(P.GetWidth(), 2) << C.Name;
    EXPECT_EQ(Changes, 0) << C.Name;
  }
}

TEST(Picture, AssignCopiesTheGraphic) {
  TPicture Source;
  auto G = std::make_unique<TJPEGImage>();
  G->SetData(Jpeg(10, 20));
  Source.SetGraphic(std::move(G));

  TPicture Dest;
  int Changes = 0;
  Dest.SetOnChange([&] { ++Changes; });
  Dest.Assign(&Source);
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(Dest == Source);
  ASSERT_NE(Dest.GetGraphic(), Source.GetGraphic()) << "a copy, not a share";

  // Changing the source afterwards must not reach Dest, which keeps its width of 10.
  Source.GetGraphic()->SetData(Jpeg(30, 40));
  EXPECT_EQ(Dest.GetWidth(), 10);
  EXPECT_FALSE(Dest == Source);

  // A picture also accepts a bare graphic as its source, not just another picture.
  Dest.Assign(Source.GetGraphic());
  EXPECT_EQ(Dest.GetWidth(), 30);
  EXPECT_EQ(Changes, 2);

  // For a picture a null source means empty, whereas TGraphic::Assign throws on it.
  Dest.Assign(nullptr);
  EXPECT_TRUE(Dest.Empty());
  EXPECT_EQ(Dest.GetGraphic(), nullptr);
  EXPECT_EQ(Changes, 3);
  EXPECT_TRUE(Dest == TPicture());

  class TOther : public TPersistent {
   public:
    std::string ClassName() const override { return "TOther"; }
  } Other;
  EXPECT_THROW(Dest.Assign(&Other), EAssignError);
}

TEST(Picture, ChangesOfItsGraphicReachOnChange) {
  TPicture P;
  int Changes = 0;
  P.SetOnChange([&] { ++Changes; });
  P.SetGraphic(std::make_unique<TPngImage>());
  EXPECT_EQ(Changes, 1);
  // The graphic is changed directly, not through the picture. The count still rises, so the
  // picture has to listen to the graphic it holds.
  P.GetGraphic()->SetData(Png(6, 7));
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(P.GetWidth(), 6);
  EXPECT_FALSE(P.Empty());
  TPngImage Other;
  Other.SetData(Png(8, 9));
  P.GetGraphic()->Assign(&Other);
  EXPECT_EQ(Changes, 3);
  EXPECT_EQ(P.GetHeight(), 9);

  // The copy constructor takes the content but not the link to the picture. Otherwise the SetData
  // on the copy would raise the count to 4.
  TPngImage Copy(*static_cast<TPngImage*>(P.GetGraphic()));
  EXPECT_EQ(Copy.GetHeight(), 9);
  Copy.SetData(Png(1, 2));
  EXPECT_EQ(Changes, 3) << "a copy of the graphic does not report to the picture";
}

TEST(Picture, FilesChooseTheClassByExtension) {
  std::string Dir = testing::TempDir();
  // The extension is in upper case on purpose, as the class must be found regardless of letter
  // case.
  std::string Name = Dir + "nv_picture_test.PNG";
  {
    TPngImage G;
    G.SetData(Png(12, 13));
    G.SaveToFile(Name);
  }
  TPicture P;
  P.LoadFromFile(Name);
  ASSERT_NE(P.GetGraphic(), nullptr);
  EXPECT_EQ(P.GetGraphic()->ClassName(), "TPngImage");
  EXPECT_EQ(P.GetWidth(), 12);

  std::string Copy = Dir + "nv_picture_copy.png";
  P.SaveToFile(Copy);
  TPicture Back;
  Back.LoadFromFile(Copy);
  EXPECT_TRUE(Back == P);

  std::string AsBitmap = Dir + "nv_picture_test.bmp";
  // The file now holds PNG bytes under a bitmap name. The class is chosen by the extension, not by
  // the content, so the bitmap reader refuses it.
  std::rename(Copy.c_str(), AsBitmap.c_str());
  EXPECT_THROW(Back.LoadFromFile(AsBitmap), EReadError) << "PNG bytes are no bitmap";
  EXPECT_EQ(Back.GetGraphic()->ClassName(), "TPngImage") << "a failed load keeps the picture";

  struct Case { std::string File; const char* Message; };
  // The dot in "folder.v1" belongs to the directory and must not be taken for an extension.
  // Neither file exists, so the extension has to be checked before the file is opened.
  const Case Cases[] = {
      {Dir + "x.gif", "the extension \".gif\" is not a known picture format."},
      {Dir + "folder.v1/noextension", "the file name has no extension."},
  };
  for (const Case& C : Cases) {
    EXPECT_THAT([&] { Back.LoadFromFile(C.File); },
                ThrowsMessage<EReadError>(StrEq("Cannot load the picture \"" + C.File + "\": " + C.Message)))
        << C.File;
  }
  EXPECT_THROW(Back.LoadFromFile(Dir + "nv_missing.png"), EFOpenError);
  EXPECT_THROW(TPicture().SaveToFile(Dir + "nv_empty.png"), EWriteError);
  // The copy was renamed above, so these two names cover both files the test wrote.
  std::remove(Name.c_str());
  std::remove(AsBitmap.c_str());
}

namespace {
// A filer that writes a presence byte before a binary property's data, the way a cell serializes its picture.
class TPresenceFiler : public TFiler {
  // Chosen at construction, as one DefineProperties call serves both directions.
  bool FReading;

 public:
  std::vector<std::string> Names;
  TPresenceFiler(TStream& Stream, bool Reading) : TFiler(Stream), FReading(Reading) {}
  // The picture is expected to define binary data only, so a call here fails the test.
  void DefineProperty(const std::string& Name, const TReaderProc&, const TWriterProc&, bool) override {
    ADD_FAILURE() << "unexpected property " << Name;
  }
  void DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                            bool HasData) override {
    Names.push_back(Name);
    uint8_t Flag = HasData ? 1 : 0;
    // When reading, the byte from the stream decides and HasData is ignored, because the object
    // being filled may still be empty. A flag of 0 leaves it untouched.
    if (FReading) {
      FStream.ReadBuffer(&Flag, 1);
      if (Flag) ReadData(FStream);
    } else {
      FStream.WriteBuffer(&Flag, 1);
      if (HasData) WriteData(FStream);
    }
  }
  // Nothing to flush, as the bytes go straight to the stream.
  void FlushBuffer() override {}
};
}  // namespace

TEST(Picture, DefinesItsDataAsOneBinaryProperty) {
  TPicture Empty;
  TMemoryStream S;
  TPresenceFiler Writer(S, false);
  Empty.DefineProperties(Writer);
  EXPECT_EQ(Writer.Names, std::vector<std::string>{"Data"});
  EXPECT_EQ(S.Bytes(), TBytes{0}) << "no graphic, no data";

  TPicture P;
  auto G = std::make_unique<TPngImage>();
  G->SetData(Png(5, 6));
  P.SetGraphic(std::move(G));
  TMemoryStream Full;
  TPresenceFiler FullWriter(Full, false);
  P.DefineProperties(FullWriter);
  // The leading 1 is the filer's presence byte. After it comes what WriteData produces, with 45 as
  // the size of the PNG file.
  TBytes Expected = TBuilder().U8(1).U8(9).Str("TPngImage").LE32(45).Raw(Png(5, 6));
  EXPECT_EQ(Full.Bytes(), Expected);

  Full.SetPosition(0);
  TPicture Back;
  TPresenceFiler Reader(Full, true);
  // Back has no graphic yet and so reports no data of its own; the presence byte in the stream is
  // what starts the read.
  Back.DefineProperties(Reader);
  EXPECT_TRUE(Back == P);
  EXPECT_EQ(Back.GetWidth(), 5);
}
