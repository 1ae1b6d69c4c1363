// Saving never loses the previous file: a write that fails part-way (the file size limit of the process
// stands in for a full disk) or a device that takes nothing (/dev/full) raises, leaves the old file as it
// was and leaves no temporary file behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <unistd.h>

#include <csignal>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "model/NvSheet.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

namespace nv {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::ThrowsMessage;

std::string ReadAll(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

// A folder of its own, so that a stray temporary file would show.
struct TFolder {
  fs::path Path;
  TFolder() {
    Path = fs::path(::testing::TempDir()) / ("nv_save_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Path);
    fs::create_directories(Path);
  }
  ~TFolder() { fs::remove_all(Path); }
  size_t Entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(Path), {})); }
};

// Makes writes past Bytes fail (EFBIG) for the time of the scope, as a full disk would.
struct TFileSizeLimit {
  rlimit Old{};
  void (*OldHandler)(int);
  explicit TFileSizeLimit(rlim_t Bytes) {
    OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &Old);
    rlimit New = Old;
    New.rlim_cur = Bytes;
    setrlimit(RLIMIT_FSIZE, &New);
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &Old);
    std::signal(SIGXFSZ, OldHandler);
  }
};

TNvSheet& BigSheet(TNvSheet& Sheet) {
  Sheet.SetColCount(50);
  Sheet.SetRowCount(400);
  for (int32_t Row = 0; Row < 400; ++Row) Sheet.SetCellSize(Row, sRows, 16 + Row % 5);
  Sheet.SetTitle(std::string(5000, 't'));
  return Sheet;
}

TEST(SheetSave, AFailedWriteLeavesThePreviousFileAndNoTemporaryFile) {
  TFolder Folder;
  const fs::path Target = Folder.Path / "sheet.nvf";
  TNvSheet Small;
  Small.SetTitle("previous");
  Small.SaveToFile(Target.string());
  const std::string Previous = ReadAll(Target);
  ASSERT_FALSE(Previous.empty());
  ::chmod(Target.c_str(), 0640);
  TNvSheet Big;
  BigSheet(Big);
  {
    TFileSizeLimit Limit(Previous.size() + 100);
    EXPECT_THAT([&] { Big.SaveToFile(Target.string()); },
                ThrowsMessage<EWriteError>(HasSubstr("previous file is unchanged")));
  }
  EXPECT_EQ(ReadAll(Target), Previous);
  EXPECT_EQ(Folder.Entries(), 1u) << "the temporary file was left behind";
  // Without the limit the same save replaces the file whole and keeps its permissions.
  Big.SaveToFile(Target.string());
  TNvSheet Back;
  Back.LoadFromFile(Target.string());
  EXPECT_EQ(Back.GetTitle(), Big.GetTitle());
  struct stat St;
  ASSERT_EQ(::stat(Target.c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0640u);
  EXPECT_EQ(Folder.Entries(), 1u);
}

TEST(SheetSave, AFullDeviceAndAMissingFolderRaise) {
  TNvSheet Sheet;
  if (fs::exists("/dev/full")) {
    EXPECT_THROW(Sheet.SaveToFile("/dev/full"), EWriteError);
    EXPECT_TRUE(fs::is_character_file("/dev/full")) << "a device must be written, never replaced";
  }
  TFolder Folder;
  EXPECT_THROW(Sheet.SaveToFile((Folder.Path / "no" / "such.nvf").string()), EFCreateError);
}

TEST(SheetSave, AWriterThatFailsOrLeavesNothingKeepsThePreviousFile) {
  TFolder Folder;
  const fs::path Target = Folder.Path / "out.png";
  { std::ofstream(Target) << "old picture"; }
  struct Case { const char* name; std::function<bool(const std::string&)> write; };
  const Case Cases[] = {
      {"reports failure", [](const std::string& Name) { std::ofstream(Name) << "half"; return false; }},
      {"leaves an empty file", [](const std::string&) { return true; }},
      {"raises", [](const std::string&) -> bool { throw EWriteError("encoder failed"); }},
  };
  for (const Case& c : Cases) {
    EXPECT_THROW(ReplaceFileAtomically(Target.string(), c.write), EStreamError) << c.name;
    EXPECT_EQ(ReadAll(Target), "old picture") << c.name;
    EXPECT_EQ(Folder.Entries(), 1u) << c.name;
  }
  ReplaceFileAtomically(Target.string(), [](const std::string& Name) {
    std::ofstream(Name) << "new picture";
    return true;
  });
  EXPECT_EQ(ReadAll(Target), "new picture");
  EXPECT_EQ(Folder.Entries(), 1u);
}

}  // namespace
}  // namespace nv
