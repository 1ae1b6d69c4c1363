// Sections: header reading (bounded reader, one function per format) | TGraphic | class registry | TPicture
// Loading: TPicture::ReadData -> CreateGraphic -> TGraphic::LoadFromStream -> SetData -> ReadDimensions -> the
// format's size reader, which raises EReadError("Invalid <format> image: <fault>.") on a bad header.
#include "platform/Graphics.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <typeinfo>

#include "platform/Exceptions.h"
#include "platform/Filer.h"
#include "platform/Streams.h"

namespace nv {

namespace {

// Reads integers from a byte range and turns every attempt to read past its end into the format's error, so
// that a size reader cannot leave the range whatever the bytes say.
class THeader {
  // Borrowed, not owned: the bytes must outlive the reader. Measure builds one over a graphic's
  // data for a single read.
  const uint8_t* FData;
  size_t FSize;
  const char* FFormat;

 public:
  THeader(const uint8_t* Data, size_t Size, const char* Format) : FData(Data), FSize(Size), FFormat(Format) {}
  size_t Size() const { return FSize; }
  const uint8_t* Data() const { return FData; }
  const char* Format() const { return FFormat; }
  // Count is compared with what is left after Offset instead of adding the two, so huge values
  // from a header cannot wrap around. With 100 bytes, offset 96 and count 4 pass, while offset 101
  // already fails the first test, before the subtraction could go below zero.
  bool Has(size_t Offset, size_t Count) const { return Offset <= FSize && Count <= FSize - Offset; }

  // Because it never returns, size readers can end in a call to it without a return value.
  [[noreturn]] void Fail(const std::string& What) const {
    throw EReadError(std::string("Invalid ") + FFormat + " image: " + What + ".");
  }
  // Fails unless Count bytes from Offset are there; Where names what they hold ("the info header").
  void Need(size_t Offset, size_t Count, const std::string& Where) const {
    if (!Has(Offset, Count))
      Fail("the file of " + std::to_string(FSize) + " bytes ends inside " + Where);
  }

