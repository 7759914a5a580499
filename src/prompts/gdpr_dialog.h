#pragma once
// The advertising-consent dialog the main menu shows at start until it is confirmed. Yes and no switch
// between personalised and non-personalised ads (the current choice is marked); the first confirm
// stores "confirmed" = 1 and raises the animator flag "confirmed", the next one closes the dialog.
#include "engine/core/component.h"

namespace engine {
class Button;
}

class GDPRdialog : public engine::Component {
 public:
  bool isConfirmed = false;
  engine::Button* confirm = nullptr;
  engine::Button* yes = nullptr;
  engine::Button* no = nullptr;
  engine::Button* learnMore = nullptr;  // opens the advertising settings' policy link

  void Start() override;
  void Confirm();
  const char* TypeName() const override { return "GDPRdialog"; }

 private:
  bool closing_ = false;
};
