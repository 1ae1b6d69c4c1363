#include "platform/Streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Exceptions.h"

namespace nv {

int64_t TStream::GetSize() {
  int64_t Pos = Seek(0, soCurrent);
  int64_t Size = Seek(0, soEnd);
  Seek(Pos, soBeginning);
  return Size;
}

void TStream::SetSize(int64_t) { throw EStreamError("This stream cannot change its size."); }

void TStream::ReadBuffer(void* Buffer, int64_t Count) {
  if (Count <= 0) return;
  int64_t Start = GetPosition();
  int64_t Got = Read(Buffer, Count);
  if (Got != Count)
    throw EReadError("Stream read error: " + std::to_string(Count) + " bytes asked for at offset " +
                     std::to_string(Start) + ", " + std::to_string(Got) + " available.");
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
  if (Count <= 0) return;
  int64_t Start = GetPosition();
  int64_t Put = Write(Buffer, Count);
  if (Put != Count)
    throw EWriteError("Stream write error: " + std::to_string(Count) + " bytes at offset " + std::to_string(Start) +
                      ", " + std::to_string(Put) + " written.");
}

int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.GetSize();
  }
  uint8_t Buf[65536];
  int64_t Left = Count;
  while (Left > 0) {
    int64_t N = std::min<int64_t>(Left, sizeof Buf);
    Source.ReadBuffer(Buf, N);
    WriteBuffer(Buf, N);
    Left -= N;
  }
  return Count;
}

int64_t TMemoryStream::Read(void* Buffer, int64_t Count) {
  if (Count <= 0 || FPosition >= FSize) return 0;
  int64_t N = std::min(Count, FSize - FPosition);
  std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(N));
  FPosition += N;
  return N;
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  int64_t End = FPosition + Count;
  if (End > static_cast<int64_t>(FData.size())) {
    size_t Cap = std::max<size_t>(static_cast<size_t>(End), FData.size() + FData.size() / 2);
    FData.resize(std::max<size_t>(Cap, 256));
  }
  std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = End;
  if (End > FSize) FSize = End;
  return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t Base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : FSize;
  FPosition = std::max<int64_t>(0, Base + Offset);
  return FPosition;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) NewSize = 0;
  FData.resize(static_cast<size_t>(NewSize));
  FSize = NewSize;
  if (FPosition > FSize) FPosition = FSize;
}

void TMemoryStream::Clear() {
  FData.clear();
  FData.shrink_to_fit();
  FSize = 0;
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& Source) {
  Source.SetPosition(0);
  int64_t N = Source.GetSize();
  SetSize(N);
  if (N > 0) Source.ReadBuffer(FData.data(), N);
  FPosition = 0;
}

void TMemoryStream::SaveToStream(TStream& Dest) {
  if (FSize > 0) Dest.WriteBuffer(FData.data(), FSize);
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
  TFileStream F(FileName, fmOpenRead);
  LoadFromStream(F);
}

void TMemoryStream::SaveToFile(const std::string& FileName) {
  TFileStream F(FileName, fmCreate);
  SaveToStream(F);
}

int64_t TBytesStream::Read(void* Buffer, int64_t Count) {
  if (Count <= 0 || FPosition >= FSize) return 0;
  int64_t N = std::min(Count, FSize - FPosition);
  std::memcpy(Buffer, FData + FPosition, static_cast<size_t>(N));
  FPosition += N;
  return N;
}

int64_t TBytesStream::Write(const void*, int64_t) { throw EWriteError("Stream write error: the stream is read-only."); }

int64_t TBytesStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t Base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : FSize;
  FPosition = std::max<int64_t>(0, Base + Offset);
  return FPosition;
}

TFileStream::TFileStream(const std::string& FileName, uint16_t Mode) : FFileName(FileName) {
  if ((Mode & fmCreate) == fmCreate) {
    FFile = std::fopen(FileName.c_str(), "w+b");
    if (!FFile)
      throw EFCreateError("Cannot create file \"" + FileName + "\": " + std::strerror(errno) + ".");
    return;
  }
  const char* How = (Mode & 3) == fmOpenRead ? "rb" : "r+b";
  FFile = std::fopen(FileName.c_str(), How);
  if (!FFile) throw EFOpenError("Cannot open file \"" + FileName + "\": " + std::strerror(errno) + ".");
  // A folder opens for reading on this system, and its size is no size of any content.
  struct stat Info;
  if (fstat(fileno(FFile), &Info) == 0 && S_ISDIR(Info.st_mode)) {
    std::fclose(FFile);
    FFile = nullptr;
    throw EFOpenError("Cannot open file \"" + FileName + "\": it is a folder.");
  }
}

TFileStream::~TFileStream() {
  if (FFile) std::fclose(FFile);
}

int64_t TFileStream::Read(void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  if (FLastOp == foWrite) std::fseek(FFile, 0, SEEK_CUR);
  FLastOp = foRead;
  return static_cast<int64_t>(std::fread(Buffer, 1, static_cast<size_t>(Count), FFile));
}

int64_t TFileStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  if (FLastOp == foRead) std::fseek(FFile, 0, SEEK_CUR);
  FLastOp = foWrite;
  return static_cast<int64_t>(std::fwrite(Buffer, 1, static_cast<size_t>(Count), FFile));
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int How = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  if (std::fseek(FFile, static_cast<long>(Offset), How) != 0)
    throw EStreamError("Cannot seek in file \"" + FFileName + "\".");
  FLastOp = foNone;
  return static_cast<int64_t>(std::ftell(FFile));
}

void TFileStream::SetSize(int64_t NewSize) {
  std::fflush(FFile);
  if (ftruncate(fileno(FFile), static_cast<off_t>(NewSize)) != 0)
    throw EStreamError("Cannot change the size of file \"" + FFileName + "\".");
  if (GetPosition() > NewSize) Seek(NewSize, soBeginning);
}

}  // namespace nv
