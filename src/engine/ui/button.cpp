#include "engine/ui/button.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace engine {

bool Button::IsInteractable() const { return interactable && CanvasGroup::InteractableAt(gameObject()); }

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

Graphic* Button::Target() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return GetComponent<Graphic>();
}

void Button::ApplyTint() {
  if (transition != Transition::ColorTint) return;
  Graphic* g = Target();
  if (!g) return;
  Color c = !IsInteractable() ? colors.disabledColor : pressed_ ? colors.pressedColor : colors.normalColor;
  c = c * Color(colors.colorMultiplier, colors.colorMultiplier, colors.colorMultiplier, colors.colorMultiplier);
  g->SetStateTint(c);
}

void Button::OnEnable() { ApplyTint(); }

void Button::OnDisable() {
  pressed_ = false;
  if (transition == Transition::ColorTint)
    if (Graphic* g = Target()) g->SetStateTint(Color::White());
}

void Button::LateUpdate() { ApplyTint(); }

void Button::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != 0 || !IsInteractable()) return;
  pressed_ = true;
  ApplyTint();
}

void Button::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button != 0) return;
  pressed_ = false;
  ApplyTint();
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != 0) return;
  Press();
}

void OnClick(Button* button, Component* owner, std::function<void()> action) {
  if (!button) return;
  Ref<Component> self(owner);
  button->onClick.AddListener([self, action = std::move(action)] {
    if (self) action();
  });
}

}  // namespace engine
