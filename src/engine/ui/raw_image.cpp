/*
 * Draws a region of a texture as one tinted quad, and lists the inputs of that drawing as key
 * bytes, so that another texture, version or region gives another key.
 */
#include "engine/ui/raw_image.h"

#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw_context.h"

namespace engine {

void RawImage::Draw(UiDrawContext& context) {
  Color c = drawColor(context.alpha);
  Rect r = LocalRectOf(gameObject());
  if (c.a <= 0 || r.width <= 0 || r.height <= 0) return;
  const Texture* t = texture ? texture.get() : Texture::White().get();
  Rect source{uvRect.x * t->width(), uvRect.y * t->height(), uvRect.width * t->width(), uvRect.height * t->height()};
  // Flips the unit square: its y = 0 lands on the rect's top edge, y = 1 on the bottom.
  Matrix2D unit{r.width, 0, 0, -r.height, r.x, r.y + r.height};
  context.renderer.DrawQuad(t, source, context.localToScreen * unit, c, 1, material.get());
}

bool RawImage::AppendDrawKey(std::string& key) const {
  Graphic::AppendDrawKey(key);
  const Texture* t = texture.get();
  AppendKeyBytes(key, t);
  if (t) AppendKeyBytes(key, t->version());
  AppendKeyBytes(key, uvRect);
  return true;
}

}  // namespace engine
