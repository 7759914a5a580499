/*
 * Checks the requested name against levelsData before handing it to DataManager::GetData, so a
 * misspelt name ends in a log line and does not reach GetData. Loading the scene comes last, after
 * each check has passed.
 */
#include "play/open_category.h"

#include <algorithm>

#include "data/data_manager.h"
#include "engine/core/log.h"
#include "play/common.h"

bool OpenCategory(const std::string& name) {
  DataManager* data = DataManager::Instance;
  if (!data) {
    engine::Log::Error("--category: the start scene has not booted the game state service");
    return false;
  }
  const auto& dirs = data->levelsData;
  if (std::none_of(dirs.begin(), dirs.end(), [&](const TasksDictionary& d) { return d.name == name; })) {
    engine::Log::Error("--category: no category named \"" + name + "\" in the current language");
    return false;
  }
  CurrentTask task = data->GetData(name);
  // With 10 levels, a saved currentLevel of 11 counts as finished and 10 still loads; missing
  // saved data passes too.
  if (task.savedData && task.savedData->currentLevel > task.dirLength) {
    engine::Log::Error("--category: \"" + name + "\" is already completed; restart it from the menu");
    return false;
  }
  Common::LoadScene(1);
  return true;
}
