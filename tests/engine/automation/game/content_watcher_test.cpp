// The live preview through the real game: a saved change to the content folder reloads the level on
// screen at the player's place, and a broken file is listed on screen instead of being loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/content_watcher.h"
#include "app/scenario_runner.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "../../io/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs frames until `done` holds, at most `limit` (the watcher looks a few times a game second).
bool FramesUntil(ScenarioRunner& game, const std::function<bool(const nlohmann::ordered_json&)>& done,
                 int limit = 240) {
  for (int i = 0; i < limit; ++i) {
    if (done(game.Dump())) return true;
    game.driver().Frames(1);
  }
  return done(game.Dump());
}

void Replace(const std::string& file, const std::string& from, const std::string& to) {
  std::string text = *engine::ReadFile(file);
  text.replace(text.find(from), from.size(), to);
  ASSERT_TRUE(engine::WriteFileAtomic(file, text));
}

TEST(ContentWatcherTest, ReloadsTheLevelOnAChangeAndListsABrokenFileInsteadOfLoadingIt) {
  engine::testing::TempFolder folder;
  const std::string content = folder / "content";
  fs::copy(engine::Paths::Combine(STELLAPIX_SOURCE_DIR, "assets"), content, fs::copy_options::recursive);
  ScenarioRunner::Options options;
  options.assets = content;
  options.category = "Animals";
  ScenarioRunner game(options);
  ContentWatcher::Start(content);
  ASSERT_EQ(game.Dump()["levelManager"]["rightAnswer"], "lion");

  const std::string table = content + "/streaming/english.json";
  Replace(table, "\"rightAnswer\": \"Lion\"", "\"rightAnswer\": \"Puma\"");
  ASSERT_TRUE(FramesUntil(game, [](const auto& d) { return d["levelManager"]["rightAnswer"] == "puma"; }));
  auto dump = game.Dump();
  EXPECT_EQ(dump["sceneName"], "level");
  EXPECT_EQ(dump["currentDir"], "Animals");
  EXPECT_EQ(dump["watch"]["reloads"], 1);
  EXPECT_TRUE(dump["watch"]["problems"].empty());

  // A comma lost in the editor: the third line no longer parses. The level stays as it was.
  Replace(table, "\"tasksData\": [", "\"tasksData\" [");
  ASSERT_TRUE(FramesUntil(game, [](const auto& d) { return !d["watch"]["problems"].empty(); }));
  dump = game.Dump();
  ASSERT_EQ(dump["watch"]["problems"].size(), 1u);
  EXPECT_NE(dump["watch"]["problems"][0].get<std::string>().find("streaming/english.json: JSON syntax error at line 2"),
            std::string::npos)
      << dump["watch"]["problems"][0];
  EXPECT_EQ(dump["watch"]["reloads"], 1);
  EXPECT_EQ(dump["levelManager"]["rightAnswer"], "puma");
  EXPECT_TRUE(game.driver().Find("ContentProblems/Box/Text")["active"].get<bool>());

  Replace(table, "\"tasksData\" [", "\"tasksData\": [");
  ASSERT_TRUE(FramesUntil(game, [](const auto& d) { return d["watch"]["reloads"] == 2; })) << game.Dump()["watch"];
  EXPECT_TRUE(game.Dump()["watch"]["problems"].empty());
  EXPECT_FALSE(game.driver().Find("ContentProblems/Box/Text")["active"].get<bool>());
}

}  // namespace
