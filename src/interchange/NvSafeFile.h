// Writing a file so that a failure never destroys the file that was there before.
#pragma once

#include <functional>
#include <string>

namespace nv {

// Reads a whole file; EFOpenError naming the file when it cannot be opened or read. Files larger than
// MaxBytes raise EReadError before anything is read.
std::string NvReadWholeFile(const std::string& FileName, int64_t MaxBytes);

// Calls Write with the name of a fresh temporary file in the folder of FileName, then renames it over
// FileName. When Write raises, or the rename fails, the temporary file is removed and the target stays as it
// was; the error propagates (a failed rename as EFCreateError).
void NvWriteFileSafely(const std::string& FileName, const std::function<void(const std::string& TempName)>& Write);

}  // namespace nv
