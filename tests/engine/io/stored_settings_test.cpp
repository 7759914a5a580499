/*
 * Tests a typed key/value store that keeps its values in memory and writes them as JSON to
 * settings.json in the data folder. Changes only mark the store dirty; they reach the file at the
 * end of a frame, on pause or quit, or through Save or Reload. Reload drops what is in memory, and
 * the file is read again at the next access. The store, the data path and the injected file faults
 * are process-wide, so the fixture gives each test a fresh folder and resets them on both sides.
 */
#include "engine/io/stored_settings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/file_faults.h"
#include "engine/io/file_util.h"
#include "engine/io/json_record.h"
#include "engine/io/paths.h"
#include "temp_folder.h"
#include "support/expected_errors.h"

namespace engine {
namespace {

class StoredSettingsTest : public ::testing::Test {
 protected:
  // The store loads on first use, so a test can still put its own settings.json in the folder
  // after this and have it read.
  void SetUp() override {
    Paths::SetPersistentDataPath(folder_.path());
    StoredSettings::ResetForTests();
  }
  // Members outlive TearDown, so the folder still exists while the store is reset.
  void TearDown() override {
    FileFaults::Clear();
    StoredSettings::ResetForTests();
    Paths::SetPersistentDataPath("");
  }
  std::string FileText() const { return ReadFile(folder_ / "settings.json").value_or("<missing>"); }

