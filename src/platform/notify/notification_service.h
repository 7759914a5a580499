#pragma once
// The platform's local-notification service: channels, notifications scheduled at a local wall-clock
// time, cancelling by id or all at once. The game talks to NotificationService::Current(); the local
// implementation (local_notification_service.h) is what runs on this platform.
//
//   RegisterChannel(channel)   adds a channel, or updates the one with the same id
//   Schedule(notification)     queues it for its fireTime; returns its id (> 0), 0 when refused
//   Cancel(id)                 withdraws one notification, pending or already shown
//   CancelAll()                withdraws every pending and shown notification of the application
//   Scheduled() / Shown()      what is pending (soonest first) and what sits in the notification shade
#include <memory>
#include <string>
#include <vector>

#include "engine/core/date_time.h"

namespace platform {

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  int importance = 3;  // 0 none .. 4 high
};

struct Notification {
  std::string title;
  std::string text;
  std::string smallIcon;      // an icon resource of the application ("icon_0")
  std::string channelId;
  engine::DateTime fireTime;  // local wall clock (engine::DateTime::Now())
};

struct ScheduledNotification {
  int id = 0;
  Notification notification;
};

class NotificationService {
 public:
  virtual ~NotificationService() = default;

  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  virtual int Schedule(const Notification& notification) = 0;
  virtual void Cancel(int id) = 0;
  virtual void CancelAll() = 0;

  virtual std::vector<NotificationChannel> Channels() const = 0;
  virtual std::vector<ScheduledNotification> Scheduled() const = 0;
  virtual std::vector<ScheduledNotification> Shown() const = 0;
  virtual bool permissionGranted() const = 0;  // false: notifications are delivered to nobody

  static NotificationService& Current();                    // the installed one (a local one by default)
  static void Install(std::unique_ptr<NotificationService> service);  // nullptr: the next Current() makes a fresh local one
};

}  // namespace platform
