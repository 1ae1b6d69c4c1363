// The viewer's save step (apps/NvSaveSheet.h, what Ctrl+S runs): a failed save says why, keeps the sheet
// marked modified and the editor open, and leaves what is on disk as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>

#include "../../apps/NvSaveSheet.h"
#include "EditTestSupport.h"
#include "GridTestSupport.h"
#include "cells/NvCellRegistry.h"

using namespace nv;
using namespace nv::test;

namespace {

QByteArray Bytes(const QString& Path) {
  QFile F(Path);
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// Writes beyond Limit bytes fail (EFBIG) while it lives, as on a full disk.
struct FileSizeLimit {
  rlimit Old{};
  void (*OldHandler)(int) = nullptr;
  explicit FileSizeLimit(rlim_t Limit) {
    getrlimit(RLIMIT_FSIZE, &Old);
    OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit New = Old;
    New.rlim_cur = Limit;
    setrlimit(RLIMIT_FSIZE, &New);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &Old);
    std::signal(SIGXFSZ, OldHandler);
  }
};

TEST(NvViewSave, AFailedSaveReportsKeepsTheSheetModifiedAndTheFileAsItWas) {
  NvCellsInitialize();
  TRecordingEditInstall Install;
  TNvSheet Sheet;
  ShapeTestSheet(Sheet);
  Sheet.SetString(2, 2, "kept");
  TNvGrid Grid;
  Grid.SetSheet(&Sheet);
  Grid.show();
  Grid.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Grid));
  TNvView* Client = Grid.GetView(sClient);

  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const QString File = Dir.filePath("sheet.nvf");
  std::string Error;
  ASSERT_TRUE(NvSaveSheet(Sheet, &Grid, File.toStdString(), Error)) << Error;
  EXPECT_FALSE(Sheet.GetModified());
  const QByteArray Before = Bytes(File);
  ASSERT_GT(Before.size(), 16);
  ASSERT_TRUE(QDir(Dir.path()).mkdir("folder"));
  ASSERT_TRUE(QDir(Dir.path()).mkdir("readonly"));
  const QString Locked = Dir.filePath("readonly/sheet.nvf");
  ASSERT_TRUE(QFile::copy(File, Locked));

  // An edit in progress: its text reaches the cell even when the file cannot be written.
  Client->SetCurrent({2, 3});
  Grid.setFocus();
  QTest::keyClicks(QApplication::focusWidget(), "n");
  ASSERT_EQ(Grid.GetEditMode(), emEnter);
  QTest::keyClicks(Grid.GetEditor(), "ew");

  struct Case {
    const char* Name;
    QString Target;
  };
  const Case Cases[] = {
      {"a missing folder", Dir.filePath("no/such/sheet.nvf")},
      {"a folder", Dir.filePath("folder")},
      {"a write that runs out of room", File},
      {"a read-only folder", Locked},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const bool ReadOnly = C.Target == Locked;
    // The owner of every file may write into a read-only folder.
    if (ReadOnly && geteuid() == 0) continue;
    if (ReadOnly) {
      ASSERT_TRUE(QFile::setPermissions(Dir.filePath("readonly"), QFile::ReadOwner | QFile::ExeOwner));
    }
    Error.clear();
    bool Saved;
    {
      std::unique_ptr<FileSizeLimit> Limit;
      if (C.Target == File) Limit = std::make_unique<FileSizeLimit>(Before.size() / 2);
      Saved = NvSaveSheet(Sheet, &Grid, C.Target.toStdString(), Error);
    }
    if (ReadOnly) QFile::setPermissions(Dir.filePath("readonly"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(Saved);
    EXPECT_FALSE(Error.empty());
    EXPECT_TRUE(Sheet.GetModified());
    EXPECT_EQ(Sheet.GetString(2, 3), "new");
    EXPECT_EQ(Grid.GetEditMode(), emEnter) << "the editor opens again";
    EXPECT_EQ(Bytes(File), Before);
    EXPECT_EQ(Bytes(Locked), Before);
    EXPECT_TRUE(QFileInfo(Dir.filePath("folder")).isDir());
    EXPECT_FALSE(QFileInfo::exists(Dir.filePath("no")));
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{"sheet.nvf"}) << "no scratch file is left";
  }
  // The same step then writes the edit.
  ASSERT_TRUE(NvSaveSheet(Sheet, &Grid, File.toStdString(), Error)) << Error;
  EXPECT_FALSE(Sheet.GetModified());
  EXPECT_NE(Bytes(File), Before);
  TNvSheet Read;
  Read.LoadFromFile(File.toStdString());
  EXPECT_EQ(Read.GetString(2, 3), "new");
  EXPECT_EQ(Read.GetString(2, 2), "kept");
}

}  // namespace
