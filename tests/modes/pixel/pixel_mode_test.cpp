// The pixelate level kind in the real level scene: the saved stage shown at once, a bought stage
// charged when it starts and then animated, other hints waiting meanwhile, the last stage locking the
// button, too few coins, the picture as the button, leaving mid-animation, and stage tables that reach
// the edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "../../support/tutorial_pointers.h"
#include "app/scenario_runner.h"
#include "data/data_manager.h"
#include "data/save_manager.h"
#include "engine/audio/silent_mixer.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/image/material.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform_utility.h"
#include "modes/pixel_manager.h"
#include "play/level_hooks.h"
#include "play/level_manager.h"
#include "play/open_category.h"
#include "play/ui_manager.h"

namespace {

constexpr int kCost = 40;  // pixelateCost of the bundled settings

// One Food level (gameType Pixel) opened with a chosen saved stage, coins and settings.
class PixelLevel {
 public:
  explicit PixelLevel(int openedPictures = 0, int coins = 500,
                      const std::function<void(DataManager&)>& configure = {}) {
    DataManager& data = *DataManager::Instance;
    data.coins = coins;
    if (configure) configure(data);
    LevelInfoRef record = MakeLevelInfo("Food", 1);
    record->openedPictures = openedPictures;
    data.saveInstance->SetDirectoryState(record);
    Open();
  }

  void Open() {
    EXPECT_TRUE(OpenCategory("Food"));
    game_.driver().Wait(1.0);
    manager_ = engine::GameObject::FindObjectOfType<PixelManager>();
    ASSERT_NE(manager_, nullptr);
  }

  engine::Driver& driver() { return game_.driver(); }
  PixelManager& manager() { return *manager_; }
  float U() const { return manager_->taskImage->material->GetFloat("_PixelCountU", -1); }
  float V() const { return manager_->taskImage->material->GetFloat("_PixelCountV", -1); }
  bool Interactable() const { return manager_->pixelateButton->interactable; }
  int Coins() const { return DataManager::Instance->coins; }
  int Recorded() const { return LevelManager::infoTosave->openedPictures; }
  static int Played(const char* clip) { return engine::SilentMixer::active()->PlayCount(clip); }

  // `seconds` of frames, one by one; every change of the grid in order. `each` runs before each frame.
  std::vector<int> RunAnimation(double seconds = 3.0, const std::function<void(int)>& each = {}) {
    std::vector<int> seen;
    for (int frame = 0; frame < seconds * 60; ++frame) {
      if (each) each(frame);
      driver().Frames(1);
      EXPECT_EQ(U(), V()) << "frame " << frame;
      if (seen.empty() || seen.back() != static_cast<int>(U())) seen.push_back(static_cast<int>(U()));
    }
    return seen;
  }

