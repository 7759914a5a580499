#pragma once
// The hint popup of the level scene: three hint buttons with their prices, a watch-an-ad entry and up
// to three coin packs, and (when sharing is on) a share button. Shown by the board's hints button and
// hidden by a bought hint, the back key, the share button or a tap on its own background. Every show
// brings the buttons in line with the level's saved hints and pauses the board.
//
// The ad panel and the coin packs belong to the advertising and purchase controllers: until one of
// them fills adPanelAvailable / buyConsumable, those entries stay hidden rather than pretending.
#include <functional>
#include <string>
#include <vector>

#include "data/element_type.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class Button;
class GameObject;
class Transform;
}

class HintPopup : public engine::Component {
 public:
  // Scene fields.
  std::vector<engine::Button*> buttons;     // [0..2] hints, [3] watch an ad, [4],[5] packs 1, 2, [6] pack 3
  engine::Transform* IAPbuttons = nullptr;  // the fold-out panel of purchase buttons
  engine::Button* IAPbutton = nullptr;      // buys pack 1, or opens the fold-out when there are more packs

  // Run time.
  engine::Button* share = nullptr;          // made at creation when sharing is on
  bool foldOut = false;

  // Class-wide.
  static inline engine::Event<HintPopup*> OnHintPopupClicked;  // first start and re-opens after needRestart
  static inline bool needRestart = false;                       // a bet changed the prices
  // Seams of the advertising and purchase controllers (empty: the entries stay hidden).
  static inline bool adPanelAvailable = false;
  static inline std::function<void(int pack)> buyConsumable;

  static void ChangeButtonText(engine::Button* button, ElementType key);  // label at the child "Text"
  void AllDisable();                                                      // hint buttons [0..2]
  void SetUpIAPButton(engine::Button* button, const std::string& price, int reward, int number);
  void SetUpIAPButton(engine::Button* button, int number);
  void IapFoldOut();
  void Hide();                                                            // closes the popup

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "HintPopup"; }

  static void ResetStatics();  // tests: the state of a fresh program

 private:
  engine::Button* HintButton(int i) const;
  void FollowChoiceState();
  void SetFoldOutTint(float redDelta);
  void PlayPopupAnimation(const char* name);
  void PlaceAtSpot(engine::GameObject& made);
};
