#pragma once
// Resizes its rect to the preferred size of its layout group (or Text) each layout pass.
#include "engine/core/component.h"
#include "engine/ui/ui_kind.h"

namespace engine {

class ContentSizeFitter : public Component {
 public:
  ContentSizeFitter() { AddKindTags(ui_kind::kContentSizeFitter); }
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void Fit();                          // the UI pass calls it before the object's layout group
  const char* TypeName() const override { return "ContentSizeFitter"; }
};

}  // namespace engine
