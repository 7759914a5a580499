#include "notify/dev_notification_manager.h"

#include "engine/core/date_time.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/stored_settings.h"
#include "platform/notify/notification_service.h"
#include "platform/texts/service_texts.h"

void Dev_NotificationManager::Awake() {
  // Waking the service at start is what delivers what fell due while the game was closed.
  platform::NotificationService::Current();
}

bool Dev_NotificationManager::Live() const { return !destroyed() && !gameObject().destroyed(); }

void Dev_NotificationManager::CreateNotificationChannel() {
  platform::NotificationService::Current().RegisterChannel(
      {kChannelId, "Default Channel", "Generic notifications", 4});
}

void Dev_NotificationManager::SendNotification() {
  platform::Notification n;
  // The scene's words are the English; the player's language table may carry its own.
  n.title = platform::ServiceTexts::Get("notification_title", titleText);
  n.text = platform::ServiceTexts::Get("notification_text", notificationText);
  n.smallIcon = kSmallIcon;
  n.channelId = kChannelId;
  n.fireTime = engine::DateTime::Now().AddHours(notificationDelay_Hours);
  platform::NotificationService::Current().Schedule(n);
}

void Dev_NotificationManager::OnApplicationFocus(bool focus) {
  if (!Live()) return;
  if (!focus) {
    CreateNotificationChannel();
    SendNotification();
  } else {
    platform::NotificationService::Current().CancelAll();
    engine::Log::Info("NOTIFICATION REMOVED");
  }
  RecordLeftAfterConsent();
}

void Dev_NotificationManager::OnApplicationPause(bool paused) {
  if (Live()) RecordLeftAfterConsent();
}

void Dev_NotificationManager::OnApplicationQuit() {
  if (Live()) RecordLeftAfterConsent();
}

void Dev_NotificationManager::RecordLeftAfterConsent() {
  // A failed write is logged by the settings store itself ("Could not store preference value").
  if (engine::StoredSettings::GetInt("VM_GDPR") == 1) engine::StoredSettings::SetInt("VM_Download", 1);
}
