#pragma once
// Where a tutorial pointer goes relative to the control it points at.
#include "engine/core/math.h"

enum class Direction { up = 0, down = 1 };  // up: arrow below the target pointing up; down: above, pointing down
enum class TextShift { center = 0, left = 1, right = 2 };

struct EducationParameters {
  float shift = 0;                         // world units from the target's position to the arrow
  float delay = 0;                         // seconds from the request to the appearance
  Direction direction = Direction::up;
  TextShift textShift = TextShift::center;
  int overrideSorting = 0;                 // 0: drawn in order; otherwise the pointer's sorting order

  EducationParameters() = default;
  EducationParameters(float s, float d, Direction dir, TextShift t, int sorting = 0)
      : shift(s), delay(d), direction(dir), textShift(t), overrideSorting(sorting) {}
};

// Where the arrow and the explanation end up, in UI world space (screen pixels, y up).
struct PointerPlacement {
  engine::Vector2 arrow;
  engine::Vector2 text;
  Direction direction = Direction::up;     // may differ from the asked one when that side has no room
};

// Rect in world space: lower-left corner plus size.
struct WorldBox {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  float halfWidth() const { return (maxX - minX) / 2; }
  float halfHeight() const { return (maxY - minY) / 2; }
};

// Places the arrow beside `target` (never over it) and the explanation beyond the arrow, on the asked
// side when the pair fits on the screen there, else on the other side; the explanation is kept inside
// the screen sideways (and upright, when neither side has room). `unit` is one world unit in pixels;
// `anchor` is the target's position, which the asked distances are measured from.
PointerPlacement PlacePointer(const EducationParameters& params, engine::Vector2 anchor, const WorldBox& target,
                              engine::Vector2 arrowHalf, engine::Vector2 textHalf, engine::Vector2 screen,
                              float unit);
