#pragma once
// Routes this frame's pointer events to the UI: raycast to the topmost target (canvas sorting order,
// then sibling order, later siblings on top; CanvasGroup blocksRaycasts, masks and inactive objects
// respected), then down / up / click / drag / scroll to the first handler on the way up from it.
// Enter and exit follow the object under each pointer: the mouse while it moves, a finger from its
// press until it lifts.
#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GameObject;
class Graphic;
struct PointerInputEvent;

struct RaycastResult {
  GameObject* gameObject = nullptr;
  Graphic* graphic = nullptr;
  int sortingOrder = 0;
};

class EventSystem {
 public:
  static inline float dragThreshold = 10;          // canvas units at the reference resolution

  static std::vector<RaycastResult> RaycastAll(Vector2 screen);  // topmost first
  static GameObject* Raycast(Vector2 screen);                     // topmost raycast target or nullptr
  static bool IsPointerOverGameObject(int pointerId = 0);         // a pressed/hovering pointer over UI

  static void Process(const PointerInputEvent& event);           // one raw event
  static void ProcessFrame();                                    // every event of Input::pointerEvents()
  static void Reset();                                           // forgets presses and drags
};

}  // namespace engine
