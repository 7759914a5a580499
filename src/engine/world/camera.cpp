/*
 * Converts between screen pixels and world points through one shared scale and centre, so the two
 * directions undo each other. Enabling and disabling cameras keeps the shared main pointer
 * current.
 */
#include "engine/world/camera.h"

#include "engine/core/game_object.h"
#include "engine/core/screen.h"

namespace engine {

float Camera::viewHeight() const {
  return orthographicSize > 0 ? orthographicSize * 2 : static_cast<float>(Screen::height());
}

Vector2 Camera::viewCentre() const {
  if (orthographicSize > 0) return transform().position().xy();
  return {Screen::width() * 0.5f, Screen::height() * 0.5f};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const float unit = viewHeight() / static_cast<float>(Screen::height());
  const Vector2 centre = viewCentre();
  // With height 1000 and orthographicSize 5 a pixel is 0.01 units, so screen y 0 lands 5 above the
  // centre; the subtraction flips y.
  return {centre.x + (screen.x - Screen::width() * 0.5f) * unit, centre.y + (Screen::height() * 0.5f - screen.y) * unit,
          screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const float pixels = static_cast<float>(Screen::height()) / viewHeight();
  const Vector2 centre = viewCentre();
  return {Screen::width() * 0.5f + (world.x - centre.x) * pixels, Screen::height() * 0.5f - (world.y - centre.y) * pixels,
          world.z};
}

void Camera::OnEnable() {
  // An untagged camera never displaces a tagged one; between equals the latest wins.
  if (!main || gameObject().CompareTag("MainCamera") || !main->gameObject().CompareTag("MainCamera")) main = this;
}

void Camera::OnDisable() {
  if (main == this) main = nullptr;
}

}  // namespace engine
