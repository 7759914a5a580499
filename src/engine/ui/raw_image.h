#pragma once
// Draws a whole texture (or the uvRect part of it) over the rect.
#include <memory>

#include "engine/ui/graphic.h"

namespace engine {

class Texture;

class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture> texture;          // null: white
  Rect uvRect{0, 0, 1, 1};                   // texture fraction, origin bottom-left

  void Draw(UiDrawContext& context) override;
  bool AppendDrawKey(std::string& key) const override;
  const char* TypeName() const override { return "RawImage"; }
};

}  // namespace engine
