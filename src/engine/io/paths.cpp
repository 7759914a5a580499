/*
 * Works out the data and assets folders from an override, or else from the environment or the
 * build's source folder, and joins path parts. One mutex guards the overrides and the record of
 * the data folder last created.
 */
#include "engine/io/paths.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {
std::mutex paths_mutex;
std::string data_override;
std::string assets_override;
std::string created_data_path;

std::string DefaultDataPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is passed over and HOME is tried; with neither, the folder is
  // relative to the working directory.
  if (xdg && *xdg == '/') return Paths::Combine(xdg, "stellapix");
  const char* home = std::getenv("HOME");
  if (home && *home) return Paths::Combine(Paths::Combine(home, ".local/share"), "stellapix");
  return "stellapix-data";
}
}  // namespace

std::string Paths::PersistentDataPath() {
  std::lock_guard lock(paths_mutex);
  std::string path = data_override.empty() ? DefaultDataPath() : data_override;
  // Only a success is remembered, so a failed creation is tried and logged again at the next call.
  // The path is returned either way.
  if (created_data_path != path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec)
      Log::Error("Could not create the data folder " + path + ": " + ec.message());
    else
      created_data_path = path;
  }
  return path;
}

void Paths::SetPersistentDataPath(const std::string& dir) {
  std::lock_guard lock(paths_mutex);
  data_override = dir;
}

std::string Paths::AssetsPath() {
  std::lock_guard lock(paths_mutex);
  return assets_override.empty() ? std::string(STELLAPIX_SOURCE_DIR "/assets") : assets_override;
}

void Paths::SetAssetsPath(const std::string& dir) {
  std::lock_guard lock(paths_mutex);
  assets_override = dir;
}

// Takes no lock here: AssetsPath locks paths_mutex, which one thread cannot take twice.
std::string Paths::StreamingAssetsPath() { return Combine(AssetsPath(), "streaming"); }
std::string Paths::ResourcesPath() { return Combine(AssetsPath(), "resources"); }

std::string Paths::Combine(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  // "a//" and "//b" give "a/b". A lone "/" is kept as the root, so "/" and "b" give "/b".
  std::string out(a);
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  while (!b.empty() && b.front() == '/') b.remove_prefix(1);
  if (out.back() != '/') out += '/';
  out += b;
  return out;
}

}  // namespace engine
