#pragma once
// One tile of the letter tray. Its button calls OnClick, which raises Clicked with the tile.
// Live while its button is interactable; placed, revealed (text emptied) or removed otherwise.
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class Text;
class Button;
class Image;
}

class Letter : public engine::Component {
 public:
  engine::Text* textField = nullptr;      // the upper-case letter; the "Text" child
  engine::Event<Letter*> Clicked;

  void OnClick() { Clicked.Raise(this); }
  engine::Button* button() const;         // the tile's own button
  engine::Image* image() const;           // the tile's own image
  void Awake() override;                  // binds the button to OnClick; finds textField if unset
  const char* TypeName() const override { return "Letter"; }
};
