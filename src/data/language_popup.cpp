#include "data/language_popup.h"

#include "data/data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/io/resource_store.h"
#include "engine/io/stored_settings.h"
#include "engine/serialize/scene_file.h"
#include "engine/text/unicode.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menus/music_manager.h"

void LanguagePopup::Awake() {
  has_template_ = engine::Templates::Exists(languageButton);
  if (!has_template_) engine::Log::Error("Template not found: " + languageButton);
}

void LanguagePopup::Start() {
  DataManager* data = DataManager::Instance;
  if (!data || !has_template_) return;
  engine::GameObject* parent = field ? field : &gameObject();
  const std::string current = engine::StoredSettings::GetString("language", "english");
  for (const std::string& name : data->Languages) {
    engine::GameObject* button = engine::Templates::Instantiate(languageButton, parent);
    if (!button) continue;
    button->SetName(name);
    if (engine::GameObject* label = button->Find("Text"))
      if (auto* text = label->GetComponent<engine::Text>()) text->text = data->LanguageDisplayName(name).value_or(engine::ToUpper(name));
    // The template's "Current" mark shows which language is in use.
    if (engine::GameObject* mark = button->Find("Current")) mark->SetActive(name == current);
    // The flag goes on the template's "Flag" child when it has one (a plate with flag and name),
    // otherwise on the button itself.
    engine::GameObject* flag_object = button->Find("Flag");
    if (auto* image = (flag_object ? flag_object : button)->GetComponent<engine::Image>()) {
      // The flag is named after the language; a missing one leaves the template's picture.
      if (auto flag = engine::Resources::LoadSprite(name)) image->sprite = std::move(flag);
      else engine::Log::Warning("No flag picture for the language " + name);
    }
    if (auto* tap = button->GetComponent<engine::Button>())
      tap->onClick.AddListener([this, name] {
        ChangeLanguage(name);
        if (MusicManager::instance) MusicManager::instance->PlaySound("delete");
      });
  }
}

void LanguagePopup::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) gameObject().SetActive(false);
}

void LanguagePopup::ChangeLanguage(const std::string& lang) {
  DataManager* data = DataManager::Instance;
  if (engine::StoredSettings::GetString("language", "") == lang || !data) {
    gameObject().SetActive(false);
    return;
  }
  // Only shipped languages may be stored: the name forms the table's file path at the next boot.
  if (!data->IsKnownLanguage(lang)) {
    engine::Log::Error("Language \"" + lang + "\" is not one of the shipped languages; kept the current one");
    gameObject().SetActive(false);
    return;
  }
  engine::StoredSettings::SetString("language", lang);
  data->ResetHintsOnLanguageChange();
  data->LoadLocalizedText(lang);
  engine::SceneManager::LoadScene(engine::SceneManager::activeSceneName());
}