  uint8_t U8(size_t Offset) const {
    Need(Offset, 1, "its header");
    return FData[Offset];
  }
  uint16_t LE16(size_t Offset) const {
    Need(Offset, 2, "its header");
    return static_cast<uint16_t>(FData[Offset] | (FData[Offset + 1] << 8));
  }
  uint32_t LE32(size_t Offset) const {
    Need(Offset, 4, "its header");
    // Each byte is widened to unsigned before its shift; as an int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    return static_cast<uint32_t>(FData[Offset]) | (static_cast<uint32_t>(FData[Offset + 1]) << 8) |
           (static_cast<uint32_t>(FData[Offset + 2]) << 16) | (static_cast<uint32_t>(FData[Offset + 3]) << 24);
  }
  // The same bits read as two's complement: 0xFFFF gives -1.
  int16_t LEI16(size_t Offset) const { return static_cast<int16_t>(LE16(Offset)); }
  int32_t LEI32(size_t Offset) const { return static_cast<int32_t>(LE32(Offset)); }
  uint16_t BE16(size_t Offset) const {
    Need(Offset, 2, "its header");
    return static_cast<uint16_t>((FData[Offset] << 8) | FData[Offset + 1]);
  }
  uint32_t BE32(size_t Offset) const {
    Need(Offset, 4, "its header");
    return (static_cast<uint32_t>(FData[Offset]) << 24) | (static_cast<uint32_t>(FData[Offset + 1]) << 16) |
           (static_cast<uint32_t>(FData[Offset + 2]) << 8) | static_cast<uint32_t>(FData[Offset + 3]);
  }
};

struct TSize {
  int32_t Width;
  int32_t Height;
};

// Shows the low eight bits only, as two digits, which is enough for the single bytes the JPEG
// reader reports.
std::string Hex(unsigned Value) {
  const char* Digits = "0123456789ABCDEF";
  std::string S = "0x";
  S += Digits[(Value >> 4) & 15];
  S += Digits[Value & 15];
  return S;
}

// Both sides at least 1 and within int32_t; Fail otherwise.
TSize CheckedSize(const THeader& H, int64_t Width, int64_t Height) {
  // A side of at most 2^20 pixels and at most 2^28 pixels in all (a gigabyte decoded): a header that
  // claims more is damaged or hostile, and sizes beyond it would overflow the drawing arithmetic.
  constexpr int64_t MaxSide = int64_t{1} << 20, MaxPixels = int64_t{1} << 28;
  // The side limits are tested before the product, which therefore stays within 2^40 and cannot
  // overflow. 16384 x 16384 is exactly 2^28 and passes; 20000 x 20000 is 400,000,000 pixels and
  // fails although both sides are allowed.
  if (Width < 1 || Height < 1 || Width > MaxSide || Height > MaxSide || Width * Height > MaxPixels)
    H.Fail("width " + std::to_string(Width) + " and height " + std::to_string(Height) + " are not a picture size");
  return {static_cast<int32_t>(Width), static_cast<int32_t>(Height)};
}

// BMP: a 14-byte file header ("BM"), then the bitmap header whose first 4 bytes give its size: 12 for the old
// core header (16-bit width and height), 16 and more for the info headers (32-bit; negative height: top-down).
TSize ReadBmpSize(const THeader& H) {
  // Two bytes are asked for first so that a short file of another kind is reported as lacking the
  // signature, not as cut off.
  H.Need(0, 2, "the file header");
  if (H.U8(0) != 'B' || H.U8(1) != 'M') H.Fail("missing BM signature");
  // 18 is the 14-byte file header plus the 4-byte size field that is read next.
  H.Need(0, 18, "the file header");
  uint32_t HeaderSize = H.LE32(14);
  if (HeaderSize == 12) {
    H.Need(14, 12, "the 12-byte core header");
    return CheckedSize(H, H.LE16(18), H.LE16(20));
  }
  // The lower bound keeps the width and height at offsets 18 to 25 inside the range that the next
  // check covers, which ends at 14 + 16 = 30 or later.
  if (HeaderSize < 16 || HeaderSize > 4096)
    H.Fail("bitmap header size " + std::to_string(HeaderSize) + " is not a known header size");
  H.Need(14, HeaderSize, "the " + std::to_string(HeaderSize) + "-byte info header");
  int64_t Width = H.LEI32(18);
  int64_t Height = H.LEI32(22);
  // Height is already 64 bits wide, so even the lowest 32-bit value has an absolute value, which
  // CheckedSize then rejects. A top-down height of -480 becomes 480.
  return CheckedSize(H, Width, std::llabs(Height));
}

// JPEG: markers from the start of image to the first frame header (SOF0..SOF15 but DHT C4, JPG C8 and DAC CC),
// skipping marker segments by their length and standalone markers (TEM, RST0..7) by themselves.
TSize ReadJpegSize(const THeader& H) {
  H.Need(0, 2, "the start-of-image marker");
  if (H.U8(0) != 0xFF || H.U8(1) != 0xD8) H.Fail("missing start-of-image marker");
  // At the top of each pass P is where the next marker's 0xFF must stand. A pass moves P by at
  // least two bytes or leaves the function, so the loop ends on any input.
  size_t P = 2;
  for (;;) {
    if (P >= H.Size()) H.Fail("no frame header before the end of the file");
    if (H.U8(P) != 0xFF) H.Fail("expected a marker at offset " + std::to_string(P) + ", found " + Hex(H.U8(P)));
    while (P < H.Size() && H.U8(P) == 0xFF) ++P;  // fill bytes
    if (P >= H.Size()) H.Fail("no frame header before the end of the file");
    // The last 0xFF before the code, kept for messages. For FF FF C0 at offset 20 the fill loop
    // stops at 22 and the marker is reported at 21.
    size_t MarkerAt = P - 1;
    uint8_t M = H.U8(P++);
    // These have no length field, so P already stands at the next marker. The range includes D8,
    // so a repeated start of image is skipped too.
    if (M == 0x01 || (M >= 0xD0 && M <= 0xD8)) continue;
    if (M == 0x00) H.Fail("expected a marker at offset " + std::to_string(MarkerAt) + ", found 0xFF 0x00");
    if (M == 0xD9) H.Fail("end of image before a frame header");
    // Compressed data follows a scan header and its extent is not given by a length, so the walk
    // cannot go on past it.
    if (M == 0xDA) H.Fail("scan before a frame header");
    H.Need(P, 2, "the segment of marker " + Hex(M) + " at offset " + std::to_string(MarkerAt));
    uint16_t Length = H.BE16(P);
    // The length counts its own two bytes, so a smaller value would put P back inside the length
    // field instead of after the segment.
    if (Length < 2)
      H.Fail("segment length " + std::to_string(Length) + " of marker " + Hex(M) + " at offset " +
             std::to_string(MarkerAt));
    bool Frame = M >= 0xC0 && M <= 0xCF && M != 0xC4 && M != 0xC8 && M != 0xCC;
    if (Frame) {
      // The eight bytes are the length (2), sample precision (1), height (2), width (2) and
      // component count (1), which is why height is read at P + 3 and width at P + 5.
      if (Length < 8) H.Fail("frame header of " + std::to_string(Length) + " bytes, at least 8 expected");
      H.Need(P, Length, "the frame header");
      uint16_t Height = H.BE16(P + 3);
      uint16_t Width = H.BE16(P + 5);
      if (Height == 0) H.Fail("frame height 0 (a height given later by a DNL marker is not supported)");
      return CheckedSize(H, Width, Height);
    }
    H.Need(P, Length, "the segment of marker " + Hex(M) + " at offset " + std::to_string(MarkerAt));
    // P stands at the length field, which the length includes, so the sum is the next marker. With
    // P at 4 and a length of 16, the next marker is expected at 20.
    P += Length;
  }
}

// The CRC-32 that PNG chunks carry, taken one byte at a time through a table that is built once,
// on the first call. Empty input gives 0.
uint32_t Crc32(const uint8_t* Data, size_t Size) {
  static const std::array<uint32_t, 256> Table = [] {
    std::array<uint32_t, 256> T{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      // Runs the eight bits of one byte value through the reflected polynomial, lowest bit first,
      // so that the main loop needs one lookup per byte.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      T[n] = c;
    }
    return T;
  }();
  uint32_t C = 0xFFFFFFFFu;
  for (size_t i = 0; i < Size; ++i) C = Table[(C ^ Data[i]) & 0xFF] ^ (C >> 8);
  return C ^ 0xFFFFFFFFu;
}

constexpr uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

bool HasPngSignature(const THeader& H, size_t Offset) {
  // Answers false on a short range instead of raising, so ReadIcoSize can use it to probe an image
  // that need not be a PNG.
  return H.Has(Offset, 8) && std::equal(PngSignature, PngSignature + 8, H.Data() + Offset);
}

// PNG: the signature, then the IHDR chunk (length 13, "IHDR", big-endian width and height, ..., CRC).
TSize ReadPngSize(const THeader& H) {
  if (!HasPngSignature(H, 0)) H.Fail("missing PNG signature");
  // Has covers offsets 8 to 15, the chunk's length and type, so taking the four type bytes at 12
  // stays in range.
  if (!H.Has(8, 8) || std::string(reinterpret_cast<const char*>(H.Data()) + 12, 4) != "IHDR")
    H.Fail("missing IHDR chunk");
  uint32_t Length = H.BE32(8);
  if (Length != 13) H.Fail("IHDR chunk of " + std::to_string(Length) + " bytes, 13 expected");
  // 12 is the chunk's overhead: length, type and CRC at 4 bytes each. With 13 bytes of data the
  // chunk ends at offset 33.
  H.Need(8, 12 + 13, "the IHDR chunk");
  // The CRC covers the type and the data but not the length: 17 bytes from offset 12, with the
  // stored value right after them at 29.
  if (Crc32(H.Data() + 12, 4 + 13) != H.BE32(12 + 4 + 13)) H.Fail("IHDR chunk CRC mismatch");
  return CheckedSize(H, H.BE32(16), H.BE32(20));
}

// ICO: the directory (reserved 0, type 1, count), then 16-byte entries; the first entry gives the size.
TSize ReadIcoSize(const THeader& H) {
  H.Need(0, 6, "the icon directory");
  if (H.LE16(0) != 0 || H.LE16(2) != 1)
    H.Fail("missing icon directory (reserved " + std::to_string(H.LE16(0)) + ", type " + std::to_string(H.LE16(2)) +
           ")");
  uint16_t Count = H.LE16(4);
  if (Count == 0) H.Fail("the directory holds no images");
  // The whole directory must be present although only its first entry is used.
  H.Need(6, size_t{16} * Count, "the directory of " + std::to_string(Count) + " entries");
  // One byte cannot hold 256, so the format writes that side as 0.
  int32_t Width = H.U8(6) == 0 ? 256 : H.U8(6);
  int32_t Height = H.U8(7) == 0 ? 256 : H.U8(7);
  uint32_t Bytes = H.LE32(6 + 8);
  uint32_t Offset = H.LE32(6 + 12);
  // Must come before the PNG probe: the nested reader below trusts this offset and byte count as
  // its own range.
  if (Bytes == 0 || !H.Has(Offset, Bytes))
    H.Fail("the first image (" + std::to_string(Bytes) + " bytes at offset " + std::to_string(Offset) +
           ") lies outside the file of " + std::to_string(H.Size()) + " bytes");
  // An embedded PNG states its own size, which replaces the one in the directory entry. The nested
  // reader counts offsets from the start of that image, but its errors still name the icon format.
  if (HasPngSignature(H, Offset)) return ReadPngSize(THeader(H.Data() + Offset, Bytes, H.Format()));
  // Both sides lie between 1 and 256 here, so CheckedSize has nothing to add.
  return {Width, Height};
}

constexpr uint32_t EmfSignature = 0x464D4520;  // " EMF"
constexpr uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr size_t EmfHeaderSize = 88;  // ENHMETAHEADER up to its millimetre size
constexpr size_t PlaceableSize = 22;

// The 18-byte header every Windows metafile starts with: type 1 (memory) or 2 (disk), 9 words, version
// 0x0100 or 0x0300.
bool IsWmfHeader(const THeader& H, size_t Offset) {
  // A short range is an answer of false, not an error, so that ReadMetafileSize can choose the
  // message that fits.
  if (!H.Has(Offset, 18)) return false;
  uint16_t Type = H.LE16(Offset), Words = H.LE16(Offset + 2), Version = H.LE16(Offset + 4);
  return (Type == 1 || Type == 2) && Words == 9 && (Version == 0x0100 || Version == 0x0300);
}

// Rounds to the nearest integer, halves away from zero. Den must not be 0; callers pass a constant
// or a value they have tested.
int64_t RoundDiv(int64_t Num, int64_t Den) {
  return static_cast<int64_t>(std::llround(static_cast<double>(Num) / static_cast<double>(Den)));
}

TSize ReadMetafileSize(const THeader& H) {
  if (H.Size() < 4) H.Fail("the file of " + std::to_string(H.Size()) + " bytes is too short for a metafile header");
  uint32_t First = H.LE32(0);
  // A plain Windows metafile cannot be caught here: with type 1 and 9 words its first four bytes
  // read as 0x00090001, not 1.
  if (First == 1 && H.Has(40, 4) && H.LE32(40) == EmfSignature) {
    uint32_t RecordSize = H.LE32(4);
    // A record of at least 88 bytes, once the next check finds it present, holds every field read
    // below.
    if (RecordSize < EmfHeaderSize) H.Fail("enhanced metafile header of " + std::to_string(RecordSize) + " bytes");
    H.Need(0, RecordSize, "its " + std::to_string(RecordSize) + "-byte enhanced metafile header");
    // The frame is in 0.01 mm, both corners inside; the bounds are device pixels, both corners inside.
    int64_t FrameW = int64_t{H.LEI32(32)} - H.LEI32(24);
    int64_t FrameH = int64_t{H.LEI32(36)} - H.LEI32(28);
    // Converts to pixels at 96 per inch, an inch being 2540 units of 0.01 mm. A frame 21000 wide
    // gives 793.7, so 794 pixels.
    if (FrameW > 0 && FrameH > 0) return CheckedSize(H, RoundDiv(FrameW * 96, 2540), RoundDiv(FrameH * 96, 2540));
    // Used when the frame is empty or inverted. The one is added because both edges count: bounds
    // from 0 to 99 are 100 pixels wide.
    int64_t BoundsW = int64_t{H.LEI32(16)} - H.LEI32(8) + 1;
    int64_t BoundsH = int64_t{H.LEI32(20)} - H.LEI32(12) + 1;
    if (BoundsW > 0 && BoundsH > 0) return CheckedSize(H, BoundsW, BoundsH);
    H.Fail("neither the frame nor the bounds rectangle of the enhanced metafile has a size");
  }
  if (First == PlaceableKey) {
    H.Need(0, PlaceableSize, "the placeable header");
    uint16_t Inch = H.LE16(14);
    // Inch is the divisor below, so 0 has to stop here.
    if (Inch == 0) H.Fail("the placeable header gives 0 units per inch");
    if (!IsWmfHeader(H, PlaceableSize)) H.Fail("damaged Windows metafile header after the placeable header");
    // The absolute value accepts a box whose corners are given in reverse order. A box 2880 units
    // wide at 1440 units per inch becomes 192 pixels.
    int64_t BoxW = std::llabs(int64_t{H.LEI16(10)} - H.LEI16(6));
    int64_t BoxH = std::llabs(int64_t{H.LEI16(12)} - H.LEI16(8));
    return {static_cast<int32_t>(RoundDiv(BoxW * 96, Inch)), static_cast<int32_t>(RoundDiv(BoxH * 96, Inch))};
  }
  // Without the placeable header there is no box or scale to read, so the metafile is accepted
  // with a size of 0 by 0.
  if (IsWmfHeader(H, 0)) return {0, 0};
  H.Fail("neither an enhanced nor a Windows metafile header");
}

// Shared by all graphics, so two separate loads never get the same id, even on different threads.
// Ids start at 1; 0 is kept for a graphic without data.
std::atomic<uint64_t> LastDataId{0};

}  // namespace

// The id goes along because the bytes are the same. The change handler does not: the copy starts
// without a listener.
TGraphic::TGraphic(const TGraphic& Other)
    : TPersistent(), FData(Other.FData), FWidth(Other.FWidth), FHeight(Other.FHeight), FDataId(Other.FDataId) {}

// Leaves this object's own change handler in place and does not call it; Assign is the form that
// notifies.
TGraphic& TGraphic::operator=(const TGraphic& Other) {
  if (this != &Other) {
    FData = Other.FData;
    FWidth = Other.FWidth;
    FHeight = Other.FHeight;
    FDataId = Other.FDataId;
  }
  return *this;
}

// Each call on non-empty data gives a new id, even when the bytes equal the old ones. The id is
// set before the handler runs, so a listener already sees the new one.
void TGraphic::DataChanged() {
  FDataId = FData.empty() ? 0 : ++LastDataId;
  if (FOnChange) FOnChange();
}

// All or nothing with regard to the header: if it is rejected, the old bytes and size return, the
// id stays and the handler is not called. Empty input is valid and clears the graphic to 0 by 0.
void TGraphic::SetData(std::vector<uint8_t> Bytes) {
  std::vector<uint8_t> Old;
  Old.swap(FData);
  int32_t OldWidth = FWidth, OldHeight = FHeight;
  FData = std::move(Bytes);
  FWidth = FHeight = 0;
  if (!FData.empty()) {
    try {
      // Reads from FData, so the new bytes have to be in place before their header is known to be
      // good.
      ReadDimensions();
    } catch (...) {
      FData.swap(Old);
      FWidth = OldWidth;
      FHeight = OldHeight;
      throw;
    }
  }
  // Outside the try block, so an exception from a change handler does not bring the old data back.
  DataChanged();
}

// A negative Size means everything left in the stream.
void TGraphic::LoadFromStream(TStream& Stream, int64_t Size) {
  int64_t Left = std::max<int64_t>(0, Stream.Remaining());
  if (Size < 0) Size = Left;
  // Tested before the buffer is allocated, so a false size costs an error and not a huge
  // allocation.
  if (Size > Left)
    throw EReadError("Cannot read a " + ClassName() + " of " + std::to_string(Size) + " bytes: the stream holds " +
                     std::to_string(Left) + " more.");
  std::vector<uint8_t> Bytes(static_cast<size_t>(Size));
  Stream.ReadBuffer(Bytes.data(), Size);
  SetData(std::move(Bytes));
}

void TGraphic::SaveToStream(TStream& Stream) const {
  // The bytes go out as they were loaded; nothing is encoded again.
  Stream.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size()));
}

