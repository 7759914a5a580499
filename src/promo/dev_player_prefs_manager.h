#pragma once
// Gives every stored setting of the cross-promotion module its default when it is absent.
#include "engine/core/component.h"

class Dev_PlayerPrefsManager : public engine::Component {
 public:
  void Awake() override;
  const char* TypeName() const override { return "Dev_PlayerPrefsManager"; }
};
