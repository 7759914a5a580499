/*
 * Turns a resource path without extension into a file under the resources folder and loads it as a
 * texture, sprite, JSON or text. A path first goes through Normalise, which refuses anything that
 * could leave the folder; FindNormalised then tries each allowed extension with the exact
 * spelling, and falls back to a search that ignores letter case. Textures are shared through a
 * cache of weak pointers behind a mutex; the other kinds are read again at each call.
 */
#include "engine/io/resource_store.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <system_error>

#include "engine/core/log.h"
#include "engine/image/image_codec.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"

namespace engine {
namespace {
std::mutex cache_mutex;
// Weak entries: a picture stays decoded while something shows it, and is freed with its last user.
std::map<std::string, std::weak_ptr<Texture>> texture_cache;

// In these lists the order is the priority of the exact search: with both "a.png" and "a.jpg"
// present, "a" gives the PNG.
const std::initializer_list<std::string_view> kPictureExtensions = {".png", ".jpg", ".jpeg"};
const std::initializer_list<std::string_view> kAudioExtensions = {".wav", ".ogg"};
const std::initializer_list<std::string_view> kTextExtensions = {".txt", ".json", ".csv"};

// Makes a refused path fit for the log: a NUL inside it would cut the line short wherever it is
// handled as a C string.
std::string Printable(std::string_view path) {
  std::string out;
  for (char c : path) out += (c == '\0') ? '?' : c;
  return out;
}

// Folds only A to Z, so bytes of UTF-8 letters outside ASCII must match exactly.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Content is often authored on file systems that ignore case; walk the folders matching each part
// regardless of ASCII case, so "English" still finds "english.png" here.
std::optional<std::filesystem::path> FindIgnoringCase(const std::string& normalised,
                                                      std::initializer_list<std::string_view> extensions) {
  std::filesystem::path current = Paths::ResourcesPath();
  std::vector<std::string> parts;
  // "Animals/3" gives "Animals" and "3": the second part ends at 9, start becomes 10 and the loop
  // stops. The input comes from Normalise, so no part is empty.
  for (size_t start = 0; start <= normalised.size();) {
    size_t end = normalised.find('/', start);
    if (end == std::string::npos) end = normalised.size();
    parts.push_back(normalised.substr(start, end - start));
    start = end + 1;
  }
  std::error_code ec;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    std::optional<std::filesystem::path> next;
    // The first match in directory order is taken at each level, and the search does not go back
    // to try another folder. The error_code overloads keep a missing or unreadable folder from
    // throwing; it ends the loop with no match.
    for (std::filesystem::directory_iterator it(current, ec), end; !ec && it != end && !next; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (!last) {
        if (it->is_directory(ec) && SameIgnoringAsciiCase(name, parts[i])) next = it->path();
        continue;
      }
      if (!it->is_regular_file(ec)) continue;
      // Only the last part carries an extension, so it is compared as part plus extension:
      // "English" with ".png" matches "english.png".
      for (auto extension : extensions)
        if (SameIgnoringAsciiCase(name, parts[i] + std::string(extension))) next = it->path();
    }
    if (!next) return std::nullopt;
    current = *next;
  }
  return current;
}

// Expects a path already passed by Normalise. The exact names are tried first because they need no
// folder listing; a hit in the slower search is logged so that the content's spelling can be put
// right.
std::optional<std::filesystem::path> FindNormalised(const std::string& normalised,
                                                    std::initializer_list<std::string_view> extensions) {
  const std::string base = Paths::Combine(Paths::ResourcesPath(), normalised);
  for (auto extension : extensions) {
    std::string candidate = base + std::string(extension);
    if (FileExists(candidate)) return std::filesystem::path(candidate);
  }
  auto found = FindIgnoringCase(normalised, extensions);
  if (found) Log::Warning("Resource \"" + normalised + "\" found as " + found->string() + " (letter case differs)");
  return found;
}
}  // namespace

// Rebuilds the path from its parts, dropping empty ones and ".", so "a//.\\b" becomes "a/b". A
// ".." is refused wherever it stands, even in "a/../b", but "a..b" is an ordinary name. A path
// that leaves no parts, such as ".", is refused too.
std::optional<std::string> Resources::Normalise(std::string_view path) {
  std::string out;
  bool unsafe = path.find('\0') != std::string_view::npos || path.empty();
  // Catches absolute paths and drive prefixes such as "C:", which the split into parts below would
  // let through.
  if (!unsafe && (path.front() == '/' || path.front() == '\\' || (path.size() > 1 && path[1] == ':'))) unsafe = true;
  size_t start = 0;
  while (!unsafe && start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part == "..") unsafe = true;
    else if (!part.empty() && part != ".") {
      if (!out.empty()) out += '/';
      out += part;
    }
    start = end + 1;
  }
  if (unsafe || out.empty()) {
    Log::Warning("Refused resource path \"" + Printable(path) + "\": it must stay inside the resources folder");
    return std::nullopt;
  }
  return out;
}

