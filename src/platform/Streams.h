// Byte streams: the abstract TStream, a growable memory stream and a file stream.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace nv {

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
 protected:
  // A stream whose bytes lie in memory shows them here, so that the small reads and writes of the typed
  // readers move their bytes inline instead of through three virtual calls. Data holds Size bytes; the
  // position is Pos; writes in place may reach Capacity (0 for a read-only stream). A stream without a
  // window has Data null and goes through Read, Write and Seek alone. A derived stream with a window keeps
  // Pos and Size as its own position and size, Data and Capacity true whenever its memory moves, and
  // seeks to any position from 0 on (SetPosition moves Pos itself).
  struct TWindow {
    const uint8_t* Data = nullptr;
    uint8_t* WriteData = nullptr;
    int64_t Size = 0;
    int64_t Capacity = 0;
    int64_t Pos = 0;
  };
  TWindow FWin;

 private:
  void ReadBufferSlow(void* Buffer, int64_t Count);
  void WriteBufferSlow(const void* Buffer, int64_t Count);

 public:
  virtual ~TStream() = default;
  // Moves up to Count bytes at the current position; returns how many moved.
  virtual int64_t Read(void* Buffer, int64_t Count) = 0;
  virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
  // Returns the new position.
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

  int64_t GetPosition() { return FWin.Data ? FWin.Pos : Seek(0, soCurrent); }
  // A stream with a window seeks as the memory streams do: to any place from 0 on.
  void SetPosition(int64_t Pos) {
    if (FWin.Data) FWin.Pos = Pos < 0 ? 0 : Pos;
    else Seek(Pos, soBeginning);
  }
  virtual int64_t GetSize();
  virtual void SetSize(int64_t NewSize);
  // Bytes between the position and the end.
  int64_t Remaining() { return FWin.Data ? FWin.Size - FWin.Pos : GetSize() - GetPosition(); }

  // Raise EReadError / EWriteError when fewer than Count bytes move; the message gives the offset.
  void ReadBuffer(void* Buffer, int64_t Count) {
    if (FWin.Data && Count > 0 && Count <= FWin.Size - FWin.Pos) {
      std::memcpy(Buffer, FWin.Data + FWin.Pos, static_cast<size_t>(Count));
      FWin.Pos += Count;
      return;
    }
    ReadBufferSlow(Buffer, Count);
  }
  void WriteBuffer(const void* Buffer, int64_t Count) {
    if (FWin.WriteData && Count > 0 && Count <= FWin.Capacity - FWin.Pos) {
      std::memcpy(FWin.WriteData + FWin.Pos, Buffer, static_cast<size_t>(Count));
      FWin.Pos += Count;
      if (FWin.Pos > FWin.Size) FWin.Size = FWin.Pos;
      return;
    }
    WriteBufferSlow(Buffer, Count);
  }
  // The stream's bytes and their count when they lie in memory, else null: a view of a part of the stream
  // may then read them in place.
  const uint8_t* InMemory(int64_t& Size) const {
    Size = FWin.Size;
    return FWin.Data;
  }
  // Copies Count bytes from Source (all of it from its start when Count is 0); returns the bytes copied.
  int64_t CopyFrom(TStream& Source, int64_t Count);
};

// A stream over a growable block of memory.
class TMemoryStream : public TStream {
  // The position and size are the window's; the window shows FData whole as its capacity.
  std::vector<uint8_t> FData;
  void Sync() {
    FWin.Data = FData.data();
    FWin.WriteData = FData.data();
    FWin.Capacity = static_cast<int64_t>(FData.size());
  }

 public:
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override { return FWin.Size; }
  void SetSize(int64_t NewSize) override;

  TMemoryStream() { Sync(); }
  TMemoryStream(const TMemoryStream& Other) : TStream(Other), FData(Other.FData) { Sync(); }
  TMemoryStream& operator=(const TMemoryStream& Other) {
    if (this != &Other) {
      FData = Other.FData;
      FWin = Other.FWin;
      Sync();
    }
    return *this;
  }

  const uint8_t* Memory() const { return FData.data(); }
  uint8_t* Memory() { return FData.data(); }
  // The bytes from the start to the size.
  std::vector<uint8_t> Bytes() const { return {FData.begin(), FData.begin() + FWin.Size}; }
  void Clear();
  void LoadFromStream(TStream& Source);
  void SaveToStream(TStream& Dest);
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName);
};

// A read-only stream over bytes owned by someone else.
class TBytesStream : public TStream {
 public:
  TBytesStream(const void* Data, int64_t Size) {
    FWin.Data = static_cast<const uint8_t*>(Data);
    FWin.Size = Size;
    // A null block of no bytes still shows a window: reads then fail as at the end.
    static const uint8_t Nothing = 0;
    if (!FWin.Data) {
      FWin.Data = &Nothing;
      FWin.Size = 0;
    }
  }
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override { return FWin.Size; }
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
