/*
 * Builds a byte key from what the layout pass reads, so equal keys stand for unchanged layout
 * input. AppendLayoutKey walks down from a root until it meets a canvas, then AppendCanvasTree
 * records that whole subtree. Object and component addresses are part of the key, so it has
 * meaning only within the running program.
 */
#include <string>

#include "engine/core/game_object.h"
#include "engine/image/sprite.h"
#include "engine/ui/canvas_drawable.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_internal.h"
#include "engine/ui/ui_kind.h"

namespace engine::priv {
namespace {

// Only what the layout pass reads goes in, so a tint or a picture swap that leaves sizes alone keeps
// the key. `sized`: a fitter or the parent's group reads this object's preferred size (text, sprite).
void AppendCanvasTree(std::string& key, const GameObject& o, bool sized_by_parent) {
  AppendKeyBytes(key, &o);
  AppendKeyBytes(key, o.activeSelf());
  // The flag is already in the key, so switching the object on changes it; what lies below an
  // inactive object is skipped.
  if (!o.activeSelf()) return;
  const Transform& t = o.transform();
  AppendKeyBytes(key, t.localPosition);
  AppendKeyBytes(key, t.localScale);
  AppendKeyBytes(key, t.localRotation);
  bool group = false, sized = sized_by_parent;
  for (const auto& c : o.components()) {
    const uint32_t kinds = c->kindTags();
    // Components without a kind tag add nothing. The tag also decides which static_cast below is
    // valid, so a wrong tag would read the wrong type.
    if (!kinds) continue;
    AppendKeyBytes(key, c.get());
    AppendKeyBytes(key, c->enabled());
    if (kinds & ui_kind::kRectTransform) static_cast<const RectTransform&>(*c).AppendLayoutKey(key);
    if (kinds & ui_kind::kCanvasScaler) {
      const auto& s = static_cast<const CanvasScaler&>(*c);
      AppendKeyBytes(key, s.uiScaleMode);
      AppendKeyBytes(key, s.referenceResolution);
      AppendKeyBytes(key, s.screenMatchMode);
      AppendKeyBytes(key, s.matchWidthOrHeight);
      AppendKeyBytes(key, s.scaleFactor);
    }
    if (kinds & ui_kind::kLayoutGroup) {
      static_cast<const LayoutGroup&>(*c).AppendLayoutKey(key);
      // Only an enabled group makes its children's preferred sizes matter.
      group = group || c->enabled();
    }
    if (kinds & ui_kind::kContentSizeFitter) {
      const auto& f = static_cast<const ContentSizeFitter&>(*c);
      AppendKeyBytes(key, f.horizontalFit);
      AppendKeyBytes(key, f.verticalFit);
      sized = sized || c->enabled();
    }
    if (kinds & ui_kind::kLayoutElement) {
      const auto& e = static_cast<const LayoutElement&>(*c);
      AppendKeyBytes(key, e.ignoreLayout);
      AppendKeyBytes(key, e.preferredWidth);
      AppendKeyBytes(key, e.preferredHeight);
    }
  }
  // Needs a second loop because a fitter may come after the text or image in the component list,
  // and sized is final only once the first loop ends.
  if (sized) {
    for (const auto& c : o.components()) {
      const uint32_t kinds = c->kindTags();
      if (kinds & ui_kind::kText) static_cast<const Text&>(*c).AppendSizeKey(key);
      if (kinds & ui_kind::kImage) {
        const Sprite* sprite = static_cast<const Image&>(*c).sprite.get();
        AppendKeyBytes(key, sprite);
        if (sprite) AppendKeyBytes(key, sprite->rect);
      }
    }
  }
  // Passes on group, not sized: a fitter here does not make the children's own sizes count.
  for (const auto& child : o.children()) AppendCanvasTree(key, *child, group);
}

// Ignores whether the canvas is enabled.
bool HasCanvas(const GameObject& o) {
  for (const auto& c : o.components())
    if (c->kindTags() & ui_kind::kCanvas) return true;
  return false;
}

}  // namespace

// Objects above a canvas add only their address and active flag, not their transform. Canvases
// nested below the first one are covered by its subtree.
void AppendLayoutKey(std::string& key, const GameObject& root) {
  AppendKeyBytes(key, &root);
  AppendKeyBytes(key, root.activeSelf());
  if (!root.activeSelf()) return;
  if (HasCanvas(root)) {
    AppendCanvasTree(key, root, false);
    return;
  }
  for (const auto& child : root.children()) AppendLayoutKey(key, *child);
}

}  // namespace engine::priv
