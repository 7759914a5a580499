// The planks level kind in the real level scene: the grid over the picture, tapping planks off,
// planks restored from the record, too few coins, and aim mode with its circling crosshair, shots,
// misses, the back key and the picture standing in for the aim button.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../../support/tutorial_pointers.h"
#include "app/scenario_runner.h"
#include "data/data_manager.h"
#include "data/save_manager.h"
#include "engine/anim/animator.h"
#include "engine/audio/silent_mixer.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/world/box_collider_2d.h"
#include "engine/world/physics_2d.h"
#include "modes/aim_handler.h"
#include "modes/planks_manager.h"
#include "play/level_hooks.h"
#include "play/level_manager.h"
#include "play/open_category.h"

namespace {

// Tests that compare coins count in multiples of this price; kCost - 1, that is 29, is the largest
// purse that can't buy a plank.
constexpr int kCost = 30;  // plankCost of the bundled settings

// Returns the numbers 0 to count - 1 in rising order without the removed ones, the same order
// Present() uses, so the two vectors compare directly. AllBut(9, {3}) gives 0, 1, 2, 4, 5, 6, 7,
// 8. The order of `removed` doesn't matter, and an empty list means that the whole grid is still
// there.
std::vector<int> AllBut(int count, const std::vector<int>& removed) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i)
    if (std::find(removed.begin(), removed.end(), i) == removed.end()) out.push_back(i);
  return out;
}

// One Sports level (gameType Planks) opened with chosen saved planks, coins and settings.
class PlanksLevel {
 public:
  // The game is built in the initializer list, so it is running before the body touches
  // DataManager::Instance. Coins, settings and the saved record are then set before OpenCategory,
  // so that the level opens with them.
  explicit PlanksLevel(std::optional<std::vector<int32_t>> opened = std::nullopt, int coins = 500,
                       const std::function<void(DataManager&)>& configure = {},
                       ScenarioRunner::Options options = {}) : game_(std::move(options)) {
    DataManager& data = *DataManager::Instance;
    data.coins = coins;
    // Runs after the coins are set, so a test's own settings have the last word. The check is
    // needed because the default is an empty std::function, and calling one throws.
    if (configure) configure(data);
    // With nullopt no level record is stored, which stands for a level not played yet. That
    // differs from passing an empty list, which would store a record with no planks taken.
    if (opened) {
      LevelInfoRef record = MakeLevelInfo("Sports", 1);
      record->openedPlanks = opened;
      data.saveInstance->SetDirectoryState(record);
    }
    EXPECT_TRUE(OpenCategory("Sports"));
    // Lets the level scene come up; the manager belongs to that scene, so it is looked up after
    // the wait.
    game_.driver().Wait(1.5);
    manager_ = engine::GameObject::FindObjectOfType<PlanksManager>();
    // Google Test's ASSERT macros return from the function and can't be used in a constructor,
    // hence EXPECT here.
    EXPECT_NE(manager_, nullptr);
    EXPECT_FALSE(LevelManager::isPaused);
    // Drops the sounds counted while the level opened, so Played() counts from the moment the test
    // takes over.
    engine::SilentMixer::active()->Clear();
  }

