// Sharing a screenshot from the level: the flag on the game state service starts it on the board, the
// previous screenshot of the game is replaced, and the local share sheet logs title, text and file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/io/file_faults.h"
#include "platform/share/share_service.h"
#include "play_world.h"
#include "../engine/io/temp_folder.h"
#include "support/expected_errors.h"

namespace {

namespace fs = std::filesystem;

class ShareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Boot({{"Animals", {"lion"}}});
    ASSERT_NE(world.Open("Animals"), nullptr);
  }
  std::string ShareOnce() {
    DataManager::Instance->isSharing = true;
    world.loop.RunFrames(1);
    EXPECT_TRUE(LevelManager::isPaused);  // no taps while the screenshot is taken
    world.loop.RunSeconds(1.0);
    EXPECT_FALSE(LevelManager::isPaused);
    return engine::StoredSettings::GetString("scr");
  }
  std::vector<std::string> ShareLog() {
    std::ifstream in(platform::LocalShareService::LogPath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  PlayWorld world;
};

TEST_F(ShareTest, ASecondShareReplacesTheFirstScreenshot) {
  std::string first = ShareOnce();
  ASSERT_TRUE(fs::exists(world.DataFile(first))) << first;
  EXPECT_EQ(first.rfind("screen", 0), 0u);
  std::string second = ShareOnce();
  EXPECT_NE(first, second);
  EXPECT_FALSE(fs::exists(world.DataFile(first)));
  EXPECT_TRUE(fs::exists(world.DataFile(second)));
  auto lines = ShareLog();
  ASSERT_EQ(lines.size(), 2u);
  auto entry = PlayWorld::Json::parse(lines[1]);
  EXPECT_EQ(entry["title"], DataManager::Instance->GetLocalizedValue(ElementType::sharing_title));
  EXPECT_EQ(entry["text"], DataManager::Instance->GetLocalizedValue(ElementType::sharing_text) + " " +
                               DataManager::Instance->adsSettings->appUrl);
  EXPECT_EQ(entry["image"], world.DataFile(second));
}

TEST_F(ShareTest, AStoredNameThatIsNotTheGamesOwnScreenshotIsNeverDeleted) {
  { std::ofstream(world.DataFile("saves.json.keep")) << "precious"; }
  engine::StoredSettings::SetString("scr", "saves.json.keep");
  ShareOnce();
  EXPECT_TRUE(fs::exists(world.DataFile("saves.json.keep")));
  engine::StoredSettings::SetString("scr", "../screen1.png");
  ShareOnce();
  EXPECT_TRUE(fs::exists(world.DataFile("saves.json.keep")));
}

TEST_F(ShareTest, AFailingShareSheetIsLoggedAndTheLevelGoesOn) {
  auto local = std::make_unique<platform::LocalShareService>();
  local->failing = true;
  platform::ShareService::Install(std::move(local));
  engine::LogCapture log;
  ShareOnce();
  world.loop.RunFrames(1);
  EXPECT_TRUE(log.Contains("Sharing the screenshot failed", engine::LogLevel::Warning));
  EXPECT_TRUE(ShareLog().empty());
  platform::ShareService::Install(nullptr);
}

// A full disk under share.log used to pass for a shared picture; a planted link must not be written through.
TEST_F(ShareTest, AShareLogThatCannotBeWrittenFailsTheShareWithAnError) {
  test_support::ExpectedErrors expected_faults{"Share: could not write"};  // the faults this test injects
  engine::FileFaults::Fail(engine::FileStep::Write, ENOSPC, engine::FileFaults::Repeat::Once, "share.log");
  {
    engine::LogCapture log;  // the error is expected
    ShareOnce();
    EXPECT_TRUE(log.Contains("Share: could not write", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("Sharing the screenshot failed", engine::LogLevel::Warning));
  }
  engine::testing::TempFolder outside;
  fs::remove(platform::LocalShareService::LogPath());
  fs::create_symlink(outside / "elsewhere.log", platform::LocalShareService::LogPath());
  {
    engine::LogCapture log;
    ShareOnce();
    EXPECT_TRUE(log.Contains("open failed", engine::LogLevel::Error));
  }
  EXPECT_FALSE(fs::exists(outside / "elsewhere.log"));
  engine::FileFaults::Clear();
}

}  // namespace
