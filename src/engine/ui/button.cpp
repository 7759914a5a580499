/*
 * Turns pointer events into clicks, tints and a press scale. Pointer down and up change pressed_,
 * from which ApplyTint picks the colour, and a click goes through Press to the onClick listeners.
 * LateUpdate applies the tint again, so a change of interactability shows without any pointer
 * event.
 */
#include "engine/ui/button.h"

#include <algorithm>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_internal.h"

namespace engine {
namespace {

// Buttons held down with a press scale; usually none or one, so drawing asks cheaply.
std::vector<const Button*>& PressedScaled() {
  static std::vector<const Button*> pressed;
  return pressed;
}

}  // namespace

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
  // Disabled takes precedence over pressed.
  Color c = !IsInteractable() ? colors.disabledColor : pressed_ ? colors.pressedColor : colors.normalColor;
  c = c * Color(colors.colorMultiplier, colors.colorMultiplier, colors.colorMultiplier, colors.colorMultiplier);
  g->SetStateTint(c);
}

// Removing first keeps a button from being listed twice. The list holds raw pointers, so OnDisable
// and OnDestroy must both come through here.
void Button::SetPressed(bool pressed) {
  pressed_ = pressed;
  std::vector<const Button*>& list = PressedScaled();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (pressed && pressedScale != 1) list.push_back(this);
}

Matrix2D Button::PressTransform(const GameObject& drawn) {
  Matrix2D press;
  for (const Button* button : PressedScaled()) {
    const GameObject& held = button->gameObject();
    bool under = false;
    for (const Transform* t = &drawn.transform(); t && !under; t = t->parent()) under = &t->gameObject() == &held;
    if (!under) continue;
    const Rect r = LocalRectOf(held);
    const Vector2 centre = priv::LocalToScreenMatrix(held).Apply({r.x + r.width / 2, r.y + r.height / 2});
    const float s = button->pressedScale;
    // Scales about the button's centre: with s = 0.9 and centre.x = 100, x = 100 maps to 90 + 10 =
    // 100 and stays put.
    press = Matrix2D{s, 0, 0, s, centre.x * (1 - s), centre.y * (1 - s)} * press;
  }
  return press;
}

void Button::OnEnable() { ApplyTint(); }

void Button::OnDestroy() { SetPressed(false); }

void Button::OnDisable() {
  SetPressed(false);
  if (transition == Transition::ColorTint)
    if (Graphic* g = Target()) g->SetStateTint(Color::White());
}

void Button::LateUpdate() { ApplyTint(); }

void Button::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != 0 || !IsInteractable()) return;
  SetPressed(true);
  ApplyTint();
}

// Interactability is not asked here, so a button that was disabled while held is still released.
void Button::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button != 0) return;
  SetPressed(false);
  ApplyTint();
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != 0) return;
  Press();
}

// The listener checks its Ref to the owner at each click, so the action does not run for an owner
// that is gone.
void OnClick(Button* button, Component* owner, std::function<void()> action) {
  if (!button) return;
  Ref<Component> self(owner);
  button->onClick.AddListener([self, action = std::move(action)] {
    if (self) action();
  });
}

}  // namespace engine
