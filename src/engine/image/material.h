#pragma once
// A shader name plus named parameters the renderer reads. Images share one Material through a
// shared_ptr; an object that wants its own values takes Instantiate() and changes the copy only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/image/texture.h"

namespace engine {

class Material {
 public:
  explicit Material(std::string shaderName = "Default") : shader(std::move(shaderName)) {}
  static std::shared_ptr<Material> Create(std::string shaderName) { return std::make_shared<Material>(std::move(shaderName)); }

  std::shared_ptr<Material> Instantiate() const;  // an independent copy (name gets " (Instance)")

  void SetFloat(const std::string& key, float value);
  float GetFloat(const std::string& key, float defaultValue = 0) const;
  bool HasFloat(const std::string& key) const { return floats_.count(key) > 0; }
  void SetColor(const std::string& key, Color value);
  Color GetColor(const std::string& key, Color defaultValue = Color::White()) const;
  bool HasColor(const std::string& key) const { return colors_.count(key) > 0; }
  void SetTexture(const std::string& key, std::shared_ptr<Texture> texture);
  std::shared_ptr<Texture> GetTexture(const std::string& key) const;  // nullptr when unset
  bool HasTexture(const std::string& key) const { return textures_.count(key) > 0; }

  uint64_t version() const { return version_; }  // grows on every change; renderers key caches on it
  // The material's version followed by each of its textures' versions: changes when a parameter
  // changes or the pixels of one of its textures are applied.
  std::vector<uint64_t> contentVersions() const {
    std::vector<uint64_t> v{version_};
    for (const auto& entry : textures_) v.push_back(entry.second ? entry.second->version() : 0);
    return v;
  }

  std::string shader;
  std::string name;

 private:
  std::map<std::string, float> floats_;
  std::map<std::string, Color> colors_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
  uint64_t version_ = NextContentStamp();
};

}  // namespace engine
