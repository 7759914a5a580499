#pragma once
// The cloud-save status button of the main menu ("GP_button" template). It pulses until a cloud
// saved-games service signs the player in; this build has no such service, so nothing sets the flag.
#include "engine/core/component.h"

class GpSavesButton : public engine::Component {
 public:
  static inline bool authenticated = false;

  void Awake() override { Apply(); }
  void OnEnable() override { Apply(); }
  const char* TypeName() const override { return "GpSavesButton"; }

 private:
  void Apply();  // signed in: animation stopped, image fully opaque
};
