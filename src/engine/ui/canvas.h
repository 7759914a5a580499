#pragma once
// The root of a UI tree, drawn in screen-space overlay mode. Canvases are drawn by sortingOrder (higher
// on top); a canvas nested in another one joins its parent's drawing unless overrideSorting is set.
#include "engine/core/component.h"
#include "engine/ui/ui_kind.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay };

class Canvas : public Component {
 public:
  Canvas() { AddKindTags(ui_kind::kCanvas); }
  int sortingOrder = 0;                      // higher draws later and takes taps first
  bool overrideSorting = false;              // nested canvas: draw as its own layer at sortingOrder
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;

  bool isRootCanvas() const;                 // no Canvas above it
  Canvas* rootCanvas();                      // the outermost Canvas this one belongs to
  float scaleFactor() const { return scale_factor_; }  // pixels per canvas unit (root canvases)
  void SetScaleFactor(float scale) { scale_factor_ = scale > 0 ? scale : 1; }
  // The layer this canvas draws in: its own when root or overriding, else its parent canvas's.
  int effectiveSortingOrder() const;

  const char* TypeName() const override { return "Canvas"; }

 private:
  float scale_factor_ = 1;
};

}  // namespace engine
