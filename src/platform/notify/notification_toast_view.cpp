#include "platform/notify/notification_toast_view.h"

#include <algorithm>
#include <vector>

#include "engine/image/texture.h"
#include "engine/io/resource_store.h"
#include "engine/render/frame.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_draw_context.h"

namespace platform {

namespace {
void AppendString(std::string& key, const std::string& s) {
  engine::AppendKeyBytes(key, s.size());
  key += s;
}
}  // namespace

// A longer start never fits where a shorter one does not, so the cut is found by bisection over the
// code point boundaries: a few dozen layouts, not one per character removed.
std::string NotificationToastView::Shorten(const std::string& text, const engine::Rect& rect,
                                          const engine::TextStyle& style) {
  if (engine::TextLayout::Build(text, rect, style).fits()) return text;
  std::vector<size_t> cuts;  // byte offsets that end a whole code point, shortest first
  for (size_t i = 1; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) cuts.push_back(i);
  auto candidate = [&](size_t k) {
    std::string cut = text.substr(0, cuts[k]);
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    return cut + "\u2026";
  };
  std::string best = "\u2026";
  size_t lo = 0, hi = cuts.size();  // cuts before lo fit, cuts from hi on do not
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    std::string c = candidate(mid);
    if (engine::TextLayout::Build(c, rect, style).fits()) {
      best = std::move(c);
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return best;
}

void NotificationToastView::SetIcon(const std::string& path) {
  if (icon_tried_ && path == loaded_icon_) return;
  icon = path;
  loaded_icon_ = path;
  icon_tried_ = true;
  icon_texture_ = path.empty() ? nullptr : engine::Resources::LoadTexture(path);
}

void NotificationToastView::Draw(engine::UiDrawContext& context) {
  const float a = std::clamp(alpha * context.alpha, 0.0f, 1.0f);
  if (a <= 0) return;
  const float width = static_cast<float>(context.frame.width());
  const float height = static_cast<float>(context.frame.height());
  // Sized like a phone's heads-up card on the game's 1080-wide reference screen, and never wider
  // than that on a landscape window.
  const float u = std::max(std::min(width / 1080.0f, height / 1920.0f), 0.1f);
  const float margin = 24 * u;
  const float card_w = std::min(width - 2 * margin, 1032 * u);
  const float card_h = 272 * u;
  const engine::Rect card{(width - card_w) / 2, margin, card_w, card_h};
  engine::Renderer& r = context.renderer;

  r.FillRoundedRect({card.x, card.y + 6 * u, card.width, card.height}, 40 * u, engine::Color(0, 0, 0, 0.25f * a));
  r.FillRoundedRect(card, 40 * u, engine::Color(0.97f, 0.97f, 0.98f, 0.98f * a));
  r.PushClip(card);

  const engine::Rect icon_rect{card.x + 36 * u, card.y + 30 * u, 52 * u, 52 * u};
  if (icon_texture_)
    r.DrawSprite(*icon_texture_, {}, icon_rect, engine::Color::White(), a);
  else
    r.FillRoundedRect(icon_rect, 12 * u, engine::Color(0.16f, 0.42f, 0.85f, a));

  engine::TextStyle header;
  header.size = 30 * u;
  header.color = engine::Color(0.38f, 0.38f, 0.42f, a);
  header.alignment = engine::TextAlignment::MiddleLeft;
  header.wrap = false;
  r.DrawText(appName + "  \xC2\xB7  " + when, {card.x + 104 * u, card.y + 30 * u, card.width - 140 * u, 52 * u}, header);

  engine::TextStyle title_style;
  title_style.size = 42 * u;
  title_style.bold = true;
  title_style.color = engine::Color(0.08f, 0.08f, 0.1f, a);
  title_style.alignment = engine::TextAlignment::MiddleLeft;
  title_style.wrap = false;
  const engine::Rect title_rect{card.x + 36 * u, card.y + 98 * u, card.width - 72 * u, 58 * u};

  engine::TextStyle body;
  body.size = 34 * u;
  body.color = engine::Color(0.25f, 0.25f, 0.28f, a);
  body.alignment = engine::TextAlignment::UpperLeft;
  const engine::Rect body_rect{card.x + 36 * u, card.y + 160 * u, card.width - 72 * u, 88 * u};

  // Shortening lays the text out many times; do it once per toast and screen size.
  const std::string fit_key = title + '\n' + text + '\n' + std::to_string(card.width);
  if (fit_key != fitted_for_) {
    fitted_for_ = fit_key;
    fitted_title_ = Shorten(title, title_rect, title_style);
    fitted_text_ = Shorten(text, body_rect, body);
  }
  r.DrawText(fitted_title_, title_rect, title_style);
  r.DrawText(fitted_text_, body_rect, body);

  r.PopClip();
}

bool NotificationToastView::AppendDrawKey(std::string& key) const {
  AppendString(key, appName);
  AppendString(key, when);
  AppendString(key, title);
  AppendString(key, text);
  engine::AppendKeyBytes(key, icon_texture_.get());
  engine::AppendKeyBytes(key, icon_texture_ ? icon_texture_->version() : 0);
  engine::AppendKeyBytes(key, alpha);
  return true;
}

}  // namespace platform
