// The real game on screens of many shapes: phones, portrait tablets and a landscape window. Whatever
// the shape, the level screen and its popups must be whole on screen and clear of the top bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scenario_runner.h"
#include "data/data_manager.h"
#include "engine/render/text_layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "play/common.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_automation.h"

namespace {

struct Shape {
  int width, height;
};

// Gives, for example, "1080x1920". It ends up in test names, where gtest takes only letters,
// digits and underscores, hence the x as separator.
std::string Name(const Shape& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

// Feeds both suites below: a shape added here adds one level case per category and one popup case.
const Shape kShapes[] = {{1080, 1920}, {1080, 2340}, {720, 1280}, {1536, 2048},
                         {1200, 1600}, {1668, 2388}, {1920, 1080}, {2340, 1080}};

// True only when the rects share more than one pixel both across and down. With a bar ending at y
// 100.4 and a tile starting at y 100, 100 + 1 < 100.4 is false, so they count as apart.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  constexpr float slack = 1;  // rects that share an edge after rounding do not overlap
  return a.x + slack < b.x + b.width && b.x + slack < a.x + a.width && a.y + slack < b.y + b.height &&
         b.y + slack < a.y + a.height;
}

// Allows one pixel of rounding past each edge: on a 1080 wide screen a right edge at 1081 still
// passes, 1082 does not.
bool OnScreen(const engine::Rect& r, const Shape& s) {
  return r.x >= -1 && r.y >= -1 && r.x + r.width <= s.width + 1 && r.y + r.height <= s.height + 1;
}

// What the player sees under `root`: active graphics that draw something, with the names of their
// subtrees to leave out (the full-screen backdrops fill the screen by design).
void Visible(engine::GameObject& o, const std::vector<std::string>& skip, std::vector<engine::GameObject*>& out) {
  // Each of the three early returns drops the whole subtree, not just this object: inactive, named
  // in `skip`, or faded out by a canvas group.
  if (!o.activeSelf()) return;
  for (const std::string& name : skip)
    if (o.name() == name) return;
  if (engine::CanvasGroup::AlphaAt(o) <= 0.01f) return;
  // A transparent or disabled graphic keeps only its own object out of the list; its children are
  // still visited. The break adds an object once however many graphics it has.
  for (auto* g : o.GetComponents<engine::Graphic>())
    if (g->enabled() && g->color.a > 0.01f) {
      out.push_back(&o);
      break;
    }
  for (const auto& child : o.children()) Visible(*child, skip, out);
}

// Recurses to the root first, so the names read from the top down, as in "Canvas/TopBar/Coins".
std::string PathOf(const engine::GameObject& o) {
  return o.parent() ? PathOf(*o.parent()) + "/" + o.name() : o.name();
}

struct LevelCase {
  const char* category;
  Shape shape;
};

// Holds no state: each test builds its own ScenarioRunner from the parameter.
class LevelScreenShapes : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelScreenShapes, EverythingIsOnScreenAndClearOfTheTopBar) {
  const LevelCase c = GetParam();
  ScenarioRunner::Options options;
  options.width = c.shape.width;
  options.height = c.shape.height;
  options.category = c.category;
  ScenarioRunner game(options);
  game.driver().Frames(60);
  ASSERT_EQ(game.Dump()["sceneName"], "level");

  engine::GameObject* canvas = engine::UiAutomation::Find("Canvas");
  engine::GameObject* top = engine::UiAutomation::Find("Canvas/TopBar");
  ASSERT_NE(canvas, nullptr);
  ASSERT_NE(top, nullptr);
  const engine::Rect bar = engine::UiAutomation::ScreenRect(*top);
  // Checked before the overlap tests, which would prove nothing against a bar lying off the
  // screen.
  EXPECT_TRUE(OnScreen(bar, c.shape));

  std::vector<engine::GameObject*> shown;
  // The bar is left out because it would overlap itself. The names in the list are matched at any
  // depth below the canvas children.
  for (const auto& child : canvas->children())
    if (child.get() != top) Visible(*child, {"Background", "HintsPopup", "MenuPopup", "WinPopup"}, shown);
  // Guards against an empty pass: with few or no objects collected, the loop below would check
  // next to nothing.
  ASSERT_GT(shown.size(), 5u);
  for (engine::GameObject* o : shown) {
    const engine::Rect r = engine::UiAutomation::ScreenRect(*o);
    // A rect without area covers nothing, so its position doesn't matter.
    if (r.width <= 0 || r.height <= 0) continue;
    EXPECT_TRUE(OnScreen(r, c.shape)) << PathOf(*o) << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
    EXPECT_FALSE(Overlap(r, bar)) << PathOf(*o) << " covers the top bar";
  }

  // The picture keeps clear of the answer row and the letter tray.
  const engine::Rect picture = engine::UiAutomation::ScreenRect(*engine::UiAutomation::Find("Canvas/border"));
  // The active cells are compared one by one rather than the rect of their holder. A row that
  // isn't found is passed over, not failed.
  for (const char* row : {"Canvas/answer/lettersFields", "Canvas/letters"}) {
    engine::GameObject* holder = engine::UiAutomation::Find(row);
    if (!holder) continue;
    for (const auto& cell : holder->children()) {
      if (!cell->activeSelf()) continue;
      EXPECT_FALSE(Overlap(engine::UiAutomation::ScreenRect(*cell), picture)) << PathOf(*cell) << " under the picture";
    }
  }
}

