#pragma once
// Clips the drawing and the taps of every child to this object's rect. Mask draws its own graphic
// unless showMaskGraphic is off; RectMask2D never draws anything itself.
#include "engine/core/component.h"
#include "engine/ui/ui_kind.h"

namespace engine {

class Mask : public Component {
 public:
  Mask() { AddKindTags(ui_kind::kMask); }
  bool showMaskGraphic = true;
  const char* TypeName() const override { return "Mask"; }
};

class RectMask2D : public Component {
 public:
  RectMask2D() { AddKindTags(ui_kind::kRectMask2D); }
  const char* TypeName() const override { return "RectMask2D"; }
};

}  // namespace engine
