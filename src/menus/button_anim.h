#pragma once
// The pressed look of a button: drives its animator's "isPressed" from the finger going down and up.
#include "engine/core/component.h"
#include "engine/ui/event_handlers.h"

class ButtonAnim : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  void OnEnable() override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  const char* TypeName() const override { return "ButtonAnim"; }

 private:
  void SetPressed(bool pressed);
};
