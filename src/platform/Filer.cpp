// Sections: value type names | extended floats | byte helpers | TWriter | TReader: primitives, values,
// skipping, properties and components | stream functions
#include "platform/Filer.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>

#include "platform/Component.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

namespace nv {

// Writes a component's properties as a binary stream and reads them back; a type byte leads each
// value, and numbers are stored low byte first. TWriter puts out the signature, class name,
// component name and properties, and TReader takes them in the same order, checking that enough
// bytes are left and reporting faults through Error with an offset. Both pass themselves to the
// component's DefineProperties, where the filer picks the read or the write callback. SkipValue
// repeats the layout of the values, so a change to the format has to be made there as well.
std::string ValueTypeName(uint8_t Type) {
  // Indexed by the type byte, so the order has to follow the numbering of TValueType.
  static const char* const Names[] = {
      "null",        "list",       "integer (8-bit)", "integer (16-bit)", "integer (32-bit)", "extended",
      "string",      "identifier", "False",           "True",             "binary data",      "set",
      "long string", "nil",        "collection",      "single",           "currency",         "date",
      "wide string", "integer (64-bit)", "UTF-8 string", "double"};
  if (Type < std::size(Names)) return Names[Type];
  return "unknown value type " + std::to_string(Type);
}

namespace {

constexpr uint64_t Fraction52 = (uint64_t{1} << 52) - 1;
// An extended number stores its leading 1 explicitly in this bit, while a double leaves it
// implied.
constexpr uint64_t IntegerBit = uint64_t{1} << 63;
constexpr int ExtendedBias = 16383;

// Value >> Shift rounded to nearest, ties to even; Shift >= 1.
uint64_t ShiftRoundingToEven(uint64_t Value, int64_t Shift) {
  if (Shift > 64) return 0;  // below a quarter of the last place
  // Shifting a 64-bit value by 64 is undefined in C++, so that case is handled apart: nothing is
  // kept and the whole value is the dropped part.
  uint64_t Kept = Shift == 64 ? 0 : Value >> Shift;
  uint64_t Dropped = Shift == 64 ? Value : Value & ((uint64_t{1} << Shift) - 1);
  uint64_t Half = uint64_t{1} << (Shift - 1);
  // On an exact half the even neighbour wins: 11 shifted by 1 gives 5 and a half and becomes 6,
  // while 9 gives 4 and a half and stays 4.
  if (Dropped > Half || (Dropped == Half && (Kept & 1))) ++Kept;
  return Kept;
}

}  // namespace

// Exact for every finite double, since the extended format has more fraction bits and a wider
// exponent. 1.0 gives exponent 0x3FFF and a significand with just the top bit set, stored as seven
// zero bytes, 80, FF, 3F.
void DoubleToExtended(double Value, uint8_t (&Bytes)[10]) {
  uint64_t Bits = std::bit_cast<uint64_t>(Value);
  uint16_t Sign = (Bits >> 63) ? 0x8000 : 0;
  int Exponent = static_cast<int>((Bits >> 52) & 0x7FF);
  uint64_t Fraction = Bits & Fraction52;
  uint16_t Exp;
  uint64_t Significand;
  if (Exponent == 0x7FF) {  // infinity, or NaN with its payload and quiet bit in place
    Exp = 0x7FFF;
    Significand = IntegerBit | (Fraction << 11);
  } else if (Exponent == 0 && Fraction == 0) {
    Exp = 0;
    Significand = 0;
  } else if (Exponent == 0) {  // a subnormal double is a normal extended number
    int Lead = std::countl_zero(Fraction);
    Significand = Fraction << Lead;
    // The smallest subnormal has Fraction 1, so Lead is 63 and the exponent is 16383 - 1022 - 52 =
    // 15309, which stands for 2^-1074.
    Exp = static_cast<uint16_t>(ExtendedBias - 1022 - (Lead - 11));
  } else {
    Exp = static_cast<uint16_t>(Exponent - 1023 + ExtendedBias);
    Significand = IntegerBit | (Fraction << 11);
  }
  for (int i = 0; i < 8; ++i) Bytes[i] = static_cast<uint8_t>(Significand >> (8 * i));
  uint16_t SignExp = Sign | Exp;
  Bytes[8] = static_cast<uint8_t>(SignExp);
  Bytes[9] = static_cast<uint8_t>(SignExp >> 8);
}

// Works on the bits alone, so the result does not depend on the host having an extended type. The
// leading bit of the significand gives the true magnitude, which then selects overflow, a normal
// or a subnormal result.
double ExtendedToDouble(const uint8_t (&Bytes)[10]) {
  uint64_t Significand = 0;
  for (int i = 0; i < 8; ++i) Significand |= uint64_t{Bytes[i]} << (8 * i);
  uint16_t SignExp = static_cast<uint16_t>(Bytes[8] | (Bytes[9] << 8));
  uint64_t Sign = (SignExp & 0x8000) ? uint64_t{1} << 63 : 0;
  int Exp = SignExp & 0x7FFF;
  constexpr uint64_t Infinity = uint64_t{0x7FF} << 52;

  if (Exp == 0x7FFF) {
    if (Significand == IntegerBit) return std::bit_cast<double>(Sign | Infinity);
    // A NaN keeps the top of its payload; the pseudo-NaNs without the integer bit become the quiet NaN.
    uint64_t Payload = (Significand & IntegerBit) ? (Significand >> 11) & Fraction52 : 0;
    // A zero payload would make the bits mean infinity, so the quiet bit is set to keep the value
    // a NaN.
    if (Payload == 0) Payload = uint64_t{1} << 51;
    return std::bit_cast<double>(Sign | Infinity | Payload);
  }
  if (Significand == 0) return std::bit_cast<double>(Sign);

  // Value = Significand * 2^Scale. Exponent 0 (denormal) scales like exponent 1. Unnormals (a nonzero
  // exponent without the integer bit) are read by the same formula, as the numbers their bits describe.
  int64_t Scale = (Exp == 0 ? 1 : Exp) - ExtendedBias - 63;
  int Top = 63 - std::countl_zero(Significand);
  int64_t Magnitude = Top + Scale;  // floor(log2(Value))
  // Compares the magnitude rather than Exp, because an unnormal with a large exponent may still
  // describe a number that fits. For 1.0 Scale is -63 and Top is 63, giving 0.
  if (Magnitude > 1023) return std::bit_cast<double>(Sign | Infinity);
  uint64_t Result;
  if (Magnitude >= -1022) {
    int64_t Shift = Top - 52;
    // Leaves 53 significant bits. A normal number has Top 63 and drops 11 bits; an unnormal with
    // Top at or below 52 is shifted up instead, without rounding.
    uint64_t Kept = Shift > 0 ? ShiftRoundingToEven(Significand, Shift) : Significand << -Shift;
    int64_t Exponent = Magnitude + 1023;
    if (Kept >> 53) {  // rounding carried into a new leading bit: Kept is exactly 2^53
      Kept >>= 1;
      // Rounding up the largest values can push the exponent to 0x7FF, which is reserved for
      // infinity and NaN.
      if (++Exponent >= 0x7FF) return std::bit_cast<double>(Sign | Infinity);
    }
    Result = (static_cast<uint64_t>(Exponent) << 52) | (Kept & Fraction52);
  } else {
    // A subnormal counts units of 2^-1074; a carry into bit 52 makes the smallest normal, as it should.
    int64_t Shift = -(Scale + 1074);
    // For 2^-1074 Scale is -1137, so Shift is 63 and one unit remains. Much smaller values round
    // to 0 and keep their sign.
    Result = Shift > 0 ? ShiftRoundingToEven(Significand, Shift) : Significand << -Shift;
  }
  return std::bit_cast<double>(Sign | Result);
}

namespace {

const char SignatureBytes[4] = {'T', 'P', 'F', '0'};

// Builds the bytes by shifting an unsigned copy, so the layout is the same on any host and a
// negative value keeps its two's complement bits: int16_t 0x0102 is written as 02 01.
template <typename T>
void WriteLE(TStream& Stream, T Value) {
  using U = std::make_unsigned_t<T>;
  U Bits = static_cast<U>(Value);
  uint8_t Buf[sizeof(T)];
  for (size_t i = 0; i < sizeof(T); ++i) Buf[i] = static_cast<uint8_t>(Bits >> (8 * i));
  Stream.WriteBuffer(Buf, sizeof Buf);
}

bool IsAscii(const std::string& S) {
  return std::all_of(S.begin(), S.end(), [](char C) { return static_cast<unsigned char>(C) < 0x80; });
}

std::string Shortened(const std::string& S) { return S.size() <= 40 ? S : S.substr(0, 40) + "..."; }

// Has no check for surrogates or range; ReadWideChars replaces unpaired surrogates before it calls
// this.
void AppendUTF8(std::string& Out, uint32_t Code) {
  if (Code < 0x80) {
    Out += static_cast<char>(Code);
  } else if (Code < 0x800) {
    Out += static_cast<char>(0xC0 | (Code >> 6));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  } else if (Code < 0x10000) {
    Out += static_cast<char>(0xE0 | (Code >> 12));
    Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (Code >> 18));
    Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  }
}

// A read-only view of Size bytes of another stream from Start: what the reader of a binary property gets, so
// that it can neither run into the rest of the component stream nor write to it.
class TStreamWindow : public TStream {
  // Held by reference, so the parent must outlive the window.
  TStream& FParent;
  int64_t FStart;
  int64_t FSize;

