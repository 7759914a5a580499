#pragma once
// The timed promotion panel: every promotion check counts in stored "VM_PromotionPopup"; on the 5th,
// 9th, 13th and 17th check the panel advertises promoted game 0, 1, 2 or 3, so each appears once per
// installation.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
struct Sprite;
}

class Dev_PromotionManager : public engine::Component {
 public:
  engine::GameObject* promotionPanel = nullptr;
  engine::Text* appNameUIText = nullptr;
  engine::Image* appIconSprite = nullptr;
  std::string appUrl;
  std::string appName;
  std::string moreGamesUrl;
  std::string fbUrl;
  std::string igUrl;
  std::vector<std::shared_ptr<engine::Sprite>> listOfGameSprites;
  std::vector<std::string> listOfGameNames;
  std::vector<std::string> listOfGameLinks;
  bool checkOnStart = false;  // count a promotion opportunity every time the main menu starts

  engine::Button* getCredit = nullptr;       // OpenLinkAndGetCredit
  engine::Button* closePromotion = nullptr;  // ClosePromotionPanel

  void CheckPromotions();
  void OpenLinkAndGetCredit();
  void ClosePromotionPanel();
  void OpenMoreGames();
  void OpenFacebook();
  void OpenInstagram();

  void Start() override;
  const char* TypeName() const override { return "Dev_PromotionManager"; }

 private:
  engine::Routine OpenAfterDelay(std::string link);
};
