/*
 * Runs the prompts' shared answers; each subclass supplies only a settings key and a link. Every
 * way out ends in Close, and closed_ makes the first answer the only one.
 */
#include "prompts/prompt_popup.h"

#include "data/data_manager.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/io/stored_settings.h"
#include "engine/ui/button.h"
#include "platform/browser/browser.h"

const std::string* RatePopup::Link(const DataManager& d) const { return &d.appUrl; }
const std::string* WordsPopup::Link(const DataManager& d) const { return &d.appUrl2; }
const std::string* StacksPopup::Link(const DataManager& d) const { return &d.appUrl3; }
const std::string* GeneralQuizPopup::Link(const DataManager& d) const { return &d.appUrl6; }
const std::string* MerchPopup::Link(const DataManager& d) const { return &d.appUrl4; }
const std::string* InstaPopup::Link(const DataManager& d) const { return &d.appUrl5; }

void PromptPopup::Start() {
  if (later) later->onClick.AddListener([this] { Close(); });
  if (never)
    never->onClick.AddListener([this] {
      if (closed_) return;
      // Guarded before the write, so a "never" tapped after "later" stores nothing.
      engine::StoredSettings::SetInt(Key(), 1);
      Close();
    });
  if (action) action->onClick.AddListener([this] { RateApp(); });
}

void PromptPopup::Update() {
  // GetKey can report a held key on several frames; Close ignores the repeats.
  if (engine::Input::GetKey(engine::KeyCode::Escape)) Close();
}

void PromptPopup::RateApp() {
  if (closed_) return;
  engine::StoredSettings::SetInt(Key(), 1);
  // Paid for the tap: whether the player rates or visits cannot be known.
  if (DataManager* data = DataManager::Instance) data->EarnCoins(kReward, true);
  // Link is dereferenced unchecked, so an override must return the address of a DataManager field,
  // never null.
  const std::string& link = DataManager::Instance ? *Link(*DataManager::Instance) : appUrl;
  platform::Browser::Current().OpenLink(link);
  Close();
}

void PromptPopup::Close() {
  if (closed_) return;
  closed_ = true;
  engine::GameObject::Destroy(&gameObject());
}
