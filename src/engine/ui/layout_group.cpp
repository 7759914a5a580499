/*
 * Shared helpers for the layout groups: choosing the children that take part, measuring them,
 * aligning a block inside the padding and writing a child's position. Derived groups work with
 * distances from the left and top edges, and SetChildAlongAxis turns these into anchors and
 * pivot-based positions.
 */
#include "engine/ui/layout_group.h"

#include "engine/core/game_object.h"
#include "engine/image/sprite.h"
#include "engine/ui/canvas_drawable.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

// Keeps sibling order, which becomes the placing order. A disabled LayoutElement does not exclude
// its child.
std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (const auto& child : gameObject().children()) {
    if (!child->activeSelf() || child->destroyed()) continue;
    auto* rt = child->GetComponent<RectTransform>();
    if (!rt) continue;
    if (auto* le = child->GetComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout) continue;
    out.push_back(rt);
  }
  return out;
}

void LayoutGroup::AppendLayoutKey(std::string& key) const {
  AppendKeyBytes(key, padding);
  AppendKeyBytes(key, childAlignment);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  // Takes in any move made through the Transform first, so the group's value replaces it rather than
  // adding to it for a frame.
  child.UpdateLocalPosition();
  // The anchored position refers to the pivot, so the scaled part before it is added: pos 10,
  // width 100 and pivot 0.5 give x = 60. Vertically the anchor is the top edge and y points up,
  // hence the negative sign.
  float scale = axis == 0 ? child.transform().localScale.x : child.transform().localScale.y;
  if (axis == 0) {
    child.anchorMin.x = child.anchorMax.x = 0;
    if (size >= 0) child.sizeDelta.x = size;
    float w = child.sizeDelta.x;
    child.anchoredPosition.x = pos + w * child.pivot.x * scale;
  } else {
    child.anchorMin.y = child.anchorMax.y = 1;
    if (size >= 0) child.sizeDelta.y = size;
    float h = child.sizeDelta.y;
    child.anchoredPosition.y = -pos - h * (1 - child.pivot.y) * scale;
  }
  child.UpdateLocalPosition();
}

float LayoutGroup::StartOffset(int axis, float required_without_padding) const {
  Rect r = LocalRectOf(gameObject());
  float required = required_without_padding + (axis == 0 ? padding.left + padding.right : padding.top + padding.bottom);
  float available = axis == 0 ? r.width : r.height;
  // Width 300, padding 10 on both sides and 200 required leave 80; centred, the block starts at 10
  // + 40 = 50. A negative surplus moves it before the padding.
  float surplus = available - required;
  int index = static_cast<int>(childAlignment);
  float alignment = axis == 0 ? (index % 3) * 0.5f : (index / 3) * 0.5f;
  return (axis == 0 ? padding.left : padding.top) + surplus * alignment;
}

// The first source that applies wins: LayoutElement, Text, then the sprite. A negative override
// falls through for that axis alone; without a source the size is 0.
float LayoutGroup::PreferredOf(const RectTransform& child, int axis) {
  const GameObject& o = child.gameObject();
  if (auto* le = o.GetComponent<LayoutElement>(); le && le->enabled()) {
    float v = axis == 0 ? le->preferredWidth : le->preferredHeight;
    if (v >= 0) return v;
  }
  if (auto* t = o.GetComponent<Text>(); t && t->enabled()) {
    Vector2 s = t->PreferredSize();
    return axis == 0 ? s.x : s.y;
  }
  if (auto* img = o.GetComponent<Image>(); img && img->enabled() && img->sprite)
    return axis == 0 ? img->sprite->rect.width : img->sprite->rect.height;
  return 0;
}

}  // namespace engine
