// What the player reads before and after paying, through the real scenes: the price on every paid
// picture step, a price the coins do not cover and what a tap on it says, the shaking answer row, the
// lost bet, the finished category, the locked category and coins counting in after a purchase.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <string>

#include "app/scenario_runner.h"
#include "data/data_manager.h"
#include "data/level_info.h"
#include "data/save_manager.h"
#include "engine/anim/animation.h"
#include "engine/audio/silent_mixer.h"
#include "engine/automation/object_path.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_automation.h"
#include "engine/ui/ui_system.h"
#include "play/coin_count_up.h"
#include "play/coin_flight.h"
#include "play/level_manager.h"
#include "play/price_tag.h"
#include "../../support/content_copy.h"

using Json = nlohmann::ordered_json;

namespace {

// Drops the error text that FindUnique fills in, so a caller has to test the pointer or be sure
// that the object is there. The paths may be tails such as "coinText" or "Panel/hint2".
engine::GameObject* Object(const std::string& path) {
  std::string error;
  return engine::ObjectPath::FindUnique(path, &error);
}

// A missing object or text component gives a marker holding the path instead of an empty string,
// so a failed comparison names what was not found.
std::string TextOf(const std::string& path) {
  engine::GameObject* o = Object(path);
  auto* text = o ? o->GetComponent<engine::Text>() : nullptr;
  return text ? text->text : "<none: " + path + ">";
}

// Null means either that the object is missing or that it carries no PriceTag; the tests assert on
// it before they keep the pointer.
PriceTag* TagOf(const std::string& path) {
  engine::GameObject* o = Object(path);
  return o ? o->GetComponent<PriceTag>() : nullptr;
}

// Drives one running game for a test. It holds only a reference, so the runner has to outlive it,
// and a temporary Play around a runner works just as well.
class Play {
 public:
  explicit Play(ScenarioRunner& runner) : game(runner) {}
  ScenarioRunner& game;

