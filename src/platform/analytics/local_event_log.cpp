/*
 * Keeps the installed analytics and social services and implements the local ones, which write to
 * a shared log file. Get() creates the local service on first need, and Install swaps the slot's
 * content. An event passes the service's own gate, the collection switch or a successful Init, and
 * then goes through Append, which adds it as one JSON line that Read can parse back.
 */
#include "platform/analytics/local_event_log.h"

#include <sstream>

#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/json_parse.h"
#include "engine/io/paths.h"

namespace {
// Returned by reference so that Get and Install work on the same slot; a static inside the
// function exists by its first use, even during start-up of other globals.
std::unique_ptr<AnalyticsService>& InstalledAnalytics() {
  static std::unique_ptr<AnalyticsService> service;
  return service;
}
std::unique_ptr<SocialService>& InstalledSocial() {
  static std::unique_ptr<SocialService> service;
  return service;
}
}  // namespace

AnalyticsService& AnalyticsService::Get() {
  auto& service = InstalledAnalytics();
  if (!service) service = std::make_unique<LocalAnalytics>();
  return *service;
}

// The previous service is destroyed here, so a reference kept from an earlier Get() must not be
// used afterwards.
void AnalyticsService::Install(std::unique_ptr<AnalyticsService> service) { InstalledAnalytics() = std::move(service); }

SocialService& SocialService::Get() {
  auto& service = InstalledSocial();
  if (!service) service = std::make_unique<LocalSocial>();
  return *service;
}

void SocialService::Install(std::unique_ptr<SocialService> service) { InstalledSocial() = std::move(service); }

std::string LocalEventLog::Path() { return engine::Paths::Combine(engine::Paths::PersistentDataPath(), kFileName); }

bool LocalEventLog::Append(const std::string& service, const std::string& event, const EventParams& params) {
  // The ordered type keeps the fields in the order they are set. Bytes that aren't valid UTF-8 are
  // replaced when dumped, as the default handler would throw.
  nlohmann::ordered_json line;
  line["service"] = service;
  line["event"] = event;
  // Set first so that an event without parameters writes {} and not null.
  line["params"] = nlohmann::ordered_json::object();
  // With a repeated key the last value wins.
  for (const auto& [key, value] : params) line["params"][key] = value;
  // One write per line: a reader never sees half of an event unless the process dies mid-write.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::string why;
  if (!engine::AppendToFile(Path(), text, &why)) {
    static bool told = false;  // a read-only data folder would otherwise log on every event
    if (!told) engine::Log::Error("Could not append to the event log " + Path() + ": " + why);
    told = true;
    return false;
  }
  return true;
}

std::vector<nlohmann::json> LocalEventLog::Read() {
  std::vector<nlohmann::json> events;
  auto content = engine::ReadFile(Path());
  if (!content) return events;
  std::istringstream lines(*content);
  std::string line;
  int broken = 0;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    auto parsed = engine::ParseJsonAs<nlohmann::json>(line);
    // Valid JSON that isn't an object, such as a bare number, counts as broken too.
    if (!parsed || !parsed->is_object()) {
      ++broken;
      continue;
    }
    events.push_back(std::move(*parsed));
  }
  if (broken) engine::Log::Warning("Event log " + Path() + ": skipped " + std::to_string(broken) + " broken lines");
  return events;
}

void LocalAnalytics::LogEvent(const std::string& name, const EventParams& params) {
  if (enabled_) LocalEventLog::Append("analytics", name, params);
}

void LocalSocial::Init(std::function<void(bool ok)> onInitialized, std::function<void(bool shown)> onGameShown) {
  on_game_shown_ = std::move(onGameShown);
  bool ok = !failInit;
  // The forced failure holds for one call, so a retry succeeds.
  failInit = false;
  initialized_ = ok;
  LocalEventLog::Append("social", ok ? "init" : "init_failed", {});
  // Runs before Init returns, and after the state is set, so the callback can already log events.
  if (onInitialized) onInitialized(ok);
}

void LocalSocial::ActivateApp() {
  if (initialized_) LocalEventLog::Append("social", "activate_app", {});
}

void LocalSocial::LogAppEvent(const std::string& name, const EventParams& params) {
  if (initialized_) LocalEventLog::Append("social", name, params);
}

void LocalSocial::SimulateOwnScreen(bool gameShown) {
  if (on_game_shown_) on_game_shown_(gameShown);
}
