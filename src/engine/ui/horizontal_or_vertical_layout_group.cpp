/*
 * Lays children out in one row or column and computes the size that line needs. SetLayout handles
 * the horizontal axis, then the vertical one; vertical_ decides which of them runs along the line
 * and which crosses it. Along the line, children follow each other and may share spare room;
 * across it, each child is placed on its own.
 */
#include "engine/ui/horizontal_or_vertical_layout_group.h"

#include <algorithm>

#include "engine/ui/canvas_drawable.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

struct ChildSize {
  float preferred;
  float flexible;
};

}  // namespace

// vertical_ is left out because it is set only in the constructor.
void HorizontalOrVerticalLayoutGroup::AppendLayoutKey(std::string& key) const {
  LayoutGroup::AppendLayoutKey(key);
  for (bool b : {childForceExpandWidth, childForceExpandHeight, childControlWidth, childControlHeight,
                 reverseArrangement})
    AppendKeyBytes(key, b);
  AppendKeyBytes(key, spacing);
}

Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
  auto children = LayoutChildren();
  float along = 0, across = 0;
  // Sizes add up along the main axis, while the cross axis takes the largest child. An axis the
  // group does not control uses the child's own sizeDelta.
  int main = vertical_ ? 1 : 0;
  for (RectTransform* c : children) {
    bool control_main = main == 0 ? childControlWidth : childControlHeight;
    bool control_cross = main == 0 ? childControlHeight : childControlWidth;
    float m = control_main ? PreferredOf(*c, main) : (main == 0 ? c->sizeDelta.x : c->sizeDelta.y);
    float x = control_cross ? PreferredOf(*c, 1 - main) : (main == 0 ? c->sizeDelta.y : c->sizeDelta.x);
    along += m;
    across = std::max(across, x);
  }
  if (!children.empty()) along += spacing * (children.size() - 1);
  float pad_h = static_cast<float>(padding.left + padding.right);
  float pad_v = static_cast<float>(padding.top + padding.bottom);
  return vertical_ ? Vector2{across + pad_h, along + pad_v} : Vector2{along + pad_h, across + pad_v};
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
  auto children = LayoutChildren();
  if (children.empty()) return;
  // Reverses the local list only; the order of the children in the scene stays as it is.
  if (reverseArrangement) std::reverse(children.begin(), children.end());
  Rect r = LocalRectOf(gameObject());
  int index = static_cast<int>(childAlignment);

  for (int axis = 0; axis < 2; ++axis) {
    bool along = (axis == 1) == vertical_;
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    // childAlignment is read as a 3 by 3 table in row order: index 5 gives 1 horizontally and 0.5
    // vertically.
    float alignment = axis == 0 ? (index % 3) * 0.5f : (index / 3) * 0.5f;
    float size = axis == 0 ? r.width : r.height;
    float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;

    std::vector<ChildSize> sizes;
    for (RectTransform* c : children) {
      float own = axis == 0 ? c->sizeDelta.x : c->sizeDelta.y;
      sizes.push_back({control ? PreferredOf(*c, axis) : own, expand ? 1.0f : 0.0f});
    }

    if (along) {
      float total = pad + spacing * (children.size() - 1);
      float flexible = 0;
      for (const ChildSize& s : sizes) {
        total += s.preferred;
        flexible += s.flexible;
      }
      float pos = axis == 0 ? padding.left : padding.top;
      float per_flexible = 0;
      // With size 380, no padding, spacing 10 and three children of 100, the total is 320 and the
      // surplus 60, so expanding children get slots of 120. Without a surplus the line starts at
      // the padding and may run past the far edge.
      float surplus = size - total;
      if (surplus > 0) {
        // StartOffset adds the padding itself, so it is taken out of the total here.
        if (flexible == 0) pos = StartOffset(axis, total - pad);
        else per_flexible = surplus / flexible;
      }
      for (size_t i = 0; i < children.size(); ++i) {
        RectTransform& c = *children[i];
        float scale = axis == 0 ? c.transform().localScale.x : c.transform().localScale.y;
        float child_size = sizes[i].preferred + sizes[i].flexible * per_flexible;
        if (control) {
          SetChildAlongAxis(c, axis, pos, child_size);
        } else {
          // The child keeps its size and is aligned inside its slot: 100 in a slot of 120 at
          // alignment 0.5 moves by 10.
          float own = axis == 0 ? c.sizeDelta.x : c.sizeDelta.y;
          SetChildAlongAxis(c, axis, pos + (child_size - own) * alignment);
        }
        pos += child_size * scale + spacing;
      }
    } else {
      float inner = size - pad;
      for (size_t i = 0; i < children.size(); ++i) {
        RectTransform& c = *children[i];
        float scale = axis == 0 ? c.transform().localScale.x : c.transform().localScale.y;
        // An expanding child fills the inner size but never goes below its preferred size;
        // otherwise StartOffset aligns the preferred size in the room left.
        float required = sizes[i].flexible > 0 ? std::max(inner, sizes[i].preferred) : sizes[i].preferred;
        float start = StartOffset(axis, required * scale);
        if (control) {
          SetChildAlongAxis(c, axis, start, required);
        } else {
          float own = axis == 0 ? c.sizeDelta.x : c.sizeDelta.y;
          SetChildAlongAxis(c, axis, start + (required - own) * alignment);
        }
      }
    }
  }
}

}  // namespace engine
