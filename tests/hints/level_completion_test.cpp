// A solved level on the real level scene: the win popups, fireworks or rain, the description, the
// service events, and where continue leads.
#include <gtest/gtest.h>

#include "data/data_manager.h"
#include "engine/core/log.h"
#include "engine/image/sprite.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "hints/description_button.h"
#include "hints/simple_win_popup.h"
#include "hints/win_popup.h"
#include "hints_world.h"
#include "play/common.h"
#include "support/expected_errors.h"

namespace {

using Json = nlohmann::json;

// Each test gets a fresh world. The finders go through the engine's global lookups and never touch
// the world member, so they also work in the test that builds worlds of its own.
class LevelCompletionTest : public ::testing::Test {
 protected:
  // Passing true lets the search return a popup that is not active. The simplified-popup test
  // depends on this: it dereferences the result and then expects the full popup to be inactive.
  WinPopup* Win() { return engine::GameObject::FindObjectOfType<WinPopup>(true); }
  // Compares whole names, so an object called "DescriptionButton" does not add to the count for
  // "Description". Each comparison yields 0 or 1, which is added to the sum.
  int Count(const char* name) {
    int n = 0;
    for (engine::GameObject* o : engine::GameObject::AllObjects(false)) n += o->name() == name;
    return n;
  }
  std::vector<std::string> EventNames() {
    std::vector<std::string> names;
    for (const Json& e : HintsWorld::Events()) names.push_back(e["service"].get<std::string>() + ":" +
                                                              e["event"].get<std::string>());
    return names;
  }
  // Solves the current level with the solve hint and lets the end-of-level routine pick its popup.
  void Solve() {
    world.SolveByHint();
    world.loop.RunFrames(3);
  }
  HintsWorld world;
};

TEST_F(LevelCompletionTest, FullPopupShowsTheWinFiresAndContinuesToTheNextLevel) {
  DataManager* data = world.Boot({{"Animals", {{"cat", 15}, {"dog"}}}});
  world.Open("Animals");
  // Taken before solving, because the popup's picture is later compared with it. Only the presence
  // of a sprite is compared, so the check also holds when neither side has one.
  const std::string picture = engine::GameObject::FindWithTag("winImage")->GetComponent<engine::Image>()->sprite
                                  ? "set" : "none";
  // Drops the sounds recorded while the level opened, so the "finish" found below must come from
  // solving it.
  world.mixer().Clear();
  Solve();

  WinPopup* win = Win();
  ASSERT_NE(win, nullptr);
  ASSERT_TRUE(win->gameObject().activeInHierarchy());
  auto dump = world.Dump()["winPopup"];
  EXPECT_EQ(dump["answer"], "CAT");
  EXPECT_EQ(dump["cost"], "+15");
  EXPECT_TRUE(dump["character"].get<bool>());
  EXPECT_FALSE(dump["loseCharacter"].get<bool>());
  EXPECT_TRUE(world.mixer().WasPlayed("finish"));
  // The sum is 200 - 50 + 15 = 165. The 15 is the reward given to "cat" in Boot, the same amount
  // the popup shows as "+15".
  EXPECT_EQ(data->coins, 200 - 50 + 15);
  EXPECT_EQ(win->image->sprite != nullptr, picture == "set");
  auto* own = win->GetComponent<engine::Image>();
  EXPECT_EQ(own->color, UIManager::levelColor);

  // Nothing fires with the popup itself. The count is exactly one at 1.1 s, so the first firework
  // falls before that, and the fifth follows 4 x 0.3 = 1.2 s later, at 2.3 s at the latest. The
  // second wait ends at 2.6 s, which leaves a margin.
  EXPECT_EQ(win->fireworksFired, 0);
  world.Seconds(1.1);
  EXPECT_EQ(win->fireworksFired, 1);
  EXPECT_GE(Count("Firework"), 1);
  EXPECT_TRUE(world.mixer().WasPlayed("firework"));
  world.Seconds(1.5);  // five spawn points 0.3 s apart
  EXPECT_EQ(win->fireworksFired, 5);
  EXPECT_LE(Count("Firework"), 5) << "each firework goes after 2 s";
  EXPECT_EQ(Count("RainDrop"), 0);

  world.Tap("Canvas/WinPopup/Buttons/continueButton");
  world.loop.RunFrames(2);
  EXPECT_EQ(LevelManager::infoTosave->currentLevel, 2);
  EXPECT_EQ(LevelManager::rightAnswer, "dog");
  EXPECT_FALSE(data->isCategoryCompleted);
  // The whole list is compared, so an extra, missing or reordered event fails the test. Index 2,
  // read just below, is the level_achieved entry.
  const std::vector<std::string> expected{"social:init", "social:activate_app", "social:level_achieved",
                                          "analytics:level_end"};
  EXPECT_EQ(EventNames(), expected);
  Json achieved = HintsWorld::Events()[2]["params"];
  EXPECT_EQ(achieved, (Json{{"content_id", "win_pixel"}, {"description", "+1 More Win!"}, {"success", "1"}}));
}

TEST_F(LevelCompletionTest, LastLevelLeadsToTheMenuWithTheCategoryCompleted) {
  // With a single level in the category there is no next one, so continuing has to mark the
  // category completed and load scene 0 instead of opening another level.
  DataManager* data = world.Boot({{"Animals", {{"cat"}}}});
  world.Open("Animals");
  Solve();
  world.Tap("Canvas/WinPopup/Buttons/continueButton");
  world.loop.RunFrames(2);
  EXPECT_TRUE(data->isCategoryCompleted);
  EXPECT_EQ(engine::SceneManager::activeSceneIndex(), 0);
}

TEST_F(LevelCompletionTest, LostLevelShowsTheLosingCharacterAndRain) {
  // Set before Boot so that the data is configured when the world starts. "cat" brings no reward
  // of its own, so a default of 0 makes the whole reward 0, and that is what turns the win into
  // the losing look.
  world.configure = [](DataManager& d) { d.defaultWinReward = 0; };
  world.Boot({{"Animals", {{"cat"}, {"dog"}}}});
  world.Open("Animals");
  world.mixer().Clear();
  Solve();
  auto dump = world.Dump()["winPopup"];
  EXPECT_EQ(dump["cost"], "0");
  EXPECT_TRUE(dump["loseCharacter"].get<bool>());
  EXPECT_TRUE(world.mixer().WasPlayed("loose"));
  EXPECT_FALSE(world.mixer().WasPlayed("finish"));
  world.Seconds(1.1);
  EXPECT_EQ(Count("RainDrop"), 1);
  EXPECT_TRUE(world.mixer().WasPlayed("rain"));
  // Brings the total to 3.1 s, past the time by which a won level has fired all five fireworks, so
  // a count of zero means none are coming and not that the check ran too early.
  world.Seconds(2);
  EXPECT_EQ(Win()->fireworksFired, 0);
}

TEST_F(LevelCompletionTest, SwitchesThatLeaveOutThePopupOrTheEffects) {
  // One row per switch. The effects flag is read only when a popup is expected, since the row
  // without a popup leaves the loop body early.
  struct Case {
    const char* name;
    std::function<void(DataManager&)> configure;
    bool popup, effects;
  };
  const std::vector<Case> cases = {
      {"without popup", [](DataManager& d) { d.withoutWinPopup = true; }, false, false},
      {"no fireworks", [](DataManager& d) { d.disableFireworks = true; }, true, false},
      {"no characters", [](DataManager& d) { d.disableCharacters = true; }, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each row, because the switch has to be in place before Boot. The fixture's
    // own world is never booted in this test.
    HintsWorld w;
    w.configure = c.configure;
    w.Boot({{"Animals", {{"cat"}, {"dog"}}}});
    w.Open("Animals");
    w.SolveByHint();
    w.loop.RunFrames(3);
    if (!c.popup) {
      // Straight on to the next level: no popup, no service events.
      EXPECT_EQ(LevelManager::rightAnswer, "dog");
      EXPECT_TRUE(HintsWorld::Events().empty());
      continue;
    }
    WinPopup* win = Win();
    ASSERT_TRUE(win && win->gameObject().activeInHierarchy());
    // The std::string on the right makes this a comparison of text; two const char pointers would
    // be compared by address.
    EXPECT_EQ(w.Dump()["winPopup"]["character"].get<bool>(), c.name != std::string("no characters"));
    w.Seconds(2.5);
    EXPECT_EQ(win->fireworksFired > 0, c.effects);
    EXPECT_EQ(Count("RainDrop"), 0);
  }
}

TEST_F(LevelCompletionTest, SimplifiedPopupWithDescription) {
  world.configure = [](DataManager& d) {
    d.simplifiedWinPopup = true;
    d.imageDescriptionButton = true;
  };
  // "cat" is given 0 here, yet the popup shows "+10": a level without a reward of its own falls
  // back to the default one.
  world.Boot({{"Animals", {{"cat", 0, "Cats sleep most of the day."}, {"dog"}}}});
  world.Open("Animals");
  world.mixer().Clear();
  Solve();

  auto dump = world.Dump()["simpleWinPopup"];
  ASSERT_TRUE(dump.is_object());
  EXPECT_EQ(dump["answer"], "CAT");
  EXPECT_EQ(dump["cost"], "+10");
  EXPECT_TRUE(dump["description"].get<bool>());
  EXPECT_FALSE(dump["doubleCoins"].get<bool>());
  EXPECT_TRUE(world.mixer().WasPlayed("trill"));
  // The full popup is still in the scene and merely inactive, so this checks that the switch chose
  // between the two popups.
  EXPECT_FALSE(Win()->gameObject().activeInHierarchy());

  auto* button = engine::GameObject::FindObjectOfType<DescriptionButton>();
  ASSERT_NE(button, nullptr);
  world.Tap(button->gameObject().Path());
  auto described = world.Dump()["description"];
  EXPECT_TRUE(described["popup"].get<bool>());
  EXPECT_EQ(described["text"], "Cats sleep most of the day.");
  auto* popup = engine::GameObject::FindObjectOfType<DescriptionPopup>();
  ASSERT_NE(popup, nullptr);
  // A second copy from the same template under the same parent gives the unmoved position to
  // measure against: the opened popup must stand 500 units higher. The copy is destroyed again
  // because the later count by name must find only the real popup.
  auto* fresh = engine::Templates::Instantiate("Description", popup->gameObject().parent());
  EXPECT_FLOAT_EQ(popup->transform().localPosition.y - fresh->transform().localPosition.y, 500);
  engine::GameObject::Destroy(fresh);
  EXPECT_FALSE(button->GetComponent<engine::Button>()->interactable);

  // Called directly, since the button is no longer interactable and a tap would not show whether
  // the method itself guards against a second popup.
  button->ShowDescription();  // a second press opens nothing more
  world.loop.RunFrames(1);
  EXPECT_EQ(Count("Description"), 1);

  world.Tap(popup->gameObject().Path());  // a tap closes the description
  world.loop.RunFrames(1);
  EXPECT_EQ(Count("Description"), 0);
  world.Tap(engine::GameObject::FindObjectOfType<SimpleWinPopup>()->continueButton->gameObject().Path());
  world.loop.RunFrames(2);
  EXPECT_EQ(LevelManager::rightAnswer, "dog");
  EXPECT_TRUE(HintsWorld::Events().empty()) << "the simple popup reports nothing";
}

TEST_F(LevelCompletionTest, FullPopupOffersTheDescriptionAfterASecond) {
  world.configure = [](DataManager& d) { d.imageDescriptionButton = true; };
  world.Boot({{"Animals", {{"cat", 0, "A small cat."}, {"dog", 0, ""}}}});
  world.Open("Animals");
  Solve();
  EXPECT_EQ(Count("DescriptionButton"), 0);
  world.Seconds(1.1);
  ASSERT_EQ(Count("DescriptionButton"), 1);
  world.Tap("Canvas/WinPopup/Buttons/DescriptionButton");
  EXPECT_EQ(world.Dump()["description"]["text"], "A small cat.");

  world.Tap("Canvas/WinPopup/Buttons/continueButton");
  world.loop.RunFrames(2);
  ASSERT_EQ(LevelManager::rightAnswer, "dog");
  // The next level has only just been loaded, so the test waits until it takes input before using
  // the solve hint again.
  world.WaitForInput();
  Solve();  // a level without a description gets no button
  // Longer than the 1.1 s after which the first level had its button, so finding none is not a
  // matter of looking too soon.
  world.Seconds(1.5);
  EXPECT_EQ(Count("DescriptionButton"), 0);
}

TEST_F(LevelCompletionTest, ContinueRunsOnceAndAFailedSocialStartIsOnlyLogged) {
  auto social = std::make_unique<LocalSocial>();
  // Set before the service is handed over, because Install takes ownership and the local pointer
  // is empty afterwards.
  social->failInit = true;
  SocialService::Install(std::move(social));
  world.Boot({{"Animals", {{"cat"}, {"dog"}, {"eel"}}}});
  world.Open("Animals");
  // Capture starts after the level is open, so the warning must be logged while solving: that is
  // when the social service is started, not at boot.
  engine::LogCapture log;
  Solve();
  EXPECT_TRUE(log.Contains("social SDK", engine::LogLevel::Warning));

  // Two calls with no frame between them, both on the same popup. Three levels are needed to tell
  // the outcomes apart: a continuation that ran twice could move on to level 3, while the test
  // demands level 2.
  Win()->Continue();
  Win()->Continue();
  world.loop.RunFrames(2);
  EXPECT_EQ(LevelManager::infoTosave->currentLevel, 2) << "one continuation, one level forward";
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"social:init_failed", "analytics:level_end"}));
}

