#pragma once
// A rectangle of a texture that an image draws. Several sprites may share one texture.
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/image/texture.h"

namespace engine {

struct Sprite {
  std::shared_ptr<Texture> texture;
  Rect rect;                    // in texture pixels, origin at the bottom-left
  Vector2 pivot{0.5f, 0.5f};    // 0..1 inside rect
  std::string name;

  // The whole texture with the pivot in the centre; nullptr for a null texture.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture);
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f});
};

}  // namespace engine
