// The small menu components on scenes built in code: the banner path of the layout solver, the
// enlarged touch zone, the pressed look and the debug button's bindings.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "data/data_manager.h"
#include "engine/anim/animator.h"
#include "engine/backend/headless/headless_loop.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/io/paths.h"
#include "engine/io/stored_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_automation.h"
#include "engine/ui/ui_system.h"
#include "menus/button_anim.h"
#include "menus/debug_button.h"
#include "menus/encrease_tap_area.h"
#include "menus/resolution_solver.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Gives each test an empty engine, a fixed screen, an empty settings folder and cleared solver
// hooks. All of these are process-wide, so they are set up again before each test and released
// after it.
class MenusComponents : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static, so the input system is installed once per process however many tests run; later
    // tests only reset its state.
    static bool installed = false;
    if (!installed) {
      engine::Input::Install();
      installed = true;
    }
    engine::UiSystem::Install();
    engine::Engine::Reset();
    engine::Input::Reset();
    // The same size as the test canvas, so one canvas unit is one pixel and the expected positions
    // can be written without conversion.
    engine::Screen::SetSize(1080, 1920);
    folder_ = std::filesystem::temp_directory_path() / ("stellapix-menus-unit-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    engine::Paths::SetPersistentDataPath(folder_.string());
    // Must follow the path change: the reload makes the settings come from the new, empty folder
    // and drops values left by an earlier test.
    engine::StoredSettings::Reload();
    ResolutionSolver::ResetStatics();
    ResolutionSolver::hooks = {};
  }
  void TearDown() override {
    // Objects go first, while the hooks and the settings folder still exist. The folder is deleted
    // last, once the settings no longer point at it.
    engine::Engine::Reset();
    DataManager::Instance = nullptr;
    ResolutionSolver::ResetStatics();
    ResolutionSolver::hooks = {};
    engine::Paths::SetPersistentDataPath("");
    engine::StoredSettings::Reload();
    std::filesystem::remove_all(folder_);
  }

  // Without a parent the object becomes a root. The returned object already has its RectTransform,
  // so callers can set the position straight away.
  GameObject* Ui(const char* name, GameObject* parent, Vector2 size) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<engine::RectTransform>()->sizeDelta = size;
    return o;
  }
  GameObject* Canvas() {
    GameObject* canvas = Ui("Canvas", nullptr, {1080, 1920});
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>();
    return canvas;
  }

  engine::HeadlessLoop loop;
  std::filesystem::path folder_;
};

// The level screen's parts that move for a top banner, and the tray with the solver.
struct BannerScreen {
  GameObject* top = nullptr;
  GameObject* answer = nullptr;
  GameObject* letters = nullptr;
  engine::Canvas* coinCanvas = nullptr;
  ResolutionSolver* solver = nullptr;
};

