/*
 * Wires the card flip, the shared consent switch and the closing of the popup.
 */
#include "prompts/gdpr_popup.h"

#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "play/common.h"
#include "prompts/consent_marks.h"

void GDPRpopup::Start() {
  if (ads)
    ads->onClick.AddListener([this] {
      if (auto* animation = GetComponent<engine::Animation>()) animation->Play("AdsConsentFlip");
    });
  prompts::MarkCurrentChoice(yes, no);
  prompts::WireConsentButtons(yes, no);
  if (back)
    back->onClick.AddListener([this] {
      // Without this guard a second tap before the object goes would destroy it and play the sound
      // again.
      if (closing_) return;
      closing_ = true;
      engine::GameObject::Destroy(&gameObject());
      Common::PlaySound("blup");
    });
}
