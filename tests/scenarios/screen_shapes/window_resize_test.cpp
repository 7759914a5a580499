// A window resized while a level is open, the banner on screen: at each new shape the banner keeps its
// size in density-independent pixels, nothing on the board is covered, and every tile and the "?"
// button take a tap by path and do what they do; a tutorial pointer and the planks crosshair follow
// what they belong to.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/scenario_runner.h"
#include "support/content_copy.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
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

engine::Rect RectOf(const Json& box) {
  return {box[0].get<float>(), box[1].get<float>(), box[2].get<float>(), box[3].get<float>()};
}

bool PartsOverlap(const engine::Rect& a, const engine::Rect& b) {
  return std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x) > 0.5f &&
         std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y) > 0.5f;
}

// How far apart two boxes are, 0 when they touch or overlap.
float Distance(const engine::Rect& a, const engine::Rect& b) {
  const float dx = std::max({0.0f, a.x - (b.x + b.width), b.x - (a.x + a.width)});
  const float dy = std::max({0.0f, a.y - (b.y + b.height), b.y - (a.y + a.height)});
  return std::hypot(dx, dy);
}

// The pointer on screen stands next to its target, inside the screen, and leaves the target, the
// tiles and the answer fields uncovered.
void ExpectPointerFits(const Json& dump, const WindowShape& s) {
  ASSERT_EQ(dump["tutorial"]["pointers"].size(), 1u) << dump["tutorial"].dump();
  const Json& p = dump["tutorial"]["pointers"][0];
  const engine::Rect arrow = RectOf(p["arrow"]), text = RectOf(p["textBox"]), target = RectOf(p["targetBox"]);
  const engine::Rect screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
  EXPECT_LT(Distance(arrow, target), s.height / 10.0f) << p.dump();
  for (const engine::Rect& part : {arrow, text}) {
    EXPECT_GE(part.x, screen.x - 0.5f);
    EXPECT_GE(part.y, screen.y - 0.5f);
    EXPECT_LE(part.x + part.width, screen.width + 0.5f) << p.dump();
    EXPECT_LE(part.y + part.height, screen.height + 0.5f) << p.dump();
    EXPECT_FALSE(PartsOverlap(part, target)) << p.dump();
    for (const char* row : {"tiles", "fields"})
      for (const Json& item : dump[row]) EXPECT_FALSE(PartsOverlap(part, RectOf(item["box"]))) << row << " " << p.dump();
  }
}

// The erasure pointer of Vehicles' first level, up on screen.
Json ErasurePointer(ScenarioRunner& game) {
  EXPECT_TRUE(Until(game, [](const Json& d) { return !d["tutorial"]["pointers"].empty(); })) << game.Dump().dump();
  return game.Dump()["tutorial"]["pointers"][0];
}

engine::Vector2 Centre(const Json& box) {
  const engine::Rect r = RectOf(box);
  return {r.x + r.width / 2, r.y + r.height / 2};
}

TEST(WindowResize, APointerStandsWhereALevelOpenedAtTheNewShapeHasIt) {
  const WindowShape shapes[] = {{700, 420}, {360, 640}};
  std::vector<Json> fresh;
  for (const WindowShape s : shapes) {
    ScenarioRunner::Options options;
    options.width = s.width;
    options.height = s.height;
    options.category = "Vehicles";
    ScenarioRunner game(options);
    fresh.push_back(ErasurePointer(game));
  }
  ScenarioRunner::Options options;
  options.width = 540;
  options.height = 960;
  options.category = "Vehicles";
  ScenarioRunner game(options);
  ErasurePointer(game);
  for (size_t i = 0; i < std::size(shapes); ++i) {
    const WindowShape s = shapes[i];
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    game.driver().Resize(s.width, s.height);
    game.driver().Frames(3);
    const Json d = game.Dump();
    ExpectPointerFits(d, s);
    // The banner was made for the first shape, so the two layouts may differ by a few pixels.
    const float near = 0.03f * std::max(s.width, s.height);
    const Json& p = d["tutorial"]["pointers"][0];
    for (const char* part : {"arrow", "textBox"})
      EXPECT_LT((Centre(p[part]) - Centre(fresh[i][part])).Length(), near) << part << " " << p.dump() << fresh[i].dump();
  }
}

TEST(WindowResize, ThePointerAndTheCrosshairFollowTheNewLayout) {
  test_support::ContentCopy content("aim");
  content.Replace("scenes/start_services.json", "\"isMovingAimType\": false", "\"isMovingAimType\": true");
  ScenarioRunner::Options options;
  options.width = 540;
  options.height = 960;
  options.category = "Sports";
  options.assets = content.path();
  ScenarioRunner game(options);
  const WindowShape shapes[] = {{700, 420}, {360, 640}, {540, 960}};

  // The aim button's pointer comes 1.7 s into the level.
  ASSERT_TRUE(Until(game, [](const Json& d) { return !d["tutorial"]["pointers"].empty(); })) << game.Dump().dump();
  ASSERT_EQ(game.Dump()["tutorial"]["pointers"][0]["target"], "Canvas/aimButton");
  for (const WindowShape s : shapes) {
    SCOPED_TRACE("pointer at " + std::to_string(s.width) + "x" + std::to_string(s.height));
    game.driver().Resize(s.width, s.height);
    game.driver().Frames(3);
    ExpectPointerFits(game.Dump(), s);
  }
  ASSERT_TRUE(Until(game, [](const Json& d) { return d["tutorial"]["pointers"][0]["dismissable"] == true; }));
  ASSERT_TRUE(game.Run("tap-at 2 480\nframes 3"));
  ASSERT_TRUE(game.Dump()["tutorial"]["pointers"].empty());

  ASSERT_TRUE(game.driver().Tap("Canvas/aimButton"));
  game.driver().Frames(2);
  ASSERT_EQ(game.Dump()["planks"]["isAiming"], true);
  engine::GameObject* picture = engine::UiAutomation::Find("Canvas/border/taskImage");
  ASSERT_NE(picture, nullptr);
  // The crosshair's place is a world point, y up from the bottom edge; the picture's box is in screen pixels.
  auto crosshairOnPicture = [&] {
    const Json aim = game.Dump()["planks"]["aim"];
    const engine::Rect box = engine::UiAutomation::ScreenRect(*picture);
    const float x = aim[0].get<float>(), y = static_cast<float>(engine::Screen::height()) - aim[1].get<float>();
    return x >= box.x - 1 && x <= box.x + box.width + 1 && y >= box.y - 1 && y <= box.y + box.height + 1;
  };
  EXPECT_TRUE(crosshairOnPicture());
  for (const WindowShape s : shapes) {
    SCOPED_TRACE("crosshair at " + std::to_string(s.width) + "x" + std::to_string(s.height));
    game.driver().Resize(s.width, s.height);
    game.driver().Frames(1);
    EXPECT_TRUE(crosshairOnPicture()) << game.Dump()["planks"].dump();
    // Circling on, it keeps to the new picture.
    for (int i = 0; i < 6; ++i) {
      game.driver().Frames(10);
      EXPECT_TRUE(crosshairOnPicture()) << game.Dump()["planks"].dump();
    }
  }
}

}  // namespace
