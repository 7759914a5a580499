/*
 * Drives a crosshair around the edges of a rectangle. OnStart has to come first: it sets the
 * bounds, speed and first target. Update then steps towards moveToPoint and, on arrival, has
 * SetMovePoint choose a point on the next edge. The position is also kept as a share of the area,
 * from which Refit places the crosshair in a new rectangle.
 */
#include "modes/aim_handler.h"

#include <algorithm>
#include <cmath>

#include "data/data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

// A screen 1920 pixels high gives 192, so speed 6 means 1152 pixels a second; a height of zero
// falls back to 1.
float PlanksWorldUnit() {
  const float view = static_cast<float>(engine::Screen::height());
  return view > 0 ? view / 10.0f : 1.0f;
}

void AimHandler::OnStart(engine::Vector2 left, engine::Vector2 right) {
  leftBounds = left;
  rightBounds = right;
  // For a width of 900 this is 600, so random x targets fall within either 0..600 or 300..900 from
  // the left edge.
  sideHalfSizeX = std::fabs(rightBounds.x - leftBounds.x) / 1.5f;
  sideHalfSizeY = std::fabs(rightBounds.y - leftBounds.y) / 1.5f;
  if (DataManager::Instance) speed = DataManager::Instance->aimSpeed;
  worldUnit = PlanksWorldUnit();
  currentSide = 2;
  // Needs the new bounds, and gives a Refit that comes before the first move a real position to
  // restore.
  share_ = ShareOf(transform().position().xy());
  SetMovePoint(2);
}

engine::Vector2 AimHandler::ShareOf(engine::Vector2 p) const {
  const engine::Vector2 span = rightBounds - leftBounds;
  // With x bounds 100 and 400, 175 gives 0.25; a zero span gives the middle instead of dividing by
  // zero.
  return {span.x != 0 ? std::clamp((p.x - leftBounds.x) / span.x, 0.0f, 1.0f) : 0.5f,
          span.y != 0 ? std::clamp((p.y - leftBounds.y) / span.y, 0.0f, 1.0f) : 0.5f};
}

engine::Vector2 AimHandler::PointAt(engine::Vector2 share) const {
  return {leftBounds.x + share.x * (rightBounds.x - leftBounds.x), leftBounds.y + share.y * (rightBounds.y - leftBounds.y)};
}

void AimHandler::Refit(engine::Vector2 left, engine::Vector2 right) {
  // Must be taken before the bounds change, because ShareOf measures against the current ones. A
  // target at 0.25 of 100..400 then moves to 150 in 0..600.
  const engine::Vector2 heading = ShareOf(moveToPoint);
  leftBounds = left;
  rightBounds = right;
  sideHalfSizeX = std::fabs(rightBounds.x - leftBounds.x) / 1.5f;
  sideHalfSizeY = std::fabs(rightBounds.y - leftBounds.y) / 1.5f;
  worldUnit = PlanksWorldUnit();
  moveToPoint = PointAt(heading);
  transform().SetPosition(engine::Vector3(PointAt(share_)));
}

void AimHandler::SetMovePoint(int side) {
  const engine::Vector2 p = transform().position().xy();
  // Along the bottom and top edges x is free, along the sides y; the target stays on the part of the
  // edge away from the crosshair so that every lap crosses the picture.
  auto alongX = [&](float y) {
    const bool nearTop = std::fabs(p.y - rightBounds.y) < std::fabs(p.y - leftBounds.y);
    const float x = nearTop ? engine::Random::Range(rightBounds.x - sideHalfSizeX, rightBounds.x)
                            : engine::Random::Range(leftBounds.x, leftBounds.x + sideHalfSizeX);
    moveToPoint = {x, y};
  };
  auto alongY = [&](float x) {
    const bool nearRight = std::fabs(p.x - rightBounds.x) < std::fabs(p.x - leftBounds.x);
    const float y = nearRight ? engine::Random::Range(leftBounds.y, leftBounds.y + sideHalfSizeY)
                              : engine::Random::Range(rightBounds.y - sideHalfSizeY, rightBounds.y);
    moveToPoint = {x, y};
  };
  switch (side) {
    case 1: alongX(leftBounds.y); break;
    case 2: alongY(rightBounds.x); break;
    case 3: alongX(rightBounds.y); break;
    case 4: alongY(leftBounds.x); break;
    default: break;
  }
}

void AimHandler::Update() {
  const engine::Vector2 p = transform().position().xy();
  // A world position goes through the parents' matrices and back, so "there" allows a rounding error.
  constexpr float kArrived = 1e-3f;
  if ((moveToPoint - p).Length() <= kArrived) {
    // Side 4 wraps to 1. This frame just picks the new target; movement resumes on the next.
    currentSide = currentSide == 4 ? 1 : currentSide + 1;
    SetMovePoint(currentSide);
    return;
  }
  const engine::Vector2 toTarget = moveToPoint - p;
  const float distance = toTarget.Length();
  const float step = speed * worldUnit * engine::Time::deltaTime();
  // Landing exactly on the target when the step would reach it prevents overshoot: a step of 19
  // with 10 left moves 10.
  const engine::Vector2 next = step >= distance ? moveToPoint : p + toTarget * (step / distance);
  transform().SetPosition(engine::Vector3(next));
  share_ = ShareOf(next);
}
