/*
 * Drives the notification service with a clock that the tests move by hand and checks its pending
 * list, its shade and its toast. A channel has to be registered before Schedule accepts a
 * notification; once the clock reaches the fire time, running frames moves the entry from
 * Scheduled() to Shown() and raises a toast. State outlives the service in notifications.json, so
 * the tests restart the service to see what was stored, or write that file themselves to see how
 * bad content is handled. The last tests check how long text is cut and what is drawn on the
 * screen.
 */
#include <fstream>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/render/frame.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "notify_fixture.h"
#include "platform/notify/notification_toast_view.h"
#include "support/expected_errors.h"

namespace {

using engine::DateTime;
using engine::LogCapture;
using engine::LogLevel;

// Keeps the order of the list, so one comparison checks both which notifications there are and how
// they are sorted.
std::vector<std::string> Titles(const std::vector<platform::ScheduledNotification>& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e.notification.title);
  return out;
}

// Binary mode writes the bytes exactly as given. The temporary stream closes at the end of the
// statement, so the file is complete before the service reads it.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST_F(NotifyTest, DeliversOnlyWhenDueAsAToastThatFadesAwayButStaysInTheShade) {
  Service& s = Start();
  s.RegisterChannel(Channel());
  const int id = s.Schedule(At(Now().AddHours(24), "Back soon?"));
  ASSERT_GT(id, 0);

  // AdvanceClock counts in hours, so 1.0 / 3600 is one second. The frames that follow give the
  // service the chance to deliver too early.
  AdvanceClock(24 - 1.0 / 3600);  // one second early
  Frames(3);
  EXPECT_TRUE(s.Shown().empty());
  EXPECT_FALSE(s.VisibleToast());
  EXPECT_EQ(s.Scheduled().size(), 1u);

  // The clock now stands at the fire time itself, which already counts as due.
  AdvanceClock(1.0 / 3600);
  Frames(1);
  EXPECT_TRUE(s.Scheduled().empty());
  ASSERT_EQ(Titles(s.Shown()), std::vector<std::string>{"Back soon?"});
  // Long enough for the toast to have finished appearing, so its alpha is 1.
  Seconds(1);
  auto toast = s.VisibleToast();
  ASSERT_TRUE(toast);
  EXPECT_EQ(toast->id, id);
  EXPECT_EQ(toast->title, "Back soon?");
  EXPECT_FLOAT_EQ(toast->alpha, 1);

  // With the second already waited, this lands half a fade before the end of the toast, in the
  // middle of fading out. The wait of a whole fade further down ends half a fade after it.
  Seconds(Service::kToastSeconds - 1 - Service::kFadeOutSeconds / 2);
  ASSERT_TRUE(s.VisibleToast());
  EXPECT_GT(s.VisibleToast()->alpha, 0);
  EXPECT_LT(s.VisibleToast()->alpha, 1);
  Seconds(Service::kFadeOutSeconds);
  EXPECT_FALSE(s.VisibleToast());
  EXPECT_EQ(s.Shown().size(), 1u);
}

TEST_F(NotifyTest, PendingNotificationsAndChannelsSurviveARestartAndIdsAreNotReused) {
  Service& first = Start();
  first.RegisterChannel(Channel());
  // The later one is scheduled first and gets id 1, so the order checked below can only come from
  // the fire times.
  first.Schedule(At(Now().AddHours(48), "later"));
  first.Schedule(At(Now().AddHours(24), "sooner"));

  Service& second = Restart();
  auto pending = second.Scheduled();
  ASSERT_EQ(Titles(pending), (std::vector<std::string>{"sooner", "later"}));
  EXPECT_EQ(pending[0].notification.fireTime, Now().AddHours(24));
  EXPECT_EQ(pending[0].notification.smallIcon, "icon_0");
  EXPECT_EQ(pending[1].id, 1);
  ASSERT_EQ(second.Channels().size(), 1u);
  EXPECT_EQ(second.Channels()[0].description, "Generic notifications");
  EXPECT_EQ(second.Channels()[0].importance, 4);

  // Id 1 is free again after this, yet the next notification gets 3: the counter is stored and
  // goes on after a restart.
  second.Cancel(pending[1].id);
  EXPECT_EQ(second.Schedule(At(Now().AddHours(1), "third")), 3);
}

