#pragma once
// Fades, disables or hides from taps a whole subtree.
#include "engine/core/component.h"
#include "engine/ui/ui_kind.h"

namespace engine {

class CanvasGroup : public Component {
 public:
  CanvasGroup() { AddKindTags(ui_kind::kCanvasGroup); }
  float alpha = 1;                 // multiplies the alpha of every graphic below
  bool interactable = true;        // false: buttons below ignore taps and show their disabled colour
  bool blocksRaycasts = true;      // false: graphics below are invisible to taps
  bool ignoreParentGroups = false; // stop combining with groups further up

  // Combined values of the groups at and above `object` (enabled groups only).
  static float AlphaAt(const GameObject& object);
  static bool InteractableAt(const GameObject& object);
  static bool BlocksRaycastsAt(const GameObject& object);

  const char* TypeName() const override { return "CanvasGroup"; }
};

}  // namespace engine
