/*
 * Moves bytes between callers and memory blocks or C files, and replaces whole files without
 * losing the old contents on failure. The inline ReadBuffer and WriteBuffer work on the window
 * FWin and come here only when it is absent or too small; the virtual Read or Write then does the
 * transfer, and a short count becomes an exception. The memory stream shares FWin with that inline
 * code, so a resize of FData has to be followed by Sync. The file stream has no window and goes
 * through the C library. The file-saving functions work on descriptors instead: temporary file,
 * write, sync, rename, then sync of the folder.
 */
#include "platform/Streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Exceptions.h"

namespace nv {

namespace {

// Where a transfer that moved Moved bytes began, as text for its error message.
std::string OffsetBefore(TStream& Stream, int64_t Moved) {
  // Asking for the position can itself raise, as TFileStream::Seek does on a file that cannot
  // seek; catching that keeps the original read or write error as the one reported.
  try {
    return "offset " + std::to_string(Stream.GetPosition() - std::max<int64_t>(Moved, 0));
  } catch (const EStreamError&) {
    return "an unknown offset";
  }
}

}  // namespace

// Measures by seeking to the end and back, so a stream that keeps this version must be seekable.
int64_t TStream::GetSize() {
  int64_t Pos = Seek(0, soCurrent);
  int64_t Size = Seek(0, soEnd);
  Seek(Pos, soBeginning);
  return Size;
}

void TStream::SetSize(int64_t) { throw EStreamError("This stream cannot change its size."); }

void TStream::ReadBufferSlow(void* Buffer, int64_t Count) {
  if (Count <= 0) return;
  // A short read still fills the start of Buffer and moves the position. With 10 bytes in the
  // stream and the position at 8, asking for 4 yields 2 bytes, leaves the position at 10 and
  // reports offset 8.
  int64_t Got = Read(Buffer, Count);
  // The position is asked for only to word the error: a short read moved it on by what it got.
  if (Got != Count)
    throw EReadError("Stream read error: " + std::to_string(Count) + " bytes asked for at " + OffsetBefore(*this, Got) +
                     ", " + std::to_string(Got) + " available.");
}

void TStream::WriteBufferSlow(const void* Buffer, int64_t Count) {
  if (Count <= 0) return;
  // For a memory stream this is the growth path: WriteBuffer arrives here when the bytes do not
  // fit the capacity, and Write enlarges the block.
  int64_t Put = Write(Buffer, Count);
  if (Put != Count)
    throw EWriteError("Stream write error: " + std::to_string(Count) + " bytes at " + OffsetBefore(*this, Put) + ", " +
                      std::to_string(Put) + " written.");
}

int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
  // Zero means the whole source, rewound first; a positive Count copies from wherever the source
  // stands. The destination is written at its own current position in both cases.
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.GetSize();
  }
  uint8_t Buf[65536];
  int64_t Left = Count;
  while (Left > 0) {
    // 150000 bytes go as two blocks of 65536 and one of 18928.
    int64_t N = std::min<int64_t>(Left, sizeof Buf);
    Source.ReadBuffer(Buf, N);
    WriteBuffer(Buf, N);
    Left -= N;
  }
  return Count;
}

