/*
 * Binds a tap to one of two static resets, which change the stored state first and request the
 * scene load last.
 */
#include "menus/debug_button.h"

#include "data/data_manager.h"
#include "engine/io/stored_settings.h"
#include "engine/ui/button.h"
#include "menus/main_menu_manager.h"
#include "play/common.h"

void DebugButton::Subscribe(int scene) {
  auto* button = GetComponent<engine::Button>();
  if (!button) return;
  if (scene == 0) button->onClick.AddListener([] { ResetScene(); });
  else if (scene == 1) button->onClick.AddListener([] { ResetDirectory(); });
}

void DebugButton::ResetScene() {
  MainMenuManager::ClearSavedData();
  engine::StoredSettings::DeleteAll();
  // Language and save data are set up only after the wipe, so the deletions cannot remove what
  // this step stores.
  if (DataManager* dm = DataManager::Instance) {
    dm->InitLanguage();
    dm->InitializeSaveData();
  }
  Common::LoadScene(0);
}

void DebugButton::ResetDirectory() {
  if (DataManager* dm = DataManager::Instance) dm->ReloadDirectory();
  Common::LoadScene(1);
}
