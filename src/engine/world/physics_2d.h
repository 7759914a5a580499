#pragma once
// Point queries against the 2D box colliders of the active scene and the kept objects.
#include <vector>

#include "engine/core/math.h"

namespace engine {

class BoxCollider2D;

class Physics2D {
 public:
  static constexpr int kAllLayers = -1;
  // The first collider containing `world` whose object's layer is in `layer_mask` (bit per layer), in
  // hierarchy order; nullptr when none.
  static BoxCollider2D* OverlapPoint(Vector2 world, int layer_mask = kAllLayers);
  static std::vector<BoxCollider2D*> OverlapPointAll(Vector2 world, int layer_mask = kAllLayers);
};

void RegisterWorldComponents();  // Camera and BoxCollider2D for scene files

}  // namespace engine
