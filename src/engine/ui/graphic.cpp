/*
 * Gives graphics their shared hit test, draw colour and draw key.
 */
#include "engine/ui/graphic.h"

#include "engine/image/material.h"

#include "engine/ui/rect_transform.h"

namespace engine {

bool Graphic::Raycast(Vector2 local) const {
  Rect r = LocalRectOf(gameObject());
  r.x -= raycastPadding[0];
  r.y -= raycastPadding[1];
  // The origin has already moved out by the left padding, so the width grows by left plus right:
  // 10 and 5 on a width of 100 give 115.
  r.width += raycastPadding[0] + raycastPadding[2];
  r.height += raycastPadding[1] + raycastPadding[3];
  return r.Contains(local);
}

Color Graphic::drawColor(float alpha) const {
  Color c = color * state_tint_;
  c.a *= alpha;
  return c;
}

bool Graphic::AppendDrawKey(std::string& key) const {
  AppendKeyBytes(key, color);
  AppendKeyBytes(key, state_tint_);
  // The address tells materials apart; the content versions catch changes made inside the same
  // material.
  const Material* m = material.get();
  AppendKeyBytes(key, m);
  if (m)
    for (uint64_t v : m->contentVersions()) AppendKeyBytes(key, v);
  return true;
}

}  // namespace engine
