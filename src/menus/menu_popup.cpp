/*
 * Ties the level's pause flag to this popup's active state: OnEnable sets LevelManager::isPaused
 * and OnDisable clears it, so resume and the back key merely deactivate the object. Start matches
 * the switches to MusicManager and adds the button listeners once, while OnEnable repeats at each
 * showing.
 */
#include "menus/menu_popup.h"

#include "data/data_manager.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "menus/music_manager.h"
#include "platform/browser/browser.h"
#include "play/common.h"
#include "play/level_manager.h"

void MenuPopup::Start() {
  if (MusicManager* player = MusicManager::instance) {
    // Only the off state is applied here; a switch whose setting is on keeps the look it already
    // has.
    if (!player->isMusic) Common::ShowSwitch(music, false);
    if (!player->isSounds) Common::ShowSwitch(sound, false);
  }
  engine::Ref<engine::Component> self(this);
  if (music) music->onClick.AddListener([this, self] { if (self) Common::MusicClick(music); });
  if (sound) sound->onClick.AddListener([this, self] { if (self) Common::SoundsClick(sound); });
  if (backToGame) backToGame->onClick.AddListener([this, self] { if (self) gameObject().SetActive(false); });
  // Needs no self check, since the listener touches no member.
  if (backToMainMenu) backToMainMenu->onClick.AddListener([] { Common::LoadScene(0); });
  if (exit) exit->onClick.AddListener([this, self] { if (self) platform::Browser::Current().OpenLink(gamesUrl); });
}

void MenuPopup::OnEnable() {
  if (DataManager::Instance && DataManager::Instance->disableCharacters) {
    if (engine::GameObject* man = gameObject().Find("MenuMan")) man->SetActive(false);
    else engine::Log::Warning("Character not founded");
  }
  LevelManager::isPaused = true;
  if (MusicManager::instance) MusicManager::instance->PlaySound("menus");
}

void MenuPopup::OnDisable() { LevelManager::isPaused = false; }

void MenuPopup::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) gameObject().SetActive(false);
}
