// notifications.json, read when the notification service starts with the game; what fell due is shown.
#include "engine/core/engine.h"
#include "fuzz_support.h"
#include "platform/notify/local_notification_service.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::PlaceFile("notifications.json", data, size);
  {
    platform::LocalNotificationService service;
    service.Pump();
    service.Pump();
  }
  engine::Engine::Reset();
  return 0;
}
