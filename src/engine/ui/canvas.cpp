/*
 * Walks the parent links to find which canvas an object belongs to, which layer it sorts in and
 * what the canvas groups above it combine to, and works out how many pixels a canvas unit covers.
 * The priv helpers use that scale to lay a root canvas over the whole screen and to turn local
 * units into screen pixels. PlaceRootCanvas stores the scale in the canvas, and RootCanvasScale
 * falls back to that stored value when the object has no enabled CanvasScaler.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/ui_internal.h"

namespace engine {

bool Canvas::isRootCanvas() const {
  for (GameObject* o = gameObject().parent(); o; o = o->parent())
    if (o->GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (GameObject* o = gameObject().parent(); o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) root = c;
  return root;
}

// Recurses through the nearest canvas above, which may itself defer further up. Under a root with
// order 5, a plain nested canvas holding 9 returns 5; with overrideSorting set it returns 9.
int Canvas::effectiveSortingOrder() const {
  if (overrideSorting || isRootCanvas()) return sortingOrder;
  for (GameObject* o = gameObject().parent(); o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) return c->effectiveSortingOrder();
  return sortingOrder;
}

float CanvasScaler::ComputeScaleFactor(int screen_width, int screen_height) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  // The ratios are compared as powers of two so that doubling and halving weigh the same. A 2160 x
  // 1920 screen against a 1080 x 1920 reference gives log_w 1 and log_h 0: Expand returns 1,
  // Shrink 2, and a match of 0.5 about 1.41.
  float log_w = std::log2(static_cast<float>(screen_width) / referenceResolution.x);
  float log_h = std::log2(static_cast<float>(screen_height) / referenceResolution.y);
  if (screenMatchMode == ScreenMatchMode::Expand) return std::pow(2.0f, std::fmin(log_w, log_h));
  if (screenMatchMode == ScreenMatchMode::Shrink) return std::pow(2.0f, std::fmax(log_w, log_h));
  float match = matchWidthOrHeight < 0 ? 0 : (matchWidthOrHeight > 1 ? 1 : matchWidthOrHeight);
  return std::pow(2.0f, log_w + (log_h - log_w) * match);
}

namespace {
// Calls fn for each enabled group from the object upwards. The stop flag is tested only once an
// object's groups have all been visited, so other groups beside one that ignores its parents still
// count.
template <class F>
void ForGroups(const GameObject& object, F&& fn) {
  for (const GameObject* o = &object; o; o = o->parent()) {
    bool stop = false;
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      fn(*g);
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::AlphaAt(const GameObject& object) {
  float alpha = 1;
  ForGroups(object, [&](const CanvasGroup& g) { alpha *= g.alpha; });
  return alpha;
}
bool CanvasGroup::InteractableAt(const GameObject& object) {
  bool ok = true;
  ForGroups(object, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
  return ok;
}
bool CanvasGroup::BlocksRaycastsAt(const GameObject& object) {
  bool ok = true;
  ForGroups(object, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
  return ok;
}

namespace priv {

Canvas* RootCanvasOn(const GameObject& object) {
  Canvas* c = object.GetComponent<Canvas>();
  return c && c->isRootCanvas() ? c : nullptr;
}

float RootCanvasScale(const GameObject& object) {
  if (auto* scaler = object.GetComponent<CanvasScaler>(); scaler && scaler->enabled())
    return scaler->ComputeScaleFactor(Screen::width(), Screen::height());
  Canvas* c = object.GetComponent<Canvas>();
  return c ? c->scaleFactor() : 1;
}

// In canvas units with the origin at the centre: a 1080 pixel wide screen at scale 2 spans 540
// units, from -270 to 270.
Rect RootCanvasRect(const GameObject& object) {
  float s = RootCanvasScale(object);
  float w = Screen::width() / s, h = Screen::height() / s;
  return {-w / 2, -h / 2, w, h};
}

void PlaceRootCanvas(GameObject& object) {
  float s = RootCanvasScale(object);
  if (auto* c = object.GetComponent<Canvas>()) c->SetScaleFactor(s);
  Transform& t = object.transform();
  t.localPosition = {Screen::width() * 0.5f, Screen::height() * 0.5f, 0};
  t.localScale = {s, s, 1};
  t.localRotation = 0;
}

Matrix2D LocalToScreenMatrix(const GameObject& object) {
  // World y grows upwards and screen y downwards, so the flip, applied last, maps y to height - y.
  Matrix2D flip{1, 0, 0, -1, 0, static_cast<float>(Screen::height())};
  return flip * object.transform().WorldMatrix();
}

Rect TransformedBounds(const Matrix2D& m, const Rect& r) {
  // All four corners are needed because under rotation any of them can be the extreme one.
  Vector2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}), m.Apply({r.x, r.y + r.height}),
                  m.Apply({r.x + r.width, r.y + r.height})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vector2& q : p) {
    x0 = std::fmin(x0, q.x);
    x1 = std::fmax(x1, q.x);
    y0 = std::fmin(y0, q.y);
    y1 = std::fmax(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::fmax(a.x, b.x), y0 = std::fmax(a.y, b.y);
  float x1 = std::fmin(a.x + a.width, b.x + b.width), y1 = std::fmin(a.y + a.height, b.y + b.height);
  // Rects that do not overlap give a size of zero, not a negative one.
  return {x0, y0, std::fmax(0.0f, x1 - x0), std::fmax(0.0f, y1 - y0)};
}

}  // namespace priv
}  // namespace engine
