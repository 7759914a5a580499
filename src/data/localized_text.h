#pragma once
// Fills the text label on the same object with the current language's text when it first starts:
// the named text `text` when one is named (the label's own text when neither the table nor the game
// knows it), else the numbered `key` ("no value" when the table lacks it).
#include <string>

#include "data/element_type.h"
#include "engine/core/component.h"

class LocalizedText : public engine::Component {
 public:
  ElementType key = ElementType::play_button;
  std::string text;               // a named text ("menu_title"); empty for the numbered key
  bool isToUpperNeeded = false;   // upper case by the current culture

  void Start() override;
  const char* TypeName() const override { return "LocalizedText"; }
};
