#include "menus/main_menu_manager.h"

#include <filesystem>

#include "data/data_manager.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/io/paths.h"
#include "engine/io/stored_settings.h"
#include "engine/serialize/scene_file.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/popup_watch.h"
#include "menus/debug_button.h"
#include "menus/directory_popup.h"
#include "menus/gallery.h"
#include "menus/music_manager.h"
#include "platform/browser/browser.h"
#include "play/common.h"
#include "play/level_manager.h"

namespace {

void Play(const std::string& sound) {
  if (MusicManager::instance) MusicManager::instance->PlaySound(sound);
}

void SetShown(engine::Transform* t, bool shown) {
  if (t) t->gameObject().SetActive(shown);
}

bool Shown(engine::Transform* t) { return t && t->gameObject().activeSelf(); }

using engine::OnClick;

}  // namespace

void MainMenuManager::Awake() {
  DataManager* dm = DataManager::Instance;
  if (!dm) return;
  engine::GameObject* parent = mainTransform ? &mainTransform->gameObject() : nullptr;
  if (dm->adsSettings && dm->adsSettings->googlePlaySaves) gpButton = engine::Templates::Instantiate("GP_button", parent);
  if (dm->debugButton)
    if (engine::GameObject* debug = engine::Templates::Instantiate("DebugButton", parent))
      if (auto* reset = debug->GetComponent<DebugButton>()) reset->Subscribe(0);
}

void MainMenuManager::Start() {
  LevelManager::isPaused = true;
  StartCoroutine(Initialize());
}

engine::Routine MainMenuManager::Initialize() {
  while (!MusicManager::instance) co_await engine::NextFrame{};
  MusicManager& sound = *MusicManager::instance;
  SetShown(directories, false);
  if (!sound.isMusic) Common::ShowSwitch(music, false);
  if (!sound.isSounds) Common::ShowSwitch(sounds, false);

  OnClick(play, this, [this] { PlayHandler(); });
  OnClick(about, this, [this] {
    ShowAbout(true);
    Play("blup");
  });
  OnClick(aboutClose, this, [this] {
    ShowAbout(false);
    Play("blup");
  });
  OnClick(exit, this, [this] { platform::Browser::Current().OpenLink(gamesUrl); });
  OnClick(back, this, [this] { BackHandler(); });
  OnClick(music, this, [this] { Common::MusicClick(music); });
  OnClick(sounds, this, [this] { Common::SoundsClick(sounds); });

  DataManager* dm = DataManager::Instance;
  engine::GameObject* parent = mainTransform ? &mainTransform->gameObject() : nullptr;
  if (dm && dm->adsSettings && dm->adsSettings->GDPRconsent) {
    if (dm->adsSettings->gdprButton && gdpr) {
      gdpr->gameObject().SetActive(true);
      OnClick(gdpr, this, [parent] { engine::Templates::Instantiate("GDPR", parent); });
    }
    if (engine::StoredSettings::GetInt("confirmed", 0) == 0 && dm->adsSettings->consentOnStart) {
      // At the very first start the language chooser is up: the player answers the dialog once it
      // can be read in the chosen language (the choice reloads this menu, with the language stored).
      if (!engine::StoredSettings::HasKey("language") && dm->Languages.size() >= 2)
        StartCoroutine(OpenConsentDialogAfterLanguage());
      else
        engine::Templates::Instantiate("GDPR_dialog", parent);
    }
  }
  if (dm && dm->Languages.size() > 1 && language) {
    language->gameObject().SetActive(true);
    OnClick(language, this, [this] {
      SetShown(languagePopup, true);
      Play("blup");
    });
  }
  initialized_ = true;
  if (dm && dm->isCategoryCompleted) {
    dm->isCategoryCompleted = false;
    PlayHandler();
  }
}

engine::Routine MainMenuManager::OpenConsentDialogAfterLanguage() {
  // The chooser opens with the game's services; a chooser put away without a choice lets the dialog
  // through as well, or the player would meet it only at the next start.
  co_await engine::NextFrame{};
  co_await engine::WaitUntil{[this] { return !Shown(languagePopup); }};
  engine::Templates::Instantiate("GDPR_dialog", mainTransform ? &mainTransform->gameObject() : nullptr);
}

void MainMenuManager::ShowAbout(bool shown) {
  SetShown(aboutTransform, shown);
  SetGpButton(!shown);
}

void MainMenuManager::SetGpButton(bool shown) {
  if (gpButton) gpButton->SetActive(shown);
}

void MainMenuManager::PlayHandler() {
  Play("blup");
  SetShown(aboutTransform, false);
  SetShown(buttons, false);
  SetShown(socialpanel, false);
  SetShown(directories, true);
  SetGpButton(false);
}

void MainMenuManager::BackHandler() {
  Play("blup");
  if (DirectoryPopup::currentState != "main") {
    if (auto* browser = engine::GameObject::FindObjectOfType<DirectoryPopup>()) {
      browser->SwitchCategories("main");
      return;
    }
  }
  SetShown(directories, false);
  SetShown(buttons, true);
  SetShown(socialpanel, true);
  SetGpButton(true);
}

void MainMenuManager::ClearSavedData() {
  std::error_code error;
  std::filesystem::remove(engine::Paths::Combine(engine::Paths::PersistentDataPath(), "saves.json"), error);
  if (error) engine::Log::Error("Could not delete the saved data: " + error.message());
}

// The back key steps back one screen: out of a group, out of the category panel, out of the about
// panel; on the bare menu it asks whether to quit, as phone games do. Popups that close on the back
// key themselves (gallery, language chooser, the quit question) take it first.
void MainMenuManager::Update() {
  // A popup that closed on this very key press earlier in the frame was still open in the last one:
  // the press was its, not a question to quit.
  const bool popupWasOpen = popupOpen_;
  popupOpen_ = engine::PopupWatch::AnyOpenBut(nullptr);
  if (!initialized_ || !engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  if (engine::GameObject::FindObjectOfType<Gallery>() || Shown(languagePopup)) return;
  if (Shown(directories)) BackHandler();
  else if (Shown(aboutTransform)) ShowAbout(false);
  else if (!popupWasOpen && !popupOpen_) {
    engine::Templates::Instantiate(quitPopup, mainTransform ? &mainTransform->gameObject() : nullptr);
    Play("blup");
  }
}