TEST_F(NotifyTest, WhatFellDueWhileClosedIsShownAtTheNextStartEvenIfTheGameCancelsIt) {
  Start().RegisterChannel(Channel());
  service->Schedule(At(Now().AddHours(1), "missed"));
  service->Schedule(At(Now().AddHours(48), "pending"));
  // Destroys the service, so the clock moves while none is running. Five hours later the first
  // notification is overdue and the second still has 43 hours to go.
  service.reset();

  AdvanceClock(5);
  Service& s = Start();
  EXPECT_EQ(Titles(s.Shown()), std::vector<std::string>{"missed"});
  EXPECT_EQ(Titles(s.Scheduled()), std::vector<std::string>{"pending"});
  Seconds(0.5);
  ASSERT_TRUE(s.VisibleToast());
  EXPECT_EQ(s.VisibleToast()->title, "missed");

  // The game withdraws everything when it gets focus; the player has seen this one on the phone.
  s.CancelAll();
  EXPECT_TRUE(s.Shown().empty());
  EXPECT_TRUE(s.Scheduled().empty());
  // A toast for something missed while closed outlives CancelAll. One that fell due while the game
  // was running is taken down by it, as a later test shows.
  ASSERT_TRUE(s.VisibleToast());
  Seconds(Service::kToastSeconds);
  EXPECT_FALSE(s.VisibleToast());

  Service& again = Restart();
  Frames(2);
  // The withdrawal was stored too; otherwise the missed notification would come up again at this
  // start.
  EXPECT_TRUE(again.Shown().empty());
  EXPECT_TRUE(again.Scheduled().empty());
  EXPECT_FALSE(again.VisibleToast());
}

TEST_F(NotifyTest, CancelWithdrawsOnePendingOrShownNotification) {
  Service& s = Start();
  s.RegisterChannel(Channel());
  const int a = s.Schedule(At(Now().AddHours(1), "a"));
  const int b = s.Schedule(At(Now().AddHours(2), "b"));
  s.Cancel(b);
  // An unknown id must be ignored and leave the others alone.
  s.Cancel(12345);
  EXPECT_EQ(Titles(s.Scheduled()), std::vector<std::string>{"a"});

  AdvanceClock(3);
  Seconds(1);
  ASSERT_TRUE(s.VisibleToast());
  // This one has already been delivered, so Cancel has to take it out of the shade and remove its
  // toast.
  s.Cancel(a);
  EXPECT_FALSE(s.VisibleToast());
  EXPECT_TRUE(s.Shown().empty());
  EXPECT_TRUE(Restart().Scheduled().empty());
}

TEST_F(NotifyTest, SeveralDueAtOnceShowOneAfterAnotherUntilTheGameCancelsAll) {
  Service& s = Start();
  s.RegisterChannel(Channel());
  // The fire times are equal, so the order of scheduling decides which toast comes first.
  for (const char* title : {"one", "two", "three"}) s.Schedule(At(Now().AddHours(1), title));
  AdvanceClock(1);
  Seconds(1);
  EXPECT_EQ(Titles(s.Shown()), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(s.VisibleToast()->title, "one");
  // One second of the first toast had passed, so this ends about one second into the second.
  Seconds(Service::kToastSeconds);
  ASSERT_TRUE(s.VisibleToast());
  EXPECT_EQ(s.VisibleToast()->title, "two");

  s.CancelAll();
  EXPECT_FALSE(s.VisibleToast());
  // "three" was still waiting for its turn. Two toast lengths would be enough for it to appear if
  // CancelAll had left it in the queue.
  Seconds(Service::kToastSeconds * 2);
  EXPECT_FALSE(s.VisibleToast());
}

TEST_F(NotifyTest, WithoutPermissionNothingIsShownAndTheChoiceIsKept) {
  Service& s = Start();
  s.RegisterChannel(Channel());
  s.SetPermissionGranted(false);
  // Scheduling works without permission. The notification is dropped with a warning when it falls
  // due, so it ends up neither pending nor shown.
  s.Schedule(At(Now().AddHours(1), "quiet"));
  LogCapture log;
  AdvanceClock(2);
  Seconds(1);
  EXPECT_TRUE(s.Shown().empty());
  EXPECT_TRUE(s.Scheduled().empty());
  EXPECT_FALSE(s.VisibleToast());
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("\"quiet\" not shown", LogLevel::Warning));
  // The object that draws toasts must not even have been created.
  EXPECT_FALSE(engine::GameObject::FindGlobal("NotificationShade"));

  EXPECT_FALSE(Restart().permissionGranted());
}