TEST_F(LevelCompletionTest, SocialScreenHoldsTheGameClock) {
  world.Boot({{"Animals", {{"cat"}, {"dog"}}}});
  world.Open("Animals");
  Solve();
  // The cast relies on the installed service being the local one, which alone offers the simulated
  // screen. False stops the game clock and true starts it again, so the test leaves the global
  // time scale at 1.
  auto& social = static_cast<LocalSocial&>(SocialService::Get());
  social.SimulateOwnScreen(false);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  social.SimulateOwnScreen(true);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(LevelCompletionTest, ContinuingWithoutGameStateGoesBackToTheMenu) {
  // Clears the scene and the global data pointer, so the completion call finds no game state. No
  // frame is run afterwards, which is why the check is for a pending load and not for a changed
  // scene.
  engine::Engine::Reset();
  DataManager::Instance = nullptr;
  test_support::ExpectedErrors expected{"was completed without the game state"};
  engine::LogCapture log;
  Common::OnLevelComplete(MakeLevelInfo("Animals", 2));
  EXPECT_TRUE(log.Contains("back to the menu", engine::LogLevel::Error));
  EXPECT_TRUE(engine::SceneManager::loadPending());
}

TEST(LocalEventLogTest, AppendsOneLinePerEventAndSkipsBrokenLines) {
  // Declared first so that the event log is written inside a temporary folder that outlives the
  // analytics object.
  TempDataFolder folder;
  LocalAnalytics analytics;
  analytics.LogEvent("level_end");
  analytics.SetAnalyticsCollectionEnabled(false);
  analytics.LogEvent("dropped");
  analytics.SetAnalyticsCollectionEnabled(true);
  // Quotes and a line break would split or spoil a one-line record if written raw. Reading them
  // back unchanged shows that they are escaped on the way out.
  analytics.LogEvent("with \"quotes\"", {{"k", "line\nbreak"}});
  {
    // Append mode keeps the two good records, and the inner scope closes the stream so the broken
    // line is on disk before Read runs.
    std::ofstream out(LocalEventLog::Path(), std::ios::app);
    out << "{broken\n";
  }
  engine::LogCapture log;
  auto events = LocalEventLog::Read();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["event"], "level_end");
  EXPECT_EQ(events[1]["event"], "with \"quotes\"");
  EXPECT_EQ(events[1]["params"]["k"], "line\nbreak");
  EXPECT_TRUE(log.Contains("broken lines", engine::LogLevel::Warning));
}

}  // namespace
