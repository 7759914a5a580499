/*
 * Maps press and release to one animator flag; enabling clears it, so a button hidden mid-press
 * does not return pressed.
 */
#include "menus/button_anim.h"

#include "engine/anim/animator.h"

void ButtonAnim::SetPressed(bool pressed) {
  if (auto* animator = GetComponent<engine::Animator>()) animator->SetBool("isPressed", pressed);
}

void ButtonAnim::OnEnable() { SetPressed(false); }
void ButtonAnim::OnPointerDown(engine::PointerEventData&) { SetPressed(true); }
void ButtonAnim::OnPointerUp(engine::PointerEventData&) { SetPressed(false); }