  testing::TempFolder folder_;
  LogCapture log_;
};

TEST_F(StoredSettingsTest, TypedValuesSurviveReload) {
  EXPECT_TRUE(StoredSettings::SetInt("coins", 120));
  EXPECT_TRUE(StoredSettings::SetFloat("volume", 0.1f));
  // A whole number must come back as a float. The file names the type beside each value, so 3.0
  // cannot turn into an int on the way.
  EXPECT_TRUE(StoredSettings::SetFloat("whole", 3.0f));
  EXPECT_TRUE(StoredSettings::SetString("name", "Çağrı \"x\""));
  // Nothing has been saved at this point. Reload has to write the pending values before it forgets
  // them, or every Get below would return its default.
  StoredSettings::Reload();
  EXPECT_EQ(StoredSettings::GetInt("coins"), 120);
  EXPECT_EQ(StoredSettings::GetFloat("volume"), 0.1f);
  EXPECT_EQ(StoredSettings::GetFloat("whole"), 3.0f);
  EXPECT_EQ(StoredSettings::GetString("name"), "Çağrı \"x\"");
  // A value keeps its type: asking for another type gives the default, as if absent.
  EXPECT_EQ(StoredSettings::GetInt("whole", -1), -1);
  EXPECT_EQ(StoredSettings::GetFloat("coins", -1), -1);
  EXPECT_EQ(StoredSettings::GetString("coins", "none"), "none");
  EXPECT_EQ(StoredSettings::GetInt("missing", 5), 5);
  EXPECT_TRUE(StoredSettings::HasKey("coins"));
  EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

TEST_F(StoredSettingsTest, DeleteIsPersisted) {
  StoredSettings::SetInt("a", 1);
  StoredSettings::SetInt("b", 2);
  EXPECT_TRUE(StoredSettings::DeleteKey("a"));
  // Checking both keys after the first reload shows that DeleteKey removed "a" from the file and
  // left "b" there.
  StoredSettings::Reload();
  EXPECT_FALSE(StoredSettings::HasKey("a"));
  EXPECT_TRUE(StoredSettings::HasKey("b"));
  EXPECT_TRUE(StoredSettings::DeleteAll());
  StoredSettings::Reload();
  EXPECT_FALSE(StoredSettings::HasKey("b"));
}

TEST_F(StoredSettingsTest, ChangesReachTheFileOnceAtTheEndOfTheFrame) {
  int writes = 0;
  // A write ends by renaming a finished file onto settings.json, so counting renames to that path
  // counts the writes.
  FileFaults::SetHook("rename",
                      [&](const std::string& path) { writes += path == StoredSettings::FilePath(); });
  StoredSettings::SetInt("a", 1);
  StoredSettings::SetString("b", "x");
  StoredSettings::DeleteKey("a");
  StoredSettings::SetFloat("c", 0.5f);
  // Four changes so far and still no file: setters and DeleteKey touch memory only.
  EXPECT_EQ(FileText(), "<missing>");
  EXPECT_TRUE(StoredSettings::dirty());
  Engine::Tick(1.0 / 60);
  EXPECT_EQ(writes, 1);
  // "a" was set and deleted within the same frame, so it never shows up in the file.
  EXPECT_EQ(FileText(), R"({"b":{"string":"x"},"c":{"float":0.5}})");
  EXPECT_FALSE(StoredSettings::dirty());
  StoredSettings::SetString("b", "x");  // no change: nothing to write
  Engine::Tick(1.0 / 60);
  EXPECT_EQ(writes, 1);
}

TEST_F(StoredSettingsTest, PauseAndQuitWritePendingChanges) {
  StoredSettings::SetInt("paused", 1);
  // No Tick runs between the change and the pause, so the pause itself must do the writing. The
  // same holds for quit below.
  Engine::SendApplicationPause(true);
  EXPECT_NE(FileText().find("paused"), std::string::npos);
  StoredSettings::SetInt("quit", 1);
  Engine::SendApplicationQuit();
  EXPECT_NE(FileText().find("quit"), std::string::npos);
  EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

// A failed write used to put memory back as it was, so the value was lost even once the disk recovered.
TEST_F(StoredSettingsTest, FailedWriteKeepsTheValuesAndTheNextChangeWritesThem) {
  test_support::ExpectedErrors expected_faults{"Could not write", "Could not store preference value", "Stored settings file"};  // the faults this test injects
  StoredSettings::SetInt("kept", 1);
  StoredSettings::SetInt("gone", 1);
  // Puts both keys on disk first, so the failed write has an older state to leave untouched.
  ASSERT_TRUE(StoredSettings::Save());
  const std::string before = FileText();
  // Every fsync for this file fails until Clear, so the new text never replaces the old one.
  FileFaults::Fail(FileStep::Fsync, ENOSPC, FileFaults::Repeat::Always, "settings.json");
  StoredSettings::SetInt("kept", 2);
  StoredSettings::DeleteKey("gone");
  log_.Clear();
  Engine::Tick(1.0 / 60);
  EXPECT_TRUE(log_.Contains("Could not store preference value", LogLevel::Error));
  EXPECT_EQ(FileText(), before);
  // Memory runs ahead of the file here: the new value and the deletion both stand although neither
  // was stored.
  EXPECT_EQ(StoredSettings::GetInt("kept"), 2);
  EXPECT_FALSE(StoredSettings::HasKey("gone"));
  // Nothing new: a full disk is not retried (and logged) every frame.
  log_.Clear();
  Engine::Tick(1.0 / 60);
  EXPECT_EQ(log_.Count(LogLevel::Error), 0);
  // Still dirty although no retry took place: the flag says that memory and file differ, not that
  // a write will be tried next frame.
  EXPECT_TRUE(StoredSettings::dirty());

  FileFaults::Clear();
  // A fresh change is what prompts the next attempt. It writes the whole store, so "kept" = 2 and
  // the removal of "gone" from the failed frame go out along with "later".
  StoredSettings::SetInt("later", 3);
  Engine::Tick(1.0 / 60);
  EXPECT_EQ(FileText(), R"({"kept":{"int":2},"later":{"int":3}})");
  EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

// The process dies while the disk refuses the write: the file keeps the last written values.
TEST_F(StoredSettingsTest, KilledWithAPendingChangeTheFileHoldsTheLastWrittenValues) {
  test_support::ExpectedErrors expected_faults{"Could not write", "Could not store preference value", "Stored settings file"};  // the faults this test injects
  StoredSettings::SetInt("level", 4);
  ASSERT_TRUE(StoredSettings::Save());
  // The write stops at the rename, so memory holds 5 while the file still says 4.
  FileFaults::Abandon(FileStep::Rename, "settings.json");
  StoredSettings::SetInt("level", 5);
  EXPECT_FALSE(StoredSettings::Save());
  // Keeps Reload from writing the pending 5 on its way. Memory is then dropped unsaved, as it is
  // when a process dies, and the next Get reads 4 from the file.
  FileFaults::Fail(FileStep::Open, EIO, FileFaults::Repeat::Always, "settings.json");
  StoredSettings::Reload();
  FileFaults::Clear();
  EXPECT_EQ(StoredSettings::GetInt("level"), 4);
  StoredSettings::SetInt("level", 6);
  StoredSettings::Reload();
  EXPECT_EQ(StoredSettings::GetInt("level"), 6);
}

TEST_F(StoredSettingsTest, OversizedFileIsKeptAsideAndManyKeysStillLoad) {
  test_support::ExpectedErrors expected_faults{"Could not write", "Could not store preference value", "Stored settings file"};  // the faults this test injects
  std::string many = "{";
  for (int i = 0; i < 5000; ++i)
    many += (i ? ",\"k" : "\"k") + std::to_string(i) + R"(":{"int":)" + std::to_string(i) + "}";
  many += "}";
  // Guards the test's own data: 5000 entries of at most 21 bytes make about 100 KB, which must
  // stay under the limit to be a fair case.
  ASSERT_LT(many.size(), StoredSettings::kMaxFileBytes);
  folder_.Write("settings.json", many);
  EXPECT_EQ(StoredSettings::GetInt("k4999"), 4999);
  // The stored value is 0, so the default of -1 tells a key that was read from one that is absent.
  EXPECT_EQ(StoredSettings::GetInt("k0", -1), 0);

  // The padding alone is as long as the limit, so the JSON around it pushes the file just over.
  const std::string huge =
      "{\"pad\":{\"string\":\"" + std::string(StoredSettings::kMaxFileBytes, 'x') + "\"}}";
  folder_.Write("settings.json", huge);
  // Forgets the keys loaded above, so that HasKey has to read the new file.
  StoredSettings::ResetForTests();
  EXPECT_FALSE(StoredSettings::HasKey("pad"));
  EXPECT_EQ(log_.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log_.Contains("larger than", LogLevel::Error));
  EXPECT_EQ(ReadFile(folder_ / "settings.json.corrupt"), huge);
}

TEST_F(StoredSettingsTest, BrokenFileIsMovedAsideAndStoreStartsEmpty) {
  test_support::ExpectedErrors expected_faults{"Could not write", "Could not store preference value", "Stored settings file"};  // the faults this test injects
  // The second: 50,000 levels overflowed the parser's stack at every start.
  for (const std::string& broken : {std::string("{\"coins\":{\"int\":5"),
                                   "{\"a\":{\"string\":" + std::string(50'000, '[') + "}}"}) {
    SCOPED_TRACE(broken.substr(0, 30));
    // Comes before the broken file is written: it clears the values of the previous round, and the
    // Get below then loads the broken text.
    StoredSettings::Reload();
    log_.Clear();
    folder_.Write("settings.json", broken);
    EXPECT_EQ(StoredSettings::GetInt("coins", -1), -1);
    EXPECT_EQ(log_.Count(LogLevel::Error), 1);
    // Both rounds use the same .corrupt name, so the second broken file replaces the copy of the
    // first.
    EXPECT_EQ(ReadFile(folder_ / "settings.json.corrupt"), broken);
    EXPECT_TRUE(StoredSettings::SetInt("coins", 7));
    StoredSettings::Reload();
    EXPECT_EQ(StoredSettings::GetInt("coins"), 7);
    std::filesystem::remove(folder_ / "settings.json");
  }
}

TEST_F(StoredSettingsTest, UnreadableEntriesAreSkippedOthersKept) {
  folder_.Write(
      "settings.json",
      R"({"a":{"int":1},"b":{"int":"x"},"c":5,"d":{"float":0.5},"e":{"blob":1},"f":{"string":"s"}})");
  EXPECT_EQ(StoredSettings::GetInt("a"), 1);
  EXPECT_EQ(StoredSettings::GetFloat("d"), 0.5f);
  EXPECT_EQ(StoredSettings::GetString("f"), "s");
  EXPECT_FALSE(StoredSettings::HasKey("b"));
  // "b" has a value of the wrong type, "c" has no type at all and "e" has an unknown one. The
  // three share a single warning, and the file is not treated as broken.
  EXPECT_EQ(log_.Count(LogLevel::Warning), 1);
  EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

TEST_F(StoredSettingsTest, ReloadFollowsTheDataFolder) {
  StoredSettings::SetInt("where", 1);
  testing::TempFolder other;
  Paths::SetPersistentDataPath(other.path());
  // The pending "where" = 1 must go to the folder it was set under, not to the new one. HasKey
  // being false here and the 1 found at the end prove both halves.
  StoredSettings::Reload();
  EXPECT_FALSE(StoredSettings::HasKey("where"));
  StoredSettings::SetInt("where", 2);
  EXPECT_TRUE(StoredSettings::Save());
  EXPECT_TRUE(FileExists(other / "settings.json"));
  // Also moves the store off the second folder before that folder is deleted at the end of the
  // test.
  Paths::SetPersistentDataPath(folder_.path());
  StoredSettings::Reload();
  EXPECT_EQ(StoredSettings::GetInt("where"), 1);
}

}  // namespace
}  // namespace engine
