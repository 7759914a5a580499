#pragma once
// The main menu side of the cross-promotion module: the more-games panel with its twelve game
// buttons, the module's consent panel, the social links and the reset-all-progress popup. On every
// start of the main menu it decides, with the data component, whether the panel fills and opens itself
// (at most once per run, never on the very first start before a language was chosen).
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Button;
class GameObject;
}
class Dev_ServerManager;

class Dev_MainMenuManager : public engine::Component {
 public:
  Dev_ServerManager* serverManager = nullptr;
  engine::GameObject* moreGamesPanel = nullptr;
  engine::GameObject* gdprPanel = nullptr;
  engine::GameObject* resetDataPanel = nullptr;
  bool isDisabled = false;
  std::string facebookUrl;
  std::string instagramUrl;
  bool isDownloading = false;
  std::vector<engine::Button*> listOfMoreGamesButtons;  // display order

  // Buttons wired to the actions below at start; any of them may be absent from the scene.
  engine::Button* openMoreGames = nullptr;
  engine::Button* closeMoreGames = nullptr;
  engine::Button* facebook = nullptr;
  engine::Button* instagram = nullptr;
  engine::Button* acceptGDPR = nullptr;
  engine::Button* declineGDPR = nullptr;
  engine::Button* openResetData = nullptr;
  engine::Button* closeResetData = nullptr;
  engine::Button* resetData = nullptr;

  void OpenMoreGamesPanel();
  void CloseMoreGamesPanel();
  void OpenFacebook();
  void OpenInstagram();
  void OpenGameLinkAfterImageDownload(int bIndex);
  void AcceptGDPR();
  void DeclineGDPR();
  void OpenResetDataPopup();
  void CloseResetDataPopup();
  void ResetGameData();

  bool panelOpen() const;

  void Awake() override;
  void Start() override;
  void Update() override;  // the back key closes the open more-games panel
  const char* TypeName() const override { return "Dev_MainMenuManager"; }
};
