#pragma once
// One finger (or the mouse, which counts as finger 0) as the input queries report it.
#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;        // screen pixels, top-left origin, y down
  Vector2 deltaPosition;   // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
