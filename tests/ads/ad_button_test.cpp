// The hint popup's rewarded-ad button: paying, the stored cooldown and its countdown, a video that is
// not there yet, and stored values that cannot be read.
#include <gtest/gtest.h>

#include "ads_world.h"
#include "engine/io/stored_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "support/expected_errors.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

// Google Test builds a new fixture for each test, so every test starts with its own world. Options
// and stored values that must affect the boot have to be set before Start, because Start boots at
// once.
class AdButtonTest : public ::testing::Test {
 protected:
  // Boots, waits long enough for the ads requested at boot to load, then opens the level and the
  // ad panel. The returned manager lets a test compare the coin balance before and after a video.
  DataManager* Start() {
    DataManager* data = world.Boot({{"Animals", {"cat"}}});
    world.Seconds(0.2);
    world.Open("Animals");
    world.OpenAdPanel();
    return data;
  }
  // Looked up on every call instead of being kept, since opening the level again brings a new
  // button. The label and state helpers dereference the result unchecked, so the level must be
  // open first.
  AdManager* Button() { return engine::GameObject::FindObjectOfType<AdManager>(true); }
  std::string Label() { return Button()->timeLabel->text; }
  bool Enabled() { return Button()->adButton->interactable; }
  void TapButton() { world.Tap("Canvas/HintsPopup/ADcanvas/adButton"); }
  // Closes the panel with the back key and lets a frame pass before opening it, so the button goes
  // through being hidden and shown again.
  void ReopenPanel() {
    world.BackKey();
    world.Frames(1);
    world.OpenAdPanel();
  }
  AdsWorld world;
};

TEST_F(AdButtonTest, AWatchedVideoPaysAndTheButtonCountsDownItsCooldown) {
  DataManager* data = Start();
  ASSERT_NE(engine::GameObject::FindGlobal("Canvas/HintsPopup/ADcanvas"), nullptr);
  EXPECT_EQ(Label(), "+200");
  EXPECT_TRUE(Enabled());
  const int before = data->coins;

  TapButton();
  EXPECT_EQ(world.ads().showing(), "rewarded");
  EXPECT_EQ(Label(), "...");
  EXPECT_TRUE(Button()->gameObject().Find("noConnection")->activeSelf());
  world.WatchAndClose();
  EXPECT_EQ(data->coins, before + 200);
  // The label drops fractions: just under ten seconds left reads 00:09, while the state dump still
  // reports 10.
  EXPECT_EQ(Label(), "00:09");
  EXPECT_FALSE(Enabled());
  EXPECT_FALSE(Button()->gameObject().Find("noConnection")->activeSelf());
  EXPECT_EQ(world.Ads()["cooldownLeft"], 10);

  world.Seconds(5);
  EXPECT_EQ(Label(), "00:04");
  // Together with the 5 seconds above this makes 10.1, just past the ten-second cooldown.
  world.Seconds(5.1);
  EXPECT_EQ(Label(), "+200");
  EXPECT_TRUE(Enabled());
  EXPECT_EQ(world.Ads()["cooldownLeft"], 0);
}

TEST_F(AdButtonTest, TheNetworksRewardReplacesThePaidAmountButNotTheLabel) {
  world.ads().options().rewardAmount = 49.5;  // rounds half to even: 50
  DataManager* data = Start();
  const int before = data->coins;
  TapButton();
  world.WatchAndClose();
  EXPECT_EQ(data->coins, before + 50);
  EXPECT_EQ(AdMob::coinsReward, 50);
  // The amount comes back once the countdown is over, and it is still 200 although 50 was paid.
  world.Seconds(10.1);
  EXPECT_EQ(Label(), "+200");
}

TEST_F(AdButtonTest, SkippingTheVideoPaysNothingButStartsTheCooldown) {
  DataManager* data = Start();
  const int before = data->coins;
  TapButton();
  world.Seconds(0.5);
  world.Tap("AdOverlay/Panel/skip");
  world.Frames(2);
  EXPECT_EQ(world.ads().showing(), "");
  EXPECT_EQ(data->coins, before);
  EXPECT_FALSE(Enabled());
  EXPECT_EQ(Label(), "00:09");
}

