#pragma once
// The game's two event-reporting services: an analytics service (level events, collection switch) and
// a social-network SDK (app activation, standard app events, a handler for the moments its own screen
// covers the game). Game code reaches the installed one through Get(); a build without the real
// services runs the local implementations, which append every event as one JSON line to
// "events.log" in the persistent data folder.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using EventParams = std::vector<std::pair<std::string, std::string>>;

class AnalyticsService {
 public:
  static constexpr const char* kLevelEnd = "level_end";   // the standard level-end event

  virtual ~AnalyticsService() = default;
  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;  // events while off are dropped
  virtual void LogEvent(const std::string& name, const EventParams& params = {}) = 0;

  static AnalyticsService& Get();                                 // the installed service
  static void Install(std::unique_ptr<AnalyticsService> service);  // null: back to the local one
};

class SocialService {
 public:
  // The standard level-achieved app event and its parameter names.
  static constexpr const char* kLevelAchieved = "level_achieved";
  static constexpr const char* kContentId = "content_id";
  static constexpr const char* kDescription = "description";
  static constexpr const char* kSuccess = "success";

  virtual ~SocialService() = default;
  virtual bool IsInitialized() const = 0;
  // Starts the SDK. onInitialized(ok) follows on the main thread; onGameShown(shown) is called with
  // false when the SDK's own screen covers the game and with true when the game is visible again.
  virtual void Init(std::function<void(bool ok)> onInitialized, std::function<void(bool shown)> onGameShown) = 0;
  virtual void ActivateApp() = 0;                                 // logs the app activation
  virtual void LogAppEvent(const std::string& name, const EventParams& params = {}) = 0;

  static SocialService& Get();
  static void Install(std::unique_ptr<SocialService> service);
};
