// Going on after a solved level: the next level of the category, or the menu after its last one.
#include "ads/ad_mob.h"
#include "data/data_manager.h"
#include "engine/core/log.h"
#include "play/common.h"

void Common::OnLevelComplete(LevelInfoRef data) {
  DataManager* dm = DataManager::Instance;
  if (!dm || !data) {
    // Without the game state service no level can be built; the menu scene boots it again.
    engine::Log::Error("A level was completed without the game state or its record; back to the menu");
    LoadScene(0);
    return;
  }
  int levels = dm->GetData(data->directoryName).dirLength;
  if (levels < data->currentLevel) {
    dm->isCategoryCompleted = true;
    LoadScene(0);
  } else {
    LoadScene(1);
  }
  // The load completes after this frame, so the ad comes up over the scene that follows.
  AdMob::AfterLevelComplete(data->currentLevel);
}
