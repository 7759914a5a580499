/*
 * Turns a label's fields into a TextStyle and has the renderer draw the text in screen pixels.
 * StyleAt is the shared step: Draw calls it with the scale of the object's matrix, PreferredSize
 * with scale 1. The key methods write the same fields into a byte string, so a field that affects
 * the look or size belongs in both StyleAt and a key.
 */
#include "engine/ui/text.h"

#include <cmath>
#include <map>
#include <memory>

#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw_context.h"
#include "engine/ui/ui_internal.h"

namespace engine {
namespace {

// Fonts by name, failures included, so a missing font is reported once and not every frame.
std::shared_ptr<Font> FontNamed(const std::string& name) {
  static std::map<std::string, std::shared_ptr<Font>> cache;
  if (name.empty()) return nullptr;
  auto it = cache.find(name);
  if (it == cache.end()) it = cache.emplace(name, Font::Load(name)).first;
  return it->second;
}

}  // namespace

TextStyle Text::StyleAt(float scale) const {
  const Text& t = *this;
  TextStyle s;
  // The size is rounded to whole pixels, so 14 at scale 1.3 becomes 18, while the best-fit limits
  // keep their fractions.
  s.size = std::round(t.fontSize * scale);
  s.color = t.color;
  // The cast goes by number, so both alignment enums must list their values in the same order.
  s.alignment = static_cast<TextAlignment>(static_cast<int>(t.alignment));
  s.wrap = t.horizontalOverflow == HorizontalWrapMode::Wrap;
  s.best_fit = t.resizeTextForBestFit;
  s.min_size = t.resizeTextMinSize * scale;
  s.max_size = t.resizeTextMaxSize * scale;
  s.line_spacing = t.lineSpacing;
  s.bold = t.bold;
  s.truncate = t.verticalOverflow == VerticalWrapMode::Truncate;
  s.font = FontNamed(t.font);
  return s;
}

Vector2 Text::PreferredSize() const {
  if (text.empty()) return {};
  TextStyle style = StyleAt(1);
  // Wrapping and best fit depend on a rect, and this size must not.
  style.wrap = false;
  style.best_fit = false;
  return TextLayout::Measure(text, style);
}

void Text::Draw(UiDrawContext& context) {
  if (text.empty()) return;
  Color c = drawColor(context.alpha);
  if (c.a <= 0) return;
  const Matrix2D& m = context.localToScreen;
  // The square root of the determinant's magnitude is the mean scale and ignores rotation and
  // mirroring: a doubling matrix has determinant 4 and gives 2.
  float scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
  if (scale <= 0) return;
  Rect screen = priv::TransformedBounds(m, LocalRectOf(gameObject()));
  TextStyle style = StyleAt(scale);
  style.color = c;
  if (style.size < 1) return;
  context.renderer.DrawText(text, screen, style);
}

bool Text::AppendDrawKey(std::string& key) const {
  Graphic::AppendDrawKey(key);
  AppendSizeKey(key);
  return true;
}

void Text::AppendSizeKey(std::string& key) const {
  // The length goes first so that text "ab" with font "c" and text "a" with font "bc" give
  // different keys.
  AppendKeyBytes(key, text.size());
  key += text;
  AppendKeyBytes(key, font.size());
  key += font;
  AppendKeyBytes(key, fontSize);
  AppendKeyBytes(key, bold);
  AppendKeyBytes(key, alignment);
  AppendKeyBytes(key, lineSpacing);
  AppendKeyBytes(key, resizeTextForBestFit);
  AppendKeyBytes(key, resizeTextMinSize);
  AppendKeyBytes(key, resizeTextMaxSize);
  AppendKeyBytes(key, horizontalOverflow);
  AppendKeyBytes(key, verticalOverflow);
}

}  // namespace engine
