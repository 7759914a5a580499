#pragma once
// Where a tutorial pointer goes relative to the control it points at.
#include <vector>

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

// Rect in world space (screen pixels, y up).
struct WorldBox {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  float halfWidth() const { return (maxX - minX) / 2; }
  float halfHeight() const { return (maxY - minY) / 2; }
};

// Where the arrow and the explanation end up, in UI world space.
struct PointerPlacement {
  engine::Vector2 arrow;
  float arrowRotation = 0;                 // degrees; the arrow graphic points up at 0
  engine::Vector2 text;
  float textWidth = 0;                     // world width of the explanation (narrowed beside a control)
};

// Places the arrow next to `target` and the explanation beyond the arrow. The asked side comes first;
// the other side, the room left and right of the target (with a narrower explanation) and places
// further out are tried when the asked one leaves the screen or covers more of the other controls
// (`obstacles`) or any of `keepClear` (the tiles and answer fields, which weigh far more). The arrow and
// the explanation never cover the target or each other while any of these fits. `unit` is one world
// unit in pixels; `anchor` is the target's position, which the asked distances are measured from.
PointerPlacement PlacePointer(const EducationParameters& params, engine::Vector2 anchor, const WorldBox& target,
                              engine::Vector2 arrowHalf, engine::Vector2 textHalf, engine::Vector2 screen,
                              float unit, const std::vector<WorldBox>& obstacles = {},
                              const std::vector<WorldBox>& keepClear = {});
