#include "engine/io/stored_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/json_record.h"
#include "engine/io/paths.h"
#include "temp_folder.h"

namespace engine {
namespace {

class StoredSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Paths::SetPersistentDataPath(folder_.path());
    StoredSettings::ResetForTests();
  }
  void TearDown() override {
    SetWriteFaultForTests(WriteFault::None);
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
  EXPECT_TRUE(StoredSettings::SetFloat("whole", 3.0f));
  EXPECT_TRUE(StoredSettings::SetString("name", "Çağrı \"x\""));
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
  StoredSettings::Reload();
  EXPECT_FALSE(StoredSettings::HasKey("a"));
  EXPECT_TRUE(StoredSettings::HasKey("b"));
  EXPECT_TRUE(StoredSettings::DeleteAll());
  StoredSettings::Reload();
  EXPECT_FALSE(StoredSettings::HasKey("b"));
}

TEST_F(StoredSettingsTest, CrashMidWriteKeepsOldFileAndNextWriteWorks) {
  ASSERT_TRUE(StoredSettings::SetInt("level", 4));
  const std::string before = FileText();
  SetWriteFaultForTests(WriteFault::CrashBeforeRename);
  EXPECT_FALSE(StoredSettings::SetInt("level", 5));
  EXPECT_EQ(FileText(), before);
  // The process "restarts": memory is rebuilt from the file.
  SetWriteFaultForTests(WriteFault::None);
  StoredSettings::Reload();
  EXPECT_EQ(StoredSettings::GetInt("level"), 4);
  EXPECT_TRUE(StoredSettings::SetInt("level", 6));
  StoredSettings::Reload();
  EXPECT_EQ(StoredSettings::GetInt("level"), 6);
}

TEST_F(StoredSettingsTest, FailedWriteLogsAndRollsMemoryBack) {
  const std::pair<const char*, std::function<bool()>> operations[] = {
      {"set existing", [] { return StoredSettings::SetInt("kept", 2); }},
      {"set new", [] { return StoredSettings::SetString("fresh", "v"); }},
      {"change type", [] { return StoredSettings::SetFloat("kept", 2.5f); }},
      {"delete key", [] { return StoredSettings::DeleteKey("kept"); }},
      {"delete all", [] { return StoredSettings::DeleteAll(); }},
  };
  ASSERT_TRUE(StoredSettings::SetInt("kept", 1));
  const std::string before = FileText();
  SetWriteFaultForTests(WriteFault::Fail);
  for (const auto& [what, operation] : operations) {
    log_.Clear();
    EXPECT_FALSE(operation()) << what;
    EXPECT_EQ(log_.Count(LogLevel::Error), 1) << what;
    EXPECT_TRUE(log_.Contains("Could not store preference value", LogLevel::Error)) << what;
    EXPECT_EQ(StoredSettings::GetInt("kept"), 1) << what;
    EXPECT_FALSE(StoredSettings::HasKey("fresh")) << what;
    EXPECT_EQ(FileText(), before) << what;
  }
}

TEST_F(StoredSettingsTest, BrokenFileIsMovedAsideAndStoreStartsEmpty) {
  // The second: 50,000 levels overflowed the parser's stack at every start.
  for (const std::string& broken : {std::string("{\"coins\":{\"int\":5"),
                                   "{\"a\":{\"string\":" + std::string(50'000, '[') + "}}"}) {
    SCOPED_TRACE(broken.substr(0, 30));
    StoredSettings::Reload();
    log_.Clear();
    folder_.Write("settings.json", broken);
    EXPECT_EQ(StoredSettings::GetInt("coins", -1), -1);
    EXPECT_EQ(log_.Count(LogLevel::Error), 1);
    EXPECT_EQ(ReadFile(folder_ / "settings.json.corrupt"), broken);
    EXPECT_TRUE(StoredSettings::SetInt("coins", 7));
    StoredSettings::Reload();
    EXPECT_EQ(StoredSettings::GetInt("coins"), 7);
    std::filesystem::remove(folder_ / "settings.json");
  }
}

TEST_F(StoredSettingsTest, UnreadableEntriesAreSkippedOthersKept) {
  folder_.Write("settings.json",
                R"({"a":{"int":1},"b":{"int":"x"},"c":5,"d":{"float":0.5},"e":{"blob":1},"f":{"string":"s"}})");
  EXPECT_EQ(StoredSettings::GetInt("a"), 1);
  EXPECT_EQ(StoredSettings::GetFloat("d"), 0.5f);
  EXPECT_EQ(StoredSettings::GetString("f"), "s");
  EXPECT_FALSE(StoredSettings::HasKey("b"));
  EXPECT_EQ(log_.Count(LogLevel::Warning), 1);
  EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

TEST_F(StoredSettingsTest, ReloadFollowsTheDataFolder) {
  StoredSettings::SetInt("where", 1);
  testing::TempFolder other;
  Paths::SetPersistentDataPath(other.path());
  StoredSettings::Reload();
  EXPECT_FALSE(StoredSettings::HasKey("where"));
  StoredSettings::SetInt("where", 2);
  EXPECT_TRUE(FileExists(other / "settings.json"));
  Paths::SetPersistentDataPath(folder_.path());
  StoredSettings::Reload();
  EXPECT_EQ(StoredSettings::GetInt("where"), 1);
}

}  // namespace
}  // namespace engine
