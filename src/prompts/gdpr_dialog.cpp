/*
 * Closes the dialog in two presses: isConfirmed carries the first to the second, and closing_
 * swallows later ones.
 */
#include "prompts/gdpr_dialog.h"

#include "data/data_manager.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/io/stored_settings.h"
#include "engine/ui/button.h"
#include "platform/browser/browser.h"
#include "play/common.h"
#include "prompts/consent_marks.h"

void GDPRdialog::Start() {
  if (confirm) {
    confirm->onClick.AddListener([this] { Confirm(); });
    confirm->onClick.AddListener([] { Common::PlaySound("menus"); });
  }
  prompts::MarkCurrentChoice(yes, no);
  prompts::WireConsentButtons(yes, no);
  if (learnMore)
    learnMore->onClick.AddListener([] {
      // Looked up at the tap, so a DataManager created after Start still supplies the link.
      const DataManager* data = DataManager::Instance;
      if (data && data->adsSettings) platform::Browser::Current().OpenLink(data->adsSettings->policyLink);
    });
}

void GDPRdialog::Confirm() {
  if (closing_) return;
  if (isConfirmed) {
    closing_ = true;
    engine::GameObject::Destroy(&gameObject());
    return;
  }
  isConfirmed = true;
  // Stored before the animator is sought, so the consent counts as confirmed even on an object
  // without one.
  engine::StoredSettings::SetInt("confirmed", 1);
  if (auto* animator = GetComponent<engine::Animator>()) animator->SetBool("confirmed", true);
}
