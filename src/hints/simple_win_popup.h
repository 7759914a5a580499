#pragma once
// The simplified win popup, made from the template "SimpleWinPopup" under the board's main canvas:
// the answer and the reward (with the full popup's line "Panel/note" on a lost bet or a finished
// category), a continue button, an optional description button and the optional multiply-reward
// button. No character, fireworks or service events.
#include "engine/core/component.h"

namespace engine {
class Button;
class Text;
}

class SimpleWinPopup : public engine::Component {
 public:
  engine::Text* answer = nullptr;
  engine::Text* cost = nullptr;
  engine::Button* continueButton = nullptr;
  engine::Button* description = nullptr;   // shown when the level has a description to offer
  engine::Button* doubleCoins = nullptr;   // the multiply-reward offer, when multipleCoinsAdReward is on

  bool continued = false;

  void Continue();
  void Start() override;
  const char* TypeName() const override { return "SimpleWinPopup"; }
};
