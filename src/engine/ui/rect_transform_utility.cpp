/*
 * Converts points and rects between screen pixels and the UI's y-up spaces, through the object's
 * world matrix and a flip against the screen height. ScreenCenter and ScreenBounds lay the object
 * out first; the other conversions take its Transform as it stands.
 */
#include "engine/ui/rect_transform_utility.h"

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_internal.h"
#include "engine/ui/ui_system.h"

namespace engine {

// The flip is its own inverse, so both directions share one formula: at height 600, y 100 becomes
// 500 and 500 becomes 100.
Vector2 RectTransformUtility::ScreenToWorld(Vector2 screen) { return {screen.x, Screen::height() - screen.y}; }
Vector2 RectTransformUtility::WorldToScreen(Vector2 world) { return {world.x, Screen::height() - world.y}; }

bool RectTransformUtility::ScreenPointToLocal(const GameObject& object, Vector2 screen, Vector2* local) {
  Matrix2D m = object.transform().WorldMatrix();
  // An object scaled to 0 on an axis has no inverse matrix; *local is then left unwritten.
  if (m.a * m.d - m.b * m.c == 0) return false;
  *local = m.Inverse().Apply(ScreenToWorld(screen));
  return true;
}

bool RectTransformUtility::ScreenPointToLocal(const RectTransform& rect, Vector2 screen, Vector2* local) {
  return ScreenPointToLocal(rect.gameObject(), screen, local);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen) {
  Vector2 local;
  return ScreenPointToLocal(rect, screen, &local) && rect.rect().Contains(local);
}

Vector2 RectTransformUtility::LocalToScreen(const GameObject& object, Vector2 local) {
  return WorldToScreen(object.transform().TransformPoint(local));
}

Vector2 RectTransformUtility::ScreenCenter(const GameObject& object) {
  UiSystem::LayoutObject(const_cast<GameObject&>(object));
  return LocalToScreen(object, LocalRectOf(object).center());
}

Rect RectTransformUtility::ScreenBounds(const GameObject& object) {
  UiSystem::LayoutObject(const_cast<GameObject&>(object));
  return priv::TransformedBounds(priv::LocalToScreenMatrix(object), LocalRectOf(object));
}

}  // namespace engine
