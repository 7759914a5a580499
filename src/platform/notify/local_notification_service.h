#pragma once
// The notification service as it runs here, behaving like a phone's:
// - channels and pending notifications live in "notifications.json" in the persistent data folder, so
//   what was scheduled survives a restart (a broken file is set aside with one log line);
// - Pump(), run at the end of every frame, delivers what is due by the wall clock
//   (engine::DateTime::Now(), which tests fix): the notification goes to the shade (Shown()) and
//   appears as a toast at the top of the screen (title, text, app name and icon) that fades away
//   after a few seconds. Several due at once are shown one after another.
// - What fell due while the game was not running is delivered when the service starts with the game,
//   and its toast shows from the first frame.
//   The player saw those on the phone already, so the game cancelling them at start withdraws them
//   from the shade but lets their toast play out.
// - Without permission (SetPermissionGranted(false), kept in the file as "permission": "denied")
//   nothing is shown; each suppressed notification logs one line.
// - A title or text longer than a phone would show is cut (at a whole character) when scheduled and
//   when read back, so a huge one in the file cannot hold up the start.
// - A file with entries it cannot read is kept aside as "notifications.json.broken"; the readable
//   entries stay.
// The game's calls follow a change of the data folder (tests switch it) by reading the state there.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "platform/notify/notification_service.h"

namespace engine {
class GameObject;
}

namespace platform {

class LocalNotificationService : public NotificationService {
 public:
  LocalNotificationService();
  ~LocalNotificationService() override;
  LocalNotificationService(const LocalNotificationService&) = delete;
  LocalNotificationService& operator=(const LocalNotificationService&) = delete;

  void RegisterChannel(const NotificationChannel& channel) override;
  int Schedule(const Notification& notification) override;
  void Cancel(int id) override;
  void CancelAll() override;

  std::vector<NotificationChannel> Channels() const override;
  std::vector<ScheduledNotification> Scheduled() const override;
  std::vector<ScheduledNotification> Shown() const override;
  bool permissionGranted() const override;
  void SetPermissionGranted(bool granted);  // what the player would switch in the system settings

  void Pump();                              // delivers what is due, moves the toast on (frame hook)
  static std::string FilePath();            // <persistent data>/notifications.json

  struct Toast {
    int id = 0;
    std::string title;
    std::string text;
    std::string icon;
    float alpha = 0;  // 0..1 while it fades in and out
  };
  std::optional<Toast> VisibleToast() const;

  std::string appName = "Stellapix";          // the toast's header line
  static constexpr double kToastSeconds = 4;  // on screen, fades included
  static constexpr double kFadeInSeconds = 0.25;
  static constexpr double kFadeOutSeconds = 0.75;
  static constexpr size_t kMaxTitleBytes = 256;
  static constexpr size_t kMaxTextBytes = 1024;

 private:
  struct Queued {
    ScheduledNotification entry;
    bool missed = false;  // fell due while the game was not running
  };

  void EnsureLoaded();
  void Load();
  void Write() const;
  void Deliver(const ScheduledNotification& entry, bool missed);
  bool DeliverDue(bool missed);  // everything due by now, soonest first; true when any was
  void StepToast();
  void UpdateView();
  void WithdrawToasts(int id);  // id 0: every toast the game may still withdraw

  std::string folder_;  // the data folder the state was read from
  bool permission_ = true;
  int next_id_ = 1;
  std::vector<NotificationChannel> channels_;
  std::vector<ScheduledNotification> scheduled_;
  std::vector<ScheduledNotification> shown_;

  std::deque<Queued> toasts_;
  std::optional<Queued> current_;
  double toast_started_ = 0;
  float alpha_ = 0;
  engine::Ref<engine::GameObject> shade_;
  int hook_ = 0;
};

}  // namespace platform