  engine::Driver& driver() { return game_.driver(); }
  PlanksManager& manager() { return *manager_; }
  // Asks the manager about each grid number in turn, so the result is in grid order whatever order
  // the planks were taken in.
  std::vector<int> Present() const {
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(manager_->planks.size()); ++i)
      if (manager_->IsPlankPresent(i)) out.push_back(i);
    return out;
  }
  int Coins() const { return DataManager::Instance->coins; }
  // Reads the record that the level is going to save. It is nullopt until the level has a list of
  // taken planks, so a test can tell "nothing recorded" from "recorded as empty".
  std::optional<std::vector<int32_t>> Recorded() const { return LevelManager::infoTosave->openedPlanks; }
  static int Played(const char* clip) { return engine::SilentMixer::active()->PlayCount(clip); }
  // Yields 1 if a burst exists under the picture and 0 if not. Two bursts at the same time still
  // give 1.
  int Puffs() const { return static_cast<int>(engine::GameObject::FindGlobal("taskImage")->Find("Puff") != nullptr); }
  // Also called for planks already taken, so a taken plank must keep its slot in `planks` and its
  // position.
  engine::Vector2 PlankAt(int number) const { return manager_->planks[number]->transform().position().xy(); }

  // Starts aiming through the aim button and parks the crosshair on plank `number`.
  void AimAt(int number, const std::string& button = "aimButton") {
    // A failed ASSERT leaves this helper but not the calling test, which goes on with its next
    // line.
    ASSERT_TRUE(driver().Tap(button));
    ASSERT_TRUE(manager_->isAiming);
    ASSERT_NE(manager_->aimGo, nullptr);
    // Without this the crosshair would move on during the frames of the next tap, and the shot
    // would land somewhere other than the chosen plank.
    manager_->aimGo->GetComponent<AimHandler>()->speed = 0;
    manager_->aimGo->transform().SetPosition(engine::Vector3(PlankAt(number)));
  }

 private:
  // Declared first, so it is constructed before manager_, which is a plain pointer into the
  // running scene and owns nothing.
  ScenarioRunner game_;
  PlanksManager* manager_ = nullptr;
};

// Passed as the `configure` argument, so the aim setting is in place before the level opens.
void AimMode(DataManager& d) { d.isMovingAimType = true; }

// The planks tile the picture's whole rect, row by row from its top left corner.
void ExpectGridTilesThePicture(PlanksLevel& level, int grid) {
  PlanksManager& m = level.manager();
  const engine::Rect rect = m.gameObject().GetComponent<engine::RectTransform>()->rect();
  const engine::Vector2 cell{rect.width / grid, rect.height / grid};
  // The y axis points up, so the top edge is rect.y + rect.height. The corner is turned into world
  // space because PlankAt() returns world positions.
  const engine::Vector2 topLeft = m.transform().TransformPoint({rect.x, rect.y + rect.height});
  // World length of one local unit, measured along x and used for both axes, so the picture must
  // be scaled evenly.
  const float scale = m.transform().TransformPoint({1, 0}).x - m.transform().TransformPoint({0, 0}).x;
  for (int i = 0; i < grid * grid; ++i) {
    const engine::Vector2 p = level.PlankAt(i);
    // Column is i % grid, row is i / grid, and the half cell leads to the middle. In a grid of 5,
    // plank 7 is in column 2 and row 1, so its middle lies 2.5 cells right of and 1.5 cells below
    // the top left corner.
    EXPECT_NEAR(p.x, topLeft.x + scale * cell.x * (i % grid + 0.5f), 1.0f) << i;
    EXPECT_NEAR(p.y, topLeft.y - scale * cell.y * (i / grid + 0.5f), 1.0f) << i;
  }
}

TEST(PlanksMode, TheGridCoversThePictureRowByRowFromTheTopLeft) {
  // The grid size takes effect when the level opens, so each size gets a level of its own.
  for (int grid : {2, 5, 10}) {
    SCOPED_TRACE(grid);
    PlanksLevel level(std::nullopt, 500, [grid](DataManager& d) { d.gridSize = grid; });
    PlanksManager& m = level.manager();
    ASSERT_EQ(static_cast<int>(m.planks.size()), grid * grid);
    EXPECT_EQ(level.Present(), AllBut(grid * grid, {}));
    EXPECT_TRUE(m.planksOppened.empty());
    ExpectGridTilesThePicture(level, grid);
    EXPECT_NE(m.gameObject().layer, 0);  // the picture's own collider never answers a shot
  }
}

