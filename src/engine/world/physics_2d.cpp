/*
 * Answers point queries by walking the objects, filtering them by layer and asking each remaining
 * box collider whether it holds the point. Also registers the readers that fill cameras and box
 * colliders from serialized fields.
 */
#include "engine/world/physics_2d.h"

#include "engine/core/game_object.h"
#include "engine/serialize/component_registry.h"
#include "engine/serialize/field_reader.h"
#include "engine/world/box_collider_2d.h"
#include "engine/world/camera.h"

namespace engine {

namespace {
bool OnLayer(const GameObject& o, int mask) {
  // kAllLayers passes even a layer outside 0..31; for other masks the range check comes before the
  // shift, which would be undefined for such a layer. Layer 3 needs bit value 8.
  return mask == Physics2D::kAllLayers || (o.layer >= 0 && o.layer < 32 && (mask & (1 << o.layer)) != 0);
}
}  // namespace

std::vector<BoxCollider2D*> Physics2D::OverlapPointAll(Vector2 world, int layer_mask) {
  std::vector<BoxCollider2D*> hits;
  for (GameObject* o : GameObject::AllObjects(false)) {
    if (!OnLayer(*o, layer_mask)) continue;
    for (BoxCollider2D* c : o->GetComponents<BoxCollider2D>())
      if (c->enabled() && !c->destroyed() && c->OverlapPoint(world)) hits.push_back(c);
  }
  return hits;
}

BoxCollider2D* Physics2D::OverlapPoint(Vector2 world, int layer_mask) {
  // Same walk and tests as OverlapPointAll, so this returns what would be its first entry, without
  // testing the rest.
  for (GameObject* o : GameObject::AllObjects(false)) {
    if (!OnLayer(*o, layer_mask)) continue;
    for (BoxCollider2D* c : o->GetComponents<BoxCollider2D>())
      if (c->enabled() && !c->destroyed() && c->OverlapPoint(world)) return c;
  }
  return nullptr;
}

void RegisterWorldComponents() {
  ComponentRegistry::Register<Camera>("Camera", [](Camera& c, FieldReader& f) {
    f.Read("orthographicSize", c.orthographicSize);
    f.Read("backgroundColor", c.backgroundColor);
  });
  ComponentRegistry::Register<BoxCollider2D>("BoxCollider2D", [](BoxCollider2D& c, FieldReader& f) {
    f.Read("size", c.size);
    f.Read("offset", c.offset);
  });
}

}  // namespace engine
