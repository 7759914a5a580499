/*
 * Stores shader parameters in one map per type, with a missing key read as the caller's default.
 * Each setter takes a new content stamp, even when the value is unchanged, so caches keyed on the
 * version refresh.
 */
#include "engine/image/material.h"

namespace engine {

std::shared_ptr<Material> Material::Instantiate() const {
  auto copy = std::make_shared<Material>(*this);
  copy->name = name + " (Instance)";
  // The copy constructor also copied the version, so the copy needs its own stamp; its textures
  // stay shared with the original.
  copy->version_ = NextContentStamp();
  return copy;
}

void Material::SetFloat(const std::string& key, float value) {
  floats_[key] = value;
  version_ = NextContentStamp();
}

float Material::GetFloat(const std::string& key, float defaultValue) const {
  auto it = floats_.find(key);
  return it == floats_.end() ? defaultValue : it->second;
}

void Material::SetColor(const std::string& key, Color value) {
  colors_[key] = value;
  version_ = NextContentStamp();
}

Color Material::GetColor(const std::string& key, Color defaultValue) const {
  auto it = colors_.find(key);
  return it == colors_.end() ? defaultValue : it->second;
}

void Material::SetTexture(const std::string& key, std::shared_ptr<Texture> texture) {
  textures_[key] = std::move(texture);
  version_ = NextContentStamp();
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& key) const {
  auto it = textures_.find(key);
  return it == textures_.end() ? nullptr : it->second;
}

}  // namespace engine
