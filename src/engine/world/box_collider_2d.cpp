/*
 * Turns the world point back into the object's local space, where the box is an upright rectangle
 * centred on offset.
 */
#include "engine/world/box_collider_2d.h"

#include <cmath>

#include "engine/core/game_object.h"

namespace engine {

bool BoxCollider2D::OverlapPoint(Vector2 world) const {
  const Matrix2D m = transform().WorldMatrix();
  if (m.a * m.d - m.b * m.c == 0) return false;  // squashed flat: nothing can be inside
  const Vector2 local = m.Inverse().Apply(world) - offset;
  // Edges count as inside, and a negative size acts like its positive.
  return std::fabs(local.x) <= std::fabs(size.x) * 0.5f && std::fabs(local.y) <= std::fabs(size.y) * 0.5f;
}

}  // namespace engine
