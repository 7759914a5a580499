#pragma once
// Picks a root canvas's scale factor from the screen size every layout pass.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/ui_kind.h"

namespace engine {

class CanvasScaler : public Component {
 public:
  CanvasScaler() { AddKindTags(ui_kind::kCanvasScaler); }
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  // How ScaleWithScreenSize meets a screen of another shape than the reference. Expand keeps the whole
  // reference resolution on screen (the smaller of the two ratios), so a portrait layout made for a
  // phone stays whole on a tablet or a landscape window and the canvas grows along the other axis;
  // Shrink takes the larger ratio and crops the reference instead.
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{1080, 1920};   // canvas units that fill the screen at scale 1
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.5f;           // MatchWidthOrHeight: 0 width, 1 height, between: log blend
  float scaleFactor = 1;                     // ConstantPixelSize only

  float ComputeScaleFactor(int screen_width, int screen_height) const;  // pixels per canvas unit

  const char* TypeName() const override { return "CanvasScaler"; }
};

}  // namespace engine
