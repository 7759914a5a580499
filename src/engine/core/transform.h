#pragma once
// Position, rotation about z (degrees, counter-clockwise) and scale of an object relative to its parent.
// UI objects keep the same transform; their rect layout writes localPosition.
#include "engine/core/math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  Vector3 localPosition;
  float localRotation = 0;  // degrees about z
  Vector3 localScale{1, 1, 1};

  Matrix2D LocalMatrix() const { return Matrix2D::TRS(localPosition.xy(), localRotation, localScale.xy()); }
  Matrix2D WorldMatrix() const;                // local → world, through every parent
  Vector3 position() const;                    // world position
  void SetPosition(Vector3 world);             // moves so that the world position becomes `world`
  float rotation() const;                      // world rotation about z, degrees
  void SetRotation(float world_degrees);
  Vector2 TransformPoint(Vector2 local) const { return WorldMatrix().Apply(local); }
  Vector2 InverseTransformPoint(Vector2 world) const { return WorldMatrix().Inverse().Apply(world); }

  GameObject& gameObject() const { return *owner_; }
  Transform* parent() const;

 private:
  GameObject* owner_;
};

}  // namespace engine
