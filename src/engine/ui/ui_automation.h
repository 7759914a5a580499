#pragma once
// Taps and rectangles by object path, for tests and the automation driver. A tap goes through the real
// input path: it queues a press and a release at the object's screen centre, and the next frame's Input
// phase routes them like a finger's, so whatever lies on top there (a popup, a blocking overlay) takes
// the tap instead, and a non-interactable button stays silent.
//
//   UiAutomation::Tap("Canvas/Menu/play");   // then run a frame
//   Rect r = *UiAutomation::ScreenRect("Canvas/Menu/play");
//
// Paths are hierarchy paths from a root of the active or persistent scene ("Canvas/Menu/play"), or a
// plain name found at any depth; only active objects count.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GameObject;

class UiAutomation {
 public:
  static GameObject* Find(std::string_view path);                   // active object or nullptr

  static std::optional<Rect> ScreenRect(std::string_view path);     // pixels, top-left origin, y down
  static Rect ScreenRect(const GameObject& object);                 // bounds of its rect, laid out now
  static std::optional<Vector2> ScreenCenter(std::string_view path);

  // Queues press + release at the centre; false (nothing queued) when the object is missing, inactive
  // or its centre lies off the screen.
  static bool Tap(std::string_view path, int pointer_id = 0);
  static bool Tap(const GameObject& object, int pointer_id = 0);
  static void TapAt(Vector2 screen, int pointer_id = 0);
  // Queues press at `from`, `steps` moves along the line and release at `to`, all for the next frame.
  static void Drag(Vector2 from, Vector2 to, int steps = 8, int pointer_id = 0);

  // The object a tap at `screen` lands on (the topmost raycast target) or nullptr; laid out now.
  // Both ask UiProbe, as the layout check does.
  static GameObject* TopmostAt(Vector2 screen);
  // True when a tap at the object's centre would land on it or on something inside it.
  static bool IsTappable(const GameObject& object);
  // Every active object with a tap or drag handler that a tap at its centre would reach: what a player
  // can press on the screen now (random play picks from these).
  static std::vector<GameObject*> Tappables();
};

}  // namespace engine