int64_t TMemoryStream::Read(void* Buffer, int64_t Count) {
  // The position may lie beyond the size, because Seek sets no upper limit; without this test the
  // count below could turn negative.
  if (Count <= 0 || FWin.Pos >= FWin.Size) return 0;
  int64_t N = std::min(Count, FWin.Size - FWin.Pos);
  std::memcpy(Buffer, FData.data() + FWin.Pos, static_cast<size_t>(N));
  FWin.Pos += N;
  return N;
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  int64_t End = FWin.Pos + Count;
  if (End > static_cast<int64_t>(FData.size())) {
    // FData.size() is the capacity, not the stream's length. Growing by at least half keeps many
    // small writes from copying the block each time: from 256, a write ending at 300 gives 384,
    // while one ending at 1000 gives 1000.
    size_t Cap = std::max<size_t>(static_cast<size_t>(End), FData.size() + FData.size() / 2);
    FData.resize(std::max<size_t>(Cap, 256));
    // The resize may have moved the block, and the inline reads and writes would otherwise follow
    // a stale pointer.
    Sync();
  }
  std::memcpy(FData.data() + FWin.Pos, Buffer, static_cast<size_t>(Count));
  FWin.Pos = End;
  // Overwriting in the middle leaves the length alone; only a write past the end extends it.
  if (End > FWin.Size) FWin.Size = End;
  return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t Base = Origin == soBeginning ? 0 : Origin == soCurrent ? FWin.Pos : FWin.Size;
  FWin.Pos = std::max<int64_t>(0, Base + Offset);
  return FWin.Pos;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) NewSize = 0;
  // Also sets the capacity to exactly NewSize; added bytes are zero.
  FData.resize(static_cast<size_t>(NewSize));
  Sync();
  FWin.Size = NewSize;
  if (FWin.Pos > FWin.Size) FWin.Pos = FWin.Size;
}

void TMemoryStream::Clear() {
  FData.clear();
  FData.shrink_to_fit();
  // An empty vector may give a null pointer. The inline methods then fall back to the virtual
  // ones, which give the same results from Pos and Size.
  Sync();
  FWin.Size = 0;
  FWin.Pos = 0;
}

void TMemoryStream::LoadFromStream(TStream& Source) {
  Source.SetPosition(0);
  int64_t N = Source.GetSize();
  // The old contents are gone from here on, even if the read below raises.
  SetSize(N);
  if (N > 0) Source.ReadBuffer(FData.data(), N);
  FWin.Pos = 0;
}

void TMemoryStream::SaveToStream(TStream& Dest) {
  // Writes from the start whatever the current position is, and leaves that position unchanged.
  if (FWin.Size > 0) Dest.WriteBuffer(FData.data(), FWin.Size);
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
  if (Count <= 0 || FWin.Pos >= FWin.Size) return 0;
  int64_t N = std::min(Count, FWin.Size - FWin.Pos);
  std::memcpy(Buffer, FWin.Data + FWin.Pos, static_cast<size_t>(N));
  FWin.Pos += N;
  return N;
}

int64_t TBytesStream::Write(const void*, int64_t) { throw EWriteError("Stream write error: the stream is read-only."); }

int64_t TBytesStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t Base = Origin == soBeginning ? 0 : Origin == soCurrent ? FWin.Pos : FWin.Size;
  FWin.Pos = std::max<int64_t>(0, Base + Offset);
  return FWin.Pos;
}

TFileStream::TFileStream(const std::string& FileName, uint16_t Mode) : FFileName(FileName) {
  // All the high bits must be set for a create; otherwise the low two bits choose the mode. Both
  // writing modes use r+b, which needs an existing file and keeps its contents.
  if ((Mode & fmCreate) == fmCreate) {
    FFile = std::fopen(FileName.c_str(), "w+b");
    if (!FFile)
      throw EFCreateError("Cannot create file \"" + FileName + "\": " + std::strerror(errno) + ".");
    return;
  }
  const char* How = (Mode & 3) == fmOpenRead ? "rb" : "r+b";
  FFile = std::fopen(FileName.c_str(), How);
  if (!FFile) throw EFOpenError("Cannot open file \"" + FileName + "\": " + std::strerror(errno) + ".");
  // A folder opens for reading on some systems and then reports a nonsense size.
  struct stat St;
  if (::fstat(fileno(FFile), &St) == 0 && S_ISDIR(St.st_mode)) {
    // The destructor does not run when a constructor throws, so the file has to be closed here.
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
  // A seek by nothing meets the C rule for switching direction without moving the position.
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
  // The seek has already met that rule, so either a read or a write may come next.
  FLastOp = foNone;
  return static_cast<int64_t>(std::ftell(FFile));
}

void TFileStream::SetSize(int64_t NewSize) {
  // Buffered bytes must reach the file before its length is changed through the descriptor, or a
  // later flush could write them past the new end.
  std::fflush(FFile);
  if (ftruncate(fileno(FFile), static_cast<off_t>(NewSize)) != 0)
    throw EStreamError("Cannot change the size of file \"" + FFileName + "\".");
  if (GetPosition() > NewSize) Seek(NewSize, soBeginning);
}

}  // namespace nv