 private:
  ScenarioRunner game_;
  PixelManager* manager_ = nullptr;
};

std::vector<int> Range(int from, int to) {  // inclusive, either direction
  std::vector<int> out;
  for (int v = from;; v += from < to ? 1 : -1) {
    out.push_back(v);
    if (v == to) break;
  }
  return out;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(PixelMode, TheFirstBuyIsChargedAtOnceThenCoarsensAndSharpens) {
  PixelLevel level;
  EXPECT_EQ(level.U(), 15);
  EXPECT_EQ(level.V(), 15);
  EXPECT_TRUE(level.driver().Find("pixelateButton")["active"].get<bool>());
  EXPECT_EQ(level.Played("pixelate"), 0);

  ASSERT_TRUE(level.driver().Tap("pixelateButton"));
  EXPECT_EQ(level.Played("pixelate"), 1);
  EXPECT_FALSE(level.Interactable());

  // Checked and charged in the same step, before the animation; a second tap while it runs buys nothing.
  const engine::Vector2 centre =
      engine::RectTransformUtility::ScreenCenter(level.manager().pixelateButton->gameObject());
  std::vector<int> seen = level.RunAnimation(3.0, [&](int frame) {
    if (frame == 6) engine::Input::PushPointerDown(0, centre.x, centre.y);
    if (frame == 7) engine::Input::PushPointerUp(0, centre.x, centre.y);
    if (frame == 20) {
      EXPECT_EQ(level.Coins(), 500 - kCost);
      EXPECT_EQ(level.Recorded(), 1);
    }
  });
  EXPECT_EQ(seen, Join({15}, Join(Range(14, 6), Range(7, 20))));
  EXPECT_TRUE(level.Interactable());
  EXPECT_EQ(level.manager().openedPics, 1);
  EXPECT_EQ(level.Recorded(), 1);
  EXPECT_EQ(level.Coins(), 500 - kCost);
  EXPECT_EQ(level.Played("pixelate"), 1);
}

TEST(PixelMode, EachBuyMovesOneStageAndOnlyTheLastLocksTheButton) {
  const int stages[] = {15, 20, 25, 50};
  for (int start = 0; start < 3; ++start) {
    SCOPED_TRACE(start);
    PixelLevel level(start);
    EXPECT_EQ(level.U(), stages[start]);  // the saved stage, with no animation
    ASSERT_TRUE(level.Interactable());
    ASSERT_TRUE(level.driver().Tap("pixelateButton"));
    std::vector<int> seen = level.RunAnimation();
    EXPECT_EQ(seen.back(), stages[start + 1]);
    EXPECT_EQ(*std::min_element(seen.begin(), seen.end()), stages[start] - 9);
    EXPECT_EQ(level.Interactable(), start != 2);
    EXPECT_EQ(level.Recorded(), start + 1);
    EXPECT_EQ(level.Coins(), 500 - kCost);
  }
}

TEST(PixelMode, ALevelAtTheLastStageShowsItAndTakesNoMoreBuys) {
  PixelLevel level(3);
  EXPECT_EQ(level.U(), 50);
  EXPECT_FALSE(level.Interactable());
  ASSERT_TRUE(level.driver().Tap("pixelateButton"));
  level.driver().Wait(1.0);
  EXPECT_EQ(level.U(), 50);
  EXPECT_EQ(level.Coins(), 500);
  EXPECT_EQ(level.Played("pixelate"), 0);
}

TEST(PixelMode, ADamagedStageCountShowsTheNearestStageAndKeepsTheRecord) {
  for (int saved : {-2, 7}) {
    SCOPED_TRACE(saved);
    engine::LogCapture log;
    PixelLevel level(saved);
    EXPECT_EQ(level.U(), saved < 0 ? 15 : 50);
    EXPECT_EQ(level.Interactable(), saved < 0);
    EXPECT_EQ(level.Recorded(), saved);
    EXPECT_TRUE(log.Contains("outside 0..3", engine::LogLevel::Warning));
  }
}

TEST(PixelMode, TooFewCoinsChangeNothing) {
  PixelLevel level(0, kCost - 1);
  ASSERT_TRUE(level.driver().Tap("pixelateButton"));
  level.driver().Wait(1.0);
  EXPECT_EQ(level.U(), 15);
  EXPECT_EQ(level.Coins(), kCost - 1);
  EXPECT_EQ(level.Recorded(), 0);
  EXPECT_TRUE(level.Interactable());
  EXPECT_EQ(level.Played("pixelate"), 0);
  EXPECT_EQ(level.Played("wrong"), 1);
}

TEST(PixelMode, WithoutCleaningButtonsThePictureIsTheButtonAndItsPointerIsTheImageOne) {
  test_support::TutorialPointers recorder;
  std::vector<ElementType>& pointers = recorder.shown;

  for (bool onPicture : {false, true}) {
    SCOPED_TRACE(onPicture);
    pointers.clear();
    PixelLevel level(0, 500, [onPicture](DataManager& d) {
      d.removeCleaningButtons = onPicture;
      d.enableEducation = true;
    });
    EXPECT_EQ(level.driver().Find("pixelateButton")["active"].get<bool>(), !onPicture);
    const ElementType expected = onPicture ? ElementType::education_pixelate_image : ElementType::education_pixelate_button;
    EXPECT_EQ(std::count(pointers.begin(), pointers.end(), expected), 1);
    ASSERT_TRUE(level.driver().Tap(onPicture ? "taskImage" : "pixelateButton"));
    level.RunAnimation();
    EXPECT_EQ(level.U(), 20);
    EXPECT_EQ(level.Coins(), 500 - kCost);
    if (onPicture) {
      auto* button = level.manager().gameObject().GetComponent<engine::Button>();
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(level.manager().pixelateButton, button);
      EXPECT_EQ(button->transition, engine::Button::Transition::None);
    }
  }
}

TEST(PixelMode, LeavingDuringTheAnimationKeepsTheStageThatWasPaidFor) {
  PixelLevel level;
  ASSERT_TRUE(level.driver().Tap("pixelateButton"));
  level.driver().Frames(10);
  level.Open();  // the level scene is loaded afresh
  EXPECT_EQ(level.U(), 20);
  EXPECT_EQ(level.Coins(), 500 - kCost);
  EXPECT_EQ(level.Recorded(), 1);
  EXPECT_TRUE(level.Interactable());

  ASSERT_TRUE(level.driver().Tap("pixelateButton"));
  level.RunAnimation();
  level.Open();
  EXPECT_EQ(level.U(), 25);
  EXPECT_EQ(level.Recorded(), 2);
  EXPECT_EQ(level.Coins(), 500 - 2 * kCost);
}

// The hint popup used to sell while a bought stage animated, so two prices were taken from coins
// checked for one, and a solve during the animation had the stage charged on the next level.
TEST(PixelMode, HintsBoughtDuringTheAnimationWaitAndNothingGoesBelowZero) {
  struct Race {
    int hint;
    int coins;
  };
  for (const Race& race : {Race{0, 60}, Race{1, 40}, Race{2, 500}}) {
    SCOPED_TRACE(race.hint);
    PixelLevel level(0, race.coins);
    const int price = LevelManager::hintsCost[race.hint];
    ASSERT_TRUE(level.driver().Tap("pixelateButton"));
    level.driver().Frames(5);
    ASSERT_TRUE(level.driver().Tap("hintsButton"));
    ASSERT_TRUE(level.driver().Tap("HintsPopup/Panel/hint" + std::to_string(race.hint)));
    EXPECT_EQ(level.Coins(), race.coins - kCost) << "only the stage is paid while it animates";
    level.RunAnimation();
    EXPECT_FALSE(UIManager::levelCompleted);
    EXPECT_EQ(level.Recorded(), 1);
    EXPECT_EQ(level.Coins(), race.coins - kCost);

    // Afterwards the hint sells again when the coins cover it.
    ASSERT_TRUE(level.driver().Tap("HintsPopup/Panel/hint" + std::to_string(race.hint)));
    level.driver().Frames(2);
    const bool affordable = race.coins - kCost >= price;
    const int reward = race.hint == 2 ? LevelManager::completeLvlCoins : 0;  // the solve pays the level at once
    EXPECT_EQ(level.Coins(), race.coins - kCost - (affordable ? price : 0) + reward);
    EXPECT_GE(level.Coins(), 0);
    if (race.hint == 2) {
      ASSERT_TRUE(UIManager::levelCompleted);
      LevelInfoRef food = DataManager::Instance->saveInstance->GetDirectoryState("Food");
      EXPECT_EQ(food->currentLevel, 2);
      EXPECT_EQ(food->openedPictures, 0) << "the next level starts unpaid";
      level.driver().Wait(4.0);
      EXPECT_EQ(food->openedPictures, 0);
      EXPECT_EQ(level.Coins(), race.coins - kCost - price + reward) << "nothing charged after the solve";
    }
  }
}

TEST(PixelMode, StageTablesAtTheEdgesStillEndOnTheirStage) {
  struct Case {
    int first, second;
    const char* what;
  };
  // A first stage of 5 dips to 5 - 9 cells; two equal stages leave no distance to spread the steps over.
  for (const Case& c : {Case{5, 20, "low"}, Case{20, 20, "equal"}, Case{30, 20, "falling"}}) {
    SCOPED_TRACE(c.what);
    PixelLevel level(0, 500, [&c](DataManager& d) {
      d.pixelateFirst = c.first;
      d.pixelateSecond = c.second;
    });
    ASSERT_TRUE(level.driver().Tap("pixelateButton"));
    std::vector<int> seen = level.RunAnimation();
    EXPECT_GE(*std::min_element(seen.begin(), seen.end()), 1);  // never the unpixelated picture
    EXPECT_EQ(level.U(), c.second);
    EXPECT_TRUE(level.Interactable());
    EXPECT_EQ(level.Recorded(), 1);
    EXPECT_EQ(level.Coins(), 500 - kCost);
  }
}

}  // namespace