void TGraphic::LoadFromFile(const std::string& FileName) {
  TFileStream F(FileName, fmOpenRead);
  LoadFromStream(F);
}

void TGraphic::SaveToFile(const std::string& FileName) const {
  TFileStream F(FileName, fmCreate);
  SaveToStream(F);
}

void TGraphic::Assign(const TPersistent* Source) {
  auto* G = dynamic_cast<const TGraphic*>(Source);
  if (!G) {
    // Also reached with a null source, since the cast then yields null as well.
    TPersistent::Assign(Source);
    return;
  }
  if (G == this) return;
  // The classes must match exactly because the bytes are copied unconverted, and each class reads
  // only its own format.
  if (typeid(*G) != typeid(*this)) throw EAssignError("Cannot assign a " + G->ClassName() + " to a " + ClassName() + ".");
  FData = G->FData;
  FWidth = G->FWidth;
  FHeight = G->FHeight;
  FDataId = G->FDataId;  // the same bytes: a decoded image cached under this id serves both
  // Called directly because DataChanged would replace the shared id with a new one.
  if (FOnChange) FOnChange();
}

namespace {
// Reads the size of Kind's header in Data with Read, into Width and Height.
void Measure(const std::vector<uint8_t>& Data, const char* Kind, TSize (*Read)(const THeader&), int32_t& Width,
             int32_t& Height) {
  // Width and Height are written only after Read has returned, so a rejected header leaves them
  // untouched.
  TSize S = Read(THeader(Data.data(), Data.size(), Kind));
  Width = S.Width;
  Height = S.Height;
}
}  // namespace

