#pragma once
// The button on a win popup that opens the solved picture's description once, and the small popup it
// opens (template "Description"), which closes on a tap.
#include "engine/core/component.h"

class DescriptionButton : public engine::Component {
 public:
  bool opened = false;

  void ShowDescription();
  void Start() override;
  const char* TypeName() const override { return "DescriptionButton"; }
};

class DescriptionPopup : public engine::Component {
 public:
  void Start() override;   // a tap on the popup's own button closes it
  const char* TypeName() const override { return "DescriptionPopup"; }
};
