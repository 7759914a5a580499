/*
 * Derives world placement by walking the owner's chain of parents on every call; nothing is
 * cached, so a changed ancestor shows at once.
 */
#include "engine/core/transform.h"

#include "engine/core/game_object.h"

namespace engine {

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

Matrix2D Transform::WorldMatrix() const {
  Matrix2D m = LocalMatrix();
  for (GameObject* p = owner_->parent(); p; p = p->parent()) m = p->transform().LocalMatrix() * m;
  return m;
}

Vector3 Transform::position() const {
  Matrix2D m = WorldMatrix();
  // Only x and y go through the parents; z stays the local value.
  return {m.tx, m.ty, localPosition.z};
}

void Transform::SetPosition(Vector3 world) {
  Transform* p = parent();
  Vector2 local = p ? p->WorldMatrix().Inverse().Apply(world.xy()) : world.xy();
  localPosition = {local.x, local.y, world.z};
}

float Transform::rotation() const {
  float r = localRotation;
  for (GameObject* p = owner_->parent(); p; p = p->parent()) r += p->transform().localRotation;
  return r;
}

void Transform::SetRotation(float world_degrees) {
  // Adds the missing difference: with parent 30, local 20 and target 90, local becomes 60.
  localRotation += world_degrees - rotation();
}

}  // namespace engine
