#pragma once
// The bet step of a multiple-choice level: four bet buttons whose labels show the game's four bet
// amounts, and the button that confirms the chosen one. ChoseAnAnswerManager wires the taps.
#include <array>

#include "engine/core/component.h"

namespace engine {
class Button;
class Text;
}

class BetBox : public engine::Component {
 public:
  // Template fields.
  std::array<engine::Text*, 4> buttons{};  // bet labels; each label's parent carries its button
  engine::Button* betBut = nullptr;        // confirms the selected bet

  void Awake() override;                   // writes firstBet..fourthBet into the labels
  const char* TypeName() const override { return "BetBox"; }
};
