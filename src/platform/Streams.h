// Byte streams: the abstract TStream, a growable memory stream and a file stream.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace nv {

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
 public:
  virtual ~TStream() = default;
  // Moves up to Count bytes at the current position; returns how many moved.
  virtual int64_t Read(void* Buffer, int64_t Count) = 0;
  virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
  // Returns the new position.
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

  int64_t GetPosition() { return Seek(0, soCurrent); }
  void SetPosition(int64_t Pos) { Seek(Pos, soBeginning); }
  virtual int64_t GetSize();
  virtual void SetSize(int64_t NewSize);
  // Bytes between the position and the end.
  int64_t Remaining() { return GetSize() - GetPosition(); }

  // Raise EReadError / EWriteError when fewer than Count bytes move; the message gives the offset.
  void ReadBuffer(void* Buffer, int64_t Count);
  void WriteBuffer(const void* Buffer, int64_t Count);
  // Copies Count bytes from Source (all of it from its start when Count is 0); returns the bytes copied.
  int64_t CopyFrom(TStream& Source, int64_t Count);
};

// A stream over a growable block of memory.
class TMemoryStream : public TStream {
  std::vector<uint8_t> FData;
  int64_t FSize = 0;
  int64_t FPosition = 0;

 public:
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override { return FSize; }
  void SetSize(int64_t NewSize) override;

  const uint8_t* Memory() const { return FData.data(); }
  uint8_t* Memory() { return FData.data(); }
  // The bytes from the start to the size.
  std::vector<uint8_t> Bytes() const { return {FData.begin(), FData.begin() + FSize}; }
  void Clear();
  void LoadFromStream(TStream& Source);
  void SaveToStream(TStream& Dest);
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName);
};

// A read-only stream over bytes owned by someone else.
class TBytesStream : public TStream {
  const uint8_t* FData;
  int64_t FSize;
  int64_t FPosition = 0;

 public:
  TBytesStream(const void* Data, int64_t Size) : FData(static_cast<const uint8_t*>(Data)), FSize(Size) {}
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override { return FSize; }
};

enum : uint16_t {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmCreate = 0xFF00,
};

// A stream over a file. Opening raises EFOpenError, creating EFCreateError, both naming the file.
class TFileStream : public TStream {
  std::FILE* FFile = nullptr;
  std::string FFileName;
  // C streams need a seek between a read and a following write (and back); this remembers the last one.
  enum { foNone, foRead, foWrite } FLastOp = foNone;

 public:
  TFileStream(const std::string& FileName, uint16_t Mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(int64_t NewSize) override;
  const std::string& GetFileName() const { return FFileName; }
};

// Writes Size bytes at Data as the whole of the file FileName so that the previous file is never lost: the
// bytes go to a new file in the same folder, are flushed and synced, every write and the close are checked,
// and the new file is then renamed over FileName (keeping the old file's permissions). On any failure the
// old file is untouched, the new one removed and EFCreateError or EWriteError raised naming the file.
// A FileName that exists and is not a regular file (a device, a pipe) is written in place, checked alike.
void SaveFileAtomically(const std::string& FileName, const void* Data, int64_t Size);

// The same for a writer that makes the file itself (a PDF or PNG encoder): Write receives the name of the
// temporary file to create and returns false, or raises, when it failed. The file it made must not be empty.
void ReplaceFileAtomically(const std::string& FileName, const std::function<bool(const std::string& TempName)>& Write);

}  // namespace nv
