/*
 * Once authenticated, stops the button's motion and makes its image opaque; components the object
 * lacks are skipped.
 */
#include "data/gp_saves_button.h"

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"

void GpSavesButton::Apply() {
  if (!authenticated) return;
  if (auto* animation = GetComponent<engine::Animation>()) animation->Stop();
  if (auto* animator = GetComponent<engine::Animator>()) animator->Stop();
  if (auto* image = GetComponent<engine::Image>()) image->color.a = 1.0f;
}
