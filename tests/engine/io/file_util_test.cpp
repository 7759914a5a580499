#include "engine/io/file_util.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/io/paths.h"
#include "temp_folder.h"

namespace engine {
namespace {

int TempFilesIn(const std::string& folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) ++count;
  return count;
}

class FileUtilTest : public ::testing::Test {
 protected:
  void TearDown() override { SetWriteFaultForTests(WriteFault::None); }
  testing::TempFolder folder_;
  LogCapture log_;
};

TEST_F(FileUtilTest, AtomicWriteReplacesContent) {
  const std::string path = folder_ / "nested/save.dat";
  ASSERT_TRUE(WriteFileAtomic(path, std::string("first")));
  ASSERT_TRUE(WriteFileAtomic(path, std::string("second\0bytes", 12)));
  EXPECT_EQ(ReadFile(path), std::string("second\0bytes", 12));
  EXPECT_EQ(TempFilesIn(folder_ / "nested"), 0);
}

TEST_F(FileUtilTest, FailedWriteKeepsOldFileAndLeavesNoTemporary) {
  const std::string path = folder_ / "save.dat";
  ASSERT_TRUE(WriteFileAtomic(path, std::string("old")));
  SetWriteFaultForTests(WriteFault::Fail);
  EXPECT_FALSE(WriteFileAtomic(path, std::string("new")));
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(TempFilesIn(folder_.path()), 0);
}

TEST_F(FileUtilTest, CrashBeforeRenameKeepsOldFileAndNextWriteWorks) {
  const std::string path = folder_ / "save.dat";
  ASSERT_TRUE(WriteFileAtomic(path, std::string("old")));
  SetWriteFaultForTests(WriteFault::CrashBeforeRename);
  EXPECT_FALSE(WriteFileAtomic(path, std::string("half-done")));
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(TempFilesIn(folder_.path()), 1);
  SetWriteFaultForTests(WriteFault::None);
  EXPECT_TRUE(WriteFileAtomic(path, std::string("new")));
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(TempFilesIn(folder_.path()), 0);
}

TEST_F(FileUtilTest, WriteIntoAFileInsteadOfAFolderFails) {
  const std::string blocker = folder_ / "blocker";
  ASSERT_TRUE(WriteFileAtomic(blocker, std::string("x")));
  EXPECT_FALSE(WriteFileAtomic(blocker + "/inner.dat", std::string("y")));
  EXPECT_EQ(ReadFile(blocker), "x");
}

TEST_F(FileUtilTest, MissingFiles) {
  EXPECT_FALSE(ReadFile(folder_ / "none"));
  EXPECT_FALSE(FileExists(folder_ / "none"));
  EXPECT_FALSE(FileExists(folder_.path()));
  EXPECT_TRUE(DeleteFile(folder_ / "none"));
}

TEST(PathsTest, CombineUsesOneSeparator) {
  EXPECT_EQ(Paths::Combine("a", "b"), "a/b");
  EXPECT_EQ(Paths::Combine("a/", "/b"), "a/b");
  EXPECT_EQ(Paths::Combine("/", "b"), "/b");
  EXPECT_EQ(Paths::Combine("", "b"), "b");
  EXPECT_EQ(Paths::Combine("a", ""), "a");
}

TEST(PathsTest, OverridesAndDerivedFolders) {
  testing::TempFolder folder;
  Paths::SetPersistentDataPath(folder / "data/deep");
  EXPECT_EQ(Paths::PersistentDataPath(), folder / "data/deep");
  EXPECT_TRUE(std::filesystem::is_directory(folder / "data/deep"));
  Paths::SetAssetsPath(folder / "assets");
  EXPECT_EQ(Paths::ResourcesPath(), folder / "assets/resources");
  EXPECT_EQ(Paths::StreamingAssetsPath(), folder / "assets/streaming");
  Paths::SetAssetsPath("");
  EXPECT_EQ(Paths::AssetsPath(), std::string(STELLAPIX_SOURCE_DIR) + "/assets");
  Paths::SetPersistentDataPath("");
}

}  // namespace
}  // namespace engine
