#pragma once
// Gives a button a larger invisible touch zone: a child "Button Hit Zone" of width x height units whose
// presses, releases and clicks go to the button as if made on it. The zone is never smaller than the
// button itself.
#include "engine/core/component.h"

class EncreaseTapArea : public engine::Component {
 public:
  float width = 0;
  float height = 0;

  void Awake() override;
  const char* TypeName() const override { return "EncreaseTapArea"; }
};
