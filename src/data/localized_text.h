#pragma once
// Fills the text label on the same object with the current language's text for `key` when it first
// starts ("no value" when the table lacks it).
#include "data/element_type.h"
#include "engine/core/component.h"

class LocalizedText : public engine::Component {
 public:
  ElementType key = ElementType::play_button;
  bool isToUpperNeeded = false;   // upper case by the current culture

  void Start() override;
  const char* TypeName() const override { return "LocalizedText"; }
};