TEST_F(MenusComponents, ATopBannerMovesTheScreenDownAndDefaultSizeMovesItBack) {
  for (bool onTop : {true, false}) {
    SCOPED_TRACE(onTop);
    // SetUp runs once for the test, not once per pass, so the second banner position needs its own
    // clean engine, statics and hooks.
    engine::Engine::Reset();
    ResolutionSolver::ResetStatics();
    ResolutionSolver::hooks = {};
    bool shown = false;
    bool shifted = false;
    // The hooks take the place of the ad service: a banner that is ready and 168 pixels high. The
    // other two record in local flags what the solver asks for.
    ResolutionSolver::hooks.bannerReady = [] { return true; };
    ResolutionSolver::hooks.bannerHeight = [] { return 168.0f; };
    ResolutionSolver::hooks.showBanner = [&shown] { shown = true; };
    ResolutionSolver::hooks.setShiftForBanner = [&shifted](bool s) { shifted = s; };

    GameObject* service = GameObject::Create("DataManager");
    auto* data = service->AddComponent<DataManager>();
    data->fullLettersCount = 14;
    data->adsSettings->adMobBanner = true;
    data->adsSettings->bannerOnTop = onTop;
    // One frame lets the data component start before its answer is used. The assertion then stops
    // the test early if ads are not allowed, since no banner could be expected in that case.
    loop.RunFrames(1);
    ASSERT_TRUE(data->IsAdsAllowed());

    GameObject* canvas = Canvas();
    BannerScreen s;
    s.top = Ui("top", canvas, {1080, 200});
    s.top->SetTag("top_elem");
    s.answer = Ui("answer", canvas, {1000, 100});
    s.answer->SetTag("answer");
    Ui("task", canvas, {100, 100})->SetTag("task");
    // The bottom row stands 60 units above the screen's bottom edge, under a banner of 168.
    GameObject* clear = Ui("clear", canvas, {100, 100});
    clear->SetTag("clear");
    // The canvas reaches down to -960 and the row is 100 tall, so its lower edge is at -900, 60
    // above the bottom. Clearing a bottom banner by 12 needs 168 + 12 = 180, a lift of 120 to
    // -730. With a top banner the row sinks by 60 - 12 = 48 to -898.
    clear->GetComponent<engine::RectTransform>()->anchoredPosition = {0, -850};
    GameObject* coins = Ui("Coins", s.top, {200, 100});
    s.coinCanvas = coins->AddComponent<engine::Canvas>();
    s.coinCanvas->overrideSorting = true;
    Ui("coinText", coins, {100, 100})->SetTag("coinText");
    s.letters = Ui("letters", canvas, {1000, 400});
    s.letters->SetTag("letters");
    auto* grid = s.letters->AddComponent<engine::GridLayoutGroup>();
    // Added last, when the parts it moves and the grid beside it are already in place.
    s.solver = s.letters->AddComponent<ResolutionSolver>();
    loop.RunFrames(1);

    EXPECT_TRUE(shown);
    // The cells shrink from 150 to 110 in height for a banner in either position; only the
    // movement of the screen depends on where the banner is.
    EXPECT_EQ(grid->cellSize, (Vector2{92, 110}));
    EXPECT_EQ(grid->childAlignment, engine::TextAnchor::UpperCenter);
    // The canvas is 1920 units tall on this 1920-pixel screen: the banner's 168 pixels are 168 units.
    const float y = onTop ? 168.0f : 0.0f;
    EXPECT_NEAR(ResolutionSolver::shift.y, y, 1e-3);
    EXPECT_NEAR(s.top->transform().localPosition.y, -y, 1e-3);
    // A bottom banner lifts the row clear of it (12 units above); a top one takes it down only to
    // 12 units above the screen's edge.
    EXPECT_NEAR(clear->transform().localPosition.y, onTop ? -850 - 48 : -850 + 120, 1e-3);
    // With a top banner the answer and the tray go down by 150, not by the full 168: 18 - 168 =
    // -150. A bottom banner leaves both where they are.
    EXPECT_NEAR(s.answer->transform().localPosition.y, onTop ? 18 - y : 0, 1e-3);
    EXPECT_NEAR(s.letters->transform().localPosition.y, onTop ? 18 - y : 0, 1e-3);
    EXPECT_EQ(s.coinCanvas->overrideSorting, !onTop);
    EXPECT_EQ(shifted, onTop);

    // Undoes cell size, alignment and positions for both banner places, and reports the end of the
    // shift through the hook. The coin canvas is the exception, as the last check shows.
    s.solver->DefaultSize();
    EXPECT_EQ(grid->cellSize, (Vector2{92, 150}));
    EXPECT_EQ(grid->childAlignment, engine::TextAnchor::MiddleCenter);
    EXPECT_NEAR(s.top->transform().localPosition.y, 0, 1e-3);
    EXPECT_NEAR(s.answer->transform().localPosition.y, 0, 1e-3);
    EXPECT_NEAR(clear->transform().localPosition.y, -850, 1e-3);
    EXPECT_FALSE(shifted);
    EXPECT_EQ(s.coinCanvas->overrideSorting, !onTop);  // the coin counter's canvas keeps its setting
  }
}

TEST_F(MenusComponents, WithoutAReadyBannerNothingMovesAndNoBannerIsShown) {
  bool shown = false;
  // Starts as true, so the false expected below can only come from the solver calling the hook.
  bool shifted = true;
  ResolutionSolver::hooks.showBanner = [&shown] { shown = true; };
  ResolutionSolver::hooks.setShiftForBanner = [&shifted](bool s) { shifted = s; };
  GameObject* service = GameObject::Create("DataManager");
  auto* data = service->AddComponent<DataManager>();
  data->fullLettersCount = 14;
  // Asks for the top position on purpose: if a banner were taken as ready, the top element would
  // move. The bannerReady hook stays unset, as SetUp left it.
  data->adsSettings->bannerOnTop = true;
  loop.RunFrames(1);
  GameObject* canvas = Canvas();
  GameObject* top = Ui("top", canvas, {1080, 200});
  top->SetTag("top_elem");
  GameObject* letters = Ui("letters", canvas, {1000, 400});
  auto* grid = letters->AddComponent<engine::GridLayoutGroup>();
  letters->AddComponent<ResolutionSolver>();
  loop.RunFrames(1);
  EXPECT_FALSE(shown);
  EXPECT_FALSE(shifted);
  EXPECT_EQ(grid->cellSize, (Vector2{92, 150}));
  EXPECT_EQ(top->transform().localPosition.y, 0);
}