 public:
  TStreamWindow(TStream& Parent, int64_t Start, int64_t Size) : FParent(Parent), FStart(Start), FSize(Size) {
    // Over a parent in memory the view reads the bytes in place.
    int64_t ParentSize = 0;
    const uint8_t* Bytes = Parent.InMemory(ParentSize);
    // Comparing Size with ParentSize - Start avoids the overflow that Start + Size could have. If
    // the test fails, Data is not set and Read goes through the parent.
    if (Bytes && Start >= 0 && Size >= 0 && Start <= ParentSize && Size <= ParentSize - Start) {
      FWin.Data = Bytes + Start;
      FWin.Size = Size;
    }
  }
  int64_t Read(void* Buffer, int64_t Count) override {
    if (Count <= 0 || FWin.Pos >= FSize) return 0;
    // Cuts the request at the end of the window; a reader that asks for more gets a short count,
    // then 0.
    int64_t N = std::min(Count, FSize - FWin.Pos);
    if (FWin.Data) {
      std::memcpy(Buffer, FWin.Data + FWin.Pos, static_cast<size_t>(N));
      FWin.Pos += N;
      return N;
    }
    // The window keeps its own position, so the parent is placed anew before each read.
    FParent.Seek(FStart + FWin.Pos, soBeginning);
    int64_t Got = FParent.Read(Buffer, N);
    FWin.Pos += Got;
    return Got;
  }
  int64_t Write(const void*, int64_t) override {
    throw EWriteError("Stream write error: the data of a property being read cannot be written.");
  }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
    int64_t Base = Origin == soBeginning ? 0 : Origin == soCurrent ? FWin.Pos : FSize;
    // Clamped at the start only. A position beyond the end is allowed, and Read returns 0 there.
    FWin.Pos = std::max<int64_t>(0, Base + Offset);
    return FWin.Pos;
  }
  int64_t GetSize() override { return FSize; }
};

