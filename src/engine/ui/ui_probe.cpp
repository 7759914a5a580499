/*
 * Inspects the UI as it is laid out now and reports texts and controls that a player could not
 * read or press. Scan lays everything out, collects the draw layers and walks their items in
 * drawing order, sending texts through TextProblem and SiblingUnder and buttons through Reaches.
 * Text checks rebuild the layout with the style and screen box that drawing would use, so they
 * measure actual glyphs rather than the rect. Tap checks rest on TopmostAt, which refreshes the
 * layout before each raycast.
 */
#include "engine/ui/ui_probe.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/render/text_layout.h"
#include "engine/text/unicode.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_internal.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

// Half a pixel either way is rounding, not a fault.
constexpr float kSlack = 0.5f;
// Below this alpha nothing can be seen, so nothing can be misplaced.
constexpr float kInvisible = 0.02f;

std::string Px(float v) { return std::to_string(static_cast<int>(std::lround(v))); }

bool OnScreen(Vector2 p) { return p.x >= 0 && p.y >= 0 && p.x < Screen::width() && p.y < Screen::height(); }

// Rects that merely share an edge do not overlap, since the comparisons are strict.
bool Overlaps(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool PartlyOff(const Rect& r) {
  return r.x < -kSlack || r.y < -kSlack || r.x + r.width > Screen::width() + kSlack ||
         r.y + r.height > Screen::height() + kSlack;
}

// A text's box and style in screen pixels; both may be used only when valid is true.
struct Placed {
  Rect box;          // the text's rect on screen
  TextStyle style;   // as drawn
  bool valid = false;
};

Placed Place(const Text& text) {
  Placed p;
  const GameObject& o = text.gameObject();
  // The object is laid out first, as its matrix and rect could otherwise be out of date.
  UiSystem::LayoutObject(const_cast<GameObject&>(o));
  const Matrix2D m = priv::LocalToScreenMatrix(o);
  const float scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
  // Written as a negation so that a NaN scale is rejected along with zero.
  if (!(scale > 0)) return p;
  p.box = priv::TransformedBounds(m, LocalRectOf(o));
  p.style = text.StyleAt(scale);
  // A size under one pixel is not drawn by Text::Draw either, so it counts as nothing to check.
  p.valid = p.style.size >= 1;
  return p;
}

// Where the glyphs land, or nullopt when none is drawn.
std::optional<Rect> GlyphBox(const TextLayout& layout) {
  if (layout.glyphs().empty()) return std::nullopt;
  // Starting values beyond any screen coordinate, so the first glyph replaces all four.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const PlacedGlyph& g : layout.glyphs()) {
    x0 = std::min(x0, static_cast<float>(g.x));
    y0 = std::min(y0, static_cast<float>(g.y));
    x1 = std::max(x1, static_cast<float>(g.x + g.glyph->width));
    y1 = std::max(y1, static_cast<float>(g.y + g.glyph->height));
  }
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

// Splits at spaces, tabs and line feeds. The last entry is the word being built, and a new one is
// opened only when it has letters, so runs of blanks add nothing: "a  b" gives "a" and "b".
std::vector<std::u32string> Words(const std::u32string& text) {
  std::vector<std::u32string> words(1);
  for (char32_t c : text) {
    if (c == U' ' || c == U'\n' || c == U'\t') {
      if (!words.back().empty()) words.emplace_back();
    } else {
      words.back() += c;
    }
  }
  // Trailing blanks or an empty text leave one unfinished entry, which is removed.
  if (words.back().empty()) words.pop_back();
  return words;
}

std::optional<Rect> DrawnGlyphs(const Text& text) {
  Placed p = Place(text);
  if (!p.valid || text.text.empty()) return std::nullopt;
  return GlyphBox(TextLayout::Build(text.text, p.box, p.style));
}

// A visible sibling picture (or another text's glyphs) that the text's glyphs run into without lying inside it (a label on its
// own background is inside it; a number written over the icon beside it is not).
GameObject* SiblingUnder(const GameObject& textObject, const Rect& glyphs) {
  const GameObject* parent = textObject.parent();
  if (!parent) return nullptr;
  for (const auto& child : parent->children()) {
    GameObject* s = child.get();
    // Skips the text itself and siblings that are not on view.
    if (s == &textObject || !s->activeInHierarchy() || s->destroyed()) continue;
    auto* g = s->GetComponent<Graphic>();
    if (!g || !g->isActiveAndEnabled() || g->color.a < kInvisible) continue;
    auto* text = dynamic_cast<Text*>(g);
    // Another text counts by its glyphs, because its rect may be mostly empty; other graphics
    // count by their whole bounds.
    const std::optional<Rect> drawn = text ? DrawnGlyphs(*text) : RectTransformUtility::ScreenBounds(*s);
    if (!drawn) continue;
    const Rect b = *drawn;
    const bool inside = glyphs.x >= b.x - kSlack && glyphs.y >= b.y - kSlack &&
                        glyphs.x + glyphs.width <= b.x + b.width + kSlack && glyphs.y + glyphs.height <= b.y + b.height + kSlack;
    // Trimming a pixel from each side ignores mere contact: an icon ending at x 40 is tested up to
    // 39, so glyphs starting at 39.5 do not collide. Siblings 2 pixels wide or high, or less, have
    // no area left to test.
    const Rect shrunk{b.x + 1, b.y + 1, b.width - 2, b.height - 2};
    if (!inside && b.width > 2 && b.height > 2 && Overlaps(glyphs, shrunk)) return s;
  }
  return nullptr;
}

}  // namespace

