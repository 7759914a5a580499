/*
 * Draws a sprite or a plain coloured box, with optional shadow, backing and rounded corners. Draw
 * gets the covered rect from DrawnRect and lets DrawLook paint the extras first; unless that
 * already painted the face, Draw adds it as a plain fill or a textured quad. PaintsWholeFrame
 * judges the same rect without drawing, and AppendDrawKey records the fields that shape the
 * result.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/image/sprite.h"
#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw_context.h"

namespace engine {
namespace {

// The unit square of the renderer (top-left origin, y down) onto a local rect (y up).
Matrix2D UnitToLocal(const Rect& r) { return {r.width, 0, 0, -r.height, r.x, r.y + r.height}; }

}  // namespace

void Image::SetNativeSize() {
  auto* rt = GetComponent<RectTransform>();
  if (!rt || !sprite) return;
  rt->SetSize({sprite->rect.width, sprite->rect.height});
}

Rect Image::DrawnRect() const {
  Rect r = LocalRectOf(gameObject());
  if (preserveAspect && sprite && sprite->rect.width > 0 && sprite->rect.height > 0 && r.width > 0 &&
      r.height > 0) {
    // The spare room is split by the pivot: a square sprite in a 200 by 100 rect is drawn 100
    // wide, and a pivot of 0.5 moves it 50 to the right.
    float aspect = sprite->rect.width / sprite->rect.height;
    Vector2 pivot{0.5f, 0.5f};
    if (auto* rt = GetComponent<RectTransform>()) pivot = rt->pivot;
    if (r.width / r.height > aspect) {
      float w = r.height * aspect;
      r.x += (r.width - w) * pivot.x;
      r.width = w;
    } else {
      float h = r.width / aspect;
      r.y += (r.height - h) * pivot.y;
      r.height = h;
    }
  }
  // The fill cuts the rect left after the aspect fit, so the fraction refers to the visible
  // picture. An amount of 0 leaves an empty rect, which Draw skips.
  if (type == Type::Filled) {
    float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fillMethod == FillMethod::Horizontal) {
      if (fillOrigin == 1) r.x += r.width * (1 - f);
      r.width *= f;
    } else {
      if (fillOrigin == 1) r.y += r.height * (1 - f);
      r.height *= f;
    }
  }
  return r;
}

void Image::Draw(UiDrawContext& context) {
  Color c = drawColor(context.alpha);
  if (c.a <= 0) return;
  Rect r = DrawnRect();
  if (r.width <= 0 || r.height <= 0) return;
  if (DrawLook(context.renderer, context.localToScreen, context.localToScreen * UnitToLocal(r), c)) return;
  // Without a picture or a material, the tinted white texture is a plain fill: same pixels, no sampling.
  if (!(sprite && sprite->texture) && !material) {
    context.renderer.FillQuad(context.localToScreen * UnitToLocal(r), c);
    return;
  }
  const Texture* texture = sprite && sprite->texture ? sprite->texture.get() : Texture::White().get();
  Rect source = sprite && sprite->texture ? sprite->rect : Rect{0, 0, 4, 4};
  // Cuts the source by the same fraction as DrawnRect cut the quad, so the picture is cropped
  // rather than squeezed. At 0.25 from the right, the source starts at 75% of its width.
  if (type == Type::Filled) {
    float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fillMethod == FillMethod::Horizontal) {
      if (fillOrigin == 1) source.x += source.width * (1 - f);
      source.width *= f;
    } else {
      if (fillOrigin == 1) source.y += source.height * (1 - f);
      source.height *= f;
    }
  }
  context.renderer.DrawQuad(texture, source, context.localToScreen * UnitToLocal(r), c, 1, material.get());
}

// Paints from back to front: shadow, backing, then the rounded face. A false result can still mean
// that shadow or backing was painted, and Draw must then put the face on top.
bool Image::DrawLook(Renderer& renderer, const Matrix2D& localToScreen, const Matrix2D& quad, Color face) const {
  const bool plain = !(sprite && sprite->texture) && !material;
  const bool rounded = plain && cornerRadius > 0;
  // Without a material the picture hides nothing it would reveal later: what lies under it serves.
  const bool backed = material && backingColor.a > 0 && sprite && sprite->texture;
  if (!rounded && !backed && !(shadowColor.a > 0)) return false;
  if (quad.b != 0 || quad.c != 0) return false;
  const float units = std::hypot(localToScreen.a, localToScreen.b);  // frame pixels per canvas unit
  // A mirrored axis has a negative scale, so corner and size are normalised: tx 100 with a = -40
  // becomes x 60 and width 40.
  const Rect screen{std::min(quad.tx, quad.tx + quad.a), std::min(quad.ty, quad.ty + quad.d), std::fabs(quad.a),
                    std::fabs(quad.d)};
  const float radius = std::max(cornerRadius, 0.0f) * units;
  if (shadowColor.a > 0) {
    Color shadow = shadowColor;
    shadow.a *= face.a;
    // shadowOffset has y up and the screen y down, hence the subtraction: an offset of -4 at 2
    // pixels per unit lands 8 pixels lower.
    const Rect below{screen.x + shadowOffset.x * units, screen.y - shadowOffset.y * units, screen.width, screen.height};
    // An opaque plain face hides the shadow under its straight middle band; only the rim is drawn.
    const Rect hidden{screen.x + 1, screen.y + radius + 1, screen.width - 2, screen.height - 2 * radius - 2};
    // A translucent, textured or Filled face gets the full shadow, with no hidden band passed on.
    const bool opaque = plain && face.a >= 1 && type != Type::Filled;
    renderer.FillSoftRoundedRect(below, radius, std::max(shadowSoftness * units, 1.0f), shadow, opaque ? &hidden : nullptr);
  }
  if (backed) {
    Color backing = backingColor;
    backing.a *= face.a;
    renderer.DrawQuad(nullptr, {}, quad, backing, 1, material.get());
  }
  if (!rounded) return false;
  renderer.FillSoftRoundedRect(screen, radius, 1, face);
  return true;
}

// The answer must be true only when no old pixel can show through, so doubtful cases such as a
// texture, a material or a rotated quad return false.
bool Image::PaintsWholeFrame(const Matrix2D& localToScreen, float alpha, int width, int height) const {
  if ((sprite && sprite->texture) || material || type == Type::Filled || drawColor(alpha).a < 1) return false;
  if (cornerRadius > 0) return false;  // the corners show what is under it
  const Rect r = DrawnRect();
  if (!(r.width > 0) || !(r.height > 0)) return false;
  const Matrix2D m = localToScreen * UnitToLocal(r);
  if (m.b != 0 || m.c != 0) return false;
  // The renderer fills the pixels whose centres lie inside the quad.
  const auto first = [](float edge) { return std::ceil(edge - 0.5f); };
  // An edge at 0.4 still covers pixel 0, since ceil(-0.1) is 0. For a width of 800, a right edge
  // of 799.6 reaches 800 and passes, while 799.4 gives 799 and fails.
  return first(std::min(m.tx, m.tx + m.a)) <= 0 && first(std::max(m.tx, m.tx + m.a)) >= static_cast<float>(width) &&
         first(std::min(m.ty, m.ty + m.d)) <= 0 && first(std::max(m.ty, m.ty + m.d)) >= static_cast<float>(height);
}

bool Image::AppendDrawKey(std::string& key) const {
  Graphic::AppendDrawKey(key);
  const Sprite* s = sprite.get();
  // The texture's version goes in beside its address, so a new version changes the key even when
  // the pointer stays the same.
  AppendKeyBytes(key, s);
  if (s) {
    const Texture* t = s->texture.get();
    AppendKeyBytes(key, t);
    if (t) AppendKeyBytes(key, t->version());
    AppendKeyBytes(key, s->rect);
  }
  AppendKeyBytes(key, type);
  AppendKeyBytes(key, preserveAspect);
  AppendKeyBytes(key, fillMethod);
  AppendKeyBytes(key, fillOrigin);
  AppendKeyBytes(key, fillAmount);
  AppendKeyBytes(key, cornerRadius);
  AppendKeyBytes(key, shadowColor);
  AppendKeyBytes(key, shadowOffset);
  AppendKeyBytes(key, shadowSoftness);
  AppendKeyBytes(key, backingColor);
  return true;
}

}  // namespace engine
