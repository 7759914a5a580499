/*
 * Exercises file writing, reading, appending, deleting and path building in real temporary
 * folders, with faults injected at chosen steps. An atomic write fills a temporary beside the
 * target and renames it over the target, so a failure before the rename leaves the old content and
 * a failure after it leaves the new. Most tests therefore look at three things after a call: its
 * result, the bytes now in the target, and the temporaries left in the folder. The captured log
 * shows whether a failure was also reported.
 */
#include "engine/io/file_util.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/file_faults.h"
#include "engine/io/memory_files.h"
#include "engine/io/paths.h"
#include "temp_folder.h"
#include "support/expected_errors.h"

namespace engine {
namespace {

// Looks only at direct children of the folder and matches ".tmp-" anywhere in the name, so it also
// counts names that the leftover cleanup would keep. The folder must exist, or the iterator
// throws.
int TempFilesIn(const std::string& folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) ++count;
  return count;
}

class FileUtilTest : public ::testing::Test {
 protected:
  // Fault settings are static, so one that repeats would go on failing writes in the tests that
  // follow.
  void TearDown() override { FileFaults::Clear(); }
  testing::TempFolder folder_;
  LogCapture log_;
};

TEST_F(FileUtilTest, AtomicWriteReplacesContent) {
  const std::string path = folder_ / "nested/save.dat";
  ASSERT_TRUE(WriteFileAtomic(path, std::string("first")));
  // The length is given because the text holds a zero byte: 6 + 1 + 5 = 12. Without it the string
  // would end at "second" and the test would not show that binary content survives.
  ASSERT_TRUE(WriteFileAtomic(path, std::string("second\0bytes", 12)));
  EXPECT_EQ(ReadFile(path), std::string("second\0bytes", 12));
  EXPECT_EQ(TempFilesIn(folder_ / "nested"), 0);
  EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

// Every step of a write, failing with either errno, once or for the rest of the run: an error line
// naming the step each time, never a success; the old file stays before the rename; no temporary is
// left; and a write after a one-time fault succeeds again.
TEST_F(FileUtilTest, EveryFailingStepIsAnErrorAndTheNextWriteTriesAgain) {
  test_support::ExpectedErrors expected_faults{"Could not write", "Refusing to delete"};  // the faults this test injects
  const FileStep steps[] = {FileStep::Open,   FileStep::Write,      FileStep::Fsync,      FileStep::Close,
                            FileStep::Rename, FileStep::FolderOpen, FileStep::FolderFsync};
  const std::string path = folder_ / "save.dat";
  for (FileStep step : steps)
    for (int error : {ENOSPC, EIO})
      for (auto repeat : {FileFaults::Repeat::Once, FileFaults::Repeat::Always}) {
        const std::string what = std::string(FileStepName(step)) + " " + std::strerror(error) +
                                 (repeat == FileFaults::Repeat::Once ? " once" : " always");
        // A repeating fault from the previous round would otherwise fail the write of "old" that
        // sets up this round.
        FileFaults::Clear();
        ASSERT_TRUE(WriteFileAtomic(path, std::string("old")));
        FileFaults::Fail(step, error, repeat, "save.dat");
        // Cleared after the setup write, so the count of one error below belongs to the failing
        // write alone.
        log_.Clear();
        EXPECT_FALSE(WriteFileAtomic(path, std::string("new"))) << what;
        EXPECT_EQ(log_.Count(LogLevel::Error), 1) << what;
        EXPECT_TRUE(log_.Contains(std::string(FileStepName(step)) + " failed: " + std::strerror(error),
                                  LogLevel::Error))
            << what;
        // Opening and syncing the folder come after the rename, so the new content is already in
        // place although the write reports failure. The comparison relies on the enum listing the
        // steps in the order they run.
        const bool renamed = step > FileStep::Rename;
        EXPECT_EQ(ReadFile(path), renamed ? "new" : "old") << what;
        EXPECT_EQ(TempFilesIn(folder_.path()), 0) << what;
        // A one-time fault was used up by the failed write, so this one succeeds; a repeating
        // fault fails it again.
        EXPECT_EQ(WriteFileAtomic(path, std::string("again")), repeat == FileFaults::Repeat::Once) << what;
      }
}

TEST_F(FileUtilTest, FaultsMatchTheNamedFileOnly) {
  test_support::ExpectedErrors expected_faults{"Could not write", "Refusing to delete"};  // the faults this test injects
  // The last argument limits the fault to paths matching that name, so the write of settings.json
  // in the same folder goes through even though the fault repeats.
  FileFaults::Fail(FileStep::Open, EIO, FileFaults::Repeat::Always, "saves.json");
  EXPECT_TRUE(WriteFileAtomic(folder_ / "settings.json", std::string("x")));
  EXPECT_FALSE(WriteFileAtomic(folder_ / "saves.json", std::string("x")));
  EXPECT_TRUE(log_.Contains("saves.json: open failed", LogLevel::Error));
}

TEST_F(FileUtilTest, AbandonedWriteKeepsOldFileAndNextWriteWorks) {
  const std::string path = folder_ / "save.dat";
  ASSERT_TRUE(WriteFileAtomic(path, std::string("old")));
  // Unlike an injected failure, an abandoned write does not tidy up: it stops before the rename
  // and leaves its temporary behind, as a killed process would.
  FileFaults::Abandon(FileStep::Rename);
  EXPECT_FALSE(WriteFileAtomic(path, std::string("half-done")));
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(TempFilesIn(folder_.path()), 1);
  // Works with no clearing in between, so the abandon applies to one write. The stale temporary
  // neither blocks this write nor is removed by it, and the cleanup below still finds exactly one.
  EXPECT_TRUE(WriteFileAtomic(path, std::string("new")));
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(RemoveLeftoverTemporaries(folder_.path()), 1);
  EXPECT_EQ(TempFilesIn(folder_.path()), 0);
}

TEST_F(FileUtilTest, HooksRunAtStepsAndNamedPoints) {
  std::vector<std::string> seen;
  // The hook for a step receives the path of the target, not of the temporary, as the expected
  // list shows.
  FileFaults::SetHook("rename", [&](const std::string& path) { seen.push_back("rename " + path); });
  FileFaults::SetHook("purchase.credited", [&](const std::string&) { seen.push_back("credited"); });
  ASSERT_TRUE(WriteFileAtomic(folder_ / "a", std::string("x")));
  FileFaults::Reach("purchase.credited");
  // Reaching a point that has no hook does nothing.
  FileFaults::Reach("nobody.listens");
  // The slash binds tighter than the plus, so the path is joined first and the prefix is added to
  // the result.
  EXPECT_EQ(seen, (std::vector<std::string>{"rename " + folder_ / "a", "credited"}));
}

// A planted link where the temporary goes (the old fixed name "<file>.tmp-<pid>", or any name) must not
// redirect the write outside the folder.
TEST_F(FileUtilTest, PlantedLinksAtTemporaryNamesAreNotFollowed) {
  testing::TempFolder outside;
  const std::string victim = outside / "victim";
  ASSERT_TRUE(WriteFileAtomic(victim, std::string("precious")));
  const std::string path = folder_ / "saves.json";
  std::filesystem::create_symlink(victim, path + ".tmp-" + std::to_string(::getpid()));
  ASSERT_TRUE(WriteFileAtomic(path, std::string("progress")));
  EXPECT_EQ(ReadFile(victim), "precious");
  EXPECT_EQ(ReadFile(path), "progress");
  // The game's own leftovers go at start, links among them too; the link's target is untouched.
  EXPECT_EQ(RemoveLeftoverTemporaries(folder_.path()), 1);
  EXPECT_EQ(ReadFile(victim), "precious");
}

TEST_F(FileUtilTest, LeftoverTemporariesAreRemovedOthersKept) {
  // One of these lies in a subfolder, so the cleanup has to descend to reach the expected count of
  // three.
  for (const char* name : {"saves.json.tmp-12", "Images/Image0.png.tmp-9-3-0abc", "settings.json.tmp-1-2-ff"})
    folder_.Write(name, "x");
  // The marker alone is not enough for removal: "draft" is not a number, and "12.txt" goes on with
  // an extension after the number.
  for (const char* name : {"saves.json", "notes.tmp-draft", "my.tmp-12.txt"}) folder_.Write(name, "keep");
  EXPECT_EQ(RemoveLeftoverTemporaries(folder_.path()), 3);
  EXPECT_EQ(TempFilesIn(folder_.path()), 2);  // the two that only look alike
  EXPECT_TRUE(FileExists(folder_ / "saves.json"));
  EXPECT_TRUE(std::filesystem::is_directory(folder_ / "Images"));
}

TEST_F(FileUtilTest, AppendDoesNotFollowLinksAndReportsFailures) {
  const std::string log = folder_ / "events.log";
  ASSERT_TRUE(AppendToFile(log, "a\n"));
  ASSERT_TRUE(AppendToFile(log, "b\n"));
  EXPECT_EQ(ReadFile(log), "a\nb\n");

  testing::TempFolder outside;
  // The link points to a file that does not exist. An append that followed it would create that
  // file, which the check on the target would then notice.
  std::filesystem::create_symlink(outside / "target", folder_ / "share.log");
  std::string why;
  EXPECT_FALSE(AppendToFile(folder_ / "share.log", "x", &why));
  EXPECT_NE(why.find("open failed"), std::string::npos) << why;
  EXPECT_FALSE(FileExists(outside / "target"));

  // With no repeat or file name given, the fault hits the next write step once; the append of "d"
  // succeeds without clearing it.
  FileFaults::Fail(FileStep::Write, ENOSPC);
  EXPECT_FALSE(AppendToFile(log, "c\n", &why));
  EXPECT_EQ(why, std::string("write failed: ") + std::strerror(ENOSPC));
  EXPECT_TRUE(AppendToFile(log, "d\n"));
}

TEST_F(FileUtilTest, DeleteTreeInsideRemovesALinkedFolderNotWhatItPointsTo) {
  test_support::ExpectedErrors expected_faults{"Could not write", "Refusing to delete"};  // the faults this test injects
  testing::TempFolder outside;
  outside.Write("Images/keep.png", "mine");
  std::filesystem::create_symlink(outside.path(), folder_ / "data");
  // The path runs through the "data" link, so following it would delete the pictures in the
  // outside folder. The link itself is removed instead, and the call counts as a success.
  EXPECT_TRUE(DeleteTreeInside(folder_.path(), folder_ / "data/Images"));
  EXPECT_TRUE(FileExists(outside / "Images/keep.png"));
  // The status is taken from the link itself. A plain exists check would follow the link and could
  // not tell a removed link from a dangling one.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder_ / "data")));

  // With the link gone, this creates a real "data" folder, so the same call now deletes the actual
  // contents.
  folder_.Write("data/Images/Image0.png", "cached");
  EXPECT_TRUE(DeleteTreeInside(folder_.path(), folder_ / "data/Images"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "data/Images"));
  EXPECT_TRUE(DeleteTreeInside(folder_.path(), folder_ / "data/Images"));  // already gone
  EXPECT_FALSE(DeleteTreeInside(folder_.path(), outside.path()));
  EXPECT_TRUE(log_.Contains("not inside", LogLevel::Error));
}

TEST_F(FileUtilTest, LimitedReadRefusesLargeFiles) {
  folder_.Write("small", "12345");
  folder_.Write("large", std::string(101, 'x'));
  // The limit is inclusive: 5 bytes pass a limit of 5, while 101 bytes fail a limit of 100.
  EXPECT_EQ(ReadFileLimited(folder_ / "small", 5).bytes, "12345");
  EXPECT_EQ(ReadFileLimited(folder_ / "large", 100).status, LimitedRead::Status::TooLarge);
  EXPECT_EQ(ReadFileLimited(folder_ / "none", 100).status, LimitedRead::Status::Missing);
  // A folder exists but has no bytes to read, so it is reported apart from a missing file.
  EXPECT_EQ(ReadFileLimited(folder_.path(), 100).status, LimitedRead::Status::Unreadable);
}

TEST_F(FileUtilTest, WriteIntoAFileInsteadOfAFolderFails) {
  test_support::ExpectedErrors expected_faults{"Could not write", "Refusing to delete"};  // the faults this test injects
  const std::string blocker = folder_ / "blocker";
  ASSERT_TRUE(WriteFileAtomic(blocker, std::string("x")));
  // The parent of the target is a regular file, so no folder can be made there and the write must
  // fail without harming that file.
  EXPECT_FALSE(WriteFileAtomic(blocker + "/inner.dat", std::string("y")));
  EXPECT_EQ(ReadFile(blocker), "x");
}

TEST_F(FileUtilTest, MissingFiles) {
  EXPECT_FALSE(ReadFile(folder_ / "none"));
  EXPECT_FALSE(FileExists(folder_ / "none"));
  EXPECT_FALSE(FileExists(folder_.path()));
  // Deleting a file that is not there counts as success, since the wanted state already holds.
  EXPECT_TRUE(DeleteFile(folder_ / "none"));
}

// The fuzz programs' file layer: the same calls and answers as on the disk, nothing reaching the disk
// inside the kept folder, and the disk as before outside it and after Forget.
TEST_F(FileUtilTest, AKeptFolderLivesInMemoryOnly) {
  const std::string kept = folder_ / "kept";
  memory_files::Keep(kept);
  // The "sub/.." part is resolved by name, so this and the plain path below reach the same entry
  // even though "sub" was never created.
  const std::string file = kept + "/sub/../settings.json";
  EXPECT_FALSE(FileExists(file));
  EXPECT_EQ(ReadFileLimited(file, 8).status, LimitedRead::Status::Missing);
  ASSERT_TRUE(WriteFileAtomic(file, std::string("old")));
  ASSERT_TRUE(WriteFileAtomic(kept + "/settings.json", std::string("new")));
  ASSERT_TRUE(AppendToFile(kept + "/settings.json", "er"));
  EXPECT_EQ(ReadFile(file), "newer");
  // "new" plus the appended "er" makes 5 bytes, which fits a limit of 5 and exceeds a limit of 4,
  // just as on the disk.
  EXPECT_EQ(ReadFileLimited(file, 5).bytes, "newer");
  EXPECT_EQ(ReadFileLimited(file, 4).status, LimitedRead::Status::TooLarge);
  ASSERT_TRUE(RenameFile(file, kept + "/settings.json.corrupt"));
  EXPECT_FALSE(FileExists(file));
  EXPECT_EQ(ReadFile(kept + "/settings.json.corrupt"), "newer");
  EXPECT_FALSE(RenameFile(file, kept + "/again"));
  EXPECT_TRUE(DeleteFile(kept + "/settings.json.corrupt"));
  EXPECT_FALSE(ReadFile(kept + "/settings.json.corrupt"));
  EXPECT_FALSE(std::filesystem::exists(kept));

  // This name begins with the kept folder's name but is a sibling of it, so a bare prefix
  // comparison would wrongly hold it in memory.
  ASSERT_TRUE(WriteFileAtomic(folder_ / "kept-not", std::string("disk")));
  EXPECT_TRUE(std::filesystem::is_regular_file(folder_ / "kept-not"));
  ASSERT_TRUE(WriteFileAtomic(file, std::string("dropped")));
  memory_files::Forget();
  EXPECT_FALSE(FileExists(file));
  EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

TEST(PathsTest, CombineUsesOneSeparator) {
  EXPECT_EQ(Paths::Combine("a", "b"), "a/b");
  EXPECT_EQ(Paths::Combine("a/", "/b"), "a/b");
  EXPECT_EQ(Paths::Combine("/", "b"), "/b");
  // An empty side adds no separator, so a relative name does not turn into an absolute one.
  EXPECT_EQ(Paths::Combine("", "b"), "b");
  EXPECT_EQ(Paths::Combine("a", ""), "a");
}

TEST(PathsTest, OverridesAndDerivedFolders) {
  testing::TempFolder folder;
  // Setting the path also creates the folder, missing parents included.
  Paths::SetPersistentDataPath(folder / "data/deep");
  EXPECT_EQ(Paths::PersistentDataPath(), folder / "data/deep");
  EXPECT_TRUE(std::filesystem::is_directory(folder / "data/deep"));
  Paths::SetAssetsPath(folder / "assets");
  EXPECT_EQ(Paths::ResourcesPath(), folder / "assets/resources");
  EXPECT_EQ(Paths::StreamingAssetsPath(), folder / "assets/streaming");
  Paths::SetAssetsPath("");
  EXPECT_EQ(Paths::AssetsPath(), std::string(STELLAPIX_SOURCE_DIR) + "/assets");
  // Drops the override, because the temporary folder is deleted when this test ends and later
  // tests must not use it.
  Paths::SetPersistentDataPath("");
}

}  // namespace
}  // namespace engine
