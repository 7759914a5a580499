// The game's side driven through the real start and level scenes: application focus, pause and quit
// events as the platform sends them, the schedule read back from the state dump.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../engine/io/temp_folder.h"
#include "app/scenario_runner.h"
#include "engine/core/date_time.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/io/stored_settings.h"
#include "notify/dev_notification_manager.h"
#include "platform/notify/notification_service.h"

namespace {

using engine::DateTime;
using Json = nlohmann::ordered_json;

class NotificationManagerTest : public ::testing::Test {
 protected:
  // A fixed time makes the fire times exact enough to compare as text.
  void SetUp() override { engine::DateTime::SetNowOverride(DateTime(2026, 12, 22, 10, 0, 0)); }
  // Gives the real clock back, so later tests in the same process don't run at the fixed time.
  void TearDown() override { engine::DateTime::SetNowOverride(std::nullopt); }
  static void SetClock(DateTime t) { engine::DateTime::SetNowOverride(t); }
  static Json Notifications(ScenarioRunner& game) { return game.Dump()["notifications"]; }
  // A failed ASSERT returns from this helper, not from the test that called it.
  static void App(ScenarioRunner& game, const char* event) { ASSERT_TRUE(game.driver().App(event)); }
};

TEST_F(NotificationManagerTest, LeavingSchedulesOneADayAheadAndComingBackWithdrawsIt) {
  ScenarioRunner game;
  App(game, "focus-lost");
  Json n = Notifications(game);
  ASSERT_EQ(n["scheduled"].size(), 1u);
  EXPECT_EQ(n["scheduled"][0]["fireTime"], "2026-12-23 10:00:00");
  EXPECT_EQ(n["scheduled"][0]["title"], "Your next picture is waiting");
  EXPECT_EQ(n["scheduled"][0]["channel"], "channel_id");
  auto channels = platform::NotificationService::Current().Channels();
  ASSERT_EQ(channels.size(), 1u);
  EXPECT_EQ(channels[0].id, "channel_id");
  EXPECT_EQ(channels[0].name, "Default Channel");
  EXPECT_EQ(channels[0].description, "Generic notifications");
  EXPECT_EQ(channels[0].importance, 4);
  EXPECT_EQ(platform::NotificationService::Current().Scheduled()[0].notification.smallIcon, "icon_0");

  // Still 22 hours before the fire time, so the notification disappears because it is withdrawn,
  // not because it was delivered.
  SetClock(DateTime(2026, 12, 22, 12, 0, 0));
  engine::LogCapture log;
  App(game, "focus-gained");
  game.driver().Frames(2);
  EXPECT_TRUE(log.Contains("NOTIFICATION REMOVED", engine::LogLevel::Info));
  EXPECT_EQ(Notifications(game)["scheduled"], Json::array());
  // Comparing with nullptr checks for a JSON null, which the dump holds when no toast is up.
  EXPECT_EQ(Notifications(game)["toast"], nullptr);
}

TEST_F(NotificationManagerTest, EachFocusLossSchedulesOneAndPausingSchedulesNone) {
  ScenarioRunner game;
  App(game, "focus-lost");
  App(game, "pause");
  App(game, "resume");
  // Pausing and resuming neither add a notification nor withdraw the one from the focus loss.
  EXPECT_EQ(Notifications(game)["scheduled"].size(), 1u);
  SetClock(DateTime(2026, 12, 22, 10, 30, 0));
  App(game, "focus-lost");
  Json scheduled = Notifications(game)["scheduled"];
  // No focus was gained in between, so the second loss adds to the first instead of replacing it.
  ASSERT_EQ(scheduled.size(), 2u);
  EXPECT_EQ(scheduled[1]["fireTime"], "2026-12-23 10:30:00");
}

// Without consent the two leaving events tried store nothing; with consent each of the five events
// sets the value.
TEST_F(NotificationManagerTest, LeavingIsRecordedForTheMoreGamesPanelOnlyAfterConsent) {
  struct Case {
    int gdpr;
    const char* event;
    int download;
  };
  for (Case c : {Case{0, "pause", 0}, Case{0, "focus-lost", 0}, Case{1, "pause", 1}, Case{1, "resume", 1},
                 Case{1, "focus-gained", 1}, Case{1, "focus-lost", 1}, Case{1, "quit", 1}}) {
    SCOPED_TRACE(std::string(c.event) + " with VM_GDPR " + std::to_string(c.gdpr));
    ScenarioRunner game;
    engine::StoredSettings::SetInt("VM_GDPR", c.gdpr);
    // Sent three times to show that the stored value is a flag: it stays 1 and doesn't count up to
    // 3.
    for (int i = 0; i < 3; ++i) App(game, c.event);
    EXPECT_EQ(engine::StoredSettings::GetInt("VM_Download", 0), c.download);
  }
}

TEST_F(NotificationManagerTest, LeavingFromALevelSchedulesAndReenteringTheMenuAddsNoSecondScheduler) {
  ScenarioRunner::Options options;
  options.category = "Animals";
  ScenarioRunner game(options);
  game.driver().Wait(1.5);
  ASSERT_EQ(game.Dump()["sceneName"], "level");
  App(game, "focus-lost");
  EXPECT_EQ(Notifications(game)["scheduled"].size(), 1u);
  // Withdraws the first notification, so the final count covers the last focus loss alone.
  App(game, "focus-gained");

  engine::SceneManager::LoadScene(0);
  game.driver().Frames(3);
  ASSERT_EQ(game.Dump()["sceneName"], "start");
  // Loading the start scene again must not leave a second manager, as two of them would each
  // schedule a notification on the next focus loss.
  EXPECT_EQ(engine::GameObject::FindObjectsOfType<Dev_NotificationManager>().size(), 1u);
  App(game, "focus-lost");
  EXPECT_EQ(Notifications(game)["scheduled"].size(), 1u);
}

TEST_F(NotificationManagerTest, ANotificationThatFellDueWhileClosedShowsAtTheNextStart) {
  engine::testing::TempFolder folder;  // outlives each run of the game, for the restart
  ScenarioRunner::Options options;
  options.data = folder.path();
  {
    ScenarioRunner game(options);
    App(game, "focus-lost");
    App(game, "quit");
  }
  // The notification was due at 10:00 on this day, so it is eight hours late when the game starts
  // again.
  SetClock(DateTime(2026, 12, 23, 18, 0, 0));
  ScenarioRunner game(options);
  // The window gets focus as the game comes up, which withdraws the notification from the shade.
  App(game, "focus-gained");
  game.driver().Wait(1);
  Json n = Notifications(game);
  EXPECT_EQ(n["scheduled"], Json::array());
  // The focus empties the shade, but the toast checked next stays up, so the player still sees
  // what was missed.
  EXPECT_EQ(n["shown"], Json::array());
  ASSERT_TRUE(n["toast"].is_object());
  EXPECT_EQ(n["toast"]["title"], "Your next picture is waiting");
  EXPECT_EQ(n["toast"]["alpha"], 1.0);
  const Json dump = game.Dump();
  // The toast has its own object in the scene, which the dump must not report as a popup of the
  // game.
  for (const auto& popup : dump["popups"]) EXPECT_NE(popup, "NotificationShade");
  // A picture is saved when this variable names a folder; otherwise the test runs without one.
  if (const char* shots = std::getenv("NOTIFY_SHOTS")) {
    ASSERT_TRUE(game.driver().Screenshot(std::string(shots) + "/notification-toast.png"));
  }

  // Together with the second already waited this is longer than the toast lasts.
  game.driver().Wait(5);
  EXPECT_EQ(Notifications(game)["toast"], nullptr);
}

}  // namespace
