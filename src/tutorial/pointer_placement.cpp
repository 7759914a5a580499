#include <algorithm>
#include <cmath>
#include <optional>

#include "tutorial/education_parameters.h"

namespace {

float TextX(TextShift shift) {
  switch (shift) {
    case TextShift::right: return 1.0f;
    case TextShift::left: return -1.0f;
    case TextShift::center: break;
  }
  return 0.0f;
}

float Clamp(float v, float low, float high) { return low > high ? (low + high) / 2 : std::clamp(v, low, high); }

WorldBox Around(engine::Vector2 centre, engine::Vector2 half) {
  return {centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y};
}

float Overlap(const WorldBox& a, const WorldBox& b) {
  const float w = std::min(a.maxX, b.maxX) - std::max(a.minX, b.minX);
  const float h = std::min(a.maxY, b.maxY) - std::max(a.minY, b.minY);
  return w > 0 && h > 0 ? w * h : 0;
}

struct Candidate {
  PointerPlacement place;
  WorldBox arrow, text;
};

}  // namespace

PointerPlacement PlacePointer(const EducationParameters& params, engine::Vector2 anchor, const WorldBox& target,
                              engine::Vector2 arrowHalf, engine::Vector2 textHalf, engine::Vector2 screen,
                              float unit, const std::vector<WorldBox>& obstacles) {
  const float gap = 0.1f * unit;
  const float margin = 0.08f * unit;
  const float minTextWidth = 1.1f * textHalf.x;  // narrower than this the explanation gets hard to read

  // Above (down) or below (up) the target; `slide` moves the explanation further out, past whatever
  // it would cover next to the arrow.
  auto vertical = [&](Direction dir, float slide) {
    const float s = dir == Direction::down ? 1.0f : -1.0f;
    // The asked distance holds for small controls; a large one (the picture) pushes the arrow out to
    // its edge, since an arrow on top of the thing it points at hides it.
    const float edge = std::max(0.0f, dir == Direction::down ? target.maxY - anchor.y : anchor.y - target.minY);
    const float arrowDistance = std::max(params.shift * unit, edge + gap + arrowHalf.y);
    const float textDistance = std::max(0.9f * unit, arrowHalf.y + gap + textHalf.y) + slide * unit;
    Candidate c;
    c.place.arrow = {anchor.x, anchor.y + s * arrowDistance};
    c.place.arrowRotation = dir == Direction::down ? 180.0f : 0.0f;
    c.place.text = {Clamp(anchor.x + TextX(params.textShift) * unit, margin + textHalf.x, screen.x - margin - textHalf.x),
                    c.place.arrow.y + s * textDistance};
    c.place.textWidth = 2 * textHalf.x;
    c.arrow = Around(c.place.arrow, arrowHalf);
    c.text = Around(c.place.text, textHalf);
    return c;
  };
  // Beside the target, the arrow lying on its side and the explanation beyond it, as wide as the room.
  auto side = [&](float s) -> std::optional<Candidate> {
    const engine::Vector2 half{arrowHalf.y, arrowHalf.x};
    const float centreY = (target.minY + target.maxY) / 2;
    Candidate c;
    c.place.arrow = {(s > 0 ? target.maxX : target.minX) + s * (gap + half.x), centreY};
    c.place.arrowRotation = s > 0 ? 90.0f : -90.0f;
    const float inner = c.place.arrow.x + s * (half.x + gap);
    const float room = s > 0 ? screen.x - margin - inner : inner - margin;
    c.place.textWidth = std::min(2 * textHalf.x, room);
    if (c.place.textWidth < minTextWidth) return std::nullopt;
    c.place.text = {inner + s * c.place.textWidth / 2, Clamp(centreY, margin + textHalf.y, screen.y - margin - textHalf.y)};
    c.arrow = Around(c.place.arrow, half);
    c.text = Around(c.place.text, {c.place.textWidth / 2, textHalf.y});
    return c;
  };

  const WorldBox view{margin, margin, screen.x - margin, screen.y - margin};
  auto valid = [&](const Candidate& c) {
    auto inside = [&](const WorldBox& b) {
      return b.minX >= view.minX - 0.5f && b.maxX <= view.maxX + 0.5f && b.minY >= view.minY && b.maxY <= view.maxY;
    };
    return inside(c.arrow) && inside(c.text) && Overlap(c.arrow, target) == 0 && Overlap(c.text, target) == 0;
  };
  auto covered = [&](const Candidate& c) {
    float area = 0;
    for (const WorldBox& o : obstacles) area += Overlap(c.arrow, o) + Overlap(c.text, o);
    return area;
  };

  // An arrow straight over a row lying along the target (the answer fields under the picture) moves
  // sideways to where the row ends, still under the target, and turns to point at the anchor.
  auto sideways = [&](const Candidate& c, float x) -> std::optional<Candidate> {
    if (x < target.minX + arrowHalf.x || x > target.maxX - arrowHalf.x) return std::nullopt;
    Candidate moved = c;
    moved.place.arrow.x = x;
    const engine::Vector2 d{anchor.x - x, anchor.y - c.place.arrow.y};
    const float radians = std::atan2(-d.x, d.y);
    moved.place.arrowRotation = radians * 180.0f / 3.14159265f;
    const float cs = std::abs(std::cos(radians)), sn = std::abs(std::sin(radians));
    moved.arrow = Around(moved.place.arrow, {cs * arrowHalf.x + sn * arrowHalf.y, sn * arrowHalf.x + cs * arrowHalf.y});
    return moved;
  };

  const Direction asked = params.direction;
  const Direction other = asked == Direction::down ? Direction::up : Direction::down;
  std::vector<Candidate> candidates;
  for (float slide : {0.0f, 0.5f}) candidates.push_back(vertical(asked, slide));
  for (float slide : {0.0f, 0.5f}) candidates.push_back(vertical(other, slide));
  for (float s : {1.0f, -1.0f})
    if (auto c = side(s)) candidates.push_back(*c);
  const size_t straight = candidates.size();
  for (size_t i = 0; i < straight; ++i) {
    if (candidates[i].place.arrowRotation != 0.0f && candidates[i].place.arrowRotation != 180.0f) continue;
    float left = candidates[i].arrow.minX, right = candidates[i].arrow.maxX;
    bool blocked = false;
    for (const WorldBox& o : obstacles) {
      if (Overlap(candidates[i].arrow, o) == 0) continue;
      blocked = true;
      left = std::min(left, o.minX);
      right = std::max(right, o.maxX);
    }
    if (!blocked) continue;
    // Turned, the arrow takes more room across: a second step clears the row with its turned width.
    for (float s : {-1.0f, 1.0f}) {
      const float edge = s < 0 ? left - gap : right + gap;
      auto c = sideways(candidates[i], edge + s * arrowHalf.x);
      if (c) c = sideways(candidates[i], edge + s * c->arrow.halfWidth());
      if (c) candidates.push_back(*c);
    }
  }

  const Candidate* best = nullptr;
  float bestCovered = 0;
  for (const Candidate& c : candidates) {
    if (!valid(c)) continue;
    const float area = covered(c);
    if (!best || area < bestCovered) {  // ties keep the earlier, closer to what was asked
      best = &c;
      bestCovered = area;
    }
  }
  if (best) return best->place;
  // Nowhere fits: keep the asked side and pull the pair back onto the screen.
  PointerPlacement place = candidates.front().place;
  place.arrow.y = Clamp(place.arrow.y, arrowHalf.y, screen.y - arrowHalf.y);
  place.text.y = Clamp(place.text.y, margin + textHalf.y, screen.y - margin - textHalf.y);
  return place;
}
