// The advertising controller on the real level scene over the local ad network: what is asked for at
// boot and with which consent, the banner around pauses, the interstitial between levels, the
// multiply offer, failures, consent changes and ads bought away.
#include <gtest/gtest.h>

#include "ads_world.h"
#include "engine/core/time.h"
#include "engine/io/stored_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "hints/simple_win_popup.h"
#include "hints/win_popup.h"
#include "play/common.h"
#include "play/level_hooks.h"
#include "support/expected_errors.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

// Tests that run one scenario use this world. Those that loop over cases build a local one per
// case, so that requests, coins and popups of one case cannot leak into the next.
class AdControllerTest : public ::testing::Test {
 protected:
  AdsWorld world;
};

// Checks the order of the three boot requests as well as their extras. A stored consent value of 1
// must add npa=1 to each of them, and 0 must leave the extras empty.
TEST_F(AdControllerTest, BootAsksForBannerRewardedAndInterstitialWithTheConsentExtra) {
  for (int gdpr : {0, 1}) {
    SCOPED_TRACE(gdpr);
    AdsWorld w;
    // Stored after the world is built and before Boot, because the requests made during boot
    // already carry the consent extra.
    engine::StoredSettings::SetInt("gdpr", gdpr);
    LogCapture log;
    w.Boot({{"Animals", {"cat"}}});
    w.Frames(1);
    EXPECT_TRUE(log.Contains("INITIALIZING\nAppID ca-app-pub-3940256099942544~3347511713\nInterstitialID "
                             "ca-app-pub-3940256099942544/1033173712\nRewardedID ca-app-pub-3940256099942544/5224354917"
                             "\nBannerID ca-app-pub-3940256099942544/6300978111",
                             LogLevel::Warning));
    const auto& requests = w.ads().requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].kind, "banner");
    EXPECT_EQ(requests[1].kind, "rewarded");
    EXPECT_EQ(requests[1].unitId, "ca-app-pub-3940256099942544/5224354917");
    EXPECT_EQ(requests[2].kind, "interstitial");
    for (const auto& r : requests) {
      if (gdpr == 1) EXPECT_EQ(r.extras, (std::map<std::string, std::string>{{"npa", "1"}})) << r.kind;
      else EXPECT_TRUE(r.extras.empty()) << r.kind;
    }
    // Loads answer in a later frame, not inside the request.
    EXPECT_FALSE(w.Ads()["rewardedReady"].get<bool>());
    w.Seconds(0.2);
    EXPECT_TRUE(w.Ads()["rewardedReady"].get<bool>());
    EXPECT_TRUE(w.Ads()["interstitialReady"].get<bool>());
    EXPECT_TRUE(w.Ads()["bannerReady"].get<bool>());
  }
}

