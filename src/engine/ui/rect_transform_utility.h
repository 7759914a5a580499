#pragma once
// Conversions between screen pixels (top-left origin, y down: input, renderer, screenshots) and the
// UI's world and local spaces (y up).
#include <optional>

#include "engine/core/math.h"

namespace engine {

class GameObject;
class RectTransform;

class RectTransformUtility {
 public:
  static Vector2 ScreenToWorld(Vector2 screen);                         // pixel → world (y up)
  static Vector2 WorldToScreen(Vector2 world);                          // world → pixel (y down)
  // The point of `rect`'s local space under a screen pixel; false when the transform is degenerate.
  static bool ScreenPointToLocal(const RectTransform& rect, Vector2 screen, Vector2* local);
  static bool ScreenPointToLocal(const GameObject& object, Vector2 screen, Vector2* local);
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen);
  static Vector2 LocalToScreen(const GameObject& object, Vector2 local);
  // Screen-pixel centre of an object's rect (where a scripted tap lands).
  static Vector2 ScreenCenter(const GameObject& object);
  // Axis-aligned screen-pixel bounds of an object's rect (y down).
  static Rect ScreenBounds(const GameObject& object);
};

}  // namespace engine
