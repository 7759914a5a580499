#pragma once
// The controller of the menu scene: play opens the category panel, back leaves a group or the panel,
// about shows the about panel, exit opens the maker's games page, and the music and sound toggles,
// the language button (with more than one language), the consent button and dialog, and the
// cloud-save and debug buttons. After a finished category it opens straight on the category list.
// The back key on the bare menu opens the quit question.
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class Button;
class GameObject;
class Transform;
}

class MainMenuManager : public engine::Component {
 public:
  engine::Transform* mainTransform = nullptr;
  engine::Transform* directories = nullptr;
  engine::Transform* aboutTransform = nullptr;
  engine::Transform* buttons = nullptr;
  engine::Transform* languagePopup = nullptr;
  engine::Transform* socialpanel = nullptr;
  engine::Button* play = nullptr;
  engine::Button* about = nullptr;
  engine::Button* exit = nullptr;
  engine::Button* back = nullptr;
  engine::Button* music = nullptr;
  engine::Button* sounds = nullptr;
  engine::Button* language = nullptr;
  engine::Button* gdpr = nullptr;
  engine::Button* aboutClose = nullptr;   // the about panel's close button
  engine::GameObject* gpButton = nullptr;
  std::string gamesUrl = "https://quellmor.example/games";  // the maker's games page
  std::string quitPopup = "QuitPopup";    // the template the back key opens on the bare menu

  void PlayHandler();
  void BackHandler();
  static void ClearSavedData();            // deletes "saves.json" from the persistent data folder

  void Awake() override;
  void Start() override;
  void Update() override;                  // the back key
  const char* TypeName() const override { return "MainMenuManager"; }

 private:
  engine::Routine Initialize();
  engine::Routine OpenConsentDialogAfterLanguage();  // waits for the first start's language chooser
  void ShowAbout(bool shown);
  void SetGpButton(bool shown);
  bool initialized_ = false;
  bool popupOpen_ = false;  // as seen in the last frame
};
