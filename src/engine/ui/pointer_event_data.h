#pragma once
// What a pointer event handler learns about the pointer. Positions are screen pixels (top-left origin,
// y down), as the input reports them.
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;

struct PointerEventData {
  int pointerId = 0;                 // finger id; the mouse is 0
  int button = 0;                    // 0: primary
  Vector2 position;                  // current position
  Vector2 pressPosition;             // where the press began
  Vector2 delta;                     // movement since the previous event of this pointer
  Vector2 scrollDelta;               // wheel events: y > 0 scrolls up
  bool dragging = false;             // moved past the drag threshold while pressed
  bool eligibleForClick = false;     // a release now would click pointerPress
  int clickCount = 0;
  Ref<GameObject> pointerEnter;      // topmost object under the pointer
  Ref<GameObject> pointerPress;      // object that took the press (handles pointer down or click)
  Ref<GameObject> rawPointerPress;   // object hit by the press before bubbling
  Ref<GameObject> pointerDrag;       // object that receives the drag events
  bool used = false;                 // a handler may mark the event consumed
  void Use() { used = true; }
};

}  // namespace engine
