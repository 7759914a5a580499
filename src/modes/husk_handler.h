#pragma once
// On a shavings effect: each time it is switched on it waits one burst's lifetime (the effect's upper
// start lifetime) and hands its object back to the erasure mode's pool.
#include "engine/core/component.h"
#include "engine/core/routine.h"

class HuskHandler : public engine::Component {
 public:
  void OnEnable() override;
  const char* TypeName() const override { return "HuskHandler"; }

 private:
  engine::Routine ReturnAfterBurst(float seconds);
};
