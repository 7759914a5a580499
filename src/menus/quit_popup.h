#pragma once
// The question the back key asks on the main menu: Quit ends the game the way closing the window does
// (every component hears the quit and saves); Stay or the back key again closes the question.
#include "engine/core/component.h"

namespace engine {
class Button;
}

class QuitPopup : public engine::Component {
 public:
  engine::Button* quit = nullptr;
  engine::Button* stay = nullptr;

  void Start() override;   // wires the buttons
  void Update() override;  // the back key closes it
  const char* TypeName() const override { return "QuitPopup"; }

 private:
  void Close();
  int opened_frame_ = -1;  // the back key that opened it is still down in that frame
};