// Sets a component state for the time of a stream operation and puts the previous one back.
class TStateScope {
  TComponent& FComponent;
  TComponentStateItem FItem;
  // Remembered so that nested scopes, or a state that was already set, are not cleared too early.
  bool FWas;

 public:
  TStateScope(TComponent& Component, TComponentStateItem Item)
      : FComponent(Component), FItem(Item), FWas(Component.GetComponentState().Contains(Item)) {
    FComponent.SetComponentState(FItem, true);
  }
  ~TStateScope() { FComponent.SetComponentState(FItem, FWas); }
  TStateScope(const TStateScope&) = delete;
  TStateScope& operator=(const TStateScope&) = delete;
};

}  // namespace

// The counterpart of TReader::DefineProperty: a component makes one call with both callbacks, and
// here the read callback is ignored. Nothing is written, not even the name, when there is no data.
void TWriter::DefineProperty(const std::string& Name, const TReaderProc&, const TWriterProc& WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  WritePropName(Name);
  WriteData(*this);
}

void TWriter::DefineBinaryProperty(const std::string& Name, const TStreamProc&, const TStreamProc& WriteData,
                                   bool HasData) {
  if (HasData && WriteData) WriteBinaryProperty(Name, WriteData);
}

void TWriter::WriteSignature() { FStream.WriteBuffer(SignatureBytes, 4); }

void TWriter::WriteValue(TValueType Value) {
  uint8_t B = Value;
  FStream.WriteBuffer(&B, 1);
}

// Writes a length byte and the characters, without a type byte. The size is checked first, so a
// name that is too long leaves no partial output.
void TWriter::WriteStr(const std::string& Value) {
  if (Value.size() > 255)
    throw EWriteError("Stream write error: the name \"" + Shortened(Value) + "\" is " +
                      std::to_string(Value.size()) + " bytes long; a name holds at most 255.");
  uint8_t Len = static_cast<uint8_t>(Value.size());
  FStream.WriteBuffer(&Len, 1);
  FStream.WriteBuffer(Value.data(), Len);
}

// Picks the shortest type that holds the value: 127 takes one byte after the tag, 128 takes two,
// and ReadInt64 accepts any of them.
void TWriter::WriteInteger(int64_t Value) {
  if (Value >= INT8_MIN && Value <= INT8_MAX) {
    WriteValue(vaInt8);
    WriteLE(FStream, static_cast<int8_t>(Value));
  } else if (Value >= INT16_MIN && Value <= INT16_MAX) {
    WriteValue(vaInt16);
    WriteLE(FStream, static_cast<int16_t>(Value));
  } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
    WriteValue(vaInt32);
    WriteLE(FStream, static_cast<int32_t>(Value));
  } else {
    WriteInt64(Value);
  }
}

void TWriter::WriteInt64(int64_t Value) {
  WriteValue(vaInt64);
  WriteLE(FStream, Value);
}

// The type byte is the whole value; no data follows.
void TWriter::WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }

