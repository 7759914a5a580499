#pragma once
// A tappable control: a click (press and release on it without dragging) calls onClick while the
// button is interactable, active and enabled and no CanvasGroup above forbids interaction.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Graphic;

struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.784f, 0.784f, 0.784f, 1};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
  float colorMultiplier = 1;
};

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
 public:
  enum class Transition { None, ColorTint };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;                  // tinted by the transition; null: the Graphic on this object
  // While pressed the button and everything under it draw at this scale about the button's centre;
  // taps still meet the full rect, so a release near the edge is not lost.
  float pressedScale = 1;
  UiEvent<> onClick;

  bool IsInteractable() const;                 // interactable, and every CanvasGroup above allows it
  bool pressed() const { return pressed_; }
  void Press();                                // the one funnel every click goes through

  // The frame transform the pressed buttons at or above `drawn` add to its drawing (identity when none).
  static Matrix2D PressTransform(const GameObject& drawn);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;                  // keeps the tint in step with interactable
  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerClick(PointerEventData& eventData) override;
  const char* TypeName() const override { return "Button"; }

 private:
  void ApplyTint();
  void SetPressed(bool pressed);
  Graphic* Target() const;
  bool pressed_ = false;
};

// Wires `action` to the button's clicks for as long as `owner` lives: a button that outlives the
// component which wired it then clicks into nothing rather than into a destroyed object. A missing
// button (an unset field) is skipped.
void OnClick(Button* button, Component* owner, std::function<void()> action);

}  // namespace engine
