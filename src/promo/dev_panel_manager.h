#pragma once
// Hands the scene's more-games and consent panels to the main menu side whenever it is enabled.
#include "engine/core/component.h"

namespace engine {
class GameObject;
}

class Dev_PanelManager : public engine::Component {
 public:
  engine::GameObject* moreGamesPanel = nullptr;
  engine::GameObject* gdprPanel = nullptr;

  void OnEnable() override;
  const char* TypeName() const override { return "Dev_PanelManager"; }
};