// The short form is kept for ASCII text of up to 255 bytes. Other text has a 32-bit length,
// counted in bytes: a single U+00E9 becomes a UTF-8 string of length 2, although it is short.
void TWriter::WriteString(const std::string& Value) {
  bool Ascii = IsAscii(Value);
  if (Ascii && Value.size() <= 255) {
    WriteValue(vaString);
    WriteStr(Value);
    return;
  }
  if (Value.size() > static_cast<size_t>(INT32_MAX))
    throw EWriteError("Stream write error: a string of " + std::to_string(Value.size()) +
                      " bytes is longer than the stream format holds.");
  WriteValue(Ascii ? vaLString : vaUTF8String);
  WriteLE(FStream, static_cast<int32_t>(Value.size()));
  FStream.WriteBuffer(Value.data(), static_cast<int64_t>(Value.size()));
}

void TWriter::WriteIdent(const std::string& Ident) {
  WriteValue(vaIdent);
  WriteStr(Ident);
}

void TWriter::WriteFloat(double Value) {
  uint8_t Bytes[10];
  DoubleToExtended(Value, Bytes);
  WriteValue(vaExtended);
  FStream.WriteBuffer(Bytes, 10);
}

void TWriter::WriteDouble(double Value) {
  WriteValue(vaDouble);
  WriteLE(FStream, std::bit_cast<uint64_t>(Value));
}

void TWriter::WriteSingle(float Value) {
  WriteValue(vaSingle);
  WriteLE(FStream, std::bit_cast<uint32_t>(Value));
}

void TWriter::WriteCurrency(TCurrency Value) {
  WriteValue(vaCurrency);
  WriteLE(FStream, Value.Raw());
}

void TWriter::WriteDate(TDateTime Value) {
  WriteValue(vaDate);
  WriteLE(FStream, std::bit_cast<uint64_t>(Value));
}

// The names end with an empty one, so an empty member would cut the set short. All names are
// checked before the type byte goes out.
void TWriter::WriteSet(const std::vector<std::string>& Names) {
  for (const std::string& N : Names)
    if (N.empty()) throw EWriteError("Stream write error: a set member has an empty name.");
  WriteValue(vaSet);
  for (const std::string& N : Names) WriteStr(N);
  WriteStr("");
}

// Bit i stands for Names[i]: bits 0 and 2 write the first and third names. A set bit without a
// usable name raises an error before anything is written.
void TWriter::WriteSet(uint64_t Bits, std::span<const char* const> Names) {
  std::vector<std::string> Members;
  for (unsigned i = 0; i < 64; ++i) {
    if (!(Bits & (uint64_t{1} << i))) continue;
    if (i >= Names.size() || !Names[i] || !*Names[i])
      throw EWriteError("Stream write error: set member " + std::to_string(i) + " has no name.");
    Members.emplace_back(Names[i]);
  }
  WriteSet(Members);
}

void TWriter::WriteEnum(int Ordinal, std::span<const char* const> Names) {
  if (Ordinal < 0 || static_cast<size_t>(Ordinal) >= Names.size() || !Names[Ordinal])
    throw EWriteError("Stream write error: enumeration value " + std::to_string(Ordinal) + " has no name.");
  WriteIdent(Names[Ordinal]);
}

void TWriter::WriteComponentRef(const TComponent* Component) {
  // An unnamed component cannot be found again by a reader, so it is written as no reference at all.
  if (!Component || Component->GetName().empty())
    WriteNil();
  else
    WriteIdent(Component->GetName());
}

void TWriter::WriteBinary(const void* Data, int64_t Count) {
  if (Count < 0 || Count > INT32_MAX)
    throw EWriteError("Stream write error: binary data of " + std::to_string(Count) +
                      " bytes does not fit the stream format.");
  WriteValue(vaBinary);
  WriteLE(FStream, static_cast<int32_t>(Count));
  FStream.WriteBuffer(Data, Count);
}

// The length is unknown until the callback has run, so a zero is written first and filled in
// afterwards. With CountAt 100 and ten bytes of data, End is 114 and Count is 10. The stream must
// be able to seek, and the callback must leave the position at the end of its data.
void TWriter::WriteBinary(const TStreamProc& WriteData) {
  WriteValue(vaBinary);
  int64_t CountAt = FStream.GetPosition();
  WriteLE(FStream, int32_t{0});
  if (WriteData) WriteData(FStream);
  int64_t End = FStream.GetPosition();
  int64_t Count = End - (CountAt + 4);
  if (Count < 0 || Count > INT32_MAX)
    throw EWriteError("Stream write error: binary data of " + std::to_string(Count) +
                      " bytes does not fit the stream format.");
  FStream.Seek(CountAt, soBeginning);
  WriteLE(FStream, static_cast<int32_t>(Count));
  // Without this the next value would overwrite the start of the data.
  FStream.Seek(End, soBeginning);
}

void TWriter::WriteBinaryProperty(const std::string& Name, const TStreamProc& WriteData) {
  WritePropName(Name);
  WriteBinary(WriteData);
}