TEST_F(MenusComponents, ATapInTheLargerZoneClicksTheButton) {
  GameObject* canvas = Canvas();
  GameObject* small = Ui("small", canvas, {60, 60});
  small->AddComponent<engine::Image>();
  auto* button = small->AddComponent<engine::Button>();
  int clicks = 0;
  button->onClick.AddListener([&clicks] { ++clicks; });
  // Added outside a batch, so the component wakes at once with its default size. The zone then
  // takes the button's own 60 x 60.
  auto* area = small->AddComponent<EncreaseTapArea>();
  (void)area;
  loop.RunFrames(1);
  GameObject* zone = small->Find("Button Hit Zone");
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->GetComponent<engine::RectTransform>()->sizeDelta, (Vector2{60, 60}));  // never smaller

  GameObject* other = nullptr;
  {
    engine::Engine::ActivationBatch batch;  // fields first, then Awake, as a scene file does
    other = Ui("big", canvas, {40, 40});
    other->AddComponent<engine::Image>();
    other->GetComponent<engine::RectTransform>()->anchoredPosition = {300, 0};
    other->AddComponent<engine::Button>();
    auto* wide = other->AddComponent<EncreaseTapArea>();
    wide->width = 240;
    wide->height = 240;
  }
  int wide_clicks = 0;
  other->GetComponent<engine::Button>()->onClick.AddListener([&wide_clicks] { ++wide_clicks; });
  loop.RunFrames(1);
  // Tap 80 units right of the button's centre: outside its own 40 x 40 rect, inside the zone.
  auto centre = engine::UiAutomation::ScreenCenter("Canvas/big");
  ASSERT_TRUE(centre.has_value());
  // The tap position is in pixels and the offset in canvas units. On the 1080-pixel screen the
  // factor is 1, so the tap lands 80 pixels to the right.
  const float scale = static_cast<float>(engine::Screen::width()) / 1080.0f;
  engine::UiAutomation::TapAt({centre->x + 80 * scale, centre->y});
  loop.RunFrames(2);
  // The wide zone reaches 120 units from its centre and the button itself only 20, so an offset of
  // 80 can only hit the zone. The small button lies 380 units away with a reach of 30, which is
  // why its counter stays at zero.
  EXPECT_EQ(wide_clicks, 1);
  EXPECT_EQ(clicks, 0);
}

TEST_F(MenusComponents, ThePressedLookFollowsTheFinger) {
  GameObject* canvas = Canvas();
  GameObject* o = Ui("button", canvas, {300, 120});
  o->AddComponent<engine::Image>();
  o->AddComponent<engine::Button>();
  auto* animator = o->AddComponent<engine::Animator>();
  o->AddComponent<ButtonAnim>();
  loop.RunFrames(1);
  EXPECT_FALSE(animator->GetBool("isPressed"));
  auto centre = engine::UiAutomation::ScreenCenter("Canvas/button");
  ASSERT_TRUE(centre.has_value());
  // The event is only queued here; the frame that follows delivers it and updates the animator's
  // flag. The release works the same way.
  engine::Input::PushPointerDown(0, centre->x, centre->y);
  loop.RunFrames(1);
  EXPECT_TRUE(animator->GetBool("isPressed"));
  engine::Input::PushPointerUp(0, centre->x, centre->y);
  loop.RunFrames(1);
  EXPECT_FALSE(animator->GetBool("isPressed"));
}

TEST_F(MenusComponents, DebugButtonBindsOnlySceneZeroAndOne) {
  GameObject* canvas = Canvas();
  // Each scene number gets its own object and button, so the listener counts do not add up across
  // passes. The values 2 and -1 lie just outside the accepted range on both sides.
  for (int scene : {0, 1, 2, -1}) {
    GameObject* o = Ui("debug", canvas, {100, 100});
    auto* button = o->AddComponent<engine::Button>();
    o->AddComponent<DebugButton>()->Subscribe(scene);
    EXPECT_EQ(button->onClick.listenerCount(), scene == 0 || scene == 1 ? 1u : 0u) << scene;
  }
}

}  // namespace
