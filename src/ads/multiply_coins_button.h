#pragma once
// The win popup's offer to multiply the level's reward by watching a rewarded video. The controller
// pays the extra when the watched video closes; the button hides as soon as the video starts.
#include "engine/core/component.h"

namespace engine {
class Text;
}

class MultiplyCoinsButton : public engine::Component {
 public:
  bool usingOtherAds = false, usingAdmob = false, usingMixed = false;
  engine::Text* multiplayer = nullptr;  // shows the factor, e.g. "2X"

  void Start() override;
  void ShowAd();
  const char* TypeName() const override { return "MultiplyCoinsButton"; }
};