TEST(PlanksMode, OnALongScreenTheGridFollowsThePictureTheLayoutReshapes) {
  ScenarioRunner::Options tall;
  tall.height = 2340;
  PlanksLevel level(std::nullopt, 500, AimMode, tall);
  const engine::Rect rect = level.manager().gameObject().GetComponent<engine::RectTransform>()->rect();
  EXPECT_NE(rect.width, rect.height);  // the layout made the picture no longer square
  ExpectGridTilesThePicture(level, 5);
  // The collider has to take on the reshaped size as well, because the crosshair test derives the
  // aiming area from it.
  EXPECT_EQ(level.manager().gameObject().GetComponent<engine::BoxCollider2D>()->size, (engine::Vector2{rect.width, rect.height}));
  // Plank 24 is the last of the 5 by 5 grid, in the bottom right corner. It lies farthest from the
  // top left, where a grid that kept the old shape would be off the most.
  level.AimAt(24);
  ASSERT_TRUE(level.driver().Tap("aimButton"));
  EXPECT_EQ(level.Present(), AllBut(25, {24}));
}

TEST(PlanksMode, ATappedPlankGoesWithABurstAndIsChargedOnce) {
  PlanksLevel level;
  ASSERT_TRUE(level.driver().Tap("taskImage/Plank[7]"));
  EXPECT_EQ(level.Present(), AllBut(25, {7}));
  EXPECT_EQ(level.Played("shot"), 1);
  EXPECT_EQ(level.Coins(), 500 - kCost);
  // Comparing an optional with a plain vector is false when the optional is empty, so this also
  // proves that a record exists.
  EXPECT_EQ(level.Recorded(), std::vector<int32_t>{7});

  engine::GameObject* puff = engine::GameObject::FindGlobal("taskImage")->Find("Puff");
  ASSERT_NE(puff, nullptr);
  level.driver().Frames(2);  // the layout pass leaves the burst where the plank was
  EXPECT_NEAR(puff->transform().position().x, level.PlankAt(7).x, 0.5f);
  EXPECT_NEAR(puff->transform().position().y, level.PlankAt(7).y, 0.5f);
  // The burst is still there after 1.8 and gone 0.4 later, so its life must end between these two
  // points, at roughly 2.
  level.driver().Wait(1.8);
  EXPECT_EQ(level.Puffs(), 1);
  level.driver().Wait(0.4);
  EXPECT_EQ(level.Puffs(), 0);

  // The cell is open now: a tap there reaches the picture, not a plank, and costs nothing.
  ASSERT_TRUE(level.driver().Tap("taskImage/Plank[7]"));
  ASSERT_TRUE(level.driver().Tap("taskImage/Plank[0]"));
  EXPECT_EQ(level.Present(), AllBut(25, {0, 7}));
  // The record keeps the order in which planks were taken, 7 before 0, while Present() reports
  // grid order.
  EXPECT_EQ(level.Recorded(), (std::vector<int32_t>{7, 0}));
  // Three taps were made but two planks taken, so two charges leave 440.
  EXPECT_EQ(level.Coins(), 500 - 2 * kCost);
}

TEST(PlanksMode, SavedPlanksAreGoneAtOnceWithoutBurstsOrSounds) {
  PlanksLevel level(std::vector<int32_t>{3, 7});
  EXPECT_EQ(level.Present(), AllBut(25, {3, 7}));
  // The restored list keeps the saved order, and taking the planks away again costs nothing: the
  // coins below are still 500.
  EXPECT_EQ(level.manager().planksOppened, (std::vector<int>{3, 7}));
  EXPECT_EQ(level.Puffs(), 0);
  EXPECT_EQ(level.Coins(), 500);
  ASSERT_TRUE(level.driver().Tap("taskImage/Plank[12]"));
  // A newly taken plank is appended to the restored ones; losing those here would bring them back
  // at the next start.
  EXPECT_EQ(level.Recorded(), (std::vector<int32_t>{3, 7, 12}));
}