GameObject* UiProbe::TopmostAt(Vector2 screen) {
  UiSystem::Layout();
  return EventSystem::Raycast(screen);
}

// Walks up from the object that was hit, so a hit on a child, such as a button's caption, counts
// as reaching the button.
bool UiProbe::Reaches(Vector2 screen, const GameObject& object) {
  for (GameObject* o = TopmostAt(screen); o; o = o->parent())
    if (o == &object) return true;
  return false;
}

bool UiProbe::CentreReaches(const GameObject& object) {
  if (!object.activeInHierarchy()) return false;
  const Vector2 centre = RectTransformUtility::ScreenCenter(object);
  // The screen test runs first and spares a raycast for a centre nobody can touch.
  return OnScreen(centre) && Reaches(centre, object);
}

// Returns the first problem found, or nullopt for a text that is empty, not drawn or fits. Broken
// words are checked before the overall fit, because a text can fit its box with a word split over
// two lines.
std::optional<std::string> UiProbe::TextProblem(const Text& text) {
  if (text.text.empty()) return std::nullopt;
  Placed p = Place(text);
  if (!p.valid) return std::nullopt;
  TextStyle whole = p.style;
  // Truncation is switched off so that the layout keeps every line and shows the full space
  // needed.
  whole.truncate = false;
  const TextLayout layout = TextLayout::Build(text.text, p.box, whole);
  // Wrapping breaks a word too long for a line inside it: "12345" becomes "1234" over "5", and the
  // second line is often dropped or drawn under something else.
  if (whole.wrap) {
    TextStyle one = whole;
    // Words are measured at the size the whole layout settled on, with best fit and wrapping off,
    // so the result is the true width of the unbroken word.
    one.size = static_cast<float>(layout.size());
    one.best_fit = false;
    one.wrap = false;
    for (const std::u32string& word : Words(DecodeUtf8(text.text))) {
      const float width = TextLayout::Measure(EncodeUtf8(word), one).x;
      if (width > p.box.width + kSlack)
        return "cut: \"" + EncodeUtf8(word) + "\" needs " + Px(width) + " px, its box is " + Px(p.box.width) +
               " px wide, so it breaks over lines";
    }
  }
  if (layout.fits()) return std::nullopt;
  const Vector2 need = layout.extent();
  if (need.x > p.box.width + kSlack)
    return "overflows its box: " + Px(need.x) + " px of text in a box " + Px(p.box.width) + " px wide";
  if (p.style.truncate) {
    // Built again with truncation on to count the lines that survive, for a message such as "2 of
    // 3 lines fit".
    const TextLayout drawn = TextLayout::Build(text.text, p.box, p.style);
    return "cut: " + std::to_string(drawn.line_count()) + " of " + std::to_string(layout.line_count()) +
           " lines fit a box " + Px(p.box.height) + " px high";
  }
  return "wraps past its box: " + Px(need.y) + " px of text in a box " + Px(p.box.height) + " px high";
}