// Properties the component writes directly come first, then those it declares through
// DefineProperties; ReadProperty tries the two sources in the same order.
void TWriter::WriteProperties(TComponent& Instance) {
  Instance.WriteProperties(*this);
  Instance.DefineProperties(*this);
}

void TWriter::WriteComponent(TComponent& Instance) {
  TStateScope Writing(Instance, csWriting);
  WriteStr(Instance.ClassName());
  WriteStr(Instance.GetName());
  WriteProperties(Instance);
  // Ends the property list; the second end mark closes the empty list of children, which
  // ReadComponent expects as well.
  WriteListEnd();
  WriteListEnd();  // no children
}

void TWriter::WriteRootComponent(TComponent& Instance) {
  WriteSignature();
  WriteComponent(Instance);
}

// FEnd is fixed here, so the bounds checks use the stream's size at construction.
TReader::TReader(TStream& Stream) : TFiler(Stream), FEnd(Stream.GetSize()) {}

int64_t TReader::Position() { return FStream.GetPosition(); }

// Always throws. The value readers depend on that: after a call to Error or TypeError their code
// has no result to return.
void TReader::Error(int64_t At, const std::string& What) {
  std::string Where = "the component stream";
  if (FInstance) {
    Where = FInstance->ClassName();
    if (!FPropName.empty()) Where += "." + FPropName;
  }
  // Names and values in the message may come from the file: control bytes are shown escaped.
  std::string Message = "Error reading " + Where + " at offset " + std::to_string(At) + ": " + What;
  if (Message.back() != '.') Message += '.';
  throw EReadError(EscapeBytes(Message, Message.size()));
}

void TReader::PropertyError(const std::string& What) { Error(Position(), What); }

void TReader::TypeError(const char* Expected, uint8_t Found, int64_t At) {
  std::string Got = ValueTypeName(Found);
  // For an unknown type the name already contains the number, so it is not added again.
  if (Found <= vaDouble) Got += " (type " + std::to_string(Found) + ")";
  Error(At, std::string(Expected) + " expected, found " + Got);
}

// At is the offset where the value begins and is used for the message; the bytes left are counted
// from the current position. Callers use it before they allocate, so a damaged length ends in an
// error rather than in a huge buffer.
void TReader::Need(int64_t Count, int64_t At) {
  int64_t Left = FEnd - Position();
  if (Count > Left)
    Error(At, "the stream ends: " + std::to_string(Count) + (Count == 1 ? " byte" : " bytes") +
                  " needed at offset " + std::to_string(Position()) + ", " +
                  std::to_string(std::max<int64_t>(Left, 0)) + " left");
}

void TReader::ReadBytes(void* Buffer, int64_t Count) {
  Need(Count, Position());
  FStream.ReadBuffer(Buffer, Count);
}

void TReader::SkipBytes(int64_t Count) {
  Need(Count, Position());
  FStream.Seek(Count, soCurrent);
}

uint8_t TReader::ReadByte() {
  uint8_t B;
  ReadBytes(&B, 1);
  return B;
}

template <typename T>
T TReader::ReadLE() {
  uint8_t Buf[sizeof(T)];
  ReadBytes(Buf, sizeof Buf);
  std::make_unsigned_t<T> Bits = 0;
  // The bits are collected unsigned and converted at the end, so a stored FF read as int8_t gives
  // -1.
  for (size_t i = 0; i < sizeof(T); ++i) Bits |= static_cast<std::make_unsigned_t<T>>(Buf[i]) << (8 * i);
  return static_cast<T>(Bits);
}

int32_t TReader::ReadLength(int64_t At) {
  int32_t N = ReadLE<int32_t>();
  if (N < 0) Error(At, "negative length " + std::to_string(N));
  return N;
}

// Called from the component's DefineProperties once for each property it declares; only the one
// whose name matches FPropName reads. FPropFound tells ReadProperty that the value was consumed
// and keeps a second declaration of the same name from reading again.
void TReader::DefineProperty(const std::string& Name, const TReaderProc& ReadData, const TWriterProc&, bool) {
  if (FPropFound || !ReadData || Name != FPropName) return;
  FPropFound = true;
  ReadData(*this);
}

void TReader::DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData, const TStreamProc&, bool) {
  if (FPropFound || !ReadData || Name != FPropName) return;
  FPropFound = true;
  ReadBinary(ReadData);
}

void TReader::ReadSignature() {
  int64_t At = Position();
  char Got[4] = {};
  // Tested here instead of through Need, so a stream that is too short gets the same message as
  // one with other bytes.
  bool Ok = FEnd - At >= 4;
  if (Ok) {
    FStream.ReadBuffer(Got, 4);
    Ok = std::memcmp(Got, SignatureBytes, 4) == 0;
  }
  if (!Ok)
    throw EReadError("Invalid stream format: no component signature TPF0 at offset " + std::to_string(At) + ".");
}

