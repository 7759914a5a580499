#pragma once
// Base of the components that place their children's rects. The UI pass calls SetLayout on every
// active, enabled group, parents before children. Children with a LayoutElement ignoreLayout, inactive
// children and children without a RectTransform are skipped. The group owns its children's positions:
// a child moved by code goes back to its place on the next pass, so a child that moves on its own
// (an animated tile) takes a LayoutElement with ignoreLayout or leaves the group.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/text_anchor.h"
#include "engine/ui/ui_kind.h"

namespace engine {

class RectTransform;

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
 public:
  LayoutGroup() { AddKindTags(ui_kind::kLayoutGroup); }
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  virtual void SetLayout() = 0;                    // positions (and maybe sizes) the children now
  virtual Vector2 PreferredSize() const = 0;       // size that holds every child, padding included
  std::vector<RectTransform*> LayoutChildren() const;
  // Appends every field SetLayout and PreferredSize read, so a changed group is laid out again.
  virtual void AppendLayoutKey(std::string& key) const;

 protected:
  // Puts `child` at `pos` units from the rect's left (axis 0) or top (axis 1) edge, optionally sized.
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size = -1);
  float StartOffset(int axis, float required_without_padding) const;  // alignment inside the padding
  static float PreferredOf(const RectTransform& child, int axis);     // LayoutElement, text or sprite size
};

}  // namespace engine
