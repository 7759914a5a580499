#pragma once
// Gives the object (a button) a larger invisible tappable area: on Awake it creates the child
// "Button Hit Zone" of width x height units, centred, with an EmptyGraphic and an EventTrigger that
// forwards pointer down, up and click to this object. The zone follows later changes of width and
// height (code sets them after AddComponent) and never gets smaller than the object's own rect.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class TouchZone : public Component {
 public:
  float width = 0;                 // units
  float height = 0;

  GameObject* zone() const { return zone_.get(); }
  void Awake() override;
  void LateUpdate() override;      // keeps the zone's size in step
  const char* TypeName() const override { return "TouchZone"; }

  // Builds the hit zone under `button`; what TouchZone does, for components that need the same.
  static GameObject* CreateHitZone(GameObject& button, float width, float height);

 private:
  Vector2 ZoneSize() const;
  Ref<GameObject> zone_;
};

}  // namespace engine
