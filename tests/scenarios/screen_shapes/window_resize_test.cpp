// A window resized while a level is open, the banner on screen: at each new shape the banner keeps its
// size in density-independent pixels, nothing on the board is covered, and every tile and the "?"
// button take a tap by path and do what they do.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/scenario_runner.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_automation.h"

namespace {

using Json = nlohmann::ordered_json;

bool Until(ScenarioRunner& game, const std::function<bool(const Json&)>& done) {
  for (int i = 0; i < 120; ++i) {
    if (done(game.Dump())) return true;
    game.driver().Frames(5);
  }
  return done(game.Dump());
}

struct WindowShape {
  int width, height;
};

TEST(WindowResize, TheBoardTakesEveryTapAtEachNewShape) {
  ScenarioRunner::Options options;
  options.width = 540;
  options.height = 960;
  options.category = "Animals";
  ScenarioRunner game(options);
  // Level 2 comes with the banner: level 1 is solved with the solve hint.
  ASSERT_TRUE(game.Run("frames 60\ntap hintsButton\nwait 1\ntap hint2\nwait 4\n"
                       "tap Canvas/WinPopup/Buttons/continueButton\nwait 3"));
  ASSERT_TRUE(Until(game, [](const Json& d) { return d["ads"]["bannerVisible"] == true && d["isPaused"] == false; }))
      << game.Dump().dump();
  // The banner was made for the window's first shape: 960 / 540 x 35 density-independent pixels.
  const int bannerDp = static_cast<int>(960.0f / 540.0f * 35.0f);

  for (const WindowShape s : {WindowShape{700, 420}, WindowShape{360, 640}, WindowShape{540, 960}}) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    game.driver().Resize(s.width, s.height);
    game.driver().Frames(3);
    engine::GameObject* strip = engine::UiAutomation::Find("AdBanner/Strip");
    ASSERT_NE(strip, nullptr);
    const float density = static_cast<float>(std::min(s.width, s.height)) / 360.0f;
    EXPECT_NEAR(engine::UiAutomation::ScreenRect(*strip).height, std::floor(bannerDp * density), 1.0f);
    EXPECT_EQ(game.driver().Layout()["findings"], Json::array()) << game.driver().Layout()["findings"].dump();

    const Json tiles = game.Dump()["tiles"];
    ASSERT_GT(tiles.size(), 7u);
    for (size_t i = 0; i < tiles.size(); ++i) {
      const std::string path = "Canvas/letters/Letter[" + std::to_string(i) + "]";
      EXPECT_EQ(game.driver().Find(path)["reaches"], true) << path;
      ASSERT_TRUE(game.driver().Tap(path));
      game.driver().Frames(2);
      Json d = game.Dump();
      EXPECT_EQ(d["fields"][0]["text"], tiles[i]["letter"]) << path << " did not reach the answer row";
      ASSERT_TRUE(game.driver().Tap("Canvas/clear/deleteButton"));
      game.driver().Frames(2);
      d = game.Dump();
      EXPECT_EQ(d["fields"][0]["empty"], true) << "the delete button did not take " << path << " back";
    }

    EXPECT_EQ(game.driver().Find("Canvas/hintsButton")["reaches"], true);
    ASSERT_TRUE(game.driver().Tap("Canvas/hintsButton"));
    EXPECT_TRUE(Until(game, [](const Json& d) { return d["hintPopup"]["active"] == true; }));
    ASSERT_TRUE(game.Run("key escape\nframes 2"));
    ASSERT_TRUE(Until(game, [](const Json& d) { return d["hintPopup"]["active"] == false && d["isPaused"] == false; }));
  }
}

}  // namespace
