/*
 * Holds file contents in one map from normalised path to bytes, behind one mutex. Keep picks the
 * folder and Forget lets it go; both drop the files held so far. Covers is the test that tells a
 * caller whether a path belongs here; the other functions use the map for whatever path they are
 * given, without checking the folder.
 */
#include "engine/io/memory_files.h"

#include <filesystem>
#include <mutex>
#include <unordered_map>

namespace engine::memory_files {
namespace {
std::mutex files_mutex;
std::string kept_folder;  // lexically normal, ends with a separator; empty while nothing is kept
std::unordered_map<std::string, std::string> files;

// The game builds its paths normal already (absolute, no "." or ".." parts, no doubled separators), and
// normalising those anyway was most of the file work of a fuzz run.
bool AlreadyNormal(const std::string& path) {
  // A relative path fails the first test and is normalised the slow way. A closing "/." or "/.."
  // needs its own test because no slash follows it.
  return path.starts_with('/') && path.find("//") == std::string::npos && path.find("/./") == std::string::npos &&
         path.find("/../") == std::string::npos && !path.ends_with("/.") && !path.ends_with("/..");
}

std::string Normal(const std::string& path) {
  if (AlreadyNormal(path)) return path;
  return std::filesystem::path(path).lexically_normal().string();
}
}  // namespace

void Keep(const std::string& folder) {
  std::lock_guard lock(files_mutex);
  // Joining with "" adds the closing separator: "/data/game" becomes "/data/game/", so
  // "/data/game2/x" does not match in Covers.
  kept_folder = (std::filesystem::path(folder).lexically_normal() / "").string();
  files.clear();
}

void Forget() {
  std::lock_guard lock(files_mutex);
  kept_folder.clear();
  files.clear();
}

bool Covers(const std::string& path) {
  std::lock_guard lock(files_mutex);
  return !kept_folder.empty() && Normal(path).starts_with(kept_folder);
}

bool Exists(const std::string& path) {
  std::lock_guard lock(files_mutex);
  return files.contains(Normal(path));
}

std::optional<std::string> Read(const std::string& path) {
  std::lock_guard lock(files_mutex);
  auto it = files.find(Normal(path));
  if (it == files.end()) return std::nullopt;
  return it->second;
}

void Write(const std::string& path, std::string_view bytes) {
  std::lock_guard lock(files_mutex);
  files[Normal(path)].assign(bytes);
}

void Append(const std::string& path, std::string_view bytes) {
  std::lock_guard lock(files_mutex);
  files[Normal(path)].append(bytes);
}

bool Rename(const std::string& from, const std::string& to) {
  std::lock_guard lock(files_mutex);
  auto it = files.find(Normal(from));
  if (it == files.end()) return false;
  // The entry is erased before the new name is inserted, because an insert may rehash and
  // invalidate the iterator. Renaming a file to its own name keeps its bytes this way.
  std::string bytes = std::move(it->second);
  files.erase(it);
  files[Normal(to)] = std::move(bytes);
  return true;
}

void Delete(const std::string& path) {
  std::lock_guard lock(files_mutex);
  files.erase(Normal(path));
}

}  // namespace engine::memory_files
