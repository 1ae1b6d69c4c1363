// The binary component stream: filers, the writer and the reader of published properties.
//
// C++ has no run-time information about properties, so a component streams itself through two hooks of
// TComponent: WriteProperties writes its published properties in declaration order, ReadProperty reads one of
// them by name. Properties that are not published values (a sheet's whole content, a picture's data) are
// defined on a filer in TPersistent::DefineProperties, where the same call serves writing and reading.
//
// Layout: "TPF0", then the component: class name and name as short strings, the properties, a 0 byte, its
// children (none), a 0 byte. A property is a short-string name and a value: a type byte (TValueType) and its
// payload, little-endian.
//
// A write: WriteComponent(Stream, C) -> TWriter::WriteComponent -> C.WriteProperties -> Write<Type> per value
//          -> C.DefineProperties -> TWriter::DefineBinaryProperty -> the property's own writer on the stream
// A read:  ReadComponent(Stream, C) -> TReader::ReadRootComponent -> ReadProperty per name -> C.ReadProperty,
//          else C.DefineProperties -> TReader::DefineBinaryProperty, else an event skipped, else EReadError
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace nv {

class TStream;
class TComponent;
class TReader;
class TWriter;

enum TValueType : uint8_t {
  vaNull = 0,  // also ends a list, a property list and a component's children
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,  // 10-byte extended float
  vaString = 6,    // length byte
  vaIdent = 7,     // length byte: enumeration values, component references, method names
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,  // int32 length
  vaSet = 11,     // short strings ended by an empty one
  vaLString = 12,  // int32 length
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,
  vaCurrency = 16,  // int64 count of ten-thousandths
  vaDate = 17,      // double
  vaWString = 18,   // int32 count of UTF-16 units
  vaInt64 = 19,
  vaUTF8String = 20,  // int32 length
  vaDouble = 21,
};

// "integer (8-bit)", "string", ... for messages; "unknown value type N" for a byte that is none of them.
std::string ValueTypeName(uint8_t Type);

// The 80-bit extended format: 64-bit significand with an explicit integer bit, 15-bit exponent biased by
// 16383, sign; little-endian. Every double converts exactly (NaN payloads included); the way back rounds to
// nearest, ties to even, into the double range (overflow gives an infinity, underflow a subnormal or zero).
void DoubleToExtended(double Value, uint8_t (&Bytes)[10]);
double ExtendedToDouble(const uint8_t (&Bytes)[10]);

using TStreamProc = std::function<void(TStream&)>;
using TReaderProc = std::function<void(TReader&)>;
using TWriterProc = std::function<void(TWriter&)>;

// The object that a persistent object defines its non-published properties on. Each filer decides what the
// definitions mean: the writer writes the ones that have data, the reader calls the reader of the property it
// has just met, other filers (a picture's own serialization) give them their own layout.
class TFiler {
 protected:
  TStream& FStream;

 public:
  explicit TFiler(TStream& Stream) : FStream(Stream) {}
  virtual ~TFiler() = default;
  TFiler(const TFiler&) = delete;
  TFiler& operator=(const TFiler&) = delete;

  TStream& GetStream() const { return FStream; }
  // A property whose value is one stream value, written and read through the writer and reader.
  virtual void DefineProperty(const std::string& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                              bool HasData) = 0;
  // A property whose value is a block of bytes; its procedures get the raw stream.
  virtual void DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData,
                                    const TStreamProc& WriteData, bool HasData) = 0;
  virtual void FlushBuffer() = 0;
};

// Writes values straight to the stream at its position. Names (short strings, identifiers, set members) longer
// than 255 bytes raise EWriteError rather than being cut, since a cut name would read back as another one.
class TWriter : public TFiler {
 public:
  explicit TWriter(TStream& Stream) : TFiler(Stream) {}

  void DefineProperty(const std::string& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                            bool HasData) override;
  void FlushBuffer() override {}

  void WriteSignature();
  void WriteValue(TValueType Value);
  // A length byte and the bytes. Strings are UTF-8 here, so WriteUTF8Str writes the same bytes as WriteStr.
  void WriteStr(const std::string& Value);
  void WriteUTF8Str(const std::string& Value) { WriteStr(Value); }
  void WritePropName(const std::string& Name) { WriteStr(Name); }

  // The smallest of int8, int16, int32 (types 2, 3, 4) that holds the value; int64 (19) beyond them.
  void WriteInteger(int64_t Value);
  // Always type 19 with 8 bytes.
  void WriteInt64(int64_t Value);
  void WriteBoolean(bool Value);
  // Type 6 (up to 255 bytes) or 12 when every byte is ASCII, 20 otherwise.
  void WriteString(const std::string& Value);
  void WriteIdent(const std::string& Ident);
  void WriteFloat(double Value);  // type 5, 10-byte extended
  void WriteDouble(double Value);
  void WriteSingle(float Value);
  void WriteCurrency(TCurrency Value);
  void WriteDate(TDateTime Value);
  void WriteSet(const std::vector<std::string>& Names);
  // The members of a set whose bit n is Names[n]; a bit without a name raises EWriteError.
  void WriteSet(uint64_t Bits, std::span<const char* const> Names);
  // Names[Ordinal] as an identifier.
  void WriteEnum(int Ordinal, std::span<const char* const> Names);
  // The component's name as an identifier, nil when there is none.
  void WriteComponentRef(const TComponent* Component);
  void WriteListBegin() { WriteValue(vaList); }
  void WriteListEnd() { WriteValue(vaNull); }
  void WriteNil() { WriteValue(vaNil); }
  void WriteBinary(const void* Data, int64_t Count);
  // Type 10 and the bytes that WriteData puts on the stream, their int32 count filled in afterwards.
  void WriteBinary(const TStreamProc& WriteData);
  // A property name and a binary value, for a component whose binary property sits among its published ones.
  void WriteBinaryProperty(const std::string& Name, const TStreamProc& WriteData);

