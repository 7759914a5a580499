/*
 * Works out a UI object's rect from its parent's rect, its anchors and sizeDelta, and places the
 * Transform to match. Sizes are computed anew at each call: rect() asks parentRect(), which climbs
 * through LocalRectOf until a root canvas or an object without a RectTransform ends the recursion.
 * Positions are stored, so GetWorldCorners is current only once UpdateLocalPosition has run for
 * the object and its ancestors.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_drawable.h"
#include "engine/ui/ui_internal.h"

namespace engine {

Rect RectTransform::parentRect() const {
  const GameObject* parent = gameObject().parent();
  return parent ? LocalRectOf(*parent) : Rect{};
}

Rect RectTransform::rect() const {
  if (priv::RootCanvasOn(gameObject())) return priv::RootCanvasRect(gameObject());
  Rect p = parentRect();
  // Parent width 800, anchors 0 to 1 and sizeDelta -40 give 760; with equal anchors the size is
  // sizeDelta alone.
  float w = p.width * (anchorMax.x - anchorMin.x) + sizeDelta.x;
  float h = p.height * (anchorMax.y - anchorMin.y) + sizeDelta.y;
  return {-pivot.x * w, -pivot.y * h, w, h};
}

// Solves the size formula of rect() for sizeDelta: 300 wanted in a parent of 800 with anchors 0 to
// 0.5 stores 300 - 400 = -100.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Rect p = parentRect();
  if (axis == 0) sizeDelta.x = size - p.width * (anchorMax.x - anchorMin.x);
  else sizeDelta.y = size - p.height * (anchorMax.y - anchorMin.y);
}

void RectTransform::SetSize(Vector2 size) {
  SetSizeWithCurrentAnchors(0, size.x);
  SetSizeWithCurrentAnchors(1, size.y);
}

std::array<Vector2, 4> RectTransform::GetWorldCorners() const {
  Rect r = rect();
  Matrix2D m = transform().WorldMatrix();
  return {m.Apply({r.x, r.y}), m.Apply({r.x, r.y + r.height}), m.Apply({r.x + r.width, r.y + r.height}),
          m.Apply({r.x + r.width, r.y})};
}

void RectTransform::UpdateLocalPosition() {
  Transform& t = transform();
  if (priv::RootCanvasOn(gameObject())) {
    priv::PlaceRootCanvas(gameObject());
    last_written_ = t.localPosition;
    written_ = true;
    return;
  }
  // Someone moved the Transform since the last pass: keep that move. Before the first pass the
  // Transform holds no layout result to compare with, so the anchors decide.
  if (written_) {
    // With 50 written last and 65 found now, an anchoredPosition.x of 10 becomes 25, and an
    // unchanged parent rect then yields 65 again.
    Vector2 moved = t.localPosition.xy() - last_written_.xy();
    if (moved.x != 0 || moved.y != 0) anchoredPosition += moved;
  }

  Rect p = parentRect();
  Vector2 a_min{p.x + p.width * anchorMin.x, p.y + p.height * anchorMin.y};
  Vector2 a_max{p.x + p.width * anchorMax.x, p.y + p.height * anchorMax.y};
  Vector2 reference{a_min.x + (a_max.x - a_min.x) * pivot.x, a_min.y + (a_max.y - a_min.y) * pivot.y};
  Vector2 pos = reference + anchoredPosition;
  t.localPosition = {pos.x, pos.y, t.localPosition.z};
  last_written_ = t.localPosition;
  written_ = true;
}

void RectTransform::AppendLayoutKey(std::string& key) const {
  const Transform& t = transform();
  Vector2 anchored = anchoredPosition;
  if (written_) anchored += t.localPosition.xy() - last_written_.xy();
  for (Vector2 v : {anchorMin, anchorMax, pivot, anchored, sizeDelta}) AppendKeyBytes(key, v);
  AppendKeyBytes(key, written_);
}

void RectTransform::Awake() {
  if (!written_) UpdateLocalPosition();
}

Rect LocalRectOf(const GameObject& object) {
  if (priv::RootCanvasOn(object)) return priv::RootCanvasRect(object);
  if (auto* rt = object.GetComponent<RectTransform>()) return rt->rect();
  return {};
}

}  // namespace engine
