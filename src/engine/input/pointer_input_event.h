#pragma once
// One raw pointer event as a backend reported it, in the order it arrived. The UI's event routing
// replays this frame's list so a press and release inside one frame still make a click.
#include "engine/core/math.h"

namespace engine {

struct PointerInputEvent {
  enum class Kind { Down, Move, Up, Wheel };
  Kind kind = Kind::Down;
  int id = 0;              // finger id; the mouse is 0
  Vector2 position;        // screen pixels, top-left origin, y down
  Vector2 wheel;           // Wheel only: scroll amount, y > 0 scrolls up (content moves down)
};

}  // namespace engine