TEST_F(AdButtonTest, TheCooldownSurvivesTheSceneAndAClockMovedBackEndsIt) {
  Start();
  TapButton();
  world.WatchAndClose();
  world.Seconds(3);
  ReopenPanel();
  world.Frames(1);
  // Three seconds and a few frames into ten leave a little under seven, shown as 00:06.
  EXPECT_EQ(Label(), "00:06");

  world.Open("Animals");  // a fresh level scene: a new button reads the stored end
  world.OpenAdPanel();
  EXPECT_FALSE(Enabled());
  // Only the leading characters are compared, since the time spent opening the scene decides the
  // last digit.
  EXPECT_EQ(Label().substr(0, 4), "00:0");

  // An hour back puts the stored end far more than one cooldown ahead, and the button must not
  // wait that long.
  world.SetClock(world.clock - engine::TimeSpan(1, 0, 0));
  ReopenPanel();
  world.Frames(1);
  EXPECT_EQ(Label(), "+200");
  EXPECT_TRUE(Enabled());
}

TEST_F(AdButtonTest, WithoutALoadedVideoTheTapWaitsAndAsksForOne) {
  test_support::ExpectedErrors expected{"AD FAILED TO LOAD"};
  // Has to be set before Boot, which is when the first requests go out.
  world.ads().options().fillRate = 0;  // nothing loads at boot
  world.Boot({{"Animals", {"cat"}}});
  world.Seconds(0.2);
  world.Open("Animals");
  world.OpenAdPanel();
  ASSERT_FALSE(AdMob::RewardedReady());
  // Loads work again from here, so the request made by the tap can be filled while the button
  // still waits.
  world.ads().options().fillRate = 1;
  const size_t asked = world.Requests("rewarded").size();
  TapButton();
  EXPECT_EQ(world.ads().showing(), "");
  EXPECT_EQ(Label(), "...");
  EXPECT_FALSE(Enabled());
  EXPECT_EQ(world.Requests("rewarded").size(), asked + 1);
  world.Seconds(1);
  EXPECT_EQ(Label(), "...") << "the button waits until it is shown again";
  ReopenPanel();
  world.Frames(1);
  EXPECT_EQ(Label(), "+200");
  TapButton();
  EXPECT_EQ(world.ads().showing(), "rewarded");
}

TEST_F(AdButtonTest, RemainingTimeShowsMinutesAndSecondsOnly) {
  Start();
  struct Case { double ms; const char* text; };
  // 3723000 ms is 1 h 2 min 3 s: the hour is dropped, leaving 02:03. A negative rest is shown as
  // zero.
  for (Case c : {Case{9500, "00:09"}, Case{0, "00:00"}, Case{-20, "00:00"}, Case{3723000, "02:03"}}) {
    EXPECT_EQ(Button()->GetRemainingTime(c.ms), c.text) << c.ms;
  }
}

TEST_F(AdButtonTest, UnreadableStoredValuesMeanNoCooldownWithOneWarning) {
  engine::StoredSettings::SetString("endTime", "next tuesday");
  world.configure = [](DataManager& d) { d.adsSettings->delayBetweenAds = "ten seconds"; };
  LogCapture log;
  DataManager* data = Start();
  world.Frames(10);
  EXPECT_EQ(Label(), "+200");
  EXPECT_TRUE(Enabled());
  const int before = data->coins;
  TapButton();
  world.WatchAndClose();
  EXPECT_EQ(data->coins, before + 200);
  EXPECT_EQ(Label(), "00:09") << "a bad delay counts as ten seconds";
  world.Frames(30);
  auto count = [&](const char* fragment) {
    int n = 0;
    for (const auto& line : log.lines()) n += line.text.find(fragment) != std::string::npos;
    return n;
  };
  // The panel has been up for some forty frames by now, so a warning repeated on each refresh
  // would push the count above one.
  EXPECT_EQ(count("\"next tuesday\""), 1);
  EXPECT_EQ(count("\"ten seconds\""), 1);
}

}  // namespace
