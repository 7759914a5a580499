#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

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
  float slide = 0;  // how far the explanation is out past its place next to the arrow, pixels
};

// Covering a tile or an answer field costs this much more than covering the same area of another
// control: those are what the player needs next, whatever the pointer explains.
constexpr float kKeepClearWeight = 1000;
// How far, in world units, the explanation may move out past its place next to the arrow, in steps.
constexpr float kSlideStep = 0.25f;
constexpr int kSlideSteps = 12;

}  // namespace

PointerPlacement PlacePointer(const EducationParameters& params, engine::Vector2 anchor, const WorldBox& target,
                              engine::Vector2 arrowHalf, engine::Vector2 textHalf, engine::Vector2 screen,
                              float unit, const std::vector<WorldBox>& obstacles,
                              const std::vector<WorldBox>& keepClear) {
  const float gap = 0.1f * unit;
  const float margin = 0.08f * unit;
  const float minTextWidth = 1.1f * textHalf.x;  // narrower than this the explanation gets hard to read
  const WorldBox view{margin, margin, screen.x - margin, screen.y - margin};

  auto withText = [&](Candidate c, engine::Vector2 at, float width) {
    c.place.text = at;
    c.place.textWidth = width;
    c.text = Around(at, {width / 2, textHalf.y});
    return c;
  };
  // Above (down) or below (up) the target. The explanation goes next to the arrow or further out, past
  // whatever it would cover there: in even steps, and flush past each obstacle's edge, where a gap
  // between two rows just takes it. It keeps its asked side of the arrow first, then tries the two
  // edges of the screen, where the room beside a short row often is.
  auto vertical = [&](Direction dir, std::vector<std::pair<float, Candidate>>& out) {
    const float s = dir == Direction::down ? 1.0f : -1.0f;
    // The asked distance holds for small controls; a large one (the picture) pushes the arrow out to
    // its edge, since an arrow on top of the thing it points at hides it.
    const float edge = std::max(0.0f, dir == Direction::down ? target.maxY - anchor.y : anchor.y - target.minY);
    const float arrowDistance = std::max(params.shift * unit, edge + gap + arrowHalf.y);
    Candidate c;
    c.place.arrow = {anchor.x, anchor.y + s * arrowDistance};
    c.place.arrowRotation = dir == Direction::down ? 180.0f : 0.0f;
    c.arrow = Around(c.place.arrow, arrowHalf);
    const float nearest = c.place.arrow.y + s * std::max(0.9f * unit, arrowHalf.y + gap + textHalf.y);
    // From level with the arrow (where only an explanation narrowed to one side of it fits) outwards.
    std::vector<float> ys;
    for (int step = 0; step <= kSlideSteps; ++step) ys.push_back(nearest + s * step * kSlideStep * unit);
    for (float y = c.place.arrow.y; s * (nearest - y) > 0; y += s * kSlideStep * unit) ys.push_back(y);
    for (const std::vector<WorldBox>* list : {&obstacles, &keepClear})
      for (const WorldBox& o : *list)
        for (float y : {o.maxY + gap + textHalf.y, o.minY - gap - textHalf.y})
          if (s * (y - c.place.arrow.y) > 0) ys.push_back(y);
    const float low = view.minX + textHalf.x, high = view.maxX - textHalf.x;
    for (float y : ys) {
      for (float x : {Clamp(anchor.x + TextX(params.textShift) * unit, low, high), low, high})
        out.push_back({std::abs(y - nearest), withText(c, {x, y}, 2 * textHalf.x)});
      // Narrowed against an edge of the screen, beside the tiles or fields at that height.
      for (float toward : {-1.0f, 1.0f}) {
        float width = 2 * textHalf.x;
        for (const WorldBox& o : keepClear)
          if (o.minY < y + textHalf.y && o.maxY > y - textHalf.y)
            width = std::min(width, toward < 0 ? o.minX - gap - view.minX : view.maxX - o.maxX - gap);
        if (width < minTextWidth || width >= 2 * textHalf.x - 0.5f) continue;
        const float x = toward < 0 ? view.minX + width / 2 : view.maxX - width / 2;
        out.push_back({std::abs(y - nearest), withText(c, {x, y}, width)});
      }
    }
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
    const float width = std::min(2 * textHalf.x, room);
    if (width < minTextWidth) return std::nullopt;
    c.arrow = Around(c.place.arrow, half);
    return withText(c, {inner + s * width / 2, Clamp(centreY, margin + textHalf.y, screen.y - margin - textHalf.y)},
                    width);
  };

  auto valid = [&](const Candidate& c) {
    auto inside = [&](const WorldBox& b) {
      return b.minX >= view.minX - 0.5f && b.maxX <= view.maxX + 0.5f && b.minY >= view.minY && b.maxY <= view.maxY;
    };
    return inside(c.arrow) && inside(c.text) && Overlap(c.arrow, target) == 0 && Overlap(c.text, target) == 0 &&
           Overlap(c.arrow, c.text) == 0;
  };
  auto covered = [&](const Candidate& c) {
    float area = 0;
    for (const WorldBox& o : obstacles) area += Overlap(c.arrow, o) + Overlap(c.text, o);
    for (const WorldBox& o : keepClear) area += kKeepClearWeight * (Overlap(c.arrow, o) + Overlap(c.text, o));
    // An explanation far from its arrow reads as if it belonged to something else.
    return area + c.slide * 2 * textHalf.y;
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
  // The nearest places first, on either side: ties keep the earlier.
  std::vector<std::pair<float, Candidate>> around;
  vertical(asked, around);
  vertical(other, around);
  for (float s : {1.0f, -1.0f})
    if (auto c = side(s)) around.push_back({0.0f, *c});
  std::stable_sort(around.begin(), around.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Candidate> candidates;
  for (auto& [distance, c] : around) {
    c.slide = distance;
    candidates.push_back(c);
  }
  const size_t straight = candidates.size();
  std::vector<WorldBox> rows = obstacles;
  rows.insert(rows.end(), keepClear.begin(), keepClear.end());
  for (size_t i = 0; i < straight; ++i) {
    if (candidates[i].place.arrowRotation != 0.0f && candidates[i].place.arrowRotation != 180.0f) continue;
    float left = candidates[i].arrow.minX, right = candidates[i].arrow.maxX;
    bool blocked = false;
    for (const WorldBox& o : rows) {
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
