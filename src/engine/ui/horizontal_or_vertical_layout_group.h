#pragma once
// A row or column of children with spacing; optionally sizes or stretches them.
#include "engine/ui/layout_group.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childForceExpandWidth = true;     // spread spare room over the children
  bool childForceExpandHeight = true;
  bool childControlWidth = false;        // the group sets the children's width (else keeps theirs)
  bool childControlHeight = false;
  bool reverseArrangement = false;

  void SetLayout() override;
  Vector2 PreferredSize() const override;
  void AppendLayoutKey(std::string& key) const override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
  const char* TypeName() const override { return "HorizontalLayoutGroup"; }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
  const char* TypeName() const override { return "VerticalLayoutGroup"; }
};

}  // namespace engine
