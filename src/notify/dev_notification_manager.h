#pragma once
// Brings the player back: every time the application loses focus one local notification is scheduled
// notificationDelay_Hours ahead, and every time it gets focus back all of the application's
// notifications are withdrawn. It also records for the more-games panel that the application was left
// after the module's consent ("VM_GDPR" 1 makes "VM_Download" 1).
//
// Lives on the start scene's DataManager object, which survives scene loads, so leaving the game from
// a level schedules as well; the copy made by re-entering the start scene is destroyed with its object.
#include <cstdint>
#include <string>

#include "engine/core/component.h"

class Dev_NotificationManager : public engine::Component {
 public:
  int32_t notificationDelay_Hours = 24;
  std::string titleText;
  std::string notificationText;

  static constexpr const char* kChannelId = "channel_id";
  static constexpr const char* kSmallIcon = "icon_0";

  void CreateNotificationChannel();  // registers "channel_id" (again: updates it)
  void SendNotification();           // schedules titleText / notificationText delay hours from now

  void Awake() override;
  void OnApplicationFocus(bool focus) override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  const char* TypeName() const override { return "Dev_NotificationManager"; }

 private:
  bool Live() const;                 // false on a copy that is being destroyed
  void RecordLeftAfterConsent();
};
