/*
 * Builds a child that receives pointer events for a button, then resizes it every frame to the
 * larger of the configured size and the button's own rect.
 */
#include "engine/ui/touch_zone.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

GameObject* TouchZone::CreateHitZone(GameObject& button, float width, float height) {
  GameObject* zone = GameObject::Create("Button Hit Zone", &button);
  auto* rt = zone->AddComponent<RectTransform>();
  rt->sizeDelta = {width, height};
  zone->AddComponent<EmptyGraphic>();
  auto* trigger = zone->AddComponent<EventTrigger>();
  trigger->AddForward(EventTriggerType::PointerDown, &button);
  trigger->AddForward(EventTriggerType::PointerUp, &button);
  trigger->AddForward(EventTriggerType::PointerClick, &button);
  return zone;
}

Vector2 TouchZone::ZoneSize() const {
  Rect own = LocalRectOf(gameObject());
  // Each axis is decided separately: a 100 x 80 setting on a 140 x 40 button gives 140 x 80.
  return {std::max(width, own.width), std::max(height, own.height)};
}

void TouchZone::Awake() {
  // A second call must not add a second zone.
  if (zone_) return;
  Vector2 size = ZoneSize();
  zone_ = CreateHitZone(gameObject(), size.x, size.y);
}

void TouchZone::LateUpdate() {
  // The zone may have been destroyed in the meantime, so the reference is checked each frame.
  if (GameObject* zone = zone_.get())
    if (auto* rt = zone->GetComponent<RectTransform>()) rt->sizeDelta = ZoneSize();
}

}  // namespace engine
