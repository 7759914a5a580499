#pragma once
// The local stand-ins of the analytics service and the social SDK. Both append one JSON object per
// line to "events.log" in the persistent data folder:
//   {"service":"analytics","event":"level_end","params":{}}
// The file is only ever appended to, so a crash loses at most the line being written.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/analytics/analytics_service.h"

class LocalEventLog {
 public:
  static constexpr const char* kFileName = "events.log";
  static std::string Path();                                    // in the persistent data folder
  static bool Append(const std::string& service, const std::string& event, const EventParams& params);
  // Every readable line of the file, oldest first; broken lines are skipped with one warning.
  static std::vector<nlohmann::json> Read();
};

class LocalAnalytics : public AnalyticsService {
 public:
  void SetAnalyticsCollectionEnabled(bool enabled) override { enabled_ = enabled; }
  void LogEvent(const std::string& name, const EventParams& params = {}) override;
  bool collectionEnabled() const { return enabled_; }

 private:
  bool enabled_ = true;
};

class LocalSocial : public SocialService {
 public:
  bool failInit = false;           // tests: the next Init reports a failure

  bool IsInitialized() const override { return initialized_; }
  void Init(std::function<void(bool ok)> onInitialized, std::function<void(bool shown)> onGameShown) override;
  void ActivateApp() override;
  void LogAppEvent(const std::string& name, const EventParams& params = {}) override;
  // Tests: the SDK's own screen opens (false) or closes (true) over the game.
  void SimulateOwnScreen(bool gameShown);

 private:
  bool initialized_ = false;
  std::function<void(bool)> on_game_shown_;
};
