/*
 * Runs SaveManager against real files in a temporary folder and checks both the record in memory
 * and the bytes on disk. Constructing a manager loads the file at its path or starts a new record
 * with the given coins; setters change memory, and Save writes the file. Most persistence checks
 * therefore build a second manager on the same path. The later tests damage the file, inject write
 * faults or kill a child process mid-write, and require that the last good save stays readable.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "data/save_file_format.h"
#include "data/save_manager.h"
#include "engine/core/log.h"
#include "engine/io/file_faults.h"
#include "engine/io/file_util.h"
#include "../engine/io/temp_folder.h"
#include "support/expected_errors.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

class SaveManagerTest : public ::testing::Test {
 protected:
  // Injected faults are set through static calls and are not tied to one test. Clearing them here
  // also covers a test that leaves early at a failed ASSERT.
  void TearDown() override { engine::FileFaults::Clear(); }
  engine::testing::TempFolder folder;
  // Declared after folder because its initializer uses it; members are initialized in declaration
  // order.
  std::string path = folder / "saves.json";
};

TEST_F(SaveManagerTest, NoFileGivesTheNewPlayerRecordAndWritesNothing) {
  SaveManager store(path, 250);
  EXPECT_EQ(store.GetCoins(), 250);
  EXPECT_TRUE(store.GetAds());
  EXPECT_TRUE(store.GetUnlockedDirectories().empty());
  EXPECT_FALSE(SaveManager::Check(path));
}

TEST_F(SaveManagerTest, SaveThenLoadGivesTheSameRecordInOrder) {
  SaveManager store(path, 0);
  store.SetCoinsData(480);
  store.SetAds(false);
  for (const char* name : {"c", "a", "b"}) store.SetDirectoryState(MakeLevelInfo(name, 2));
  // The getter hands out the stored record, so this edit reaches the file without another
  // SetDirectoryState.
  store.GetDirectoryState("a")->lettersOppened = 1;  // the stored object itself
  ASSERT_TRUE(store.Save(path));

  // The 999 is a starting balance for a new record; reading 480 back proves that the file was
  // used.
  SaveManager again(path, 999);
  EXPECT_EQ(again.GetCoins(), 480);
  EXPECT_FALSE(again.GetAds());
  EXPECT_EQ(again.GetUnlockedDirectories(), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(again.GetDirectoryState("a")->lettersOppened, 1);
}

// The list order records which category was set last. Setting x again turns x, y into y, x, and z
// then follows at the end.
TEST_F(SaveManagerTest, SetDirectoryStateReplacesAndMovesTheRecordToTheEnd) {
  SaveManager store(path, 0);
  store.SetDirectoryState(MakeLevelInfo("x", 1));
  store.SetDirectoryState(MakeLevelInfo("y", 1));
  auto newer = MakeLevelInfo("x", 5);
  store.SetDirectoryState(newer);
  EXPECT_EQ(store.GetUnlockedDirectories(), (std::vector<std::string>{"y", "x"}));
  // This compares pointers: the manager keeps the very object it was given.
  EXPECT_EQ(store.GetDirectoryState("x"), newer);
  store.SetDirectoryState(MakeLevelInfo("z", 1));
  EXPECT_EQ(store.GetUnlockedDirectories(), (std::vector<std::string>{"y", "x", "z"}));
}

TEST_F(SaveManagerTest, GetDirectoryStateOfAnUnknownCategoryDoesNotStoreIt) {
  SaveManager store(path, 0);
  store.SetDirectoryState(MakeLevelInfo("Sports", 4));
  // An unknown name yields a fresh record at level 1. It has to be passed to SetDirectoryState
  // before it becomes part of the save.
  auto fresh = store.GetDirectoryState("sports");  // names are case-sensitive
  EXPECT_EQ(fresh->currentLevel, 1);
  EXPECT_EQ(fresh->directoryName, "sports");
  EXPECT_EQ(store.GetUnlockedDirectories(), (std::vector<std::string>{"Sports"}));
}

TEST_F(SaveManagerTest, ResetLettersTouchesOnlyRevealedLetters) {
  SaveManager store(path, 0);
  auto info = MakeLevelInfo("x", 2);
  info->lettersOppened = 3;
  info->isLettersRemoved = true;
  info->levelBet = 60;
  store.SetDirectoryState(info);
  store.ResetLetters();
  // The test still holds the stored object, so the reset is visible through info.
  EXPECT_EQ(info->lettersOppened, 0);
  EXPECT_TRUE(info->isLettersRemoved);
  EXPECT_EQ(info->levelBet, 60);
}

// The result is false when the cloud text is ahead: level 4 against the stored 3, or a category
// the store lacks. Coins do not count, as the 5000 against 0 shows. Text that cannot be read logs
// an error and gives true, so it is not reported as being ahead.
TEST_F(SaveManagerTest, CompareWithACloudText) {
  SaveManager store(path, 0);
  store.SetDirectoryState(MakeLevelInfo("x", 3));
  EXPECT_TRUE(store.Compare(R"({"coinsCount":5000,"levelsInfo":[{"directoryName":"x","currentLevel":3}]})"));
  EXPECT_FALSE(store.Compare(R"({"levelsInfo":[{"directoryName":"w","currentLevel":1}]})"));
  EXPECT_FALSE(store.Compare(R"({"levelsInfo":[{"directoryName":"x","currentLevel":4}]})"));
  test_support::ExpectedErrors expected{"is not a save record"};
  LogCapture log;
  EXPECT_TRUE(store.Compare("not json"));
  EXPECT_TRUE(log.Contains("not a save record", LogLevel::Error));
}

TEST_F(SaveManagerTest, TheStoreAlwaysWritesUppercase) {
  std::string lower = save_file::Encode(DataToSave(3));
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  ASSERT_TRUE(engine::WriteFileAtomic(path, lower));
  SaveManager store(path, 0);
  EXPECT_EQ(store.GetCoins(), 3);
  ASSERT_TRUE(store.Save(path));
  EXPECT_EQ(*engine::ReadFile(path), save_file::Encode(DataToSave(3)));
}

TEST_F(SaveManagerTest, ADamagedFileIsKeptAsideAndTheGameStartsFresh) {
  ASSERT_TRUE(engine::WriteFileAtomic(path, "7B22XYZ"));
  {
    test_support::ExpectedErrors expected{"cannot be decoded"};
    LogCapture log;
    SaveManager store(path, 40);
    EXPECT_EQ(store.GetCoins(), 40);
    EXPECT_TRUE(log.Contains("kept as " + path + ".corrupt", LogLevel::Error));
    // The damaged file was moved, not copied, so nothing is left at the path until the next save.
    EXPECT_FALSE(SaveManager::Check(path));
    store.SetCoinsData(41);
    ASSERT_TRUE(store.Save(path));
  }
  // Saving after the recovery wrote a new file at the path and left the kept copy as it was.
  EXPECT_EQ(*engine::ReadFile(path + ".corrupt"), "7B22XYZ");

  // A second damaged file does not replace the first one kept aside.
  ASSERT_TRUE(engine::WriteFileAtomic(path, save_file::ToHex("[]")));
  test_support::ExpectedErrors expected{"cannot be decoded"};
  SaveManager store(path, 0);
  EXPECT_EQ(*engine::ReadFile(path + ".corrupt"), "7B22XYZ");
  // With .corrupt taken, the next damaged file gets a numbered name, so the earlier evidence
  // survives.
  EXPECT_EQ(*engine::ReadFile(path + ".corrupt.1"), save_file::ToHex("[]"));
}

TEST_F(SaveManagerTest, AFailedWriteKeepsTheOldFileAndTheNextSaveTriesAgain) {
  test_support::ExpectedErrors expected_faults{"Could not write"};  // the faults this test injects
  SaveManager store(path, 10);
  ASSERT_TRUE(store.Save(path));
  const std::string before = *engine::ReadFile(path);

  store.SetCoinsData(77);
  // ENOSPC imitates a full disk, and Always makes every write fail until Clear, so a retry inside
  // Save cannot hide the fault.
  engine::FileFaults::Fail(engine::FileStep::Write, ENOSPC, engine::FileFaults::Repeat::Always);
  {
    test_support::ExpectedErrors expected{"Progress could not be saved"};
    LogCapture log;
    EXPECT_FALSE(store.Save(path));
    EXPECT_TRUE(log.Contains("could not be saved", LogLevel::Error));
  }
  EXPECT_EQ(*engine::ReadFile(path), before);
  // The unsaved balance stays in memory, which is what lets the later Save succeed with 77 without
  // setting it again.
  EXPECT_EQ(store.GetCoins(), 77);

  engine::FileFaults::Clear();
  ASSERT_TRUE(store.Save(path));
  EXPECT_EQ(SaveManager(path, 0).GetCoins(), 77);
}

// The process is killed by the kernel in the middle of writing the new save (the file-size limit
// raises SIGXFSZ); the old file must still be whole afterwards.
TEST_F(SaveManagerTest, ACrashInTheMiddleOfASaveLeavesTheOldFile) {
  SaveManager store(path, 10);
  store.SetDirectoryState(MakeLevelInfo("x", 2));
  ASSERT_TRUE(store.Save(path));
  const std::string before = *engine::ReadFile(path);

  // The child gets its own copy of the store and its own limits, so the parent can go on to
  // inspect the file.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A zero core limit keeps the intended kill from leaving a core dump.
    rlimit core{0, 0};
    setrlimit(RLIMIT_CORE, &core);
    // Two hundred more categories make the new save far longer than the 64 bytes allowed below, so
    // the write is certain to be cut.
    for (int i = 0; i < 200; ++i) store.SetDirectoryState(MakeLevelInfo("category " + std::to_string(i), 1));
    rlimit small{64, 64};
    setrlimit(RLIMIT_FSIZE, &small);
    store.Save(path);
    // Reached if the write was not cut off. _exit skips destructors and exit handlers, so the
    // child cannot delete the folder the parent still uses; the parent then fails on WIFSIGNALED.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the write was expected to be cut off";
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);

  EXPECT_EQ(*engine::ReadFile(path), before);
  SaveManager reloaded(path, 0);
  EXPECT_EQ(reloaded.GetUnlockedDirectories(), (std::vector<std::string>{"x"}));
}

TEST_F(SaveManagerTest, ACrashBeforeTheRenameLeavesTheOldFileAndAStrayTemporary) {
  test_support::ExpectedErrors expected{"Progress could not be saved"};
  SaveManager store(path, 10);
  ASSERT_TRUE(store.Save(path));
  store.SetCoinsData(11);
  // Abandoning at the rename stops the save after the new data is written but before it takes the
  // old file's place, so a fresh load still sees 10.
  engine::FileFaults::Abandon(engine::FileStep::Rename);
  store.Save(path);
  engine::FileFaults::Clear();
  EXPECT_EQ(SaveManager(path, 0).GetCoins(), 10);
  // The leftover temporary must not block a later save.
  ASSERT_TRUE(store.Save(path));
  EXPECT_EQ(SaveManager(path, 0).GetCoins(), 11);
}

}  // namespace