TEST(PlanksMode, TakenPlanksSurviveQuittingTheGame) {
  ScenarioRunner::Options keep;
  // Both runs need the same data folder. The process id in its name keeps test processes running
  // side by side apart, and the folder is emptied first because ids get reused.
  keep.data = (std::filesystem::temp_directory_path() / ("stellapix-planks-" + std::to_string(::getpid()))).string();
  std::filesystem::remove_all(keep.data);
  std::filesystem::create_directories(keep.data);
  {
    PlanksLevel level(std::nullopt, 500, {}, keep);
    ASSERT_TRUE(level.driver().Tap("taskImage/Plank[3]"));
    ASSERT_TRUE(level.driver().Tap("taskImage/Plank[7]"));
    // Quits the way the app does, and the block then destroys this runner before the second one
    // opens the same folder.
    ASSERT_TRUE(level.driver().RunScript("app quit", "quit").ok);
  }
  {
    ScenarioRunner game(keep);
    // No planks or coins are handed in this time, so what the checks below find must have come
    // from the folder.
    EXPECT_TRUE(OpenCategory("Sports"));
    game.driver().Wait(1.5);
    auto* m = engine::GameObject::FindObjectOfType<PlanksManager>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->planksOppened, (std::vector<int>{3, 7}));
    EXPECT_FALSE(m->IsPlankPresent(3));
    EXPECT_FALSE(m->IsPlankPresent(7));
    EXPECT_TRUE(m->IsPlankPresent(4));
    EXPECT_EQ(DataManager::Instance->coins, 500 - 2 * kCost);
  }
  std::filesystem::remove_all(keep.data);
}

TEST(PlanksMode, ASavedNumberOutsideASmallerGridIsKeptAndLogged) {
  // Must exist before the level does, because the message is logged while the level opens.
  engine::LogCapture log;
  PlanksLevel level(std::vector<int32_t>{3, 12}, 500, [](DataManager& d) { d.gridSize = 3; });
  // A grid of 3 has the numbers 0 to 8, so 3 is taken away and 12 has no plank to remove.
  EXPECT_EQ(level.Present(), AllBut(9, {3}));
  EXPECT_TRUE(log.Contains("Saved plank 12 is outside the grid of 9 planks"));
  ASSERT_TRUE(level.driver().Tap("taskImage/Plank[0]"));
  // 12 stays in its place when the list is recorded again, so going back to a larger grid doesn't
  // lose it.
  EXPECT_EQ(level.Recorded(), (std::vector<int32_t>{3, 12, 0}));
}

TEST(PlanksMode, TooFewCoinsLeaveThePlankAndSayWrong) {
  PlanksLevel level(std::nullopt, kCost - 1);
  ASSERT_TRUE(level.driver().Tap("taskImage/Plank[7]"));
  EXPECT_EQ(level.Present(), AllBut(25, {}));
  EXPECT_EQ(level.Played("wrong"), 1);
  EXPECT_EQ(level.Played("shot"), 0);
  EXPECT_EQ(level.Coins(), kCost - 1);
  // A refused tap must not even record an empty list.
  EXPECT_FALSE(level.Recorded().has_value());
}

