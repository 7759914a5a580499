#include <algorithm>

#include "tutorial/education_parameters.h"

namespace {

float Sign(Direction d) { return d == Direction::down ? 1.0f : -1.0f; }

float TextX(TextShift shift) {
  switch (shift) {
    case TextShift::right: return 1.0f;
    case TextShift::left: return -1.0f;
    case TextShift::center: break;
  }
  return 0.0f;
}

float Clamp(float v, float low, float high) { return low > high ? (low + high) / 2 : std::clamp(v, low, high); }

}  // namespace

PointerPlacement PlacePointer(const EducationParameters& params, engine::Vector2 anchor, const WorldBox& target,
                              engine::Vector2 arrowHalf, engine::Vector2 textHalf, engine::Vector2 screen,
                              float unit) {
  const float gap = 0.1f * unit;
  const float margin = 0.08f * unit;
  auto place = [&](Direction dir) {
    const float s = Sign(dir);
    // The asked distance holds for small controls; a large one (the picture) pushes the arrow out to
    // its edge, since an arrow on top of the thing it points at hides it.
    const float edge = std::max(0.0f, dir == Direction::down ? target.maxY - anchor.y : anchor.y - target.minY);
    const float arrowDistance = std::max(params.shift * unit, edge + gap + arrowHalf.y);
    const float textDistance = std::max(0.9f * unit, arrowHalf.y + gap + textHalf.y);
    PointerPlacement p;
    p.direction = dir;
    p.arrow = {anchor.x, anchor.y + s * arrowDistance};
    p.text = {Clamp(anchor.x + TextX(params.textShift) * unit, margin + textHalf.x, screen.x - margin - textHalf.x),
              p.arrow.y + s * textDistance};
    return p;
  };
  auto fits = [&](const PointerPlacement& p) {
    const float outer = p.text.y + Sign(p.direction) * textHalf.y;
    return outer >= margin && outer <= screen.y - margin;
  };
  const Direction other = params.direction == Direction::down ? Direction::up : Direction::down;
  PointerPlacement asked = place(params.direction);
  if (fits(asked)) return asked;
  PointerPlacement flipped = place(other);
  if (fits(flipped)) return flipped;
  // Neither side has room for both: keep the asked side and pull the pair back onto the screen.
  asked.arrow.y = Clamp(asked.arrow.y, arrowHalf.y, screen.y - arrowHalf.y);
  asked.text.y = Clamp(asked.text.y, margin + textHalf.y, screen.y - margin - textHalf.y);
  return asked;
}
