/*
 * Logs each share request as a line of JSON and answers it later from an end-of-frame hook. Share
 * settles the result at once but only queues it with its callback, and Pump hands the queue out,
 * so a caller never gets its answer inside its own call.
 */
#include "platform/share/share_service.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"

namespace platform {

namespace {
std::unique_ptr<ShareService>& Slot() {
  static std::unique_ptr<ShareService> service;
  return service;
}
}  // namespace

ShareService& ShareService::Current() {
  if (!Slot()) Slot() = std::make_unique<LocalShareService>();
  return *Slot();
}

void ShareService::Install(std::unique_ptr<ShareService> service) { Slot() = std::move(service); }

LocalShareService::LocalShareService() {
  hook_ = engine::Engine::AddFrameHook(engine::FramePhase::EndOfFrame, [this] { Pump(); });
}

LocalShareService::~LocalShareService() { engine::Engine::RemoveFrameHook(hook_); }

std::string LocalShareService::LogPath() {
  return engine::Paths::Combine(engine::Paths::PersistentDataPath(), "share.log");
}

void LocalShareService::Share(const ShareRequest& request, std::function<void(ShareResult)> done) {
  ShareResult result = ShareResult::Shared;
  // With an error code passed, a path that cannot be checked counts as missing instead of
  // throwing.
  std::error_code ec;
  if (failing) {
    result = ShareResult::Failed;
  } else if (!request.imagePath.empty() && !std::filesystem::exists(request.imagePath, ec)) {
    engine::Log::Warning("Share: the picture " + request.imagePath + " does not exist");
    result = ShareResult::Failed;
  } else {
    nlohmann::ordered_json line = {{"title", request.title}, {"text", request.text}, {"image", request.imagePath}};
    std::string why;
    // Line breaks inside the texts are escaped, so a record stays on one line, and invalid UTF-8
    // is replaced where dump would otherwise throw.
    if (!engine::AppendToFile(LogPath(), line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", &why)) {
      engine::Log::Error("Share: could not write " + LogPath() + ": " + why);
      result = ShareResult::Failed;
    }
  }
  pending_.push_back({std::move(done), result});
}

void LocalShareService::Pump() {
  // The queue is emptied first because a callback may call Share again; that answer then waits for
  // the next Pump.
  auto ready = std::move(pending_);
  pending_.clear();
  for (auto& p : ready)
    if (p.done) p.done(p.result);
}

}  // namespace platform