TEST_F(NotifyTest, ChannelsMustBeRegisteredAndRegisteringAgainUpdatesThem) {
  Service& s = Start();
  // Announces the error that this test provokes on purpose.
  test_support::ExpectedErrors expected{"refused: no channel"};
  LogCapture log;
  // 0 means refused; accepted notifications get ids from 1 up.
  EXPECT_EQ(s.Schedule(At(Now().AddHours(1), "nowhere")), 0);
  EXPECT_TRUE(s.Scheduled().empty());
  EXPECT_TRUE(log.Contains("no channel \"channel_id\"", LogLevel::Error));

  s.RegisterChannel(Channel());
  auto renamed = Channel();
  renamed.name = "Reminders";
  s.RegisterChannel(renamed);
  // Reads the channels after a restart, so the new name must also have reached the file. The same
  // id replaces the old channel instead of adding a second.
  auto channels = Restart().Channels();
  ASSERT_EQ(channels.size(), 1u);
  EXPECT_EQ(channels[0].name, "Reminders");
}

// Tries four kinds of content: JSON cut short, valid JSON that is a list instead of an object,
// bytes that aren't JSON, and 100,000 nested brackets. After each one the service must start empty
// and still work.
TEST_F(NotifyTest, AnUnreadableFileIsSetAsideWithOneLogLine) {
  // The last overflowed the parser's stack at every start.
  for (const std::string& broken : {std::string("{\"scheduled\": ["), std::string("[1, 2]"), std::string("\x01\xff"),
                                    "{\"scheduled\": " + std::string(100'000, '[')}) {
    // Cut to 30 characters, because the last input would flood the test output.
    SCOPED_TRACE(broken.substr(0, 30));
    // Removes the copy from the round before, so the comparison below can't pass on an old file.
    engine::DeleteFile(File("notifications.json.broken"));
    WriteText(File("notifications.json"), broken);
    LogCapture log;
    Service& s = Restart();
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(s.Scheduled().empty());
    EXPECT_EQ(engine::ReadFile(File("notifications.json.broken")), broken);

    s.RegisterChannel(Channel());
    EXPECT_GT(s.Schedule(At(Now().AddHours(1), "fresh")), 0);
    EXPECT_EQ(Titles(Restart().Scheduled()), std::vector<std::string>{"fresh"});
    engine::DeleteFile(File("notifications.json"));
  }
}

TEST_F(NotifyTest, UnreadableEntriesAreLeftOutTheRestKeptAndTheFileKeptAside) {
  const std::string original = R"({
    "permission": "granted", "nextId": 9,
    "channels": [{"id": "channel_id", "name": "Default Channel", "description": "d", "importance": 4}, 7],
    "scheduled": [
      {"id": 4, "title": "good", "text": "t", "smallIcon": "icon_0", "channel": "channel_id",
       "fireTime": "2026-12-23 10:00:00"},
      {"id": 5, "title": "bad time", "text": "t", "smallIcon": "icon_0", "channel": "channel_id",
       "fireTime": "tomorrow"},
      {"id": 6, "text": "no title", "smallIcon": "icon_0", "channel": "channel_id",
       "fireTime": "2026-12-23 10:00:00"}
    ]})";
  WriteText(File("notifications.json"), original);
  LogCapture log;
  Service& s = Start();
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  // The three are the channel given as the number 7, the entry whose time is "tomorrow" and the
  // entry without a title.
  EXPECT_TRUE(log.Contains("3 unreadable entries", LogLevel::Warning));
  EXPECT_TRUE(log.Contains("kept as", LogLevel::Warning));
  EXPECT_EQ(engine::ReadFile(File("notifications.json.broken")), original);
  ASSERT_EQ(Titles(s.Scheduled()), std::vector<std::string>{"good"});
  EXPECT_EQ(s.Scheduled()[0].notification.fireTime, DateTime(2026, 12, 23, 10, 0, 0));
  // The stored nextId is used, not the highest id that could be read plus one, which would give 5.
  EXPECT_EQ(s.Schedule(At(Now().AddHours(1), "next")), 9);
  // The rewritten file holds what was readable; the set-aside copy stays as it was.
  EXPECT_EQ(Titles(Restart().Scheduled()), (std::vector<std::string>{"next", "good"}));
  EXPECT_EQ(engine::ReadFile(File("notifications.json.broken")), original);
}

TEST_F(NotifyTest, ARepeatedIdKeepsItsLastEntry) {
  WriteText(File("notifications.json"), R"({"scheduled": [
      {"id": 4, "title": "first", "text": "t", "smallIcon": "i", "channel": "c", "fireTime": "2026-12-23 10:00:00"},
      {"id": 5, "title": "other", "text": "t", "smallIcon": "i", "channel": "c", "fireTime": "2026-12-24 10:00:00"},
      {"id": 4, "title": "last", "text": "t", "smallIcon": "i", "channel": "c", "fireTime": "2026-12-25 10:00:00"}]})");
  // The second entry with id 4 replaces the first, leaving the 24th before the 25th. The file
  // lists no channels, yet the entries are kept: an unknown channel is refused when scheduling,
  // not when reading.
  EXPECT_EQ(Titles(Start().Scheduled()), (std::vector<std::string>{"other", "last"}));
}