TValueType TReader::ReadValue() { return static_cast<TValueType>(ReadByte()); }

// Looks ahead by reading the type byte and seeking back, so it fails at the end of the stream like
// any other read.
TValueType TReader::NextValue() {
  int64_t At = Position();
  TValueType V = ReadValue();
  FStream.Seek(At, soBeginning);
  return V;
}

void TReader::ReadListBegin() {
  int64_t At = Position();
  uint8_t T = ReadByte();
  if (T != vaList) TypeError("list", T, At);
}

void TReader::ReadListEnd() {
  int64_t At = Position();
  uint8_t T = ReadByte();
  if (T != vaNull) TypeError("end of list", T, At);
}

std::string TReader::ReadStr() {
  uint8_t Len = ReadByte();
  std::string S(Len, '\0');
  ReadBytes(S.data(), Len);
  return S;
}

namespace {

bool IsIntegerType(uint8_t T) { return T == vaInt8 || T == vaInt16 || T == vaInt32 || T == vaInt64; }

}  // namespace

int64_t TReader::ReadInt64() {
  int64_t At = Position();
  uint8_t T = ReadByte();
  switch (T) {
    case vaInt8: return ReadLE<int8_t>();
    case vaInt16: return ReadLE<int16_t>();
    case vaInt32: return ReadLE<int32_t>();
    case vaInt64: return ReadLE<int64_t>();
    default: TypeError("integer", T, At);
  }
}

int32_t TReader::ReadInteger() {
  int64_t At = Position();
  // Reads at full width first, so a value stored as 64 bits is accepted as long as it fits in 32.
  int64_t V = ReadInt64();
  if (V < INT32_MIN || V > INT32_MAX) Error(At, "the value " + std::to_string(V) + " does not fit in 32 bits");
  return static_cast<int32_t>(V);
}

bool TReader::ReadBoolean() {
  int64_t At = Position();
  uint8_t T = ReadByte();
  if (T == vaFalse) return false;
  if (T == vaTrue) return true;
  TypeError("Boolean", T, At);
}

std::string TReader::ReadWideChars(int64_t At) {
  int64_t Units = ReadLength(At);
  // Units is 64 bits wide, so doubling the largest 32-bit length cannot overflow.
  Need(Units * 2, At);
  std::string Raw(static_cast<size_t>(Units * 2), '\0');
  FStream.ReadBuffer(Raw.data(), Units * 2);
  auto Unit = [&](int64_t i) {
    return static_cast<uint16_t>(static_cast<uint8_t>(Raw[2 * i]) | (static_cast<uint8_t>(Raw[2 * i + 1]) << 8));
  };
  std::string Out;
  Out.reserve(static_cast<size_t>(Units));
  for (int64_t i = 0; i < Units; ++i) {
    uint32_t Code = Unit(i);
    if (Code >= 0xD800 && Code <= 0xDBFF && i + 1 < Units && Unit(i + 1) >= 0xDC00 && Unit(i + 1) <= 0xDFFF) {
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The increment
      // then steps over the second half.
      Code = 0x10000 + ((Code - 0xD800) << 10) + (Unit(i + 1) - 0xDC00);
      ++i;
    } else if (Code >= 0xD800 && Code <= 0xDFFF) {
      Code = 0xFFFD;
    }
    AppendUTF8(Out, Code);
  }
  return Out;
}

// The bytes of the three narrow forms are returned as stored, without a check of their encoding;
// the wide form is converted to UTF-8.
std::string TReader::ReadString() {
  int64_t At = Position();
  uint8_t T = ReadByte();
  int64_t Len;
  switch (T) {
    case vaString: Len = ReadByte(); break;
    case vaLString:
    case vaUTF8String: Len = ReadLength(At); break;
    case vaWString: return ReadWideChars(At);
    default: TypeError("string", T, At);
  }
  Need(Len, At);
  std::string S(static_cast<size_t>(Len), '\0');
  FStream.ReadBuffer(S.data(), Len);
  return S;
}

std::string TReader::ReadIdent() {
  int64_t At = Position();
  uint8_t T = ReadByte();
  switch (T) {
    case vaIdent: return ReadStr();
    // These values are stored as a bare type byte, so their names are supplied here and ReadEnum
    // can match them like other identifiers.
    case vaFalse: return "False";
    case vaTrue: return "True";
    case vaNil: return "nil";
    case vaNull: return "Null";
    default: TypeError("identifier", T, At);
  }
}

double TReader::ReadFloat() {
  int64_t At = Position();
  uint8_t T = ReadByte();
  switch (T) {
    case vaExtended: {
      uint8_t Bytes[10];
      ReadBytes(Bytes, 10);
      return ExtendedToDouble(Bytes);
    }
    case vaDouble: return std::bit_cast<double>(ReadLE<uint64_t>());
    case vaSingle: return std::bit_cast<float>(ReadLE<uint32_t>());
    default:
      if (!IsIntegerType(T)) TypeError("floating-point number", T, At);
      // Goes back to the type byte, because ReadInt64 reads it itself. Integers beyond 2^53 may be
      // rounded by the conversion.
      FStream.Seek(At, soBeginning);
      return static_cast<double>(ReadInt64());
  }
}