// Here and in the four below, the word given is the one that error messages show, as in "Invalid
// bitmap image".
void TBitmap::ReadDimensions() { Measure(FData, "bitmap", ReadBmpSize, FWidth, FHeight); }
void TJPEGImage::ReadDimensions() { Measure(FData, "JPEG", ReadJpegSize, FWidth, FHeight); }
void TPngImage::ReadDimensions() { Measure(FData, "PNG", ReadPngSize, FWidth, FHeight); }
void TIcon::ReadDimensions() { Measure(FData, "icon", ReadIcoSize, FWidth, FHeight); }
void TMetafile::ReadDimensions() { Measure(FData, "metafile", ReadMetafileSize, FWidth, FHeight); }

// The match is exact, including case. WriteData stores these names in streams, so changing one
// makes pictures already written under it unreadable. An unknown name gives null, and the caller
// raises the error.
std::unique_ptr<TGraphic> CreateGraphic(const std::string& ClassName) {
  if (ClassName == "TBitmap") return std::make_unique<TBitmap>();
  if (ClassName == "TJPEGImage") return std::make_unique<TJPEGImage>();
  if (ClassName == "TPngImage") return std::make_unique<TPngImage>();
  if (ClassName == "TIcon") return std::make_unique<TIcon>();
  if (ClassName == "TMetafile") return std::make_unique<TMetafile>();
  return nullptr;
}

