#pragma once
// The shipped content under Paths::ResourcesPath(), addressed by paths without an extension
// ("Animals/3", "Animals\\3", "~PREFABS/Letter"): '/' and '\\' reach the same resource. Paths that would
// leave the resources folder (absolute, "..", NUL) are refused with a warning and treated as missing.
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/image/sprite.h"
#include "engine/image/texture.h"
#include "engine/io/json_record.h"

namespace engine {

class Resources {
 public:
  static std::shared_ptr<Texture> LoadTexture(std::string_view path);  // .png .jpg .jpeg; nullptr when missing
  static std::shared_ptr<Sprite> LoadSprite(std::string_view path);    // whole picture, centred pivot
  static std::optional<std::filesystem::path> FindAudio(std::string_view path);   // .wav .ogg
  static std::optional<Json> LoadTemplateJson(std::string_view path);             // .json; nullopt when missing/broken
  static std::optional<std::string> LoadText(std::string_view path);              // .txt .json .csv
  static std::vector<std::filesystem::path> LoadAllAudio(std::string_view folder);  // audio files in it, by name
  static std::optional<std::filesystem::path> FindFile(std::string_view path,
                                                       std::initializer_list<std::string_view> extensions);
  static bool Exists(std::string_view path);  // some picture, sound, template or text has this path
  static void ClearCache();                   // forget cached textures (tests, asset folder change)

  // "Animals\\3" -> "Animals/3"; nullopt (with a warning) when the path is unsafe or empty.
  static std::optional<std::string> Normalise(std::string_view path);
};

}  // namespace engine
