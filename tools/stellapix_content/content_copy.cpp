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
  const fs::path scene = fs::path(out) / "scenes/start_services.json";
  std::error_code ec;
  fs::create_directories(out, ec);
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (entry.path().filename() == "scenes") fs::copy(entry.path(), fs::path(out) / "scenes", fs::copy_options::recursive, ec);
    else fs::create_directory_symlink(fs::absolute(entry.path()), fs::path(out) / entry.path().filename(), ec);
  }
  auto json = engine::ParseJson(engine::ReadFile(scene.string()).value_or(""));
  if (!json) {
    *why = scene.string() + " cannot be read";
    return "";
  }
  edit(*json);
  if (!engine::WriteFileAtomic(scene.string(), engine::DumpJson(*json))) {
    *why = scene.string() + " cannot be written";
    return "";
  }
  return out;
}

}  // namespace content