std::unique_ptr<TGraphic> CreateGraphicForExtension(const std::string& Extension) {
  std::string E = Extension;
  if (!E.empty() && E[0] == '.') E.erase(0, 1);
  // The parameter is unsigned because tolower is undefined for negative values, which a plain char
  // above 127 may be. ".JPG" arrives here as "JPG" and becomes "jpg".
  std::transform(E.begin(), E.end(), E.begin(), [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
  if (E == "bmp" || E == "dib") return std::make_unique<TBitmap>();
  if (E == "jpg" || E == "jpeg" || E == "jpe" || E == "jfif") return std::make_unique<TJPEGImage>();
  if (E == "png") return std::make_unique<TPngImage>();
  if (E == "ico") return std::make_unique<TIcon>();
  // One class serves both, since ReadMetafileSize tells them apart by content.
  if (E == "emf" || E == "wmf") return std::make_unique<TMetafile>();
  return nullptr;
}

void TPicture::Changed() {
  if (FOnChange) FOnChange();
}

// Every replacement of the graphic goes through here. The previous graphic is destroyed, so
// pointers to it become invalid. The new one gets this picture's handler in place of any it had,
// which passes its later changes on to the picture's listener.
void TPicture::Take(std::unique_ptr<TGraphic> Value) {
  FGraphic = std::move(Value);
  if (FGraphic) FGraphic->SetOnChange([this] { Changed(); });
  Changed();
}

void TPicture::SetGraphic(const TGraphic* Value) {
  if (!Value) {
    Take(nullptr);
    return;
  }
  // Setting the picture's own graphic changes nothing and notifies no one.
  if (Value == FGraphic.get()) return;
  // The copy is finished before Take, so a failure keeps the current graphic. Assign insists on
  // equal classes, so NewEmpty must return an object of Value's own class.
  std::unique_ptr<TGraphic> Copy = Value->NewEmpty();
  Copy->Assign(Value);
  Take(std::move(Copy));
}

// Takes ownership without copying, unlike the pointer form above.
void TPicture::SetGraphic(std::unique_ptr<TGraphic> Value) { Take(std::move(Value)); }

void TPicture::LoadFromFile(const std::string& FileName) {
  size_t Slash = FileName.find_last_of('/');
  size_t Dot = FileName.find_last_of('.');
  std::string Extension;
  // A dot counts only after the last slash: "a.b/photo" has no extension, "a.b/photo.png" has
  // "png".
  if (Dot != std::string::npos && (Slash == std::string::npos || Dot > Slash)) Extension = FileName.substr(Dot + 1);
  std::unique_ptr<TGraphic> G = CreateGraphicForExtension(Extension);
  if (!G) {
    if (Extension.empty())
      throw EReadError("Cannot load the picture \"" + FileName + "\": the file name has no extension.");
    throw EReadError("Cannot load the picture \"" + FileName + "\": the extension \"." + Extension +
                     "\" is not a known picture format.");
  }
  // Loaded completely before Take, so a missing or damaged file leaves the current picture as it
  // was.
  G->LoadFromFile(FileName);
  Take(std::move(G));
}

// The graphic's own bytes are written whatever extension the name has; no format is converted.
void TPicture::SaveToFile(const std::string& FileName) const {
  if (!FGraphic) throw EWriteError("Cannot save an empty picture to \"" + FileName + "\".");
  FGraphic->SaveToFile(FileName);
}

void TPicture::Assign(const TPersistent* Source) {
  if (!Source) {
    Take(nullptr);
    return;
  }
  if (auto* P = dynamic_cast<const TPicture*>(Source)) {
    // A source picture without a graphic hands over null, which clears this one.
    if (P != this) SetGraphic(P->GetGraphic());
    return;
  }
  if (auto* G = dynamic_cast<const TGraphic*>(Source)) {
    SetGraphic(G);
    return;
  }
  TPersistent::Assign(Source);
}

bool TPicture::operator==(const TPicture& O) const {
  // Two empty pictures are equal; an empty one never equals one that holds a graphic, even a
  // graphic without bytes.
  if (!FGraphic || !O.FGraphic) return !FGraphic && !O.FGraphic;
  return FGraphic->ClassName() == O.FGraphic->ClassName() && FGraphic->GetData() == O.FGraphic->GetData();
}

// Layout: one byte for the name's length, the class name, a four-byte little-endian count, then
// the bytes. A TIcon of 300 bytes starts with 5, "TIcon", 2C 01 00 00. An empty picture is a
// single 0 byte.
void TPicture::WriteData(TStream& Stream) const {
  if (!FGraphic) {
    uint8_t Zero = 0;
    Stream.WriteBuffer(&Zero, 1);
    return;
  }
  std::string Name = FGraphic->ClassName();
  const std::vector<uint8_t>& Bytes = FGraphic->GetData();
  if (Name.size() > 255) throw EWriteError("Cannot write picture data: the class name " + Name + " is too long.");
  // ReadData takes the count as signed and refuses negative values, so the limit is that of
  // int32_t, not uint32_t.
  if (Bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw EWriteError("Cannot write picture data: the " + Name + " of " + std::to_string(Bytes.size()) +
                      " bytes does not fit a 32-bit count.");
  uint8_t Len = static_cast<uint8_t>(Name.size());
  Stream.WriteBuffer(&Len, 1);
  Stream.WriteBuffer(Name.data(), Len);
  uint32_t Count = static_cast<uint32_t>(Bytes.size());
  // Split by shifts so that the stored order does not depend on the machine's byte order.
  uint8_t CountBytes[4] = {static_cast<uint8_t>(Count), static_cast<uint8_t>(Count >> 8),
                           static_cast<uint8_t>(Count >> 16), static_cast<uint8_t>(Count >> 24)};
  Stream.WriteBuffer(CountBytes, 4);
  Stream.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
}

// The reverse of WriteData. The current graphic is replaced only at the end, so any error on the
// way leaves it in place, though the stream has moved on.
void TPicture::ReadData(TStream& Stream) {
  uint8_t Len = 0;
  Stream.ReadBuffer(&Len, 1);
  if (Len == 0) {
    Take(nullptr);
    return;
  }
  std::string Name(Len, '\0');
  Stream.ReadBuffer(Name.data(), Len);
  std::unique_ptr<TGraphic> G = CreateGraphic(Name);
  if (!G) throw EReadError("Invalid picture data: unknown graphic class \"" + Name + "\".");
  uint8_t CountBytes[4];
  Stream.ReadBuffer(CountBytes, 4);
  auto Count = static_cast<int32_t>(static_cast<uint32_t>(CountBytes[0]) | (static_cast<uint32_t>(CountBytes[1]) << 8) |
                                    (static_cast<uint32_t>(CountBytes[2]) << 16) |
                                    (static_cast<uint32_t>(CountBytes[3]) << 24));
  if (Count < 0)
    throw EReadError("Invalid picture data: the " + Name + " has the negative byte count " + std::to_string(Count) + ".");
  int64_t Left = Stream.Remaining();
  // LoadFromStream would refuse this as well; testing here names the picture data as the cause.
  if (Count > Left)
    throw EReadError("Invalid picture data: the " + Name + " announces " + std::to_string(Count) +
                     " bytes, the stream holds " + std::to_string(std::max<int64_t>(0, Left)) + " more.");
  // Passing Count takes exactly this picture's bytes and leaves what follows in the stream. A
  // count of 0 gives a graphic of the named class without data.
  G->LoadFromStream(Stream, Count);
  Take(std::move(G));
}

void TPicture::DefineProperties(TFiler& Filer) {
  Filer.DefineBinaryProperty(
      "Data", [this](TStream& Stream) { ReadData(Stream); }, [this](TStream& Stream) { WriteData(Stream); },
      FGraphic != nullptr);
}

}  // namespace nv
