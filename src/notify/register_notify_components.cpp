/*
 * Ties the notification component to the engine: a reader that fills its three fields from
 * serialized data, and a dump section that asks the current notification service for its state
 * whenever the dump calls it.
 */
#include "notify/register_notify_components.h"

#include <nlohmann/json.hpp>

#include "engine/automation/state_dump.h"
#include "engine/serialize/component_registry.h"
#include "engine/serialize/field_reader.h"
#include "notify/dev_notification_manager.h"
#include "platform/notify/local_notification_service.h"

namespace {

nlohmann::ordered_json Entries(const std::vector<platform::ScheduledNotification>& list) {
  // Starts as an array so that an empty list is written as [] and not as null.
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const auto& e : list)
    out.push_back({{"id", e.id},
                   {"title", e.notification.title},
                   {"text", e.notification.text},
                   {"channel", e.notification.channelId},
                   {"fireTime", e.notification.fireTime.ToString()}});
  return out;
}

nlohmann::ordered_json NotificationsDump() {
  auto& service = platform::NotificationService::Current();
  nlohmann::ordered_json out;
  out["permission"] = service.permissionGranted();
  nlohmann::ordered_json channels = nlohmann::ordered_json::array();
  for (const auto& c : service.Channels()) channels.push_back(c.id);
  out["channels"] = channels;
  out["scheduled"] = Entries(service.Scheduled());
  out["shown"] = Entries(service.Shown());
  // The key is present in either case; it stays null when another kind of service is installed or
  // no toast is visible.
  out["toast"] = nullptr;
  if (auto* local = dynamic_cast<platform::LocalNotificationService*>(&service))
    if (auto toast = local->VisibleToast())
      out["toast"] = {{"id", toast->id}, {"title", toast->title}, {"text", toast->text}, {"alpha", toast->alpha}};
  return out;
}

}  // namespace

void RegisterNotifyComponents() {
  // Later calls return here, so the component and the dump section are registered once however
  // often start-up code asks.
  static bool done = false;
  if (done) return;
  done = true;
  engine::ComponentRegistry::Register<Dev_NotificationManager>(
      "Dev_NotificationManager", [](Dev_NotificationManager& m, engine::FieldReader& f) {
        f.Read("notificationDelay_Hours", m.notificationDelay_Hours);
        f.Read("titleText", m.titleText);
        f.Read("notificationText", m.notificationText);
      });
  engine::StateDump::Register("notifications", NotificationsDump);
}
