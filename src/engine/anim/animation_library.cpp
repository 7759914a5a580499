/*
 * Both lookups go through one template, which answers from a map keyed by bare name and otherwise
 * checks the name, reads and parses the JSON file and stores the outcome. A failure is stored too,
 * as a null pointer, so a bad name costs one attempt until the cache is cleared. Callers share
 * ownership of the result, so clearing the cache leaves clips and controllers already handed out
 * intact.
 */
#include "engine/anim/animation_library.h"

#include <map>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/json_record.h"
#include "engine/io/paths.h"

namespace engine {
namespace {

struct LibraryState {
  std::string folder;
  std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips;      // null = known absent
  std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers;
};

LibraryState& S() {
  static LibraryState s;
  return s;
}

// Accepts 1 to 128 characters without a separator or null character. Dots inside a name pass, so
// "a.b" is accepted.
bool SafeName(std::string_view name) {
  if (name.empty() || name.size() > 128) return false;
  for (char ch : name)
    if (ch == '/' || ch == '\\' || ch == '\0') return false;
  return name != "." && name != "..";
}

// The parsed file, or nullopt after one warning naming the file.
std::optional<Json> ReadJsonFile(const std::string& path, const char* kind, std::string_view name) {
  auto text = ReadFile(path);
  if (!text) {
    Log::Warning(std::string(kind) + " not found: " + std::string(name) + " (" + path + ")");
    return std::nullopt;
  }
  auto json = ParseJson(*text);
  if (!json) {
    Log::Warning(std::string(kind) + " " + path + " ignored: not valid JSON");
    return std::nullopt;
  }
  return json;
}

template <class T, class Map, class Parse>
std::shared_ptr<const T> Find(Map& cache, std::string_view name, const char* kind, const char* sub, Parse parse) {
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::shared_ptr<const T> found;
  if (!SafeName(name)) {
    Log::Warning(std::string(kind) + " name refused: \"" + std::string(name) + "\"");
  } else {
    std::string path = Paths::Combine(Paths::Combine(AnimationLibrary::Folder(), sub), std::string(name) + ".json");
    if (auto json = ReadJsonFile(path, kind, name))
      if (auto parsed = parse(*json, name, path)) found = std::make_shared<const T>(std::move(*parsed));
  }
  // Runs on every outcome, so a refused name or a failed parse leaves a null entry that the next
  // lookup returns without touching the disk.
  cache.emplace(std::string(name), found);
  return found;
}

}  // namespace

std::shared_ptr<const AnimationClip> AnimationLibrary::FindClip(std::string_view name) {
  return Find<AnimationClip>(S().clips, name, "Animation clip", "clips", AnimationClip::FromJson);
}

std::shared_ptr<const AnimatorController> AnimationLibrary::FindController(std::string_view name) {
  return Find<AnimatorController>(S().controllers, name, "Animator controller", "controllers",
                                  AnimatorController::FromJson);
}

void AnimationLibrary::AddClip(std::shared_ptr<const AnimationClip> clip) {
  if (!clip) return;
  // std::move only casts here, so clip->name is still readable as the key. An existing entry of
  // that name, even a null one, is replaced.
  S().clips[clip->name] = std::move(clip);
}

std::string AnimationLibrary::Folder() {
  return S().folder.empty() ? Paths::Combine(Paths::AssetsPath(), "animations") : S().folder;
}

void AnimationLibrary::SetFolder(std::string folder) {
  S().folder = std::move(folder);
  // Entries are keyed without the folder, so keeping them would go on serving the old folder's
  // files. Clips registered through AddClip are dropped as well.
  ClearCache();
}

void AnimationLibrary::ClearCache() {
  S().clips.clear();
  S().controllers.clear();
}

}  // namespace engine
