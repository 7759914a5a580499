/*
 * Raises each configured side to the object's own size when smaller (50 on an 80-wide button
 * becomes 80), then creates the hit zone.
 */
#include "menus/encrease_tap_area.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"
#include "engine/ui/touch_zone.h"

void EncreaseTapArea::Awake() {
  engine::Rect own = engine::LocalRectOf(gameObject());
  width = std::max(width, own.width);
  height = std::max(height, own.height);
  engine::TouchZone::CreateHitZone(gameObject(), width, height);
}
