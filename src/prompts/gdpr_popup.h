#pragma once
// The consent popup behind the main menu's ad-settings button. `ads` turns the card over
// ("AdsConsentFlip") to the question with yes and no, which switch the consent as in the dialog; `back`
// closes it.
#include "engine/core/component.h"

namespace engine {
class Button;
}

class GDPRpopup : public engine::Component {
 public:
  engine::Button* ads = nullptr;
  engine::Button* yes = nullptr;
  engine::Button* no = nullptr;
  engine::Button* back = nullptr;

  void Start() override;
  const char* TypeName() const override { return "GDPRpopup"; }

 private:
  bool closing_ = false;
};
