#pragma once
// The crosshair of the planks mode: heads for a random point on the right edge of its area, then
// the top, the left and the bottom, and so on for as long as it exists, at `speed` world units a second.
// Each new target lies on the part of the next edge that is far from where the crosshair is now.
#include "engine/core/component.h"
#include "engine/core/math.h"

// The world unit the mode's distances (aimSpeed, the area's inset) are given in: a tenth of the screen's
// height, as a camera of half-height 5 would show it. The crosshair lives in the UI, whose world space
// is screen pixels, where a literal unit would leave it crawling a few pixels a second.
float PlanksWorldUnit();

class AimHandler : public engine::Component {
 public:
  float speed = 6.0f;                           // copied from DataManager::aimSpeed
  engine::Vector2 leftBounds, rightBounds;      // lower-left and upper-right corners of the area
  engine::Vector2 moveToPoint;
  int currentSide = 2;                          // 1 bottom, 2 right, 3 top, 4 left
  float sideHalfSizeX = 0, sideHalfSizeY = 0;   // two thirds of the area's width and height
  float worldUnit = 1;                          // PlanksWorldUnit() when OnStart ran

  void OnStart(engine::Vector2 left, engine::Vector2 right);
  // The area moved or changed size (a resized window): the crosshair and the point it heads for keep
  // their place relative to the area, and the speed its measure.
  void Refit(engine::Vector2 left, engine::Vector2 right);
  void SetMovePoint(int side);

  void Update() override;
  const char* TypeName() const override { return "AimHandler"; }

 private:
  engine::Vector2 ShareOf(engine::Vector2 p) const;   // 0..1 across the area on each axis
  engine::Vector2 PointAt(engine::Vector2 share) const;
  // Where it is across its area, kept as it moves: a resize moves the parents before a refit runs.
  engine::Vector2 share_{0.5f, 0.5f};
};