  // Polls the dump every 5 frames, counting 60 frames to a second: the default 10 seconds gives
  // 120 polls over 600 frames. The check comes before the frames, so a state already reached costs
  // none, and the last return looks once more after the final 5 frames.
  bool Until(const std::function<bool(const Json&)>& done, double seconds = 10) {
    for (int i = 0; i < static_cast<int>(seconds * 60 / 5); ++i) {
      if (done(game.Dump())) return true;
      game.driver().Frames(5);
    }
    return done(game.Dump());
  }
  // Waits for the pause to end as well as for the scene name, since a level can be the current
  // scene while it is still paused.
  bool LevelReady() {
    return Until([](const Json& d) { return d["sceneName"] == "level" && d["isPaused"] == false; });
  }
  // A tap where the player sees the control, after checking nothing covers it there.
  void Tap(const std::string& path) {
    // A failed ASSERT leaves only this method. Callers wrap the call in ASSERT_NO_FATAL_FAILURE so
    // that their own test stops too.
    engine::GameObject* object = Object(path);
    ASSERT_NE(object, nullptr) << path;
    // Lays the UI out first, so that the cover check and the tap position below both use the
    // rectangles of the current state.
    engine::UiSystem::Layout();
    ASSERT_TRUE(engine::UiAutomation::IsTappable(*object)) << path << " is covered";
    const engine::Vector2 centre = engine::UiAutomation::ScreenRect(*object).center();
    game.driver().TapAt(centre.x, centre.y);
    game.driver().Frames(2);
  }
  // Sets the balance in memory directly, with no purchase or reward involved, then runs two frames
  // so that the price tags can follow before the caller reads them.
  void SetCoins(int coins) {
    DataManager::Instance->coins = coins;
    game.driver().Frames(2);
  }
  // The hint popup's "solve" bought with coins to spare, up to the win popup.
  void SolveWithTheHint() {
    SetCoins(500);
    ASSERT_NO_FATAL_FAILURE(Tap("hintsButton"));
    game.driver().Frames(20);
    ASSERT_NO_FATAL_FAILURE(Tap("Panel/hint2"));
    ASSERT_TRUE(Until([](const Json& d) { return d["winPopup"]["active"] == true; }));
  }
  // Gives an empty string when no notice is on screen, where TextOf alone would give its marker;
  // tests can then compare with "" to say that nothing was announced.
  std::string Notice() { return Object("Notice/Text") ? TextOf("Notice/Text") : ""; }
};

ScenarioRunner::Options Level(const std::string& category, const std::string& assets = "") {
  ScenarioRunner::Options options;
  options.category = category;
  options.assets = assets;
  return options;
}

TEST(Feedback, EveryPaidPictureStepShowsItsPriceFromTheSettings) {
  struct Case {
    const char* category;
    const char* settingFrom;  // a maker's price in start_services.json
    const char* settingTo;
    const char* caption;
    const char* badge;  // the mode's button with its price, "" when the picture itself is tapped
  };
  // Each row changes one setting and expects a caption that follows from it. Three rows change a
  // price, such as 40 to 55 for "55 per step". The last one switches the aim mode on instead,
  // which turns the Sports caption from planks to shots.
  for (const Case& c : {Case{"Food", "\"pixelateCost\": 40", "\"pixelateCost\": 55", "55 per step", "pixelateButton/Image"},
                        Case{"Vehicles", "\"erasureCost\": 40", "\"erasureCost\": 45", "45 per scratch", ""},
                        Case{"Sports", "\"plankCost\": 30", "\"plankCost\": 35", "35 per plank", ""},
                        Case{"Sports", "\"isMovingAimType\": false", "\"isMovingAimType\": true", "30 per shot",
                             "aimButton/Image"}}) {
    SCOPED_TRACE(c.caption);
    // Declared before the runner, so it is destroyed after it and the copied content outlasts the
    // game that reads it.
    test_support::ContentCopy content("prices");
    content.Replace("scenes/start_services.json", c.settingFrom, c.settingTo);
    ScenarioRunner game(Level(c.category, content.path()));
    Play play(game);
    ASSERT_TRUE(play.LevelReady());
    EXPECT_TRUE(game.driver().Find("border/priceTag")["active"]);
    EXPECT_EQ(TextOf("border/priceTag/Text"), c.caption);
    EXPECT_TRUE(game.driver().Find("border/priceTag/Text")["fits"]) << game.driver().Find("border/priceTag/Text");
    if (*c.badge) {
      ASSERT_NE(TagOf(c.badge), nullptr);
      // Compares the drawn number with the tag's own price; the caption check above is the one
      // that ties the display to the edited setting.
      EXPECT_EQ(TextOf(std::string(c.badge) + "/cost"), std::to_string(TagOf(c.badge)->price()));
      EXPECT_FALSE(TagOf(c.badge)->short_of_coins());
    }
  }
}

TEST(Feedback, APlainLevelShowsNoPictureStepPriceAndSpanishReadsItsOwn) {
  {
    // The block ends this game before the next runner is built, so the two never run side by side.
    ScenarioRunner game(Level("Animals"));
    ASSERT_TRUE(Play(game).LevelReady());
    EXPECT_FALSE(game.driver().Find("border/priceTag")["active"]);
  }
  ScenarioRunner game;
  ASSERT_TRUE(game.Run("tap Field/spanish\nframes 10\ntap play\nframes 10\n"));
  // The tap below picks the category by index, so this first makes sure that index 3 is still
  // Vehicles.
  ASSERT_EQ(game.Dump()["browser"]["categories"][3]["name"], "Vehicles");
  ASSERT_TRUE(game.Run("tap Content/DirectoryButton[3]\n"));
  ASSERT_TRUE(Play(game).LevelReady());
  EXPECT_EQ(TextOf("border/priceTag/Text"), "40 por raspado");
}

TEST(Feedback, APriceTheCoinsDoNotCoverLooksItAndATapSaysWhatIsMissing) {
  ScenarioRunner game(Level("Food"));
  Play play(game);
  ASSERT_TRUE(play.LevelReady());
  PriceTag* pixelate = TagOf("pixelateButton/Image");
  ASSERT_NE(pixelate, nullptr);
  EXPECT_FALSE(pixelate->short_of_coins());

  // With 10 coins against a price of 40, the message further down has to say 30 missing.
  play.SetCoins(10);
  EXPECT_TRUE(pixelate->short_of_coins());
  EXPECT_TRUE(TagOf("border/priceTag")->short_of_coins());
  // Being short of coins only changes the look of the price; the message waits for a tap.
  EXPECT_EQ(play.Notice(), "");
  ASSERT_NO_FATAL_FAILURE(play.Tap("pixelateButton"));
  EXPECT_EQ(play.Notice(), "Not enough coins: 30 missing");
  auto* pulse = Object("TopBar/Coins")->GetComponent<engine::Animation>();
  ASSERT_NE(pulse, nullptr);
  EXPECT_TRUE(pulse->IsPlaying("coinsShort"));
  EXPECT_EQ(game.Dump()["coins"], 10) << "nothing was charged";

  // In the hint popup the short price darkens and a tap says the same, the popup staying open.
  ASSERT_NO_FATAL_FAILURE(play.Tap("hintsButton"));
  game.driver().Frames(20);
  PriceTag* solve = TagOf("Panel/hint2/Image");
  ASSERT_NE(solve, nullptr);
  EXPECT_TRUE(solve->short_of_coins());
  ASSERT_NO_FATAL_FAILURE(play.Tap("Panel/hint2"));
  // The 10 is the balance set above, still whole because the refused tap on the picture button
  // charged nothing.
  EXPECT_EQ(play.Notice(), "Not enough coins: " + std::to_string(solve->price() - 10) + " missing");
  EXPECT_TRUE(game.driver().Find("HintsPopup")["active"]);

  // Enough coins again: the look comes back, and the message fades away by itself.
  play.SetCoins(500);
  EXPECT_FALSE(solve->short_of_coins());
  EXPECT_FALSE(pixelate->short_of_coins());
  game.driver().Wait(3);
  // Checks that the notice object is gone, not merely hidden.
  EXPECT_FALSE(game.driver().Find("Notice")["exists"]);
}

TEST(Feedback, AScratchWithTooFewCoinsSaysSoOnceNotEveryFrame) {
  ScenarioRunner game(Level("Vehicles"));
  Play play(game);
  ASSERT_TRUE(play.LevelReady());
  // With no coins at all, the missing amount is the full price of a scratch, 40.
  play.SetCoins(0);
  ASSERT_TRUE(game.Run("drag taskImage 200 0\ndrag taskImage -200 100\n"));
  EXPECT_EQ(play.Notice(), "Not enough coins: 40 missing");
  // Two drags last many frames, each with a chance to complain, yet a single notice may exist.
  EXPECT_EQ(game.driver().Find("Notice")["count"], 1);
}

TEST(Feedback, AWrongFullAnswerShakesTheRowOnceUntilALetterChanges) {
  ScenarioRunner game(Level("Animals"));
  Play play(game);
  ASSERT_TRUE(play.LevelReady());
  // A row that has no Animation component yet counts as not shaking, so this can be asked before
  // the first wrong answer.
  auto shaking = [] {
    auto* shake = Object("answer/lettersFields")->GetComponent<engine::Animation>();
    return shake && shake->IsPlaying("answerShake");
  };
  const size_t letters = LevelManager::rightAnswerNoSpaces.size();
  ASSERT_GT(letters, 1u);
  // The tray's last tiles, in tray order: with this seed they do not spell the answer.
  auto tray = Object("letters");
  ASSERT_NE(tray, nullptr);
  const size_t tiles = tray->childCount();
  // Fills all but one field from the end of the tray. With 5 letters and 12 tiles it taps 11, 10,
  // 9 and 8; the tap after it uses 12 - 5 = 7 and completes the row.
  for (size_t i = 0; i + 1 < letters; ++i) ASSERT_TRUE(game.driver().Tap("letters/Letter[" + std::to_string(tiles - 1 - i) + "]"));
  game.driver().Frames(2);
  EXPECT_FALSE(shaking()) << "a row with a gap is no answer yet";
  ASSERT_TRUE(game.driver().Tap("letters/Letter[" + std::to_string(tiles - letters) + "]"));
  game.driver().Frames(1);
  // Guards the assumption about the seed: if these tiles did spell the answer, the level would be
  // complete and the shake checks would mean nothing.
  ASSERT_FALSE(game.Dump()["levelCompleted"].get<bool>());
  EXPECT_TRUE(shaking());
  game.driver().Wait(1);
  EXPECT_FALSE(shaking()) << "the same wrong row shakes once";

  // Removing a letter and filling the gap again counts as a change, even though the refill taps
  // the same tile index as before.
  ASSERT_TRUE(game.driver().Tap("clear/deleteButton"));
  game.driver().Frames(2);
  ASSERT_TRUE(game.driver().Tap("letters/Letter[" + std::to_string(tiles - letters) + "]"));
  game.driver().Frames(1);
  EXPECT_TRUE(shaking()) << "a changed row is a new answer";
}

// Both popups a maker can choose between say the same: the full one and the simplified one.
TEST(Feedback, ALostBetSaysItWasLostAndHowMuch) {
  struct Case {
    bool simplified;
    const char* popup;  // its dump section
    const char* header;
    const char* note;
  };
  for (const Case& c : {Case{false, "winPopup", "WinPopup/Header", "WinPopup/note"},
                        Case{true, "simpleWinPopup", "SimpleWinPopup/Panel/Header/Title", "SimpleWinPopup/Panel/note"}}) {
    SCOPED_TRACE(c.popup);
    ScenarioRunner game(Level("Flags"));
    Play play(game);
    // Set on the live DataManager, so it has to come after the runner is built and before the bet
    // is decided.
    DataManager::Instance->simplifiedWinPopup = c.simplified;
    ASSERT_TRUE(play.Until([](const Json& d) { return !d["choice"]["betBox"].empty(); }));
    ASSERT_NO_FATAL_FAILURE(play.Tap("BetBox/bet3"));
    ASSERT_NO_FATAL_FAILURE(play.Tap("BetBox/betBut"));
    ASSERT_TRUE(play.Until([](const Json& d) {
      // The empty check matters: with no answers yet the loop below would find nothing hidden and
      // report them all as shown.
      if (d["isPaused"] != false || d["choice"]["answers"].empty()) return false;
      for (const Json& a : d["choice"]["answers"])
        if (a["shown"] != true) return false;
      return true;
    }));
    const Json choice = game.Dump()["choice"];
    std::string wrong;
    // Any wrong answer will do; the loop simply ends up with the last one.
    for (const Json& a : choice["answers"])
      if (a["label"] != choice["rightAnswer"]) wrong = a["path"];
    ASSERT_NO_FATAL_FAILURE(play.Tap(wrong));
    const std::string section = c.popup;
    // The section may be absent or not an object until the popup exists, and indexing a missing
    // key of a const Json is undefined, so both are tested first.
    ASSERT_TRUE(play.Until([&](const Json& d) { return d.contains(section) && d[section].is_object() && d[section]["active"] == true; }));
    game.driver().Frames(5);
    EXPECT_EQ(game.Dump()[section]["cost"], "0");
    EXPECT_EQ(TextOf(c.header), "WRONG ANSWER!");
    EXPECT_TRUE(game.driver().Find(c.note)["active"]);
    EXPECT_EQ(TextOf(c.note), "Your bet of 70 coins is lost");
    EXPECT_TRUE(game.driver().Find(c.note)["fits"]);
  }
}

TEST(Feedback, SolvingTheLastLevelOfACategoryCelebratesIt) {
  ScenarioRunner game;
  Play play(game);
  ASSERT_TRUE(game.Run("tap Field/english\nframes 10\n"));
  DataManager* dm = DataManager::Instance;
  const int levels = dm->GetData("Animals").dirLength;
  // Moves the saved progress to the last level, whose number equals dirLength because levels count
  // from 1. It has to happen before the category is opened, and the currentLevel check below
  // confirms that it took effect.
  dm->saveInstance->SetDirectoryState(MakeLevelInfo("Animals", levels));
  ASSERT_TRUE(game.Run("tap play\nframes 10\ntap Content/DirectoryButton[0]\n"));
  ASSERT_TRUE(play.LevelReady());
  ASSERT_EQ(game.Dump()["infoTosave"]["currentLevel"], levels);
  ASSERT_NO_FATAL_FAILURE(play.SolveWithTheHint());
  game.driver().Frames(5);
  EXPECT_EQ(TextOf("WinPopup/Header"), "CATEGORY COMPLETE!");
  EXPECT_EQ(TextOf("WinPopup/note"), "You solved every picture of ANIMALS");
  EXPECT_TRUE(game.driver().Find("WinPopup/note")["fits"]);
  EXPECT_GT(game.Dump()["winPopup"]["fireworksFired"].get<int>(), 0) << "fireworks at once";
}

// The counterpart of the test above: from the first Animals level the same solve must give the
// ordinary header and leave the note hidden.
TEST(Feedback, ALevelThatIsNotTheLastSaysNothingMore) {
  ScenarioRunner game(Level("Animals"));
  Play play(game);
  ASSERT_TRUE(play.LevelReady());
  ASSERT_NO_FATAL_FAILURE(play.SolveWithTheHint());
  EXPECT_EQ(TextOf("WinPopup/Header"), "LEVEL COMPLETE!");
  EXPECT_FALSE(game.driver().Find("WinPopup/note")["active"]);
}

TEST(Feedback, ATapOnALockedCategorySaysWhatUnlocksIt) {
  test_support::ContentCopy content("locked");
  content.Replace("scenes/start_services.json", "\"enableLevelLocking\": false", "\"enableLevelLocking\": true");
  ScenarioRunner::Options options;
  options.assets = content.path();
  ScenarioRunner game(options);
  Play play(game);
  ASSERT_TRUE(game.Run("tap Field/english\nframes 10\ntap play\nframes 10\n"));
  const Json browser = game.Dump()["browser"];
  std::string locked;
  // Keeps the first locked category only; its place in the dump is also the index of its button.
  for (size_t i = 0; i < browser["categories"].size(); ++i)
    if (browser["categories"][i]["locked"] == true && locked.empty()) locked = "Content/DirectoryButton[" + std::to_string(i) + "]";
  ASSERT_FALSE(locked.empty()) << browser.dump();
  ASSERT_TRUE(game.driver().Tap(locked));
  game.driver().Frames(2);
  EXPECT_EQ(play.Notice(), "Finish all open categories to unlock more");
  EXPECT_TRUE(game.driver().Find("Notice/Text")["fits"]);
  EXPECT_EQ(game.Dump()["sceneName"], "start") << "a locked category opens nothing";
}

// Buys the first coin pack from the level's hint popup; returns the control the pack was bought from.
engine::Vector2 BuyFirstPack(ScenarioRunner& game, Play& play) {
  // ASSERT macros need a function returning void, so a failed tap here is recorded and the steps
  // go on; the callers' checks on the coins then stop the test.
  play.Tap("hintsButton");
  game.driver().Frames(20);
  std::string pack = "IAPbutton";
  play.Tap(pack);
  game.driver().Frames(20);
  // With several packs the main button opens the fold-out; pack 1 is then bought from there.
  if (Object("IAPbuttons/pack1") && game.driver().Find("IAPbuttons/pack1")["active"]) {
    pack = "IAPbuttons/pack1";
    play.Tap(pack);
  }
  // Measured before the purchase goes through, because the caller compares it with where the first
  // coin appears.
  const engine::Vector2 from = engine::UiAutomation::ScreenRect(*Object(pack)).center();
  // Forgets the sounds of the taps so far, so a later count of "coins" covers this purchase alone.
  engine::SilentMixer::active()->Clear();
  EXPECT_TRUE(game.driver().Tap("StoreSheet/Sheet/Buy"));
  game.driver().Frames(1);
  return from;
}

float Distance(engine::Vector2 a, engine::Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(Feedback, BoughtCoinsFlyFromThePackToTheCounterAtEveryShape) {
  for (const auto& [width, height] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{1280, 720}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    ScenarioRunner::Options options = Level("Animals");
    options.width = width;
    options.height = height;
    ScenarioRunner game(options);
    Play play(game);
    ASSERT_TRUE(play.LevelReady());
    const int before = game.Dump()["coins"];
    const engine::Vector2 from = BuyFirstPack(game, play);
    const int after = game.Dump()["coins"];
    // The balance is credited in full one frame after the purchase, while the coins are still in
    // the air; only the number on screen lags behind.
    ASSERT_EQ(after, before + DataManager::Instance->adsSettings->coinsIAPReward);

    auto* flight = engine::GameObject::FindObjectOfType<CoinFlight>();
    ASSERT_NE(flight, nullptr);
    EXPECT_GT(flight->flying(), 1);
    const engine::Vector2 target = engine::UiAutomation::ScreenRect(*Object("coinText")->parent()->Find("coin")).center();
    // A distance is never negative, so -1 marks that no coin has been seen yet.
    float closest = 1e9f, firstFromStart = -1;
    int frames = 0;
    // Looks the flight up again on each pass, because it disappears when it is over and the
    // pointer may be used only while it is found. The cap of 300 frames ends the loop if it never
    // goes, and the check after the loop then fails.
    for (; engine::GameObject::FindObjectOfType<CoinFlight>() && frames < 300; ++frames) {
      const bool landed = flight->landed();
      for (const auto& coin : flight->gameObject().children()) {
        // Inactive coins are not on screen, so their positions must not count as a start or an
        // arrival.
        if (!coin->activeInHierarchy()) continue;
        const engine::Vector2 at = engine::UiAutomation::ScreenRect(*coin).center();
        if (firstFromStart < 0) firstFromStart = Distance(at, from);
        closest = std::min(closest, Distance(at, target));
      }
      if (!landed) {
        EXPECT_EQ(TextOf("coinText"), std::to_string(before)) << "counting before a coin landed, frame " << frames;
      }
      game.driver().Frames(1);
    }
    EXPECT_LT(frames, 300) << "the coins are gone after their flight";
    EXPECT_GT(frames, 20) << "a flight the player can follow";
    // Tolerances scale with the screen height: at 960 the first coin may be up to 48 pixels from
    // the pack and the closest approach must be under 12; at 720 the limits are 36 and 9.
    const float coinSize = static_cast<float>(height) / 20;
    EXPECT_LT(firstFromStart, coinSize) << "the first coin leaves from the pack bought";
    EXPECT_LT(closest, coinSize / 4) << "the coins reach the counter";
    EXPECT_EQ(engine::SilentMixer::active()->PlayCount("coins"), 1) << "one coin sound, as they land";
    auto* count = Object("coinText")->GetComponent<CoinCountUp>();
    ASSERT_NE(count, nullptr);
    game.driver().Frames(90);
    EXPECT_FALSE(count->counting());
    EXPECT_EQ(TextOf("coinText"), std::to_string(after));
    // Still the value read right after the purchase, so neither the flight nor the count added the
    // reward a second time.
    EXPECT_EQ(DataManager::Instance->coins, after) << "credited once";
    EXPECT_EQ(DataManager::Instance->saveInstance->GetCoins(), after) << "the save holds what was credited";
  }
}

TEST(Feedback, BoughtCoinsOnlyCountInWhenTheCounterIsHidden) {
  ScenarioRunner game(Level("Animals"));
  Play play(game);
  ASSERT_TRUE(play.LevelReady());
  engine::GameObject* counter = Object("coinText");
  // Hides the counter through its parent; the pointer taken before stays usable for the last
  // check.
  counter->parent()->SetActive(false);
  const int before = game.Dump()["coins"];
  BuyFirstPack(game, play);
  game.driver().Frames(1);
  const int after = game.Dump()["coins"];
  ASSERT_GT(after, before);
  EXPECT_EQ(engine::GameObject::FindObjectOfType<CoinFlight>(true), nullptr);
  EXPECT_EQ(engine::SilentMixer::active()->PlayCount("coins"), 1) << "the coin sound still plays";
  // Gives a late second credit or a late count the same 90 frames to show up as in the visible
  // case.
  game.driver().Frames(90);
  EXPECT_EQ(DataManager::Instance->coins, after) << "credited once";
  EXPECT_EQ(counter->GetComponent<CoinCountUp>(), nullptr) << "nothing counts on a hidden counter";
}

}  // namespace
