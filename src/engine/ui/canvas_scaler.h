#pragma once
// Picks a root canvas's scale factor from the screen size every layout pass.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{1080, 1920};   // canvas units that fill the screen at scale 1
  float matchWidthOrHeight = 0.5f;           // 0: match width, 1: match height, between: log blend
  float scaleFactor = 1;                     // ConstantPixelSize only

  float ComputeScaleFactor(int screen_width, int screen_height) const;  // pixels per canvas unit

  const char* TypeName() const override { return "CanvasScaler"; }
};

}  // namespace engine