// Expected heights are in dp and the controller reports pixels, so at density 2 the cases give
// 124, 150 and 124. The last case is the first one turned on its side: the same proportions give
// the same height.
TEST_F(AdControllerTest, BannerHeightFollowsTheScreensShape) {
  struct Case { int w, h, dp; };
  for (Case c : {Case{1080, 1920, 62}, Case{1080, 2340, 75}, Case{1920, 1080, 62}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    AdsWorld w(c.w, c.h);
    w.ads().options().density = 2.0f;
    w.Boot({{"Animals", {"cat"}}});
    w.Seconds(0.2);
    EXPECT_EQ(AdMob::bannerHeight, c.dp * 2);
  }
}

// Follows the banner through a pause and back, then through a pause during which hiding is
// forbidden.
TEST_F(AdControllerTest, BannerShowsOnTheNextLevelScreenHidesForTheMenuAndStaysForTheLevelEnd) {
  world.Boot({{"Animals", {"cat", "dog"}}});
  world.Seconds(0.2);
  world.Open("Animals");
  world.Frames(1);
  EXPECT_TRUE(AdMob::bannerShow);
  EXPECT_TRUE(world.ads().bannerVisible());
  EXPECT_TRUE(world.Ads()["bannerShown"].get<bool>());

  world.Tap("Canvas/TopBar/menuButton");
  world.Frames(1);
  EXPECT_TRUE(LevelManager::isPaused);
  EXPECT_FALSE(world.ads().bannerVisible());
  world.Tap("Canvas/MenuPopup/panel/continue");
  world.Frames(2);
  EXPECT_TRUE(world.ads().bannerVisible());

  // While the level-complete routine forbids hiding, a pause leaves the banner up.
  play_hooks::setBannerHideAllowed(false);
  // Sets the flag directly instead of opening the menu, so only the banner's reaction to the pause
  // is tested.
  LevelManager::isPaused = true;
  world.Frames(2);
  EXPECT_TRUE(world.ads().bannerVisible());
  // The game is still paused here, so the hide that was held back happens within the next frame.
  play_hooks::setBannerHideAllowed(true);
  world.Frames(1);
  EXPECT_FALSE(world.ads().bannerVisible());
}

TEST_F(AdControllerTest, ABottomBannerKeepsTheHintsButtonClearAndItsCloseGivesTheLayoutBack) {
  world.Boot({{"Animals", {"cat"}}});
  world.Seconds(0.2);
  world.Open("Animals");
  ASSERT_TRUE(world.ads().bannerVisible());
  // The layout has to be brought up to date before the corners are read, or they could still hold
  // the position from before the banner.
  engine::UiSystem::Layout();
  auto* hints = engine::GameObject::FindGlobal("Canvas/hintsButton")->GetComponent<engine::RectTransform>();
  const float bottom = hints->GetWorldCorners()[0].y;  // pixels from the screen's bottom
  EXPECT_GE(bottom, static_cast<float>(AdMob::bannerHeight));
  world.SolveByHint();  // the hints button takes the tap: the banner does not cover it
  EXPECT_TRUE(UIManager::levelCompleted);
}

// A tap on the banner takes it down, drops the hints button back to its place and sends exactly
// one new banner request. The replacement is asked for but not shown, even after the time a load
// takes.
TEST_F(AdControllerTest, TappingTheBannerClosesItRestoresTheLayoutAndAsksForANewOne) {
  world.Boot({{"Animals", {"cat"}}});
  world.Seconds(0.2);
  world.Open("Animals");
  engine::UiSystem::Layout();
  auto* hints = engine::GameObject::FindGlobal("Canvas/hintsButton")->GetComponent<engine::RectTransform>();
  const float placed = 0;  // the scene's anchoredPosition.y of the hints button
  EXPECT_GT(hints->anchoredPosition.y, placed + 1);  // lifted clear of the banner
  // Counted before the tap, since the boot has already asked for a banner.
  const size_t banners = world.Requests("banner").size();
  world.Tap("AdBanner/Strip");
  world.Seconds(0.2);
  EXPECT_FALSE(AdMob::bannerShow);
  EXPECT_FALSE(world.ads().bannerVisible());
  EXPECT_EQ(world.Requests("banner").size(), banners + 1);
  engine::UiSystem::Layout();
  EXPECT_NEAR(hints->anchoredPosition.y, placed, 0.5f);
}

// Plays seven levels in a row with an interstitial due after every third, and records the levels
// after which one appeared. The ads are removed just before the seventh is solved.
TEST_F(AdControllerTest, InterstitialFollowsEveryThirdLevelAndNeverOnceAdsAreRemoved) {
  world.configure = [](DataManager& d) {
    d.startCoins = 5000;
    // Without the popup each solved level leads straight into the next, so the loop needs no
    // continue tap.
    d.withoutWinPopup = true;
    d.adsSettings->showAdAfterLevel = 3;
  };
  std::vector<TestLevel> levels;
  for (const char* a : {"cat", "dog", "owl", "bee", "cow", "pig", "ant"}) levels.emplace_back(a);
  DataManager* data = world.Boot({{"Animals", levels}});
  world.Seconds(0.2);
  std::vector<int> shownAfter;
  world.Open("Animals");
  for (int level = 1; level <= 7; ++level) {
    // Stops the test as soon as the loop and the game disagree about the level, since the recorded
    // numbers would mean nothing after that.
    ASSERT_EQ(LevelManager::infoTosave->currentLevel, level);
    if (level == 7) {
      data->DisableAds();
      world.Frames(2);  // the banner goes and the bottom row comes back down
    }
    SCOPED_TRACE(level);
    world.SolveByHint();
    world.Frames(3);  // the level continues at once into the next one
    // The ad has to be closed here, as it would otherwise take the taps meant for the next level.
    if (world.ads().showing() == "interstitial") {
      shownAfter.push_back(level);
      world.WatchAndClose();
    }
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "the game's clock runs again after the ad";
    // Gives the next interstitial time to load, then waits for the new board before the loop
    // solves it.
    world.Seconds(0.2);
    world.WaitForBoard();
  }
  EXPECT_EQ(shownAfter, (std::vector<int>{3, 6}));
  EXPECT_EQ(AdMob::lastShown, "interstitial");
}

// Follows one interstitial from start to end: no close button at first, taps kept from the game,
// then closing once the countdown is over.
TEST_F(AdControllerTest, AnInterstitialCoversTheGameUntilItsCountdownEnds) {
  world.Boot({{"Animals", {"cat"}}});
  world.Seconds(0.2);
  world.Open("Animals");
  ASSERT_TRUE(AdMob::ShowAdMobAD());
  world.Frames(1);
  EXPECT_EQ(world.ads().showing(), "interstitial");
  engine::GameObject* overlay = engine::GameObject::FindGlobal("AdOverlay");
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(overlay->Find("Panel/close")->activeSelf());
  // A tap on the game under the ad reaches the ad, not the game.
  world.Tap("Canvas/hintsButton");
  EXPECT_FALSE(engine::GameObject::FindObjectOfType<HintPopup>(true)->gameObject().activeSelf());
  // Just over a second is enough for the countdown here, after which the close button can be
  // tapped.
  world.Seconds(1.1);
  world.Tap("AdOverlay/Panel/close");
  world.Frames(2);
  EXPECT_EQ(world.ads().showing(), "");
  EXPECT_EQ(engine::GameObject::FindGlobal("AdOverlay"), nullptr);
  // The ad that was shown is used up, and its successor needs a later frame to load, so nothing is
  // ready right after the close.
  EXPECT_FALSE(AdMob::InterstitialReady());
  world.Seconds(0.2);
  EXPECT_TRUE(AdMob::InterstitialReady()) << "a closed interstitial asks for the next one";
}

// The base reward is already paid when the offer appears, so the video adds only the multiplier
// less one. For 15 coins times 3 that is 2 * 15 = 30, shown as 45 in total. On a multiple-choice
// level the half is a whole number, 15 / 2 = 7, so the extra is 14 and the total 29.
TEST_F(AdControllerTest, MultiplyOfferPaysTheExtraShowsTheTotalAndSkipsTheInterstitial) {
  // A reward of 15 times 3: twice 15 more, or twice half of it (7) on a multiple-choice level.
  struct Case { GameType type; int extra; const char* cost; };
  for (Case c : {Case{GameType::Default, 30, "45"}, Case{GameType::ChoseAnAnswer, 14, "29"}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    AdsWorld w;
    w.configure = [](DataManager& d) {
      d.multipleCoinsAdReward = true;
      d.coinsMultiplayer = 3;
      // Makes an interstitial due after this very level, so its absence at the end shows that the
      // multiplied reward suppressed it.
      d.adsSettings->showAdAfterLevel = 1;
    };
    // The second level gives the continue button somewhere to go, which is where an interstitial
    // would come up.
    DataManager* data = w.Boot({{"Animals", {{"cat", 15}, {"dog"}}}});
    w.Seconds(0.2);
    w.Open("Animals");
    w.SolveByHint();
    w.Seconds(2.0);
    engine::GameObject* offer = engine::GameObject::FindGlobal("MultiplyCoins");
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->Find("multiplayer")->GetComponent<engine::Text>()->text, "3X");
    auto* counter = engine::GameObject::FindWithTag("coinText")->GetComponent<engine::Text>();
    EXPECT_EQ(counter->text, std::to_string(data->coins)) << "the counter shows the reward just paid";
    LevelManager::type = c.type;  // only the payout reads the kind once the popup is up
    // Read after the level's own reward has been paid, so the difference below is the video's
    // extra alone.
    const int before = data->coins;
    w.Tap("MultiplyCoins");
    EXPECT_EQ(w.ads().showing(), "rewarded");
    EXPECT_FALSE(offer->activeSelf()) << "the offer goes once the video starts";
    w.WatchAndClose();
    EXPECT_EQ(data->coins, before + c.extra);
    auto* win = engine::GameObject::FindObjectOfType<WinPopup>(true);
    EXPECT_EQ(win->cost->text, c.cost);
    w.Tap("Canvas/WinPopup/Buttons/continueButton");
    w.Frames(3);
    EXPECT_EQ(w.ads().showing(), "") << "no interstitial after a multiplied reward";
    EXPECT_FALSE(AdManager::doubleCoins) << "the next level starts without the offer's flag";
  }
}

// The simplified popup's own multiply button works as the full popup's offer, and both popups show the
// balance just paid in the coin counter above them.
TEST_F(AdControllerTest, TheSimplifiedPopupOffersTheMultiplyVideoToo) {
  AdsWorld w;
  w.configure = [](DataManager& d) {
    d.simplifiedWinPopup = true;
    d.multipleCoinsAdReward = true;
    d.coinsMultiplayer = 3;
  };
  DataManager* data = w.Boot({{"Animals", {{"cat", 15}, {"dog"}}}});
  // The {n} is replaced by the multiplier, which gives the x3 expected below.
  data->namedTexts["coins_multiplier"] = "x{n}";  // as a table words it
  w.Seconds(0.2);
  w.Open("Animals");
  w.SolveByHint();
  w.Seconds(2.0);
  auto* popup = engine::GameObject::FindObjectOfType<SimpleWinPopup>();
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(popup->doubleCoins, nullptr);
  ASSERT_TRUE(popup->doubleCoins->gameObject().activeInHierarchy());
  EXPECT_EQ(popup->doubleCoins->gameObject().Find("Text")->GetComponent<engine::Text>()->text, "x3");
  auto* counter = engine::GameObject::FindWithTag("coinText")->GetComponent<engine::Text>();
  EXPECT_EQ(counter->text, std::to_string(data->coins)) << "the counter shows the reward already paid";

  const int before = data->coins;
  w.Tap(popup->doubleCoins->gameObject().Path());
  EXPECT_EQ(w.ads().showing(), "rewarded");
  EXPECT_FALSE(popup->doubleCoins->gameObject().activeSelf()) << "the offer goes once the video starts";
  w.WatchAndClose();
  EXPECT_EQ(data->coins, before + 30);
  EXPECT_EQ(popup->cost->text, "45");
  EXPECT_LT(std::stoi(counter->text), data->coins) << "the video's coins count in";
  // The balance changes at once while the counter climbs towards it, so it is compared again only
  // after enough frames to arrive.
  w.Frames(90);
  EXPECT_EQ(counter->text, std::to_string(data->coins));
}

TEST_F(AdControllerTest, FailedLoadsAreLoggedByKindAndTheNextShowAttemptAsksAgain) {
  // Exactly the three boot requests fail. Whatever is asked for later is filled, which the end of
  // the test relies on.
  world.ads().options().failNext = 3;
  test_support::ExpectedErrors expected{"AD FAILED TO LOAD"};
  LogCapture log;
  world.Boot({{"Animals", {"cat"}}});
  world.Seconds(0.2);
  EXPECT_TRUE(log.Contains("BANNER AD FAILED TO LOAD \nNo fill", LogLevel::Error));
  EXPECT_TRUE(log.Contains("REWARDED AD FAILED TO LOAD \nNo fill", LogLevel::Error));
  EXPECT_TRUE(log.Contains("INTERSTITIAL AD FAILED TO LOAD \nNo fill", LogLevel::Error));
  EXPECT_FALSE(AdMob::bannerReady);
  const size_t asked = world.ads().requests().size();
  world.Seconds(2);
  EXPECT_EQ(world.ads().requests().size(), asked) << "no retry on a timer";

  world.Open("Animals");
  EXPECT_FALSE(world.ads().bannerVisible()) << "no banner loaded, none shown, no room made";
  // With nothing loaded the attempt returns false but sends a new request, the second after the
  // one at boot. The video can then be shown once that load has answered.
  EXPECT_FALSE(AdMob::ShowAdMobRewardedVideo());
  EXPECT_EQ(world.Requests("rewarded").size(), 2u);
  world.Seconds(0.2);
  EXPECT_TRUE(AdMob::ShowAdMobRewardedVideo());
}

// Refusing personalised ads stores 1 and asks again for the rewarded video and the interstitial,
// in that order and both with npa=1. No new banner is requested.
TEST_F(AdControllerTest, ConsentChangeAsksAgainWithTheNewChoice) {
  world.Boot({{"Animals", {"cat"}}});
  world.Seconds(0.2);
  // The requests made at boot stay in the list, so the new ones are found by starting from this
  // count.
  const size_t asked = world.ads().requests().size();
  Common::HandleADconsent(false, nullptr, nullptr);  // personalised -> non-personalised
  ASSERT_EQ(world.ads().requests().size(), asked + 2);
  for (size_t i = asked; i < asked + 2; ++i) EXPECT_EQ(world.ads().requests()[i].extras.at("npa"), "1");
  EXPECT_EQ(world.ads().requests()[asked].kind, "rewarded");
  EXPECT_EQ(world.ads().requests()[asked + 1].kind, "interstitial");
  EXPECT_EQ(engine::StoredSettings::GetInt("gdpr"), 1);
}

// The purchase must hide a banner that is already up and also stop later requests for banners and
// interstitials. Rewarded videos go on, since the player chooses to watch them for coins.
TEST_F(AdControllerTest, AdsBoughtAwayTakeTheBannerAtOnceButKeepTheRewardedVideo) {
  DataManager* data = world.Boot({{"Animals", {"cat"}}});
  world.Seconds(0.2);
  world.Open("Animals");
  ASSERT_TRUE(world.ads().bannerVisible());
  data->DisableAds();
  world.Frames(1);
  EXPECT_FALSE(world.ads().bannerVisible());
  EXPECT_FALSE(AdMob::bannerShow);
  const size_t asked = world.ads().requests().size();
  AdMob::RequestBanner();
  AdMob::RequestInterstitialVideo();
  AdMob::RequestRewardBasedVideo();
  // Three requests are made above and only the rewarded one may reach the network.
  ASSERT_EQ(world.ads().requests().size(), asked + 1);
  EXPECT_EQ(world.ads().requests().back().kind, "rewarded");
  // The boot had time to load an interstitial before the purchase, and showing it is refused all
  // the same.
  EXPECT_FALSE(AdMob::ShowAdMobAD());
}

}  // namespace
