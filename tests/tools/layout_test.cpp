// The layout check against the real game on the fixture's table: a scene broken on purpose must make it
// fail, naming the object, and only the broken objects may be new findings.
#include <gtest/gtest.h>

#include <functional>

#include "engine/io/file_util.h"
#include "engine/io/json_record.h"
#include "layout_check.h"
#include "playable_pack.h"

namespace {

using content::testing::PlayablePack;
using engine::Json;

// Applies `edit` to the RectTransform fields of every object named `name` in a scene file.
void EditRect(const PlayablePack& pack, const std::string& scene, const std::string& name, const std::function<void(Json&)>& edit) {
  auto json = engine::ParseJson(engine::ReadFile(pack.File(scene)).value_or(""));
  ASSERT_TRUE(json) << scene;
  int edited = 0;
  std::function<void(Json&)> walk = [&](Json& node) {
    if (node.is_object() && node.value("name", "") == name)
      for (Json& c : node["components"])
        if (c.value("type", "") == "RectTransform") {
          edit(c["fields"]);
          ++edited;
        }
    if (node.is_object() || node.is_array())
      for (Json& child : node) walk(child);
  };
  walk(*json);
  ASSERT_GT(edited, 0) << name << " not in " << scene;
  pack.Write(scene, engine::DumpJson(*json));
}

content::Report Check(const PlayablePack& pack) {
  content::LayoutOptions options;
  options.dir = pack.dir();
  options.gameBinary = STELLAPIX_BIN;
  options.runs = {{"540x960", {"bottom", 9999}, {}}};
  return content::CheckLayout(options);
}

TEST(Layout, ACoveredButtonAndACutNumberMakeTheCheckFail) {
  PlayablePack pack;
  const content::Report before = Check(pack);
  EXPECT_FALSE(before.Has("layout", "walk stopped")) << before.ToText();
  EXPECT_FALSE(before.Has("layout", "menuButton")) << before.ToText();
  EXPECT_FALSE(before.Has("layout", "coinText: \"9999\"")) << before.ToText();

  // The level number's box stretched across the top bar, over the menu button; the coin counter's box
  // too narrow for four digits.
  EditRect(pack, "scenes/level.json", "levelBox", [](Json& f) { f["sizeDelta"] = {1080, 127.2}; });
  EditRect(pack, "scenes/level.json", "coinText", [](Json& f) { f["sizeDelta"] = {90, 118.4}; });
  const content::Report after = Check(pack);
  EXPECT_GT(after.errors(), before.errors());
  EXPECT_TRUE(after.Has("layout", "540x960, banner bottom, 9999 coins, scene level, level: Canvas/TopBar/menuButton: "
                                  "Canvas/TopBar/levelBox/taskLevel takes a tap at its centre"))
      << after.ToText();
  EXPECT_TRUE(after.Has("layout", "Canvas/TopBar/Coins/coinText: \"9999\": cut")) << after.ToText();
}

// A window resized during a level is checked at its new shape: a picture that lies off the portrait
// screen, to the right of the column, comes over the hints button (wherever the banner puts it) once
// the window is landscape.
TEST(Layout, AResizedWindowIsCheckedAtItsNewShape) {
  PlayablePack pack;
  auto json = engine::ParseJson(engine::ReadFile(pack.File("scenes/level.json")).value_or(""));
  ASSERT_TRUE(json);
  Json* canvas = nullptr;
  for (Json& o : (*json)["objects"])
    if (o.value("name", "") == "Canvas") canvas = &o;
  ASSERT_NE(canvas, nullptr);
  (*canvas)["children"].push_back(Json::parse(R"({"name": "Blocker", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0.0946], "anchorMax": [0, 0.0946], "pivot": [0.5, 0.5],
                                           "anchoredPosition": [1600, 0], "sizeDelta": [300, 700]}},
      {"type": "Image", "fields": {}}]})"));
  pack.Write("scenes/level.json", engine::DumpJson(*json));

  content::LayoutOptions options;
  options.dir = pack.dir();
  options.gameBinary = STELLAPIX_BIN;
  options.runs = {{"540x960", {"bottom", 9999}, {"700x420"}}};
  const content::Report report = content::CheckLayout(options);
  EXPECT_FALSE(report.Has("layout", "walk stopped")) << report.ToText();
  EXPECT_TRUE(report.Has("layout", "resized to 700x420: Canvas/hintsButton: Canvas/Blocker takes a tap"))
      << report.ToText();
  EXPECT_FALSE(report.Has("layout", "level: Canvas/hintsButton")) << report.ToText();
  EXPECT_FALSE(report.Has("layout", "resized back to 540x960: Canvas/hintsButton")) << report.ToText();
}

// The walk must reach the end whatever the banner and the balance move on the screen: the hint
// popup's fold-out once stayed open over the solve button, and at 0 coins no bet can be placed.
TEST(Layout, TheWalkEndsInEveryBannerAndBalance) {
  PlayablePack pack;
  content::LayoutOptions options;
  options.dir = pack.dir();
  options.gameBinary = STELLAPIX_BIN;
  options.runs = {{"1080x1920", {"top", 9999}, {}}, {"1080x1920", {"none", 9999}, {}}, {"1080x1920", {"bottom", 0}, {}}};
  const content::Report report = content::CheckLayout(options);
  EXPECT_FALSE(report.Has("layout", "walk stopped")) << report.ToText();
}

}  // namespace
