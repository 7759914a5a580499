#pragma once
// What the UI pass hands every drawable: the renderer and frame it draws into and how the object being
// drawn maps to frame pixels.
#include <optional>

#include "engine/core/math.h"

namespace engine {

class GameObject;
class Renderer;
class Frame;

struct UiDrawContext {
  Renderer& renderer;
  Frame& frame;
  const GameObject* object = nullptr;  // the object being drawn
  Matrix2D localToScreen;              // its local canvas units (y up) → frame pixels (y down)
  float alpha = 1;                     // combined canvas-group alpha at the object
  std::optional<Rect> clip;            // frame-pixel clip of the masks above, already applied
};

}  // namespace engine
