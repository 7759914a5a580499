#pragma once
// Keyboard, mouse and touch state. Backends (SDL window, headless scripts, tests) push raw events at
// any time; they take effect in the engine's Input frame phase, so a whole frame sees one consistent
// state. The mouse is treated as finger 0; a touch screen's fingers keep their own ids.
//
// Index: Install / Reset · Push* (backends) · GetKey* / GetMouseButton* / anyKey* · mousePosition ·
// touchCount / GetTouch · pointerEvents (this frame's raw pointer events, for the UI).
#include <vector>

#include "engine/core/math.h"
#include "engine/input/key_code.h"
#include "engine/input/pointer_input_event.h"
#include "engine/input/touch.h"

namespace engine {

class Input {
 public:
  static void Install();                                   // once per process; adds the Input frame hook
  static void Reset();                                     // forgets every key, finger and queued event

  // Backends. Positions are screen pixels with (0,0) at the top-left, y down.
  static void PushPointerDown(int id, float x, float y);
  static void PushPointerMove(int id, float x, float y);
  static void PushPointerUp(int id, float x, float y);
  static void PushWheel(float dx, float dy);               // dy > 0: scroll up, at the mouse position
  static void PushKey(KeyCode key, bool down);

  // Queries, valid for the whole current frame.
  static bool GetKey(KeyCode key);                         // held
  static bool GetKeyDown(KeyCode key);                     // went down this frame (Escape = back key)
  static bool GetKeyUp(KeyCode key);                       // went up this frame
  static bool anyKey();                                    // some key or pointer held
  static bool anyKeyDown();                                // some key or pointer went down this frame
  static bool GetMouseButton(int button);                  // 0: finger 0 / left button held
  static bool GetMouseButtonDown(int button);              // pressed this frame
  static bool GetMouseButtonUp(int button);                // released this frame
  static Vector2 mousePosition();                          // last known position of finger 0
  static Vector2 mouseScrollDelta();                       // wheel movement of this frame
  static int touchCount();                                 // fingers down or released this frame
  static Touch GetTouch(int index);                        // 0..touchCount()-1, in finger order

  static const std::vector<PointerInputEvent>& pointerEvents();  // this frame's raw pointer events

  static void ProcessQueued();                             // the frame hook; tests may call it directly
};

}  // namespace engine
