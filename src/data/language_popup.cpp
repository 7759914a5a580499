#include "data/language_popup.h"

#include "data/data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/io/stored_settings.h"

void LanguagePopup::Awake() {}

void LanguagePopup::Start() {}

void LanguagePopup::Update() {}

void LanguagePopup::ChangeLanguage(const std::string& lang) {
  DataManager* data = DataManager::Instance;
  if (engine::StoredSettings::GetString("language", "") == lang || !data) {
    gameObject().SetActive(false);
    return;
  }
  engine::StoredSettings::SetString("language", lang);
  data->ResetHintsOnLanguageChange();
  data->LoadLocalizedText(lang);
  engine::SceneManager::ReloadActiveScene();
}
