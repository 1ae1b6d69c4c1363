/*
 * Tests the binary component format in both directions: the output of TWriter is compared with
 * hand-written bytes, and TReader is checked for the value it returns, the position it stops at or
 * the text of its error. Single values come first, then the 80-bit float conversions, skipping and
 * nesting, and at last whole components through WriteComponent and ReadComponent. TSample is the
 * component used there; its property methods note the state they run under, so a test can look at
 * it after the call. Byte comparisons mostly go through hex text so that a failure is readable.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Exceptions.h"
#include "platform/Filer.h"
#include "platform/Streams.h"

using namespace nv;
using testing::AllOf;
using testing::AllOfArray;
using testing::HasSubstr;
using testing::ThrowsMessage;

namespace {

using TBytes = std::vector<uint8_t>;

// Runs Write on a writer over a fresh stream. The result is taken while W still exists, so the
// bytes must have reached the stream by then without help from the writer's destructor.
TBytes Written(const std::function<void(TWriter&)>& Write) {
  TMemoryStream S;
  TWriter W(S);
  Write(W);
  return S.Bytes();
}

TBytes Text(const std::string& S) { return TBytes(S.begin(), S.end()); }

// Joins byte runs in order. A braced number is a one-element run, not a size: {7} adds the single
// byte 7 and {0, 0} adds two zero bytes.
TBytes Cat(std::initializer_list<TBytes> Parts) {
  TBytes Out;
  for (const TBytes& P : Parts) Out.insert(Out.end(), P.begin(), P.end());
  return Out;
}

std::string Hex(const TBytes& B) {
  static const char* Digits = "0123456789ABCDEF";
  std::string Out;
  for (uint8_t X : B) {
    if (!Out.empty()) Out += ' ';
    Out += Digits[X >> 4];
    Out += Digits[X & 15];
  }
  return Out;
}

enum TAlign { alNone, alLeft, alRight };
enum TOption { opBold, opWide, opLocked };
const char* const AlignNames[] = {"alNone", "alLeft", "alRight"};
// Must keep the order of TOption, since bit n of a set is written as the n-th name here, counted
// from 0.
const char* const OptionNames[] = {"opBold", "opWide", "opLocked"};

// A component with a published property of each common kind and two binary ones. It writes a property only
// when it differs from its default, as stored properties are written.
class TSample : public TComponent {
 public:
  int32_t FCount = 0;
  std::string FCaption;
  bool FEnabled = true;
  TAlign FAlign = alNone;
  TSet<TOption> FOptions;
  double FRatio = 0;
  TComponent* FLink = nullptr;
  TBytes FData;   // "Data", defined in DefineProperties: the raw bytes
  TBytes FBlock;  // "Picture.Block", a published nested one: an int32 count, then that many bytes
  // Says whether the block is written at all. It is separate from FBlock, so a block with a count
  // of 0 is still written back after reading.
  bool FBlockDefined = false;

  // Copies of the component state taken inside ReadProperty and WriteProperties, because the
  // streaming flags are gone once the outer call returns.
  TComponentState FStateWhileReading;
  TComponentState FStateWhileWriting;
  int FLoadedCalls = 0;

  explicit TSample(TComponent* Owner = nullptr) : TComponent(Owner) {}
  std::string ClassName() const override { return "TSample"; }

  // Writes the inherited properties first, then its own in a fixed order, which the byte-for-byte
  // comparisons of whole components rely on.
  void WriteProperties(TWriter& W) override {
    FStateWhileWriting = GetComponentState();
    TComponent::WriteProperties(W);
    if (FCount != 0) {
      W.WritePropName("Count");
      W.WriteInteger(FCount);
    }
    if (!FCaption.empty()) {
      W.WritePropName("Caption");
      W.WriteString(FCaption);
    }
    if (!FEnabled) {
      W.WritePropName("Enabled");
      W.WriteBoolean(FEnabled);
    }
    if (FAlign != alNone) {
      W.WritePropName("Align");
      W.WriteEnum(FAlign, AlignNames);
    }
    if (!FOptions.Empty()) {
      W.WritePropName("Options");
      W.WriteSet(FOptions.Bits(), OptionNames);
    }
    if (FRatio != 0) {
      W.WritePropName("Ratio");
      W.WriteDouble(FRatio);
    }
    if (FLink) {
      W.WritePropName("Link");
      W.WriteComponentRef(FLink);
    }
    if (FBlockDefined) W.WriteBinaryProperty("Picture.Block", [this](TStream& S) { WriteBlock(S); });
  }

  // Returns true once the value has been consumed. A branch must read exactly the one value after
  // the name, or the next property name would be read from the wrong place. Other names go to the
  // base class.
  bool ReadProperty(const std::string& Name, TReader& R) override {
    FStateWhileReading = GetComponentState();
    if (Name == "Count") FCount = R.ReadInteger();
    else if (Name == "Caption") FCaption = R.ReadString();
    else if (Name == "Enabled") FEnabled = R.ReadBoolean();
    else if (Name == "Align") FAlign = static_cast<TAlign>(R.ReadEnum(AlignNames));
    else if (Name == "Options") FOptions = TSet<TOption>::FromBits(R.ReadSet(OptionNames));
    else if (Name == "Ratio") FRatio = R.ReadDouble();
    else if (Name == "Link") {
      // A null result leaves FLink alone, so a reference that could not be resolved does not wipe
      // out an earlier link.
      if (TComponent* C = R.ReadComponentRef()) FLink = C;
    } else if (Name == "Picture.Block") R.ReadBinary([this](TStream& S) { ReadBlock(S); });
    else return TComponent::ReadProperty(Name, R);
    return true;
  }

  void DefineProperties(TFiler& Filer) override {
    // Registers the reader and the writer of "Data" together. The last argument is false for empty
    // data, which keeps an empty property out of the stream.
    Filer.DefineBinaryProperty(
        "Data",
        [this](TStream& S) {
          FData.resize(static_cast<size_t>(S.GetSize()));
          S.ReadBuffer(FData.data(), static_cast<int64_t>(FData.size()));
        },
        [this](TStream& S) { S.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size())); }, !FData.empty());
  }

  // Reads the count and then that many bytes; a negative count is taken as 0. A count larger than
  // the rest of the data makes ReadBuffer throw, and FBlockDefined then stays as it was because it
  // is set last.
  void ReadBlock(TStream& S) {
    int32_t N = 0;
    S.ReadBuffer(&N, 4);
    FBlock.resize(static_cast<size_t>(std::max(N, 0)));
    S.ReadBuffer(FBlock.data(), static_cast<int64_t>(FBlock.size()));
    FBlockDefined = true;
  }
  void WriteBlock(TStream& S) {
    int32_t N = static_cast<int32_t>(FBlock.size());
    S.WriteBuffer(&N, 4);
    S.WriteBuffer(FBlock.data(), N);
  }

  void Loaded() override {
    ++FLoadedCalls;
    TComponent::Loaded();
  }
};

// Puts the signature, a length byte and the class name in front of Body. That is 4 + 1 + 7 bytes,
// so Body starts at offset 12, and the offsets expected in the damaged-stream messages build on
// this.
TBytes Stream(const TBytes& Body) { return Cat({Text("TPF0"), {7}, Text("TSample"), Body}); }

}  // namespace

// Each row: what the writer writes, the bytes it must give, and what the reader must make of them.
struct LayoutCase {
  const char* Name;
  std::function<void(TWriter&)> Write;
  TBytes Bytes;
  std::function<void(TReader&)> Check;
};

// WriteInteger takes the shortest signed form that fits: 127 needs one byte, 128 needs two and
// gives 80 00, 70000 needs four. WriteInt64 keeps eight bytes even for 5, and ReadInteger still
// accepts that. Multi-byte values are stored low byte first.
TEST(Filer, ValueLayoutsAreByteExactAndReadBack) {
  TComponent S1(nullptr);
  S1.SetName("S1");
  const LayoutCase Cases[] = {
      {"Int1", [](TWriter& W) { W.WriteInteger(1); }, {0x02, 0x01}, [](TReader& R) { EXPECT_EQ(R.ReadInteger(), 1); }},
      {"IntMinus1", [](TWriter& W) { W.WriteInteger(-1); }, {0x02, 0xFF}, [](TReader& R) { EXPECT_EQ(R.ReadInteger(), -1); }},
      {"Int127", [](TWriter& W) { W.WriteInteger(127); }, {0x02, 0x7F}, [](TReader& R) { EXPECT_EQ(R.ReadInteger(), 127); }},
      {"Int128", [](TWriter& W) { W.WriteInteger(128); }, {0x03, 0x80, 0x00}, [](TReader& R) { EXPECT_EQ(R.ReadInteger(), 128); }},
      {"IntMinus129", [](TWriter& W) { W.WriteInteger(-129); }, {0x03, 0x7F, 0xFF}, [](TReader& R) { EXPECT_EQ(R.ReadInteger(), -129); }},
      {"Int300", [](TWriter& W) { W.WriteInteger(300); }, {0x03, 0x2C, 0x01}, [](TReader& R) { EXPECT_EQ(R.ReadInteger(), 300); }},
      {"Int70000", [](TWriter& W) { W.WriteInteger(70000); }, {0x04, 0x70, 0x11, 0x01, 0x00},
       [](TReader& R) { EXPECT_EQ(R.ReadInteger(), 70000); }},
      {"IntBeyond32Bits", [](TWriter& W) { W.WriteInteger(int64_t{1} << 31); },
       {0x13, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00},
       [](TReader& R) { EXPECT_EQ(R.ReadInt64(), int64_t{1} << 31); }},
      {"Int64Small", [](TWriter& W) { W.WriteInt64(5); }, {0x13, 0x05, 0, 0, 0, 0, 0, 0, 0},
       [](TReader& R) { EXPECT_EQ(R.ReadInteger(), 5); }},
      {"False", [](TWriter& W) { W.WriteBoolean(false); }, {0x08}, [](TReader& R) { EXPECT_FALSE(R.ReadBoolean()); }},
      {"True", [](TWriter& W) { W.WriteBoolean(true); }, {0x09}, [](TReader& R) { EXPECT_TRUE(R.ReadBoolean()); }},
      {"EmptyString", [](TWriter& W) { W.WriteString(""); }, {0x06, 0x00}, [](TReader& R) { EXPECT_EQ(R.ReadString(), ""); }},
      {"AsciiString", [](TWriter& W) { W.WriteString("ab"); }, {0x06, 0x02, 'a', 'b'},
       [](TReader& R) { EXPECT_EQ(R.ReadString(), "ab"); }},
      {"Utf8String", [](TWriter& W) { W.WriteString("\xC3\xA4"); }, {0x14, 0x02, 0x00, 0x00, 0x00, 0xC3, 0xA4},
       [](TReader& R) { EXPECT_EQ(R.ReadString(), "\xC3\xA4"); }},
      {"Ident", [](TWriter& W) { W.WriteIdent("alLeft"); }, Cat({{0x07, 0x06}, Text("alLeft")}),
       [](TReader& R) { EXPECT_EQ(R.ReadEnum(AlignNames), alLeft); }},
      {"Extended1", [](TWriter& W) { W.WriteFloat(1.0); }, {0x05, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F},
       [](TReader& R) { EXPECT_EQ(R.ReadFloat(), 1.0); }},
      {"Double1", [](TWriter& W) { W.WriteDouble(1.0); }, {0x15, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F},
       [](TReader& R) { EXPECT_EQ(R.ReadDouble(), 1.0); }},
      {"Single1", [](TWriter& W) { W.WriteSingle(1.0f); }, {0x0F, 0x00, 0x00, 0x80, 0x3F},
       [](TReader& R) { EXPECT_EQ(R.ReadSingle(), 1.0f); }},
      {"Currency1.5", [](TWriter& W) { W.WriteCurrency(TCurrency::FromRaw(15000)); },
       {0x10, 0x98, 0x3A, 0, 0, 0, 0, 0, 0}, [](TReader& R) { EXPECT_EQ(R.ReadCurrency().Raw(), 15000); }},
      {"Date2", [](TWriter& W) { W.WriteDate(2.0); }, {0x11, 0, 0, 0, 0, 0, 0, 0, 0x40},
       [](TReader& R) { EXPECT_EQ(R.ReadDate(), 2.0); }},
      {"Set", [](TWriter& W) { W.WriteSet(std::vector<std::string>{"a", "bc"}); }, {0x0B, 1, 'a', 2, 'b', 'c', 0},
       [](TReader& R) { EXPECT_EQ(R.ReadSet(), (std::vector<std::string>{"a", "bc"})); }},
      {"SetFromBits", [](TWriter& W) { W.WriteSet(0b101, OptionNames); },
       Cat({{0x0B, 6}, Text("opBold"), {8}, Text("opLocked"), {0}}),
       [](TReader& R) { EXPECT_EQ(R.ReadSet(OptionNames), 0b101u); }},
      {"List", [](TWriter& W) { W.WriteListBegin(); W.WriteInteger(1); W.WriteListEnd(); }, {0x01, 0x02, 0x01, 0x00},
       [](TReader& R) {
         R.ReadListBegin();
         EXPECT_EQ(R.ReadInteger(), 1);
         // EndOfList only looks at the next byte; ReadListEnd still has to consume the terminating
         // 0, or the position check below would fail.
         EXPECT_TRUE(R.EndOfList());
         R.ReadListEnd();
       }},
      {"Nil", [](TWriter& W) { W.WriteNil(); }, {0x0D}, [](TReader& R) { EXPECT_EQ(R.ReadValue(), vaNil); }},
      {"Binary", [](TWriter& W) { W.WriteBinary("\x01\x02", 2); }, {0x0A, 2, 0, 0, 0, 1, 2},
       [](TReader& R) {
         TBytes Got;
         R.ReadBinary([&](TStream& S) {
           Got.resize(static_cast<size_t>(S.GetSize()));
           S.ReadBuffer(Got.data(), S.GetSize());
         });
         EXPECT_EQ(Got, (TBytes{1, 2}));
       }},
      {"PropName", [](TWriter& W) { W.WritePropName("Tag"); }, {3, 'T', 'a', 'g'},
       [](TReader& R) { EXPECT_EQ(R.ReadPropName(), "Tag"); }},
      {"Signature", [](TWriter& W) { W.WriteSignature(); }, Text("TPF0"), [](TReader& R) { R.ReadSignature(); }},
      {"NoReference", [](TWriter& W) { W.WriteComponentRef(nullptr); }, {0x0D},
       [](TReader& R) { EXPECT_EQ(R.ReadComponentRef(), nullptr); }},
      {"Reference", [&](TWriter& W) { W.WriteComponentRef(&S1); }, {0x07, 2, 'S', '1'},
       [&](TReader& R) {
         R.SetOnResolve([&](const std::string& Name) { return Name == "S1" ? &S1 : nullptr; });
         EXPECT_EQ(R.ReadComponentRef(), &S1);
       }},
  };
  for (const LayoutCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TBytes Got = Written(C.Write);
    EXPECT_EQ(Hex(Got), Hex(C.Bytes));
    // The reader gets the hand-written bytes, not the writer's output, so matching mistakes in
    // both cannot cancel out.
    TBytesStream In(C.Bytes.data(), static_cast<int64_t>(C.Bytes.size()));
    TReader R(In);
    C.Check(R);
    EXPECT_EQ(In.GetPosition(), static_cast<int64_t>(C.Bytes.size())) << "the reader stopped inside the value";
  }
}

// The short form has a one-byte length and so ends at 255; 256 switches to type 0C with a
// four-byte length, 00 01 00 00. The headers are therefore 2 and 5 bytes.
TEST(Filer, StringsOf255BytesAreShortAndLongerOnesLong) {
  std::string S255(255, 'x'), S256(256, 'y');
  TBytes B255 = Written([&](TWriter& W) { W.WriteString(S255); });
  TBytes B256 = Written([&](TWriter& W) { W.WriteString(S256); });
  ASSERT_EQ(B255.size(), 2u + 255);
  EXPECT_EQ(Hex(TBytes(B255.begin(), B255.begin() + 2)), "06 FF");
  ASSERT_EQ(B256.size(), 5u + 256);
  EXPECT_EQ(Hex(TBytes(B256.begin(), B256.begin() + 5)), "0C 00 01 00 00");
  for (const auto& [Bytes, Text] : {std::pair{B255, S255}, std::pair{B256, S256}}) {
    TBytesStream In(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    TReader R(In);
    EXPECT_EQ(R.ReadString(), Text);
  }
  // A non-ASCII string is UTF-8 whatever its length.
  TBytes Short = Written([](TWriter& W) { W.WriteString("\xE2\x82\xAC"); });
  // Three bytes would fit the short form, but the content decides before the length does.
  EXPECT_EQ(Short[0], vaUTF8String);
}

// Wide strings count 16-bit units, not bytes: a count of 2 is followed by four bytes. They are
// little-endian UTF-16 and come back as UTF-8, so D83D DE00 becomes F0 9F 98 80. A surrogate
// without its partner turns into the replacement character EF BF BD, and the unit after it is
// still read.
TEST(Filer, ReaderAcceptsEveryStringEncoding) {
  struct Case { const char* Name; TBytes Bytes; std::string Text; };
  const Case Cases[] = {
      {"ShortString", {0x06, 2, 'h', 'i'}, "hi"},
      {"LongString", {0x0C, 2, 0, 0, 0, 'h', 'i'}, "hi"},
      {"Utf8", {0x14, 3, 0, 0, 0, 0xE2, 0x82, 0xAC}, "\xE2\x82\xAC"},
      {"WideAscii", {0x12, 2, 0, 0, 0, 'h', 0, 'i', 0}, "hi"},
      {"WideTwoBytes", {0x12, 1, 0, 0, 0, 0xE4, 0x00}, "\xC3\xA4"},
      {"WideSurrogatePair", {0x12, 2, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE}, "\xF0\x9F\x98\x80"},
      {"WideLoneSurrogate", {0x12, 2, 0, 0, 0, 0x3D, 0xD8, 'a', 0}, "\xEF\xBF\xBD" "a"},
      {"WideEmpty", {0x12, 0, 0, 0, 0}, ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TBytesStream In(C.Bytes.data(), static_cast<int64_t>(C.Bytes.size()));
    TReader R(In);
    EXPECT_EQ(R.ReadString(), C.Text);
    EXPECT_EQ(In.GetPosition(), static_cast<int64_t>(C.Bytes.size()));
  }
}

// The ten bytes are a 64-bit significand with an explicit top bit, low byte first, then 15 bits of
// exponent biased by 16383 and the sign. For -2.25 = -1.125 * 2 the top significand byte is 0x90,
// the exponent is 0x4000 and the sign makes it 0xC000, stored as 00 C0.
TEST(Filer, ExtendedLayoutsByHand) {
  struct Case { const char* Name; double Value; TBytes Bytes; };
  const Case Cases[] = {
      {"One", 1.0, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
      {"MinusTwoAndAQuarter", -2.25, {0, 0, 0, 0, 0, 0, 0, 0x90, 0x00, 0xC0}},
      {"Zero", 0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"MinusZero", -0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}},
      {"Infinity", std::numeric_limits<double>::infinity(), {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}},
      // 2^-1074: exponent 16383 - 1074 = 0x3BCD.
      {"SmallestSubnormal", std::numeric_limits<double>::denorm_min(), {0, 0, 0, 0, 0, 0, 0, 0x80, 0xCD, 0x3B}},
      // (2 - 2^-52) * 2^1023: exponent 0x43FE, significand 53 ones then 11 zeros.
      {"Largest", std::numeric_limits<double>::max(), {0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0x43}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    uint8_t Bytes[10];
    DoubleToExtended(C.Value, Bytes);
    EXPECT_EQ(Hex(TBytes(Bytes, Bytes + 10)), Hex(C.Bytes));
    double Back = ExtendedToDouble(Bytes);
    // Comparing bits instead of values keeps 0.0 and -0.0 apart, which == would treat as equal.
    EXPECT_EQ(std::bit_cast<uint64_t>(Back), std::bit_cast<uint64_t>(C.Value));
  }
}

TEST(Filer, ExtendedToDoubleRoundsToNearestEven) {
  auto Ext = [](uint64_t Significand, uint16_t SignExp) {
    uint8_t B[10];
    for (int i = 0; i < 8; ++i) B[i] = static_cast<uint8_t>(Significand >> (8 * i));
    B[8] = static_cast<uint8_t>(SignExp);
    B[9] = static_cast<uint8_t>(SignExp >> 8);
    return ExtendedToDouble(B);
  };
  // Only the integer bit is set, which with exponent 0x3FFF is 1.0. The significand has 63
  // fraction bits and a double 52, so the lowest 11 are rounded away and bit 10 is worth half an
  // ulp.
  const uint64_t One = uint64_t{1} << 63;
  const double Ulp = std::ldexp(1.0, -52);
  // 1 + half an ulp is a tie: it goes to the even neighbour 1; 1 + 3 half ulps goes up to 1 + 2 ulps.
  EXPECT_EQ(Ext(One | (uint64_t{1} << 10), 0x3FFF), 1.0);
  EXPECT_EQ(Ext(One | (uint64_t{3} << 10), 0x3FFF), 1.0 + 2 * Ulp);
  // One more bit at the very bottom puts the value just above the tie, so it must round up; losing
  // that bit would give 1.0.
  EXPECT_EQ(Ext(One | (uint64_t{1} << 10) | 1, 0x3FFF), 1.0 + Ulp);
  // All 64 bits set rounds up into the next power of two.
  EXPECT_EQ(Ext(~uint64_t{0}, 0x3FFF), 2.0);
  // Beyond the double range: infinity; below half the smallest subnormal: zero; a tie there goes to even 0.
  EXPECT_EQ(Ext(One, 0x3FFF + 1024), std::numeric_limits<double>::infinity());
  EXPECT_EQ(Ext(One, 0x8000 | (0x3FFF + 1024)), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(Ext(One, 0x3FFF - 1075), 0.0);
  EXPECT_EQ(Ext(One | 1, 0x3FFF - 1075), std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(Ext(One, 1), 0.0);
  // A NaN stays a NaN and keeps its payload through both directions.
  double Nan = std::bit_cast<double>(uint64_t{0x7FF4000000000123});
  uint8_t B[10];
  // The quiet bit, bit 51, is clear in this pattern. A conversion that set it would return
  // 0x7FFC000000000123, and isnan alone would not notice.
  DoubleToExtended(Nan, B);
  EXPECT_EQ(std::bit_cast<uint64_t>(ExtendedToDouble(B)), uint64_t{0x7FF4000000000123});
  EXPECT_TRUE(std::isnan(Ext(0, 0x7FFF)));  // pseudo-NaN without the integer bit
}

// Where the compiler's long double is the 80-bit format, the hardware conversion is the reference.
TEST(Filer, ExtendedConversionsMatchTheHardware) {
  if (std::numeric_limits<long double>::digits != 64 || std::numeric_limits<long double>::max_exponent != 16384)
    GTEST_SKIP() << "long double is not the 80-bit extended format here";
  std::mt19937_64 Random(20240611);
  for (int i = 0; i < 200000; ++i) {
    double D = std::bit_cast<double>(Random());
    if (i % 4 == 0) D = std::bit_cast<double>(Random() & 0x800FFFFFFFFFFFFF);  // subnormals
    if (std::isnan(D)) continue;  // the hardware quiets signalling NaNs; the payload test covers them
    uint8_t Mine[10], Hardware[16] = {};
    DoubleToExtended(D, Mine);
    long double L = D;
    // Ten bytes of an 80-bit long double carry the value; the rest is padding with no defined
    // content.
    std::memcpy(Hardware, &L, 10);
    ASSERT_EQ(Hex(TBytes(Mine, Mine + 10)), Hex(TBytes(Hardware, Hardware + 10))) << D;
  }
  for (int i = 0; i < 200000; ++i) {
    uint64_t Significand = Random() | (uint64_t{1} << 63);
    // Bits 0 to 9 are cleared and bit 10 survives by chance, so for a normal result the part
    // rounded away is either 0 or 0x400, exactly half an ulp.
    if (i % 3 == 0) Significand &= ~uint64_t{0x7FF} | (Random() & 0x400);  // many ties and near-ties
    // Gives powers from 2^-1150 to 2^1149, while doubles run from 2^-1074 to just under 2^1024, so
    // underflow, subnormals and overflow are all in reach.
    int Exponent = static_cast<int>(Random() % 2300) + 16383 - 1150;  // across the double range and beyond it
    uint16_t SignExp = static_cast<uint16_t>(Exponent | ((Random() & 1) << 15));
    uint8_t Bytes[16] = {};
    for (int b = 0; b < 8; ++b) Bytes[b] = static_cast<uint8_t>(Significand >> (8 * b));
    Bytes[8] = static_cast<uint8_t>(SignExp);
    Bytes[9] = static_cast<uint8_t>(SignExp >> 8);
    long double L;
    std::memcpy(&L, Bytes, sizeof L);
    uint8_t Ten[10];
    std::memcpy(Ten, Bytes, 10);
    ASSERT_EQ(std::bit_cast<uint64_t>(ExtendedToDouble(Ten)), std::bit_cast<uint64_t>(static_cast<double>(L)))
        << Hex(TBytes(Ten, Ten + 10));
  }
}

// Each value is followed by the integer 42. Skipping too little or too much leaves the reader at
// another byte, so reading 42 back shows that the skip ended where the value does.
TEST(Filer, SkipValuePassesOverEveryType) {
  struct Case { const char* Name; std::function<void(TWriter&)> Write; };
  const Case Cases[] = {
      {"Null", [](TWriter& W) { W.WriteValue(vaNull); }},
      {"Int8", [](TWriter& W) { W.WriteInteger(5); }},
      {"Int16", [](TWriter& W) { W.WriteInteger(500); }},
      {"Int32", [](TWriter& W) { W.WriteInteger(70000); }},
      {"Int64", [](TWriter& W) { W.WriteInt64(1); }},
      {"Extended", [](TWriter& W) { W.WriteFloat(2.5); }},
      {"Double", [](TWriter& W) { W.WriteDouble(2.5); }},
      {"Single", [](TWriter& W) { W.WriteSingle(2.5f); }},
      {"Currency", [](TWriter& W) { W.WriteCurrency(TCurrency::FromInt(3)); }},
      {"Date", [](TWriter& W) { W.WriteDate(3); }},
      {"String", [](TWriter& W) { W.WriteString("abc"); }},
      {"LongString", [](TWriter& W) { W.WriteString(std::string(300, 'z')); }},
      {"Utf8String", [](TWriter& W) { W.WriteString("\xC3\xA4"); }},
      {"WideString", [](TWriter& W) { W.WriteValue(vaWString); W.GetStream().WriteBuffer("\x02\0\0\0a\0b\0", 8); }},
      {"Ident", [](TWriter& W) { W.WriteIdent("Click"); }},
      {"Booleans", [](TWriter& W) { W.WriteBoolean(true); }},
      {"Nil", [](TWriter& W) { W.WriteNil(); }},
      {"Set", [](TWriter& W) { W.WriteSet(std::vector<std::string>{"x", "yz"}); }},
      {"Binary", [](TWriter& W) { W.WriteBinary("\0\1\2", 3); }},
      {"NestedList", [](TWriter& W) {
         W.WriteListBegin();
         W.WriteListBegin();
         W.WriteInteger(1);
         W.WriteString("s");
         W.WriteListEnd();
         // An empty set inside the list has an end mark of its own, which must not be taken for
         // the end of the list.
         W.WriteSet(std::vector<std::string>{});
         W.WriteListEnd();
       }},
      {"Collection", [](TWriter& W) {
         // A collection is a run of items up to a closing 0. An item may start with an order
         // number and then holds a list of property names and values, closed by its own 0.
         W.WriteValue(vaCollection);
         W.WriteInteger(4);  // the first item's order number
         W.WriteListBegin();
         W.WritePropName("Width");
         W.WriteInteger(80);
         W.WritePropName("Items");
         W.WriteListBegin();
         W.WriteString("a");
         W.WriteListEnd();
         W.WriteListEnd();
         W.WriteListBegin();  // a second item without order number and properties
         W.WriteListEnd();
         W.WriteListEnd();
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TBytes Bytes = Written([&](TWriter& W) {
      C.Write(W);
      W.WriteInteger(42);
    });
    TBytesStream In(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    TReader R(In);
    R.SkipValue();
    EXPECT_EQ(R.ReadInteger(), 42);
  }
}

TEST(Filer, NestingIsBoundedWhileSkipping) {
  // Opens Depth lists and then closes them all, as vaNull is the end mark. Nested(2) is 01 01 00
  // 00.
  auto Nested = [](int Depth) {
    TBytes B(static_cast<size_t>(Depth), vaList);
    B.insert(B.end(), static_cast<size_t>(Depth), vaNull);
    return B;
  };
  TBytes Deepest = Nested(TReader::MaxNesting);
  TBytesStream Ok(Deepest.data(), static_cast<int64_t>(Deepest.size()));
  TReader R1(Ok);
  R1.SkipValue();
  EXPECT_EQ(Ok.GetPosition(), static_cast<int64_t>(Deepest.size()));

  // Far more levels than the limit. The error has to come at the 65th list byte, offset 64, before
  // the depth of the input can use up the stack.
  TBytes TooDeep = Nested(100000);
  TBytesStream Bad(TooDeep.data(), static_cast<int64_t>(TooDeep.size()));
  TReader R2(Bad);
  EXPECT_THAT([&] { R2.SkipValue(); },
              ThrowsMessage<EReadError>(AllOf(HasSubstr("nest deeper than 64"), HasSubstr("offset 64"))));
}

// A name has a one-byte length, so 255 bytes is the most it can hold.
TEST(Filer, WriterRefusesNamesItCannotWriteBack) {
  TMemoryStream S;
  TWriter W(S);
  EXPECT_THROW(W.WriteStr(std::string(256, 'n')), EWriteError);
  EXPECT_THROW(W.WriteIdent(std::string(300, 'n')), EWriteError);
  // An empty member would be written as a length of 0, which is the end mark of a set, and the
  // reader would stop there.
  EXPECT_THROW(W.WriteSet(std::vector<std::string>{"a", ""}), EWriteError);
  EXPECT_THROW(W.WriteSet(uint64_t{1} << 5, OptionNames), EWriteError);
  EXPECT_THROW(W.WriteEnum(3, AlignNames), EWriteError);
}

// After the signature come the class name, the component name and the one property that differs
// from its default. The two zeros at the end are separate marks: the first ends the properties,
// the second the child components.
TEST(Filer, ComponentLayoutByHand) {
  TSample S;
  S.SetName("S");
  S.FCount = 300;
  TMemoryStream M;
  WriteComponent(M, S);
  TBytes Expected = Cat({Text("TPF0"), {7}, Text("TSample"), {1, 'S'}, {5}, Text("Count"), {0x03, 0x2C, 0x01}, {0, 0}});
  EXPECT_EQ(Hex(M.Bytes()), Hex(Expected));
  EXPECT_TRUE(S.FStateWhileWriting.Contains(csWriting));
  EXPECT_FALSE(S.GetComponentState().Contains(csWriting));
}

// Gives each property a value other than its default, because a default is not written and would
// pass through the test unseen.
TEST(Filer, ComponentRoundTripsByteIdentical) {
  TComponent Other(nullptr);
  Other.SetName("Other");
  auto Resolve = [&](const std::string& Name) { return Name == "Other" ? &Other : nullptr; };

  TSample A;
  A.SetName("Sample1");
  A.SetTag(int64_t{1} << 40);
  A.FCount = -70000;
  // The literal is split because a hex escape takes every hex digit that follows, and the e would
  // become part of it.
  A.FCaption = "Gr\xC3\xBC\xC3\x9F" "e";
  A.FEnabled = false;
  A.FAlign = alRight;
  A.FOptions = {opBold, opLocked};
  A.FRatio = 0.1;
  A.FLink = &Other;
  A.FData = {0, 1, 2, 0xFF};
  A.FBlock = {9, 8, 7};
  A.FBlockDefined = true;
  TMemoryStream First;
  WriteComponent(First, A);

  TSample B;
  First.SetPosition(0);
  ReadComponent(First, B, Resolve);
  EXPECT_EQ(First.GetPosition(), First.GetSize());
  EXPECT_EQ(B.GetName(), "Sample1");
  EXPECT_EQ(B.GetTag(), int64_t{1} << 40);
  EXPECT_EQ(B.FCount, -70000);
  EXPECT_EQ(B.FCaption, A.FCaption);
  EXPECT_FALSE(B.FEnabled);
  EXPECT_EQ(B.FAlign, alRight);
  EXPECT_EQ(B.FOptions, (TSet<TOption>{opBold, opLocked}));
  EXPECT_EQ(B.FRatio, 0.1);
  EXPECT_EQ(B.FLink, &Other);
  EXPECT_EQ(B.FData, A.FData);
  EXPECT_EQ(B.FBlock, A.FBlock);

  EXPECT_TRUE(B.FStateWhileReading.Contains(csReading));
  EXPECT_TRUE(B.FStateWhileReading.Contains(csLoading));
  EXPECT_EQ(B.FLoadedCalls, 1);
  EXPECT_FALSE(B.GetComponentState().Contains(csReading));
  EXPECT_FALSE(B.GetComponentState().Contains(csLoading));

  TMemoryStream Second;
  // Writing the copy again also covers what the single checks above do not look at, such as the
  // order and the encoding of the properties.
  WriteComponent(Second, B);
  EXPECT_EQ(Hex(Second.Bytes()), Hex(First.Bytes()));

  // Without a resolver the reference is left as it was.
  TSample C;
  First.SetPosition(0);
  ReadComponent(First, C);
  EXPECT_EQ(C.FLink, nullptr);
  EXPECT_EQ(C.FCount, -70000);
}

// TSample has no OnClick, yet the property is passed over because its value is an identifier, the
// name of a handler. Count follows it and reads as 9 if the skip ended in the right place. With an
// integer as its value the same name is an error.
TEST(Filer, ReaderPassesOverEventHandlers) {
  TBytes Bytes = Stream(Cat({{1, 'S'}, {7}, Text("OnClick"), {7, 11}, Text("SampleClick"), {5}, Text("Count"),
                             {2, 9}, {0, 0}}));
  TBytesStream In(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  TSample S;
  ReadComponent(In, S);
  EXPECT_EQ(S.FCount, 9);
}

// The bytes 03 2C 01 are a 16-bit integer, 300, where a double is expected. Currency counts
// ten-thousandths, so the integer 7 becomes the raw value 70000.
TEST(Filer, ReaderTakesIntegersForFloatsAndCurrency) {
  TBytes Bytes = Stream(Cat({{0}, {5}, Text("Ratio"), {3, 0x2C, 0x01}, {0, 0}}));
  TBytesStream In(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  TSample S;
  ReadComponent(In, S);
  EXPECT_EQ(S.FRatio, 300.0);
  TBytes Cur = {0x02, 0x07};
  TBytesStream InCur(Cur.data(), 2);
  TReader R(InCur);
  EXPECT_EQ(R.ReadCurrency().Raw(), 70000);
}

// Each case lists fragments that the message must contain. Offsets follow from the layout: the
// body starts at 12, the two-byte component name moves the first property to 14, and for Count one
// length byte and five characters put the value at 20.
TEST(Filer, DamagedStreamsAreRejectedWithClearMessages) {
  const TBytes Name = {1, 'S'};
  // Builds a property from a length byte, the name and the raw value bytes, type byte included, so
  // that a case can hold a malformed value.
  auto Prop = [](const std::string& N, const TBytes& Value) { return Cat({{static_cast<uint8_t>(N.size())}, Text(N), Value}); };
  struct Case { const char* Name; TBytes Bytes; std::vector<std::string> Says; };
  // Some lengths sit at the edges. FF FF FF FF is the length -1, and a wide string of 0x40000000
  // units needs 2147483648 bytes, one more than a signed 32-bit integer can hold, so the size has
  // to be computed in a wider type.
  const Case Cases[] = {
      {"Empty", {}, {"Invalid stream format", "offset 0"}},
      {"WrongSignature", Cat({Text("TPF1"), {7}, Text("TSample"), Name, {0, 0}}), {"Invalid stream format", "TPF0"}},
      {"OtherClass", Cat({Text("TPF0"), {6}, Text("TOther"), Name, {0, 0}}), {"TOther", "TSample", "offset 4"}},
      {"ClassNameCut", Cat({Text("TPF0"), {7}, Text("TSam")}), {"stream ends", "offset 5"}},
      {"UnknownProperty", Stream(Cat({Name, Prop("Bogus", {2, 1}), {0, 0}})),
       {"TSample.Bogus", "offset 14", "no property named Bogus"}},
      {"WrongType", Stream(Cat({Name, Prop("Count", {6, 1, 'x'}), {0, 0}})),
       {"TSample.Count", "offset 20", "integer expected", "string (type 6)"}},
      {"UnknownValueType", Stream(Cat({Name, Prop("Count", {0x30}), {0, 0}})),
       {"TSample.Count", "unknown value type 48"}},
      {"IntegerBeyond32Bits", Stream(Cat({Name, Prop("Count", {0x13, 0, 0, 0, 0, 1, 0, 0, 0}), {0, 0}})),
       {"TSample.Count", "4294967296", "32 bits"}},
      {"UnknownEnumValue", Stream(Cat({Name, Prop("Align", Cat({{7, 7}, Text("alBogus")})), {0, 0}})),
       {"TSample.Align", "unknown value alBogus"}},
      {"UnknownSetMember", Stream(Cat({Name, Prop("Options", Cat({{11, 6}, Text("opBold"), {3}, Text("opX"), {0}})), {0, 0}})),
       {"TSample.Options", "unknown set member opX"}},
      {"SetWithoutEnd", Stream(Cat({Name, Prop("Options", Cat({{11, 6}, Text("opBold")}))})),
       {"TSample.Options", "stream ends"}},
      {"StringBeyondStream", Stream(Cat({Name, Prop("Caption", {12, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}), {0, 0}})),
       {"TSample.Caption", "stream ends", "2147483647 bytes needed"}},
      {"NegativeLength", Stream(Cat({Name, Prop("Caption", {20, 0xFF, 0xFF, 0xFF, 0xFF}), {0, 0}})),
       {"TSample.Caption", "negative length -1"}},
      {"WideStringBeyondStream", Stream(Cat({Name, Prop("Caption", {18, 0, 0, 0, 0x40, 'a', 0}), {0, 0}})),
       {"TSample.Caption", "stream ends", "2147483648 bytes needed"}},
      {"BinaryBeyondStream", Stream(Cat({Name, Prop("Data", {10, 0xE8, 3, 0, 0, 1, 2, 3}), {0, 0}})),
       {"TSample.Data", "stream ends", "1000 bytes needed"}},
      {"BinaryOfWrongType", Stream(Cat({Name, Prop("Data", {2, 1}), {0, 0}})),
       {"TSample.Data", "binary data expected", "integer (8-bit) (type 2)"}},
      // The block's own count claims 10 bytes, the binary value holds 4 and the reader must not run on into
      // the next property.
      {"BinaryReaderStopsAtItsData",
       Stream(Cat({Name, Prop("Picture.Block", {10, 4, 0, 0, 0, 10, 0, 0, 0}), Prop("Count", {2, 1}), {0, 0}})),
       {"TSample.Picture.Block", "offset 28", "4 bytes of data are damaged", "Stream read error"}},
      {"EventWithValueOtherThanAName", Stream(Cat({Name, Prop("OnClick", {2, 1}), {0, 0}})),
       {"TSample.OnClick", "no property named OnClick"}},
      {"NoEndOfProperties", Stream(Cat({Name, Prop("Count", {2, 1})})), {"TSample", "stream ends", "offset 22"}},
      {"NoEndOfChildren", Stream(Cat({Name, {0}})), {"TSample", "stream ends"}},
      {"ChildComponent", Stream(Cat({Name, {0}, {7}, Text("TSample"), {0, 0, 0}, {0}})), {"child components"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TBytesStream In(C.Bytes.data(), static_cast<int64_t>(C.Bytes.size()));
    TSample S;
    std::vector<testing::Matcher<std::string>> Says;
    for (const std::string& Part : C.Says) Says.push_back(HasSubstr(Part));
    EXPECT_THAT([&] { ReadComponent(In, S); }, ThrowsMessage<EReadError>(AllOfArray(Says)));
    // A failed read must still take the component out of the loading state, and Loaded must not
    // run on a half-filled component.
    EXPECT_FALSE(S.GetComponentState().Contains(csReading));
    EXPECT_FALSE(S.GetComponentState().Contains(csLoading));
    EXPECT_EQ(S.FLoadedCalls, 0);
  }
}