std::optional<std::filesystem::path> Resources::FindFile(std::string_view path,
                                                         std::initializer_list<std::string_view> extensions) {
  auto normalised = Normalise(path);
  if (!normalised) return std::nullopt;
  return FindNormalised(*normalised, extensions);
}

std::shared_ptr<Texture> Resources::LoadTexture(std::string_view path) {
  auto normalised = Normalise(path);
  if (!normalised) return nullptr;
  // Keyed by the full path so a changed assets folder never serves a picture from the old one.
  const std::string key = Paths::Combine(Paths::ResourcesPath(), *normalised);
  {
    // The lock is held only for the lookup, so a slow decode does not hold up other threads. Two
    // threads missing the same key may both decode it; the later one's entry stays in the cache.
    std::lock_guard lock(cache_mutex);
    auto it = texture_cache.find(key);
    if (it != texture_cache.end())
      if (auto texture = it->second.lock()) return texture;
  }
  auto file = FindNormalised(*normalised, kPictureExtensions);
  if (!file) return nullptr;
  // The qualifier picks the free function; a plain LoadTexture would name this method and call it
  // again.
  auto texture = engine::LoadTexture(file->string());
  if (!texture) return nullptr;
  std::lock_guard lock(cache_mutex);
  texture_cache[key] = texture;
  return texture;
}

std::shared_ptr<Sprite> Resources::LoadSprite(std::string_view path) {
  auto sprite = Sprite::Create(LoadTexture(path));
  // Normalised again so that the name is the last part for either separator: "Animals\\3" gives
  // "3".
  if (sprite) sprite->name = std::filesystem::path(*Normalise(path)).filename().string();
  return sprite;
}

std::optional<std::filesystem::path> Resources::FindAudio(std::string_view path) {
  return FindFile(path, kAudioExtensions);
}

std::optional<Json> Resources::LoadTemplateJson(std::string_view path) {
  auto file = FindFile(path, {".json"});
  if (!file) return std::nullopt;
  auto text = ReadFile(file->string());
  if (!text) {
    Log::Error("Could not read template " + file->string());
    return std::nullopt;
  }
  auto json = ParseJson(*text);
  if (!json) Log::Error("Template " + file->string() + " is not valid JSON");
  return json;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  auto file = FindFile(path, kTextExtensions);
  if (!file) return std::nullopt;
  return ReadFile(file->string());
}

std::vector<std::filesystem::path> Resources::LoadAllAudio(std::string_view folder) {
  std::vector<std::filesystem::path> out;
  std::string base = Paths::ResourcesPath();
  // An empty folder or "/" means the resources root itself.
  std::string_view trimmed = folder;
  while (!trimmed.empty() && (trimmed.back() == '/' || trimmed.back() == '\\')) trimmed.remove_suffix(1);
  // Normalise refuses an empty path, so the root skips it and keeps the base as it is.
  if (!trimmed.empty()) {
    auto normalised = Normalise(trimmed);
    if (!normalised) return out;
    base = Paths::Combine(base, *normalised);
  }
  std::error_code ec;
  // Looks at this folder only, not those below it. A folder that cannot be opened sets ec, and the
  // result is an empty list.
  for (std::filesystem::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string extension = it->path().extension().string();
    if (std::find(kAudioExtensions.begin(), kAudioExtensions.end(), extension) != kAudioExtensions.end())
      out.push_back(it->path());
  }
  // Directory order is unspecified; sorting gives the same list on each run.
  std::sort(out.begin(), out.end());
  return out;
}

bool Resources::Exists(std::string_view path) {
  auto normalised = Normalise(path);
  if (!normalised) return false;
  return FindNormalised(*normalised, kPictureExtensions) || FindNormalised(*normalised, kAudioExtensions) ||
         FindNormalised(*normalised, kTextExtensions);
}

// Pictures in use stay alive with their owners, but loading one again decodes a second copy.
void Resources::ClearCache() {
  std::lock_guard lock(cache_mutex);
  texture_cache.clear();
}

}  // namespace engine
