#pragma once
// The UI's frame work. Install() once (the app at boot, tests in their fixture): the Input phase lays
// out the canvases when something changed and routes pointer events; the Render phase lays out what
// changed since and draws every active canvas, by sorting order, into a frame of Screen::width() x
// Screen::height() pixels. A frame in which nothing the layout reads changed does no layout at all.
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class Frame;
class GameObject;

class UiSystem {
 public:
  static void Install();                   // adds the frame hooks (and the input hook) once
  static void Uninstall();
  static bool installed();

  static void Layout();                    // canvas scale, rect positions, layout groups, now
  // Layout() when a rect, text, sprite, active flag, layout group or the screen size changed since the
  // last pass, or that pass changed something itself (it runs once more to see it settle). True if laid out.
  static bool LayoutIfChanged();
  static void MarkLayoutDirty();           // the next LayoutIfChanged lays out whatever it finds
  static uint64_t layoutCount();           // layout passes so far (tests check idle frames do none)
  static void LayoutObject(GameObject& object);  // only `object`'s chain from its root canvas
  static void Render();                    // lays out what changed and draws into frame() now (screenshots)
  static const Frame& frame();             // the last drawn frame
  static uint64_t frameVersion();          // grows whenever frame() changes; idle windows skip presents

  static inline Color backgroundColor = Color::Black();  // what no canvas covers
  static inline bool renderEveryFrame = true;             // false: only Render() draws
};

}  // namespace engine
