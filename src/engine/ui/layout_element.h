#pragma once
// Per-child overrides for layout groups.
#include "engine/core/component.h"
#include "engine/ui/ui_kind.h"

namespace engine {

class LayoutElement : public Component {
 public:
  LayoutElement() { AddKindTags(ui_kind::kLayoutElement); }
  bool ignoreLayout = false;           // the groups leave this child where it is
  float preferredWidth = -1;           // -1: use the child's own width
  float preferredHeight = -1;
  const char* TypeName() const override { return "LayoutElement"; }
};

}  // namespace engine
