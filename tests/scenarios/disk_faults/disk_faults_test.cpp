// The real game, headless, with the disk failing under each file it rewrites: every failing step of a
// write is an error line naming the file, the old file stays, and once the disk is back the next save
// writes the file. The player's settings also keep a changed value in memory while the disk fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include "../../engine/io/temp_folder.h"
#include "app/scenario_runner.h"
#include "engine/core/log.h"
#include "engine/io/file_faults.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "engine/io/stored_settings.h"
#include "platform/net/http_client.h"
#include "support/expected_errors.h"

namespace {

using engine::FileFaults;
using engine::FileStep;

// The tutorial pointers of a fresh player would take the first taps of a level opened straight away.
constexpr const char* kTutorialSeen =
    R"({"education_description":{"int":1},"education_erasure":{"int":1},"education_hints":{"int":1}})";

constexpr const char* kBuyPack =
    "tap hintsButton\nwait 0.5\ntap IAPbutton\nwait 0.3\ntap pack1\nwait 0.3\ntap Sheet/Buy\nwait 0.5\n"
    "tap hint0\nwait 0.5\napp pause\napp resume\n";
// Enough fresh scratching to be charged, which gives the level its mask file.
constexpr const char* kScratch =
    "drag taskImage 300 100\ndrag taskImage -300 200\ndrag taskImage 200 -300\ndrag taskImage -200 -300\n"
    "drag taskImage 350 -50\ndrag taskImage -100 350\ndrag taskImage 50 -350\ndrag taskImage -350 -100\n"
    "drag taskImage 250 250\ndrag taskImage -250 250\napp pause\napp resume\n";

struct Case {
  const char* file;
  const char* category;
  const char* script;  // makes the game write `file`, and can run again
};

const Case kCases[] = {
    {"saves.json", "Animals", kBuyPack},
    {"store_transactions.json", "Animals", kBuyPack},
    {"Vehiclesmask.png", "Vehicles", kScratch},
};

const FileStep kSteps[] = {FileStep::Open,   FileStep::Write,      FileStep::Fsync,      FileStep::Close,
                           FileStep::Rename, FileStep::FolderOpen, FileStep::FolderFsync};

class DiskFaults : public ::testing::TestWithParam<Case> {};

int ErrorsWith(const engine::LogCapture& log, const std::string& fragment) {
  return static_cast<int>(std::count_if(log.lines().begin(), log.lines().end(), [&](const engine::LogLine& line) {
    return line.level == engine::LogLevel::Error && line.text.find(fragment) != std::string::npos;
  }));
}

TEST_P(DiskFaults, EveryStepFailsLoudlyKeepsTheOldFileAndIsRetried) {
  test_support::ExpectedErrors expected_faults{"Could not write", "could not write the mask file", "Progress could not be saved", "the save file could not be written", "Store: could not write"};  // the faults this test injects
  const Case& c = GetParam();
  for (FileStep step : kSteps) {
    const int error = step == FileStep::Write || step == FileStep::Rename ? EIO : ENOSPC;
    const std::string what = std::string(c.file) + " " + std::string(engine::FileStepName(step));
    engine::testing::TempFolder data;
    data.Write("settings.json", kTutorialSeen);
    ScenarioRunner::Options options;
    options.data = data.path();
    options.category = c.category;
    options.width = 540;
    options.height = 960;
    ScenarioRunner game(options);
    ASSERT_TRUE(game.Run("wait 2\n")) << what;
    const std::string path = data / c.file;
    const auto before = engine::ReadFile(path);

    FileFaults::Fail(step, error, FileFaults::Repeat::Always, c.file);
    {
      engine::LogCapture log;  // the errors below are what this test expects
      ASSERT_TRUE(game.Run(c.script)) << what;
      EXPECT_TRUE(log.Contains(std::string(c.file) + ": " + std::string(engine::FileStepName(step)) +
                                   " failed: " + std::strerror(error),
                               engine::LogLevel::Error))
          << what;
      if (step <= FileStep::Rename) {
        EXPECT_EQ(engine::ReadFile(path), before) << what;
      }
    }
    FileFaults::Clear();
    engine::LogCapture log;
    ASSERT_TRUE(game.Run(c.script)) << what;
    EXPECT_NE(engine::ReadFile(path), before) << what << ": the next save wrote nothing";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << what;
  }
}

INSTANTIATE_TEST_SUITE_P(GameFiles, DiskFaults, ::testing::ValuesIn(kCases), [](const auto& param_info) {
  std::string name = param_info.param.file;
  std::erase_if(name, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
  return name;
});

// The music switch of the level's pause menu, with the disk failing under "settings.json" at each step,
// once or for the rest of the run: each failed write is an error line, the old file stays, the switch
// keeps its new value in memory, and once the disk is back the next pause writes it.
TEST(DiskFaultsSettings, AFailedWriteKeepsTheValueAndTheNextSaveWritesIt) {
  test_support::ExpectedErrors expected_faults{"Could not write", "Could not store preference value"};
  constexpr const char* kToggleMusic =
      "tap Canvas/TopBar/menuButton\nwait 0.3\ntap Canvas/MenuPopup/panel/music\nwait 0.3\n"
      "tap Canvas/MenuPopup/panel/continue\nwait 0.3\n";
  constexpr const char* kPause = "app pause\napp resume\nframes 2\n";
  const std::string stored = R"("Music":{"int":0})";
  // Offline: the promotion module's downloads finish on their own threads' time and store settings too.
  struct Offline {
    Offline() { platform::Reachability::SetForTests(0); }
    ~Offline() { platform::Reachability::SetForTests(-1); }
  } offline;
  for (FileFaults::Repeat repeat : {FileFaults::Repeat::Once, FileFaults::Repeat::Always})
    for (int error : {ENOSPC, EIO})
      for (FileStep step : kSteps) {
        const std::string what = std::string(engine::FileStepName(step)) + " " + std::strerror(error) +
                                 (repeat == FileFaults::Repeat::Once ? " once" : " always");
        engine::testing::TempFolder data;
        data.Write("settings.json", kTutorialSeen);
        ScenarioRunner::Options options;
        options.data = data.path();
        options.category = "Animals";
        options.width = 540;
        options.height = 960;
        ScenarioRunner game(options);
        ASSERT_TRUE(game.Run("wait 2\n")) << what;
        const std::string path = data / "settings.json";
        const auto before = engine::ReadFile(path);
        ASSERT_TRUE(before && before->find(stored) == std::string::npos) << what;

        FileFaults::Fail(step, error, repeat, "settings.json");
        const std::string failed = "settings.json: " + std::string(engine::FileStepName(step)) + " failed: " + std::strerror(error);
        {
          engine::LogCapture log;  // the errors below are what this test expects
          ASSERT_TRUE(game.Run(kToggleMusic)) << what;
          EXPECT_GE(ErrorsWith(log, failed), 1) << what;
          EXPECT_TRUE(log.Contains("Could not store preference value", engine::LogLevel::Error)) << what;
          EXPECT_EQ(engine::StoredSettings::GetInt("Music", -1), 0) << what << ": the value is kept in memory";
          if (step <= FileStep::Rename) {
            EXPECT_EQ(engine::ReadFile(path), before) << what;
          }
        }
        if (repeat == FileFaults::Repeat::Always) {
          engine::LogCapture log;
          ASSERT_TRUE(game.Run(kPause)) << what;
          EXPECT_GE(ErrorsWith(log, failed), 1) << what << ": the pause tried again";
          if (step <= FileStep::Rename) {
            EXPECT_EQ(engine::ReadFile(path), before) << what;
          }
          FileFaults::Clear();
        }
        engine::LogCapture log;
        ASSERT_TRUE(game.Run(kPause)) << what;
        const auto after = engine::ReadFile(path);
        EXPECT_TRUE(after && after->find(stored) != std::string::npos) << what << ": the next save wrote nothing";
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << what;
        FileFaults::Clear();
      }
}

}  // namespace