// Every category with every shape: 6 x 8 = 48 cases.
std::vector<LevelCase> LevelCases() {
  std::vector<LevelCase> cases;
  for (const char* category : {"Animals", "Vehicles", "Sports", "Flags", "FourPics", "Riddles"})
    for (const Shape& s : kShapes) cases.push_back({category, s});
  return cases;
}

// Builds suffixes such as "Animals_1080x1920"; gtest needs them unique, so a category and shape
// pair may be listed only once.
INSTANTIATE_TEST_SUITE_P(Screens, LevelScreenShapes, ::testing::ValuesIn(LevelCases()),
                         [](const ::testing::TestParamInfo<LevelCase>& p) {
                           return std::string(p.param.category) + "_" + Name(p.param.shape);
                         });

class PopupShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(PopupShapes, TheCoinPacksAndTheWinPopupStayOnScreen) {
  const Shape s = GetParam();
  ScenarioRunner::Options options;
  options.width = s.width;
  options.height = s.height;
  options.category = "Animals";
  ScenarioRunner game(options);
  // The order matters: the coin packs are reached through the hints popup, and the waits give each
  // popup time to open before it is measured.
  ASSERT_TRUE(game.Run("frames 60\ntap hintsButton\nwait 1\ntap IAPbutton\nwait 1.5"));
  // The asserts return from the lambda only, so one popup that is missing or empty doesn't keep
  // the next from being checked. An empty skip list means backdrops inside the popup are measured
  // too.
  auto check = [&](const char* path) {
    engine::GameObject* popup = engine::UiAutomation::Find(path);
    ASSERT_NE(popup, nullptr) << path << "\n" << game.Dump().dump();
    std::vector<engine::GameObject*> shown;
    Visible(*popup, {}, shown);
    ASSERT_FALSE(shown.empty());
    for (engine::GameObject* o : shown) {
      const engine::Rect r = engine::UiAutomation::ScreenRect(*o);
      EXPECT_TRUE(OnScreen(r, s)) << PathOf(*o) << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
  };
  check("IAPbuttons");
  check("Canvas/HintsPopup/Panel");
  // The hint2 button solves the level, which brings up the win popup; hence this step comes last,
  // after both other popups have been checked.
  ASSERT_TRUE(game.Run("tap hint2\nwait 4"));
  check("Canvas/WinPopup");
}

INSTANTIATE_TEST_SUITE_P(Screens, PopupShapes, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& p) { return Name(p.param); });

// The coin counter of the top bar: every digit drawn, at most the label's size, and clear of the
// coin icon beside it, for balances the coin packs reach (10,000 and 25,000 coins a pack).
TEST(TopBar, TheCoinCounterShowsEveryDigitClearOfItsIcon) {
  ScenarioRunner::Options options;
  options.category = "Animals";
  ScenarioRunner game(options);
  game.driver().Frames(30);
  engine::GameObject* counter = engine::UiAutomation::Find("Canvas/TopBar/Coins/coinText");
  engine::GameObject* icon = engine::UiAutomation::Find("Canvas/TopBar/Coins/coin");
  ASSERT_NE(counter, nullptr);
  ASSERT_NE(icon, nullptr);
  auto* label = counter->GetComponent<engine::Text>();
  ASSERT_NE(label, nullptr);
  // Runs from one digit to six, with the step from four to five digits between 9999 and 12345.
  for (int coins : {0, 9999, 12345, 99999, 123456}) {
    SCOPED_TRACE(coins);
    DataManager::Instance->coins = coins;
    // Writes the balance to the label; the assert after it makes sure the new number is measured
    // and not the one before.
    Common::SetCoinsText();
    ASSERT_EQ(label->text, std::to_string(coins));
    // Laid out as the renderer lays it out at scale 1 (canvas units).
    engine::TextStyle style;
    // The settings are copied from the label itself, so a change to it in the scene is measured
    // here as well.
    style.size = static_cast<float>(label->fontSize);
    style.bold = label->bold;
    style.best_fit = label->resizeTextForBestFit;
    style.min_size = static_cast<float>(label->resizeTextMinSize);
    style.max_size = static_cast<float>(label->resizeTextMaxSize);
    style.alignment = static_cast<engine::TextAlignment>(static_cast<int>(label->alignment));
    style.truncate = label->verticalOverflow == engine::VerticalWrapMode::Truncate;
    const engine::Rect box = engine::LocalRectOf(*counter);
    // Only the width and height of the box matter for the fit, so it is placed at 0,0.
    const auto layout = engine::TextLayout::Build(label->text, {0, 0, box.width, box.height}, style);
    EXPECT_TRUE(layout.fits()) << "drawn " << layout.extent().x << " x " << layout.extent().y << " in " << box.width
                               << " x " << box.height;
    EXPECT_EQ(layout.line_count(), 1);
    // Best fit can shrink a long number until it fits, so fits() alone could pass with tiny
    // digits; this sets the floor.
    EXPECT_GE(layout.size(), 40) << "too small to read";
    // Right-aligned: the number's left end must stay right of the icon.
    const engine::Rect counterOnScreen = engine::UiAutomation::ScreenRect(*counter);
    const engine::Rect iconOnScreen = engine::UiAutomation::ScreenRect(*icon);
    // The layout is in canvas units and the icon's rect in pixels. If a 300 unit box is 150 pixels
    // wide on screen, the factor is 0.5, and a 200 unit number starts 100 pixels left of the box's
    // right edge.
    const float pixelsPerUnit = counterOnScreen.width / box.width;
    const float left = counterOnScreen.x + counterOnScreen.width - layout.extent().x * pixelsPerUnit;
    EXPECT_GE(left, iconOnScreen.x + iconOnScreen.width) << "the number runs into the coin icon";
  }
}

}  // namespace
