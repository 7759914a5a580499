#pragma once
// The level screen's pause menu: music and sound toggles, resume, back to the main menu and the maker's
// games page. Showing it pauses the level and plays "menus"; hiding it (resume or the back key)
// un-pauses.
#include <string>

#include "engine/core/component.h"

namespace engine {
class Button;
}

class MenuPopup : public engine::Component {
 public:
  engine::Button* sound = nullptr;
  engine::Button* music = nullptr;
  engine::Button* backToGame = nullptr;
  engine::Button* backToMainMenu = nullptr;
  engine::Button* exit = nullptr;
  std::string gamesUrl = "https://quellmor.example/games";

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  const char* TypeName() const override { return "MenuPopup"; }
};