TCurrency TReader::ReadCurrency() {
  int64_t At = Position();
  uint8_t T = ReadByte();
  if (T == vaCurrency) return TCurrency::FromRaw(ReadLE<int64_t>());
  if (!IsIntegerType(T)) TypeError("currency", T, At);
  FStream.Seek(At, soBeginning);
  int64_t V = ReadInt64();
  // The largest whole number that still fits in 64 bits when multiplied by 10000: 922337203685477.
  constexpr int64_t Limit = std::numeric_limits<int64_t>::max() / 10000;
  if (V > Limit || V < -Limit) Error(At, "the value " + std::to_string(V) + " is beyond the currency range");
  return TCurrency::FromInt(V);
}

TDateTime TReader::ReadDate() {
  int64_t At = Position();
  uint8_t T = ReadByte();
  if (T == vaDate) return std::bit_cast<double>(ReadLE<uint64_t>());
  // The tag is checked here so that the error says a date was expected; ReadFloat would name a
  // floating-point number.
  if (T != vaExtended && T != vaDouble && T != vaSingle && !IsIntegerType(T)) TypeError("date", T, At);
  FStream.Seek(At, soBeginning);
  return ReadFloat();
}

std::vector<std::string> TReader::ReadSet() {
  int64_t At = Position();
  uint8_t T = ReadByte();
  if (T != vaSet) TypeError("set", T, At);
  std::vector<std::string> Names;
  for (std::string N = ReadStr(); !N.empty(); N = ReadStr()) Names.push_back(std::move(N));
  return Names;
}

// The reverse of the WriteSet that takes bits: the index of a name in Names is its bit. Order in
// the stream does not matter, a repeated name changes nothing, and an unknown one is an error at
// its own offset.
uint64_t TReader::ReadSet(std::span<const char* const> Names) {
  int64_t At = Position();
  uint8_t T = ReadByte();
  if (T != vaSet) TypeError("set", T, At);
  uint64_t Bits = 0;
  for (;;) {
    int64_t NameAt = Position();
    std::string N = ReadStr();
    if (N.empty()) return Bits;
    auto It = std::find_if(Names.begin(), Names.end(), [&](const char* S) { return S && N == S; });
    if (It == Names.end()) Error(NameAt, "unknown set member " + N);
    Bits |= uint64_t{1} << (It - Names.begin());
  }
}

int TReader::ReadEnum(std::span<const char* const> Names) {
  int64_t At = Position();
  std::string Ident = ReadIdent();
  auto It = std::find_if(Names.begin(), Names.end(), [&](const char* S) { return S && Ident == S; });
  if (It == Names.end()) Error(At, "unknown value " + Ident);
  return static_cast<int>(It - Names.begin());
}

TComponent* TReader::ReadComponentRef() {
  int64_t At = Position();
  uint8_t T = ReadByte();
  if (T == vaNil) return nullptr;
  if (T != vaIdent) TypeError("component reference", T, At);
  std::string Name = ReadStr();
  // The name has been consumed by now, so without a resolver the reference reads as null and the
  // stream stays in step.
  return FOnResolve ? FOnResolve(Name) : nullptr;
}

void TReader::ReadBinary(const TStreamProc& ReadData) {
  int64_t At = Position();
  uint8_t T = ReadByte();
  if (T != vaBinary) TypeError("binary data", T, At);
  int64_t Count = ReadLength(At);
  Need(Count, At);
  int64_t Start = Position();
  if (ReadData) {
    TStreamWindow Data(FStream, Start, Count);
    try {
      ReadData(Data);
    } catch (const EReadError& E) {
      Error(At, "its " + std::to_string(Count) + " bytes of data are damaged: " + E.Message());
    }
  }
  // Moves to the end of the block however much the callback read. This is also needed for a parent
  // in memory, whose position the window does not move.
  FStream.Seek(Start + Count, soBeginning);
}

namespace {

// Counts one level of nesting for the time of a nested value.
class TNestingScope {
  int& FNesting;

 public:
  // The destructor lowers the count again when an error unwinds the stack, so the reader's nesting
  // count stays right.
  explicit TNestingScope(int& Nesting) : FNesting(Nesting) { ++FNesting; }
  ~TNestingScope() { --FNesting; }
  TNestingScope(const TNestingScope&) = delete;
  TNestingScope& operator=(const TNestingScope&) = delete;
};

}  // namespace

void TReader::SkipProperties() {
  while (!EndOfList()) {
    SkipBytes(ReadByte());  // the name
    SkipValue();
  }
}