// A 30 KB title froze the start for most of a minute while the toast cut it to fit.
TEST_F(NotifyTest, TitleAndTextAreCutToAPhonesLengthWhenScheduledAndWhenRead) {
  std::string huge;
  while (huge.size() < 30'000) huge += "\xC3\xA9 ";  // two-byte letters: the cut must not split one
  Service& s = Start();
  s.RegisterChannel(Channel());
  platform::Notification n = At(Now().AddHours(1), huge);
  n.text = huge;
  s.Schedule(n);
  // Checks that the cut text is a true start of the original and uses the limit up to at most
  // three bytes, the room left for stepping back to a whole character.
  auto is_start_of_huge = [&](const std::string& cut, size_t limit) {
    EXPECT_LE(cut.size(), limit);
    EXPECT_GE(cut.size(), limit - 3);
    EXPECT_EQ(huge.compare(0, cut.size(), cut), 0);
    // In UTF-8 the bytes inside a character have the form 10xxxxxx. If the next byte were 0xA9,
    // masking would give 0x80 and the cut would have split a letter; 0xC3 or a space starts a new
    // character.
    EXPECT_NE(static_cast<unsigned char>(huge[cut.size()]) & 0xC0, 0x80u) << "cut inside a character";
  };
  is_start_of_huge(s.Scheduled().at(0).notification.title, Service::kMaxTitleBytes);
  is_start_of_huge(s.Scheduled().at(0).notification.text, Service::kMaxTextBytes);

  // Writing the file directly goes round the cut made by Schedule, so the cut on reading is tested
  // by itself. The text has no quotes or backslashes and needs no escaping.
  WriteText(File("notifications.json"), R"({"scheduled": [{"id": 1, "title": ")" + huge + R"(", "text": ")" +
                                            huge + R"(", "smallIcon": "i", "channel": "c",
                                            "fireTime": "2026-12-22 09:00:00"}]})");
  Service& again = Restart();
  Frames(2);
  auto toast = again.VisibleToast();
  ASSERT_TRUE(toast);
  is_start_of_huge(toast->title, Service::kMaxTitleBytes);
  is_start_of_huge(toast->text, Service::kMaxTextBytes);
}