LayoutScan UiProbe::Scan() {
  LayoutScan scan;
  UiSystem::Layout();
  const Rect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  const std::vector<priv::DrawLayer> layers = priv::CollectLayers();
  // A popup's shade takes every tap on the screen, so what lies under it is out of reach by design and
  // only what is drawn after the topmost shade is checked for taps.
  size_t shade = 0, index = 0;
  for (const priv::DrawLayer& layer : layers)
    for (const priv::DrawItem& item : layer.items) {
      // Counts every item from 1 before any skip. The second walk must count the same way, or
      // shade would point at a different item.
      ++index;
      Graphic* g = item.graphic;
      if (!g || !g->raycastTarget || !item.blocksRaycasts || !g->isActiveAndEnabled()) continue;
      const Rect box = RectTransformUtility::ScreenBounds(*item.object);
      // A graphic that takes taps and reaches all four screen edges is a shade. A later one
      // overwrites an earlier one, which leaves the topmost.
      if (box.x <= kSlack && box.y <= kSlack && box.x + box.width >= screen.width - kSlack &&
          box.y + box.height >= screen.height - kSlack)
        shade = index;
    }
  index = 0;
  for (const priv::DrawLayer& layer : layers) {
    for (const priv::DrawItem& item : layer.items) {
      ++index;
      Graphic* g = item.graphic;
      // drawColor includes the group alpha, so a graphic faded out by its ancestors is passed over
      // too.
      if (!g || item.hidden || !g->isActiveAndEnabled() || g->drawColor(item.alpha).a < kInvisible) continue;
      GameObject& o = *item.object;
      if (auto* text = dynamic_cast<Text*>(g)) {
        // Texts are checked even beneath a shade, because the shade limits only the tap checks.
        auto box = DrawnGlyphs(*text);
        // Parked off the screen or scrolled out of its list: not on view, so not misplaced.
        if (!box || !Overlaps(*box, screen) || (item.clip && !Overlaps(*box, *item.clip))) continue;
        scan.texts.push_back({o.Path(), *box, text->text});
        if (PartlyOff(*box))
          scan.findings.push_back({"off-screen", o.Path(), "the text \"" + text->text + "\" lies partly off the screen"});
        if (auto why = TextProblem(*text)) scan.findings.push_back({"text", o.Path(), "\"" + text->text + "\": " + *why});
        if (GameObject* hit = SiblingUnder(o, *box))
          scan.findings.push_back({"text", o.Path(), "\"" + text->text + "\" runs into " + hit->Path()});
        continue;
      }
      auto* button = o.GetComponent<Button>();
      // With a shade at item 5, items 1 to 4 are skipped and the shade itself is still checked.
      // Without one, shade is 0 and nothing is skipped here.
      if (!button || !button->IsInteractable() || !g->raycastTarget || !item.blocksRaycasts || index < shade) continue;
      const Rect box = RectTransformUtility::ScreenBounds(o);
      const Vector2 centre = box.center();
      // A control whose centre is clipped away, such as a list row scrolled mostly out of view, is
      // not expected to take taps.
      if (!Overlaps(box, screen) || (item.clip && !item.clip->Contains(centre))) continue;
      scan.controls.push_back({o.Path(), box});
      if (PartlyOff(box)) scan.findings.push_back({"off-screen", o.Path(), "the control lies partly off the screen"});
      // Such a control has already been reported as partly off the screen, and no tap can be tried
      // at its centre.
      if (!OnScreen(centre)) continue;
      if (!Reaches(centre, o)) {
        GameObject* top = TopmostAt(centre);
        scan.findings.push_back({"covered", o.Path(), (top ? top->Path() : std::string("nothing")) +
                                                          " takes a tap at its centre"});
        // A covered centre is reported once, without testing the outer points.
        continue;
      }
      // A finger is wide: a control half under a banner or a neighbour is hit there too.
      for (Vector2 at : {Vector2{0.2f, 0.2f}, Vector2{0.8f, 0.2f}, Vector2{0.2f, 0.8f}, Vector2{0.8f, 0.8f}}) {
        // The points lie a fifth of the way in from the edges: for a box at x 50 that is 100 wide,
        // at 70 and 130.
        const Vector2 p{box.x + box.width * at.x, box.y + box.height * at.y};
        // Stays null when the point is off the screen, reaches the control or hits nothing, so a
        // finding always has an object to name.
        GameObject* top = OnScreen(p) && !Reaches(p, o) ? TopmostAt(p) : nullptr;
        if (top) {
          scan.findings.push_back({"covered", o.Path(), top->Path() + " lies over part of it"});
          // One finding per control is enough, even if several points are covered.
          break;
        }
      }
    }
  }
  return scan;
}

}  // namespace engine
