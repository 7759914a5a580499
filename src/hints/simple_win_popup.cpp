#include "hints/simple_win_popup.h"

#include "data/data_manager.h"
#include "engine/text/unicode.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "hints/win_popup.h"
#include "menus/music_manager.h"
#include "play/common.h"
#include "play/level_manager.h"

void SimpleWinPopup::Start() {
  DataManager* dm = DataManager::Instance;
  if (LevelManager::type != GameType::ChoseAnAnswer) Common::PlaySound("trill");
  if (answer) answer->text = engine::ToUpper(LevelManager::rightAnswer);
  if (cost) cost->text = WinPopup::RewardText(LevelManager::completeLvlCoins);
  if (LevelManager::completeLvlCoins < 1) WinPopup::ShowLostHeader(gameObject());
  else if (WinPopup::CategoryFinished()) WinPopup::ShowHeader(gameObject(), "category_complete");
  // As on the full popup: a lost bet says how much went, a finished category says so.
  WinPopup::ShowNote(gameObject().Find("Panel/note"), LevelManager::completeLvlCoins);
  if (continueButton) continueButton->onClick.AddListener([this] { Continue(); });
  if (description)
    description->gameObject().SetActive(dm && dm->imageDescriptionButton && !LevelManager::imageDescription.empty());
  // Its MultiplyCoinsButton (in the template) plays the rewarded video, as the full popup's button does.
  if (doubleCoins)
    doubleCoins->gameObject().SetActive(dm && dm->multipleCoinsAdReward && LevelManager::completeLvlCoins > 0);
}

void SimpleWinPopup::Continue() {
  if (continued) return;
  continued = true;
  if (continueButton) continueButton->interactable = false;
  if (MusicManager::instance) MusicManager::instance->StopAllSounds();
  Common::OnLevelComplete(LevelManager::infoTosave);
}