  // The published properties, then the defined ones.
  void WriteProperties(TComponent& Instance);
  // Class name, name, properties, 0, no children, 0. Instance carries csWriting meanwhile.
  void WriteComponent(TComponent& Instance);
  void WriteRootComponent(TComponent& Instance);
};

// Reads values at the stream's position. Every length and count is checked against the bytes left before
// anything is sized, values nest at most MaxNesting deep, and every fault raises EReadError with the offset of
// the value, naming the property being read when there is one.
class TReader : public TFiler {
 public:
  // Finds the component that a reference names; null leaves the reference unset.
  using TResolveProc = std::function<TComponent*(const std::string& Name)>;
  static constexpr int MaxNesting = 64;

 private:
  int64_t FEnd;                   // the stream's size when reading began; nothing is read beyond it
  TComponent* FInstance = nullptr;  // the component being read, for messages
  std::string FPropName;          // the property being read, empty between properties
  bool FPropFound = false;        // a definition has taken FPropName's value during DefineProperties
  int FNesting = 0;
  TResolveProc FOnResolve;

  int64_t Position();
  void Need(int64_t Count, int64_t At);
  void ReadBytes(void* Buffer, int64_t Count);
  void SkipBytes(int64_t Count);
  uint8_t ReadByte();
  template <typename T>
  T ReadLE();
  int32_t ReadLength(int64_t At);
  std::string ReadWideChars(int64_t At);
  [[noreturn]] void TypeError(const char* Expected, uint8_t Found, int64_t At);
  void SkipProperties();

 public:
  explicit TReader(TStream& Stream);

  void DefineProperty(const std::string& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                            bool HasData) override;
  void FlushBuffer() override {}

  const TResolveProc& GetOnResolve() const { return FOnResolve; }
  void SetOnResolve(TResolveProc Resolve) { FOnResolve = std::move(Resolve); }
  const std::string& GetPropName() const { return FPropName; }

  // Raises EReadError: "Error reading <class>.<property> at offset <At>: <What>."
  [[noreturn]] void Error(int64_t At, const std::string& What);
  // Error at the position of the value about to be read.
  [[noreturn]] void PropertyError(const std::string& What);

  void ReadSignature();
  TValueType ReadValue();
  TValueType NextValue();
  bool EndOfList() { return NextValue() == vaNull; }
  void ReadListBegin();
  void ReadListEnd();
  std::string ReadStr();
  std::string ReadUTF8Str() { return ReadStr(); }
  std::string ReadPropName() { return ReadStr(); }

  // Types 2, 3, 4, and 19 when the value fits.
  int32_t ReadInteger();
  int64_t ReadInt64();
  bool ReadBoolean();
  // Types 6, 12, 20, and 18 converted from UTF-16 (an unpaired surrogate becomes U+FFFD).
  std::string ReadString();
  // Type 7; False, True, nil and Null values read as those words.
  std::string ReadIdent();
  // Types 5, 15, 21 and the integers.
  double ReadFloat();
  double ReadDouble() { return ReadFloat(); }
  float ReadSingle() { return static_cast<float>(ReadFloat()); }
  // Type 16 and the integers (whole units).
  TCurrency ReadCurrency();
  // Type 17, the floats and the integers.
  TDateTime ReadDate();
  std::vector<std::string> ReadSet();
  uint64_t ReadSet(std::span<const char* const> Names);
  int ReadEnum(std::span<const char* const> Names);
  // An identifier through the resolver, or nil; null for nil, for a name the resolver does not know, and
  // when no resolver is set.
  TComponent* ReadComponentRef();
  // A type 10 value: ReadData gets a read-only stream over exactly its bytes; the reader continues after them
  // however much ReadData read.
  void ReadBinary(const TStreamProc& ReadData);
  void SkipValue();

  // One property: its name and value, routed as the map at the top of this file shows.
  void ReadProperty(TComponent& Instance);
  // Class name (checked against Instance's), name, properties, the end of the children. Instance carries
  // csLoading and csReading meanwhile; Loaded is called after a complete read. A failed read leaves neither
  // state set and does not call Loaded.
  void ReadComponent(TComponent& Instance);
  void ReadRootComponent(TComponent& Instance);
};

// The component stream of Instance at the stream's position: the signature and the component.
void WriteComponent(TStream& Stream, TComponent& Instance);
// Reads the component stream at the stream's position into Instance.
void ReadComponent(TStream& Stream, TComponent& Instance, TReader::TResolveProc Resolve = nullptr);

}  // namespace nv
