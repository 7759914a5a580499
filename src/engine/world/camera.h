#pragma once
// The orthographic camera that maps screen pixels to world units. Until a size is set it follows the
// screen: one world unit per pixel, origin at the bottom-left, which is also the space the UI canvases
// live in, so colliders on UI objects and taps meet without conversions.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Camera : public Component {
 public:
  static inline Camera* main = nullptr;  // the most recently enabled camera tagged "MainCamera" or any

  float orthographicSize = 0;  // half the view's height in world units; 0 follows the screen
  Color backgroundColor = Color::Black();

  // Screen pixel (top-left origin, y down, as input reports it) to world point and back.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  float viewHeight() const;  // world units from the bottom to the top of the screen
  Vector2 viewCentre() const;

  void OnEnable() override;
  void OnDisable() override;
  const char* TypeName() const override { return "Camera"; }
};

}  // namespace engine
