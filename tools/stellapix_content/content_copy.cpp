#include "content_copy.h"

#include <filesystem>

#include "engine/io/file_util.h"

namespace content {

namespace fs = std::filesystem;
using engine::Json;

void SetEverywhere(Json& node, const std::string& key, const Json& value) {
  if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      if (it.key() == key) it.value() = value;
      else SetEverywhere(it.value(), key, value);
    }
  } else if (node.is_array()) {
    for (Json& child : node) SetEverywhere(child, key, value);
  }
}

std::string CopyContent(const std::string& dir, const std::string& out, const std::function<void(Json&)>& edit,
                        std::string* why) {
  std::error_code ec;
  fs::create_directories(out, ec);
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (entry.path().filename() == "scenes") fs::copy(entry.path(), fs::path(out) / "scenes", fs::copy_options::recursive, ec);
    else fs::create_directory_symlink(fs::absolute(entry.path()), fs::path(out) / entry.path().filename(), ec);
  }
  // DataManager's settings live in scenes/start_services.json in the shipped content, but a pack may
  // keep them in any scene file, so each is edited.
  for (const auto& entry : fs::directory_iterator(fs::path(out) / "scenes", ec)) {
    if (entry.path().extension() != ".json") continue;
    const std::string scene = entry.path().string();
    auto json = engine::ParseJson(engine::ReadFile(scene).value_or(""));
    if (!json) continue;  // the validator names a broken scene; the game logs it
    Json before = *json;
    edit(*json);
    if (*json == before) continue;
    if (!engine::WriteFileAtomic(scene, engine::DumpJson(*json))) {
      *why = scene + " cannot be written";
      return "";
    }
  }
  return out;
}

}  // namespace content
