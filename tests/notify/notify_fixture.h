#pragma once
// A fresh persistent data folder, an engine with the UI installed on a phone screen, and a wall clock
// the test moves by hand. Restart() ends the notification service and starts a new one on the same
// folder, as closing and reopening the game does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/date_time.h"
#include "engine/core/engine.h"
#include "engine/core/screen.h"
#include "engine/io/paths.h"
#include "engine/io/stored_settings.h"
#include "engine/ui/ui_system.h"
#include "platform/notify/local_notification_service.h"

class NotifyTest : public ::testing::Test {
 protected:
  using Service = platform::LocalNotificationService;

  void SetUp() override {
    static int counter = 0;
    folder_ = std::filesystem::temp_directory_path() /
              ("stellapix-notify-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    engine::Paths::SetPersistentDataPath(folder_.string());
    engine::StoredSettings::Reload();
    engine::UiSystem::Install();
    engine::Engine::Reset();
    engine::Screen::SetSize(1080, 1920);
    SetClock(engine::DateTime(2026, 12, 22, 10, 0, 0));
  }

  void TearDown() override {
    service.reset();
    engine::Engine::Reset();
    engine::DateTime::SetNowOverride(std::nullopt);
    engine::Paths::SetPersistentDataPath("");
    engine::StoredSettings::Reload();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  void SetClock(engine::DateTime now) {
    now_ = now;
    engine::DateTime::SetNowOverride(now);
  }
  engine::DateTime Now() const { return now_; }
  void AdvanceClock(double hours) { SetClock(now_.AddHours(hours)); }

  // Real frames of 1/60 s: the toast's fade runs on the engine's clock, the due times on the wall clock.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Tick(1.0 / 60.0);
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

  Service& Start() {
    service = std::make_unique<Service>();
    return *service;
  }
  Service& Restart() {
    service.reset();
    return Start();
  }

  static platform::NotificationChannel Channel() {
    return {"channel_id", "Default Channel", "Generic notifications", 4};
  }
  static platform::Notification At(engine::DateTime when, std::string title, std::string channel = "channel_id") {
    return {std::move(title), "Come back and play", "icon_0", std::move(channel), when};
  }

  std::string File(const std::string& name) const { return (folder_ / name).string(); }

  std::unique_ptr<Service> service;

 private:
  std::filesystem::path folder_;
  engine::DateTime now_;
};
