#include "platform/notify/notification_service.h"

#include "platform/notify/local_notification_service.h"

namespace platform {

namespace {
// Never destroyed: the service unhooks itself from the engine, whose own state may already be gone
// when static objects are torn down at exit.
std::unique_ptr<NotificationService>& Slot() {
  static auto* service = new std::unique_ptr<NotificationService>();
  return *service;
}
}  // namespace

NotificationService& NotificationService::Current() {
  if (!Slot()) Slot() = std::make_unique<LocalNotificationService>();
  return *Slot();
}

void NotificationService::Install(std::unique_ptr<NotificationService> service) { Slot() = std::move(service); }

}  // namespace platform