namespace nv {

namespace {

std::string ErrorText(int Code) { return std::strerror(Code); }

// Writes all of Data to Fd; false with errno set on failure.
bool WriteAll(int Fd, const uint8_t* Data, int64_t Size) {
  while (Size > 0) {
    // One write may accept fewer bytes than asked, so the loop advances by what was taken.
    size_t Chunk = static_cast<size_t>(std::min<int64_t>(Size, int64_t{1} << 30));
    ssize_t Put = ::write(Fd, Data, Chunk);
    if (Put < 0) {
      // Interrupted by a signal before any byte moved: the same chunk is tried again.
      if (errno == EINTR) continue;
      return false;
    }
    // No progress would loop forever; setting errno gives the caller a reason to report.
    if (Put == 0) {
      errno = ENOSPC;
      return false;
    }
    Data += Put;
    Size -= Put;
  }
  return true;
}

// "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives ".".
std::string FolderOf(const std::string& FileName) {
  size_t Slash = FileName.find_last_of('/');
  if (Slash == std::string::npos) return ".";
  return Slash == 0 ? "/" : FileName.substr(0, Slash);
}

// A new, empty file beside FileName, open for writing; its name in TempName.
int MakeTemporary(const std::string& FileName, std::string& TempName) {
  std::string Base = FileName.substr(FileName.find_last_of('/') == std::string::npos ? 0 : FileName.find_last_of('/') + 1);
  std::string Folder = FolderOf(FileName);
  // The same folder keeps the later rename within one file system. "/data/a.bin" becomes
  // "/data/.a.bin.XXXXXX".
  TempName = (Folder == "/" ? std::string("/") : Folder + "/") + "." + Base + ".XXXXXX";
  // mkstemp overwrites the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> Name(TempName.begin(), TempName.end());
  Name.push_back('\0');
  int Fd = ::mkstemp(Name.data());
  if (Fd >= 0) TempName.assign(Name.data());
  return Fd;
}

// Fsyncs the folder of FileName so that the rename itself survives a crash; failure here loses nothing.
void SyncFolder(const std::string& FileName) {
  int Fd = ::open(FolderOf(FileName).c_str(), O_RDONLY | O_DIRECTORY);
  if (Fd < 0) return;
  ::fsync(Fd);
  ::close(Fd);
}

// Whether FileName names something other than a regular file (and not a missing file).
bool IsSpecialFile(const std::string& FileName) {
  struct stat St;
  return ::stat(FileName.c_str(), &St) == 0 && !S_ISREG(St.st_mode);
}

// Gives the new file the permissions of the old one (a new file gets 0666 less the umask, as fopen would).
void CopyMode(int Fd, const std::string& FileName) {
  struct stat St;
  // mkstemp creates the file for its owner alone, so the mode has to be set in either case.
  if (::stat(FileName.c_str(), &St) == 0) {
    ::fchmod(Fd, St.st_mode & 07777);
    return;
  }
  // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives 0644.
  mode_t Mask = ::umask(0);
  ::umask(Mask);
  ::fchmod(Fd, 0666 & ~Mask);
}

}  // namespace

void SaveFileAtomically(const std::string& FileName, const void* Data, int64_t Size) {
  const auto* Bytes = static_cast<const uint8_t*>(Data);
  // A rename would put a regular file in place of the device or pipe.
  if (IsSpecialFile(FileName)) {
    int Fd = ::open(FileName.c_str(), O_WRONLY | O_TRUNC);
    if (Fd < 0) throw EFCreateError("Cannot create file \"" + FileName + "\": " + ErrorText(errno) + ".");
    bool Ok = WriteAll(Fd, Bytes, Size);
    // Kept before close, which may change errno; a close error counts only when the writing
    // succeeded.
    int Error = errno;
    if (::close(Fd) != 0 && Ok) {
      Ok = false;
      Error = errno;
    }
    if (!Ok) throw EWriteError("Cannot write file \"" + FileName + "\": " + ErrorText(Error) + ".");
    return;
  }
  std::string TempName;
  int Fd = MakeTemporary(FileName, TempName);
  if (Fd < 0) throw EFCreateError("Cannot create file \"" + FileName + "\": " + ErrorText(errno) + ".");
  CopyMode(Fd, FileName);
  // Synced before the rename, so that a crash cannot leave the final name on data that never
  // reached the disk.
  bool Ok = WriteAll(Fd, Bytes, Size) && ::fsync(Fd) == 0;
  int Error = errno;
  if (::close(Fd) != 0 && Ok) {
    Ok = false;
    Error = errno;
  }
  if (Ok && ::rename(TempName.c_str(), FileName.c_str()) != 0) {
    Ok = false;
    Error = errno;
  }
  if (!Ok) {
    ::unlink(TempName.c_str());
    throw EWriteError("Cannot write file \"" + FileName + "\": " + ErrorText(Error) + "; the previous file is unchanged.");
  }
  SyncFolder(FileName);
}

void ReplaceFileAtomically(const std::string& FileName, const std::function<bool(const std::string&)>& Write) {
  std::string TempName;
  // This creates the file and so reserves its name; the writer opens it by name, so the descriptor
  // is not kept.
  int Fd = MakeTemporary(FileName, TempName);
  if (Fd < 0) throw EFCreateError("Cannot create file \"" + FileName + "\": " + ErrorText(errno) + ".");
  ::close(Fd);
  // Always throws, so the code after a call to it runs only on success.
  auto Fail = [&](const std::string& Why) {
    ::unlink(TempName.c_str());
    throw EWriteError("Cannot write file \"" + FileName + "\": " + Why + "; the previous file is unchanged.");
  };
  bool Ok;
  try {
    Ok = Write(TempName);
  } catch (...) {
    ::unlink(TempName.c_str());
    throw;
  }
  if (!Ok) Fail("the writer failed");
  // The writer closed the file: open it again to check what it left, give it the old mode and sync it.
  Fd = ::open(TempName.c_str(), O_RDWR);
  if (Fd < 0) Fail(ErrorText(errno));
  struct stat St {};
  bool Good = ::fstat(Fd, &St) == 0;
  int Error = Good ? 0 : errno;
  // An empty file sets no errno, so it is remembered separately for the message.
  bool Empty = Good && St.st_size == 0;
  if (Empty) Good = false;
  if (Good) {
    CopyMode(Fd, FileName);
    if (::fsync(Fd) != 0) {
      Good = false;
      Error = errno;
    }
  }
  if (::close(Fd) != 0 && Good) {
    Good = false;
    Error = errno;
  }
  if (!Good) Fail(Empty ? "the writer left an empty file" : ErrorText(Error));
  if (IsSpecialFile(FileName)) {
    // A device or pipe is not replaced: the bytes are copied into it.
    TMemoryStream Bytes;
    // Held in memory so that the temporary file can go before the target is written.
    Bytes.LoadFromFile(TempName);
    ::unlink(TempName.c_str());
    SaveFileAtomically(FileName, Bytes.Memory(), Bytes.GetSize());
    return;
  }
  if (::rename(TempName.c_str(), FileName.c_str()) != 0) Fail(ErrorText(errno));
  SyncFolder(FileName);
}

}  // namespace nv