TEST_F(NotifyTest, TheToastShortensATitleToTheLongestStartThatFits) {
  engine::TextStyle style;
  style.size = 42;
  style.wrap = false;
  const engine::Rect box{0, 0, 600, 58};
  // Must use the same box and style as the calls to Shorten, or the two would measure different
  // things.
  auto fits = [&](const std::string& t) { return engine::TextLayout::Build(t, box, style).fits(); };
  EXPECT_EQ(platform::NotificationToastView::Shorten("Back soon?", box, style), "Back soon?");
  for (const std::string& text : {std::string("Your daily puzzle is waiting for you, come and play it now please"),
                                 std::string("\xC3\xA9t\xC3\xA9 ") + std::string(60, 'w') + " d\xC3\xA9j\xC3\xA0 vu"}) {
    SCOPED_TRACE(text);
    const std::string cut = platform::NotificationToastView::Shorten(text, box, style);
    // The ellipsis takes three bytes in UTF-8; taking them off leaves the part of the text that
    // was kept.
    ASSERT_GE(cut.size(), 3u);
    const std::string start = cut.substr(0, cut.size() - 3);
    EXPECT_EQ(cut.substr(start.size()), "\u2026");
    EXPECT_TRUE(fits(cut));
    EXPECT_EQ(text.compare(0, start.size(), start), 0);
    EXPECT_NE(start.back(), ' ');
    // The next longer start of the text no longer fits.
    std::string longer = start;
    // Goes on until the trimmed text is really longer than the kept start. After "Your daily" the
    // next character is a space, which is trimmed off again, so another round adds the "p" of
    // "puzzle".
    for (size_t end = start.size(); longer.size() <= start.size() && end < text.size();) {
      // Steps over the first byte of a character; the inner loop then takes its remaining bytes,
      // so `end` stops between characters.
      ++end;
      while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
      longer = text.substr(0, end);
      while (!longer.empty() && longer.back() == ' ') longer.pop_back();
    }
    EXPECT_FALSE(fits(longer + "\u2026")) << longer;
  }
}

// The toast is drawn over whatever the game shows, at the top of the screen, and is gone afterwards.
TEST_F(NotifyTest, TheToastIsDrawnAtTheTopAboveTheGameAndGoesAway) {
  auto* canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  // A high sorting order, so the toast has to come out above a canvas that is itself meant to be
  // near the top.
  canvas->AddComponent<engine::Canvas>()->sortingOrder = 100;
  auto* cover = engine::GameObject::Create("cover", canvas);
  auto* rt = cover->AddComponent<engine::RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  // With the anchors at opposite corners and no extra size, the cover fills the canvas.
  rt->sizeDelta = {0, 0};
  cover->AddComponent<engine::Image>()->color = engine::Color(0, 0.5f, 0, 1);

  Service& s = Start();
  s.RegisterChannel(Channel());
  s.Schedule(At(Now().AddHours(1), "Hello"));
  AdvanceClock(1);
  Seconds(1);
  engine::UiSystem::Render();
  const engine::Frame& frame = engine::UiSystem::frame();
  // Half of 255 is 127.5, which rounds to 128; the comparison below allows a difference of up to 2
  // per channel.
  const engine::Color32 green{0, 128, 0, 255};
  auto is_green = [&](int x, int y) {
    engine::Color32 p = frame.GetPixel(x, y);
    return std::abs(p.r - green.r) < 3 && std::abs(p.g - green.g) < 3 && std::abs(p.b - green.b) < 3;
  };
  // Inside the card, to the right of the text; under it the game; below it the game again.
  EXPECT_FALSE(is_green(1000, 250));
  // The cover has no red, so a high red value shows that the light card is drawn here.
  EXPECT_GT(frame.GetPixel(1000, 250).r, 200);
  EXPECT_TRUE(is_green(540, 960));
  EXPECT_TRUE(is_green(540, 330));
  // Some dark pixels of the title's text in the card's left half.
  int dark = 0;
  // The area has to stay inside the card: the green cover has no red either, and its pixels would
  // count as dark.
  for (int y = 122; y < 180; ++y)
    for (int x = 60; x < 500; ++x) dark += frame.GetPixel(x, y).r < 80 ? 1 : 0;
  EXPECT_GT(dark, 100);

  Seconds(Service::kToastSeconds);
  // Pixels are read from the last rendered frame, so the screen must be drawn again before
  // looking.
  engine::UiSystem::Render();
  EXPECT_TRUE(is_green(1000, 250));
}

}  // namespace
