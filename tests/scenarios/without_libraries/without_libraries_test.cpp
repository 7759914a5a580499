// The game opens libcurl only when it first fetches from the web. Where that library is broken, the
// promotion list fails like any download, one warning says why, and the game plays on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/scenario_runner.h"
#include "engine/core/log.h"
#include "platform/net/http_client.h"
#include "support/content_copy.h"

namespace {

int LinesStartingWith(const engine::LogCapture& log, const std::string& start) {
  return static_cast<int>(std::count_if(log.lines().begin(), log.lines().end(),
                                        [&](const engine::LogLine& l) { return l.text.starts_with(start); }));
}

TEST(WithoutLibraries, ABrokenWebLibraryTurnsTheDownloadsOffAndALevelStillPlays) {
  test_support::ContentCopy content("no-curl");
  content.Replace("scenes/start_promo.json", "assets://streaming/promo/games.txt", "http://127.0.0.1:9/games.txt");
  platform::Reachability::SetForTests(1);
  engine::LogCapture log;
  {
    ScenarioRunner::Options options;
    options.assets = content.path();
    options.category = "Animals";
    ScenarioRunner game(options);
    // The list is asked for in the start scene's first frame; the answer comes from a worker thread.
    for (int frame = 0; frame < 600 && !log.Contains("Promotion game list: ", engine::LogLevel::Warning); ++frame)
      game.driver().Frames(1);
    EXPECT_TRUE(log.Contains("Promotion game list: Web requests are off", engine::LogLevel::Warning));
    EXPECT_EQ(LinesStartingWith(log, "Web requests are off: "), 1);
    EXPECT_TRUE(log.Contains("broken_libraries/libcurl.so.4", engine::LogLevel::Warning));

    auto played = game.Run(
        "expect sceneName level\n"
        "wait 1.5\ntap hintsButton\nwait 0.5\ntap hint2\nwait 3\n"
        "expect levelCompleted true\n");
    EXPECT_TRUE(played) << played.error;
    // A second request gets the same answer without a second try or line.
    auto again = platform::HttpClient::Current().Get("http://127.0.0.1:9/again");
    for (int frame = 0; frame < 600 && !again->done(); ++frame) game.driver().Frames(1);
    EXPECT_NE(again->error().find("Web requests are off"), std::string::npos) << again->error();
    EXPECT_EQ(LinesStartingWith(log, "Web requests are off: "), 1);
  }
  platform::Reachability::SetForTests(-1);
}

}  // namespace
