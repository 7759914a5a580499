// The real start scene with the bundled promotion catalogue: the menu button, the panel it opens, the
// store links behind the pictures, and the panel that opens by itself on a later offline start.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/scenario_runner.h"
#include "platform/browser/browser.h"
#include "platform/net/http_client.h"
#include "../../support/content_copy.h"

namespace {

namespace fs = std::filesystem;

class MoreGamesScene : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("stellapix-promo-game-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    auto recording = std::make_unique<platform::RecordingBrowser>();
    browser = recording.get();
    platform::Browser::Install(std::move(recording));
  }
  void TearDown() override {
    platform::Browser::Install(nullptr);
    platform::Reachability::SetForTests(-1);
    fs::remove_all(folder);
  }
  ScenarioRunner::Options Options() const {
    ScenarioRunner::Options options;
    options.data = folder.string();
    return options;
  }
  fs::path folder;
  platform::RecordingBrowser* browser = nullptr;
};

TEST_F(MoreGamesScene, TheMenuButtonOpensThePanelOfTheBundledGamesAndItsPicturesOpenTheirStorePages) {
  platform::Reachability::SetForTests(1);
  {
    ScenarioRunner game(Options());
    auto step = game.Run("tap Field/english\nwait 3");
    ASSERT_TRUE(step.ok) << step.error;
    auto promo = game.Dump()["promo"];
    EXPECT_EQ(promo["gamesKnown"], 12);
    EXPECT_EQ(promo["cachedPictures"], 12);
    EXPECT_EQ(promo["panelOpen"], false);  // no consent to open by itself

    step = game.Run("tap moreGames\nframes 3\nexpect promo.panelOpen true");
    ASSERT_TRUE(step.ok) << step.error;
    promo = game.Dump()["promo"];
    for (const auto& button : promo["buttons"]) {
      EXPECT_EQ(button["picture"], true);
      EXPECT_TRUE(button["url"].get<std::string>().starts_with("https://quellmor.example/games/")) << button;
    }
    step = game.Run("tap game4\nframes 2\ntap closeMoreGames\nframes 2\nexpect promo.panelOpen false");
    ASSERT_TRUE(step.ok) << step.error;
    EXPECT_EQ(browser->opened, (std::vector<std::string>{"https://quellmor.example/games/quiz-lantern"}));
  }

  // The next start has no network: the cached games open the panel once the menu has settled and
  // their pictures, decoded off the main thread, are in; the player looks at it a moment.
  platform::Reachability::SetForTests(0);
  ScenarioRunner later(Options());
  ASSERT_TRUE(later.Run("wait 2").ok);
  for (int i = 0; i < 1000 && !later.Dump()["promo"]["panelOpen"].get<bool>(); ++i) ASSERT_TRUE(later.Run("frames 10").ok);
  auto step = later.Run("wait 1\nexpect promo.panelOpen true\nexpect promo.buttons.11.picture true\n"
                        "key escape\nframes 2\nexpect promo.panelOpen false\ntap play\nframes 3");
  ASSERT_TRUE(step.ok) << step.error;
  EXPECT_EQ(later.Dump()["browser"]["built"], true);  // the menu under the closed panel still answers
}

// The pictures are handed to the panel of the menu that is there when they arrive. A player who takes a
// while over the language chooser, or comes back from a level, gets a menu built after that: its panel
// must still show the games when it opens.
TEST_F(MoreGamesScene, APanelBuiltAfterThePicturesArrivedStillShowsThem) {
  platform::Reachability::SetForTests(1);
  ScenarioRunner game(Options());
  auto step = game.Run("frames 60\ntap Field/english\nframes 60\ntap moreGames\nframes 3\nexpect promo.panelOpen true");
  ASSERT_TRUE(step.ok) << step.error;
  auto dump = game.Dump();
  for (const auto& button : dump["promo"]["buttons"]) EXPECT_EQ(button["picture"], true) << button;

  step = game.Run("tap closeMoreGames\nframes 2\ntap play\nframes 30\ntap Content/DirectoryButton[0]\nwait 2\n"
                  "expect sceneName level\ntap menuButton\nframes 10\ntap home\nwait 2\nexpect sceneName start\n"
                  "tap moreGames\nframes 3\nexpect promo.panelOpen true");
  ASSERT_TRUE(step.ok) << step.error;
  dump = game.Dump();
  for (const auto& button : dump["promo"]["buttons"]) EXPECT_EQ(button["picture"], true) << button;
}

// The panel opens by itself a second after the menu; a player who opened the consent popup in that
// second keeps it, and the panel comes once it is closed. Both are in the dump's popups.
TEST_F(MoreGamesScene, ThePanelThatOpensByItselfWaitsForTheConsentPopupToClose) {
  test_support::ContentCopy content("consent-button");
  content.Replace("scenes/start_services.json", R"("GDPRconsent": false)", R"("GDPRconsent": true)");
  ScenarioRunner::Options options = Options();
  options.assets = content.path();
  platform::Reachability::SetForTests(1);
  {
    ScenarioRunner game(options);
    // The first start: the language, then the consent dialog (a first tap stores, a second closes).
    auto first = game.Run("tap Field/english\nwait 3\ntap GDPR_dialog/Panel/confirm\nwait 1\n"
                          "tap GDPR_dialog/Panel/confirm\nwait 1\nexpect popups []");
    ASSERT_TRUE(first.ok) << first.error;
  }
  platform::Reachability::SetForTests(0);
  ScenarioRunner later(options);
  auto step = later.Run("tap gdpr\nwait 3\nexpect promo.panelOpen false\nexpect popups [\"GDPR\"]");
  ASSERT_TRUE(step.ok) << step.error;
  step = later.Run("tap GDPR/Panel/back\nwait 2\nexpect promo.panelOpen true\nexpect popups [\"moreGamesPanel\"]");
  ASSERT_TRUE(step.ok) << step.error << "\n" << later.Dump()["popups"].dump();
}

}  // namespace
