#pragma once
// A rectangle that point queries can hit: `size` and `offset` in the object's local units, turned and
// scaled with the object. Only active, enabled colliders answer.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class BoxCollider2D : public Component {
 public:
  Vector2 size{1, 1};
  Vector2 offset;

  bool OverlapPoint(Vector2 world) const;  // is the world point inside the turned, scaled box?
  const char* TypeName() const override { return "BoxCollider2D"; }
};

}  // namespace engine