// Passes over a value without interpreting it, using the tag to find its length. Sizes have to
// agree with what the read methods consume, or the next property name would be read from the
// middle of a value.
void TReader::SkipValue() {
  int64_t At = Position();
  uint8_t T = ReadByte();
  switch (T) {
    case vaNull:
    case vaNil:
    case vaFalse:
    case vaTrue: return;
    case vaInt8: SkipBytes(1); return;
    case vaInt16: SkipBytes(2); return;
    case vaInt32:
    case vaSingle: SkipBytes(4); return;
    case vaInt64:
    case vaCurrency:
    case vaDate:
    case vaDouble: SkipBytes(8); return;
    case vaExtended: SkipBytes(10); return;
    case vaString:
    case vaIdent: SkipBytes(ReadByte()); return;
    case vaLString:
    case vaUTF8String:
    case vaBinary: {
      int64_t Count = ReadLength(At);
      Need(Count, At);
      SkipBytes(Count);
      return;
    }
    case vaWString: {
      int64_t Units = ReadLength(At);
      Need(Units * 2, At);
      SkipBytes(Units * 2);
      return;
    }
    case vaSet:
      // The loop ends on the empty name that closes a set, and has consumed its length byte by
      // then.
      for (uint8_t Len = ReadByte(); Len != 0; Len = ReadByte()) SkipBytes(Len);
      return;
    case vaList:
    case vaCollection: {
      TNestingScope Nested(FNesting);
      // Lists call SkipValue again for their elements, so the limit bounds the recursion a damaged
      // stream can cause.
      if (FNesting > MaxNesting) Error(At, "values nest deeper than " + std::to_string(MaxNesting) + " levels");
      while (!EndOfList()) {
        if (T == vaList) {
          SkipValue();
          continue;
        }
        // A collection item: an optional order number, then its properties as a list.
        if (IsIntegerType(NextValue())) SkipValue();
        ReadListBegin();
        SkipProperties();
        ReadListEnd();
      }
      ReadListEnd();
      return;
    }
    default: Error(At, ValueTypeName(T));
  }
}

// Offers the name to the component's ReadProperty first and asks DefineProperties if that
// declines. FPropName has to be set before either call, as DefineProperty compares against it and
// Error puts it into the message.
void TReader::ReadProperty(TComponent& Instance) {
  int64_t At = Position();
  FPropName = ReadStr();
  FPropFound = false;
  if (!Instance.ReadProperty(FPropName, *this)) {
    Instance.DefineProperties(*this);
    if (!FPropFound) {
      // Event handlers have no names in C++: a method name stored for an event is passed over.
      if (FPropName.starts_with("On") && NextValue() == vaIdent)
        SkipValue();
      else
        Error(At, Instance.ClassName() + " has no property named " + FPropName);
    }
  }
  // Cleared so that a later error about the component itself does not blame this property.
  FPropName.clear();
  FPropFound = false;
}

void TReader::ReadComponent(TComponent& Instance) {
  int64_t At = Position();
  std::string Class = ReadStr();
  if (Class != Instance.ClassName())
    Error(At, "the stream holds a " + Class + " where a " + Instance.ClassName() + " was expected");
  // Set after the class check, so a mismatch is reported against the stream and not against a
  // component that has not begun to load.
  FInstance = &Instance;
  try {
    TStateScope Loading(Instance, csLoading);
    TStateScope Reading(Instance, csReading);
    int64_t NameAt = Position();
    std::string Name = ReadStr();
    try {
      Instance.SetName(Name);
    } catch (const EInvalidOperation& E) {
      Error(NameAt, E.Message());
    }
    while (!EndOfList()) ReadProperty(Instance);
    ReadListEnd();
    if (!EndOfList()) Error(Position(), Instance.ClassName() + " has child components, which it cannot hold");
    ReadListEnd();
  } catch (...) {
    // Drops the reference to the caller's component, so that later errors of this reader do not
    // name it. The state scopes have already been undone.
    FInstance = nullptr;
    FPropName.clear();
    throw;
  }
  // The scopes have put both states back; Loaded runs while loading, as it clears csLoading itself.
  Instance.SetComponentState(csLoading, true);
  // Cleared before Loaded, which runs outside the try block and could otherwise leave the pointer
  // set if it threw.
  FInstance = nullptr;
  Instance.Loaded();
}

void TReader::ReadRootComponent(TComponent& Instance) {
  ReadSignature();
  ReadComponent(Instance);
}

void WriteComponent(TStream& Stream, TComponent& Instance) {
  TWriter Writer(Stream);
  Writer.WriteRootComponent(Instance);
}

void ReadComponent(TStream& Stream, TComponent& Instance, TReader::TResolveProc Resolve) {
  TReader Reader(Stream);
  // Must come before the read, since references are resolved as they are met.
  Reader.SetOnResolve(std::move(Resolve));
  Reader.ReadRootComponent(Instance);
}

}  // namespace nv
