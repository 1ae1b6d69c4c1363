/*
 * Reads a whole file under a size limit, and replaces a file by way of a temporary one. For a
 * replacement the temporary file is created beside the target and given its mode, closed, filled
 * by the caller's function through its name, and renamed over the target last. Until that rename
 * the target's name still leads to the old content.
 */
#include "interchange/NvSafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Exceptions.h"

namespace nv {

namespace {

std::string Folder(const std::string& FileName) {
  size_t Slash = FileName.rfind('/');
  if (Slash == std::string::npos) return ".";
  return Slash == 0 ? "/" : FileName.substr(0, Slash);
}

std::string BaseName(const std::string& FileName) {
  size_t Slash = FileName.rfind('/');
  return Slash == std::string::npos ? FileName : FileName.substr(Slash + 1);
}

// The mode a new file gets: the target's when it exists, else what the umask leaves of 0666.
mode_t TargetMode(const std::string& FileName) {
  struct stat St;
  if (::stat(FileName.c_str(), &St) == 0) return St.st_mode & 07777;
  mode_t Mask = ::umask(0);
  ::umask(Mask);
  // With a umask of 022 this gives 0644; mkstemp alone would leave the file at 0600.
  return 0666 & ~Mask;
}

}  // namespace

std::string NvReadWholeFile(const std::string& FileName, int64_t MaxBytes) {
  std::FILE* F = std::fopen(FileName.c_str(), "rb");
  if (!F) throw EFOpenError("Cannot open file \"" + FileName + "\": " + std::strerror(errno) + ".");
  std::string Data;
  struct stat St;
  if (::fstat(::fileno(F), &St) == 0 && S_ISREG(St.st_mode)) {
    if (St.st_size > MaxBytes) {
      std::fclose(F);
      throw EReadError("File \"" + FileName + "\" is " + std::to_string(St.st_size) + " bytes long, more than the " +
                       std::to_string(MaxBytes) + " bytes that can be read.");
    }
    Data.reserve(static_cast<size_t>(St.st_size));
  }
  char Buffer[65536];
  size_t N;
  while ((N = std::fread(Buffer, 1, sizeof Buffer, F)) > 0) {
    // Covers what the size test above cannot: pipes, and a file that grows while it is read.
    if (static_cast<int64_t>(Data.size() + N) > MaxBytes) {
      std::fclose(F);
      throw EReadError("File \"" + FileName + "\" is longer than the " + std::to_string(MaxBytes) +
                       " bytes that can be read.");
    }
    Data.append(Buffer, N);
  }
  // fread returns 0 both at the end and on an error, so the stream is asked before fclose ends it.
  bool Failed = std::ferror(F) != 0;
  std::fclose(F);
  if (Failed) throw EFOpenError("Cannot read file \"" + FileName + "\".");
  return Data;
}

void NvWriteFileSafely(const std::string& FileName, const std::function<void(const std::string& TempName)>& Write) {
  // Staying in the target's folder keeps both names on one file system, which rename needs.
  std::string Template = Folder(FileName) + "/." + BaseName(FileName) + ".XXXXXX";
  // mkstemp overwrites the six X in place, so Template then holds the real name.
  int Fd = ::mkstemp(Template.data());
  if (Fd < 0)
    throw EFCreateError("Cannot create a file in the folder of \"" + FileName + "\": " + std::strerror(errno) + ".");
  ::fchmod(Fd, TargetMode(FileName));
  ::close(Fd);
  try {
    Write(Template);
  } catch (...) {
    ::unlink(Template.c_str());
    throw;
  }
  if (::rename(Template.c_str(), FileName.c_str()) != 0) {
    // Saved first, because unlink may change errno.
    int Error = errno;
    ::unlink(Template.c_str());
    throw EFCreateError("Cannot replace \"" + FileName + "\": " + std::strerror(Error) + ".");
  }
}

}  // namespace nv