TEST(PlanksMode, AimModeShootsThePlankUnderTheCrosshairAndChargesAMissToo) {
  PlanksLevel level(std::nullopt, 500, AimMode);
  PlanksManager& m = level.manager();
  ASSERT_TRUE(level.driver().Find("aimButton")["active"].get<bool>());
  auto* animator = m.aimButton->gameObject().GetComponent<engine::Animator>();
  ASSERT_NE(animator, nullptr);

  // Planks cannot be tapped in aim mode.
  ASSERT_TRUE(level.driver().Tap("taskImage/Plank[7]"));
  // The coins are checked as well, since a tap that did nothing visible could still have been
  // charged.
  EXPECT_EQ(level.Present(), AllBut(25, {}));
  EXPECT_EQ(level.Coins(), 500);

  level.AimAt(7);
  EXPECT_EQ(level.Played("startAim"), 1);
  EXPECT_TRUE(animator->GetBool("isLooping"));
  EXPECT_EQ(m.aimButton->gameObject().GetComponent<engine::Image>()->color, (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(level.Coins(), 500);  // aiming is free
  ASSERT_TRUE(level.driver().Tap("aimButton"));
  EXPECT_FALSE(m.isAiming);
  EXPECT_EQ(m.aimGo, nullptr);
  EXPECT_EQ(level.Present(), AllBut(25, {7}));
  EXPECT_EQ(level.Played("shot"), 1);
  EXPECT_EQ(level.Coins(), 500 - kCost);
  EXPECT_EQ(level.Recorded(), std::vector<int32_t>{7});
  EXPECT_FALSE(animator->GetBool("isLooping"));
  EXPECT_EQ(m.aimButton->gameObject().GetComponent<engine::Image>()->color, engine::Color::White());
  // aimGo is cleared at once; the two frames give the crosshair object time to leave the scene
  // before it is searched for by name.
  level.driver().Frames(2);
  EXPECT_EQ(level.driver().Find("Aim")["exists"], false);

  // The same cell again: a miss, charged, and the unchanged list re-sent.
  level.AimAt(7);
  ASSERT_TRUE(level.driver().Tap("aimButton"));
  EXPECT_EQ(level.Played("miss"), 1);
  // The counts run on from the opening of the level, so 1 here is the first shot, and the miss
  // added none.
  EXPECT_EQ(level.Played("shot"), 1);
  EXPECT_EQ(level.Coins(), 500 - 2 * kCost);
  EXPECT_EQ(level.Recorded(), std::vector<int32_t>{7});
}

TEST(PlanksMode, TheBackKeyPutsTheCrosshairAwayWithoutACharge) {
  PlanksLevel level(std::nullopt, 500, AimMode);
  // Plank 3 is present and the coins suffice, so a shot fired by mistake would show in the checks
  // below.
  level.AimAt(3);
  level.driver().Key(engine::KeyCode::Escape);
  EXPECT_FALSE(level.manager().isAiming);
  EXPECT_EQ(level.manager().aimGo, nullptr);
  EXPECT_EQ(level.Coins(), 500);
  EXPECT_EQ(level.Present(), AllBut(25, {}));
  // The next press aims again rather than shooting.
  ASSERT_TRUE(level.driver().Tap("aimButton"));
  EXPECT_TRUE(level.manager().isAiming);
  EXPECT_EQ(level.Coins(), 500);
}

TEST(PlanksMode, AShotWithTooFewCoinsStillEndsTheAiming) {
  PlanksLevel level(std::nullopt, kCost - 1, AimMode);
  // Starting to aim works even with 29 coins; the price is checked when the shot is fired.
  level.AimAt(3);
  ASSERT_TRUE(level.driver().Tap("aimButton"));
  EXPECT_FALSE(level.manager().isAiming);
  EXPECT_EQ(level.manager().aimGo, nullptr);
  EXPECT_EQ(level.Played("wrong"), 1);
  EXPECT_EQ(level.Present(), AllBut(25, {}));
}

TEST(PlanksMode, TheCrosshairCirclesRightTopLeftBottomInsideItsArea) {
  PlanksLevel level(std::nullopt, 500, AimMode);
  PlanksManager& m = level.manager();
  ASSERT_TRUE(level.driver().Tap("aimButton"));
  ASSERT_NE(m.aimGo, nullptr);
  auto* aim = m.aimGo->GetComponent<AimHandler>();
  // Despite their names these are two corners: lo is the lower left of the area and hi the upper
  // right, both in world space.
  const engine::Vector2 lo = m.leftBounds, hi = m.rightBounds;
  EXPECT_LT(lo.x, hi.x);
  EXPECT_LT(lo.y, hi.y);
  // The area starts at the picture's lower-left corner and is inset at the top and right.
  auto* picture = m.gameObject().GetComponent<engine::BoxCollider2D>();
  const engine::Vector2 corner = m.transform().TransformPoint(picture->size * -0.5f);
  EXPECT_NEAR(lo.x, corner.x, 0.01f);
  EXPECT_NEAR(lo.y, corner.y, 0.01f);
  EXPECT_EQ(aim->currentSide, 2);
  EXPECT_FLOAT_EQ(aim->moveToPoint.x, hi.x);

  std::vector<int> sides{aim->currentSide};
  const float slack = 0.01f;
  // Stops once six sides are seen. The limit of 720 frames makes a stuck crosshair fail the
  // comparison after the loop instead of running forever.
  for (int frame = 0; frame < 60 * 12 && sides.size() < 6; ++frame) {
    level.driver().Frames(1);
    const engine::Vector2 p = m.aimGo->transform().position().xy();
    ASSERT_GE(p.x, lo.x - slack);
    ASSERT_LE(p.x, hi.x + slack);
    ASSERT_GE(p.y, lo.y - slack);
    ASSERT_LE(p.y, hi.y + slack);
    if (aim->currentSide != sides.back()) {
      // Each new side starts from the edge just reached.
      const int reached = sides.back();
      // Shows the numbering: 1 is the bottom, 2 the right, 3 the top and 4 the left. The value is
      // the distance from that edge, so about 0 means the crosshair turned on it.
      const float onEdge = reached == 1 ? p.y - lo.y : reached == 2 ? p.x - hi.x : reached == 3 ? p.y - hi.y : p.x - lo.x;
      EXPECT_NEAR(onEdge, 0.0f, 0.01f) << "side " << reached;
      sides.push_back(aim->currentSide);
    }
  }
  // One full round and two sides more, which shows that the numbering wraps from 4 to 1.
  EXPECT_EQ(sides, (std::vector<int>{2, 3, 4, 1, 2, 3}));
  // Wherever it is, a shot finds a plank.
  for (engine::Vector2 p : {lo, hi, engine::Vector2{lo.x, hi.y}, engine::Vector2{hi.x, lo.y}}) {
    // OverlapPoint takes a bit mask of layers, hence the shift. The picture's collider is on
    // another layer and can't be the hit. The four corners are the farthest points the crosshair
    // gets to.
    auto* hit = engine::Physics2D::OverlapPoint(p, 1 << PlanksManager::kPlankLayer);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->gameObject().name(), "Plank");
  }
}

TEST(PlanksMode, TheAimPointerAndWithoutCleaningButtonsThePictureAsTheAimButton) {
  test_support::TutorialPointers recorder;
  // A reference to the recorder's own list; it is cleared before each level opens, since the
  // pointers appear during the opening.
  std::vector<ElementType>& pointers = recorder.shown;

  for (bool onPicture : {false, true}) {
    SCOPED_TRACE(onPicture);
    pointers.clear();
    PlanksLevel level(std::nullopt, 500, [onPicture](DataManager& d) {
      d.isMovingAimType = true;
      d.removeCleaningButtons = onPicture;
      d.enableEducation = true;
    });
    const ElementType expected = onPicture ? ElementType::education_aim_image : ElementType::education_aim_button;
    // Exactly one pointer of the expected kind: showing it twice is as wrong as not showing it.
    EXPECT_EQ(std::count(pointers.begin(), pointers.end(), expected), 1);
    EXPECT_EQ(level.driver().Find("aimButton")["active"].get<bool>(), !onPicture);
    // What follows applies to the picture standing in for the button.
    if (!onPicture) continue;
    PlanksManager& m = level.manager();
    ASSERT_EQ(m.aimButton, m.gameObject().GetComponent<engine::Button>());
    EXPECT_EQ(m.aimButton->transition, engine::Button::Transition::None);
    // An image that is no raycast target lets the tap through to what lies beneath it.
    for (auto* plank : m.planks) EXPECT_FALSE(plank->GetComponent<engine::Image>()->raycastTarget);
    // Taps on planks pass through to the picture: the first aims, the second shoots.
    level.AimAt(12, "taskImage/Plank[0]");
    ASSERT_TRUE(level.driver().Tap("taskImage/Plank[0]"));
    EXPECT_FALSE(m.isAiming);
    // The taps were on plank 0 but the crosshair was on 12, so the crosshair decides which plank
    // goes, not the place tapped.
    EXPECT_EQ(level.Present(), AllBut(25, {12}));
    EXPECT_EQ(level.Coins(), 500 - kCost);
  }
}

}  // namespace
