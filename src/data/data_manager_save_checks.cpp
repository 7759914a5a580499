/*
 * Repairs a loaded or cloud save record in place before play uses it. Duplicate records go first,
 * then each remaining one has its level, picture stage, planks and bet checked in turn. The bet
 * check needs levelsData, the bet settings and a level already raised to at least 1, so it comes
 * last.
 */
#include <algorithm>
#include <string>
#include <unordered_set>

#include "data/data_manager.h"
#include "engine/core/log.h"

namespace {

constexpr int kLastPixelStage = 3;

void Corrected(const std::string& category, const char* field, const std::string& was, const std::string& now) {
  engine::Log::Warning("Save file: category \"" + category + "\", field \"" + field + "\" was " + was +
                       "; read as " + now);
}

const TasksDictionary* Category(const std::vector<TasksDictionary>& catalogue, const std::string& name) {
  const TasksDictionary* found = nullptr;
  for (const auto& dict : catalogue)
    if (dict.name == name) found = &dict;  // the last match wins, as in GetData
  return found;
}

}  // namespace

void DataManager::CorrectSavedValues() {
  if (!saveInstance) return;
  DataToSave& record = saveInstance->saveData;

  if (record.coinsCount < 0) {
    engine::Log::Warning("Save file: field \"coinsCount\" was " + std::to_string(record.coinsCount) + "; read as 0");
    record.coinsCount = 0;
  }

  // At most one record per category; the later one was stored more recently.
  std::unordered_set<std::string> seen;
  std::vector<LevelInfoRef> kept;
  // Walking backwards makes the latest record of a category the first one seen. Records A1, B, A2
  // are kept as A2, B, and the reverse below restores the stored order B, A2. Null entries are
  // dropped silently.
  for (auto it = record.levelsInfo.rbegin(); it != record.levelsInfo.rend(); ++it) {
    if (!*it) continue;
    if (!seen.insert((*it)->directoryName).second) {
      engine::Log::Warning("Save file: category \"" + (*it)->directoryName +
                           "\" has more than one record; the last one is kept");
      continue;
    }
    kept.push_back(*it);
  }
  std::reverse(kept.begin(), kept.end());
  record.levelsInfo = std::move(kept);

  const int plankCount = gridSize * gridSize;
  for (const LevelInfoRef& info : record.levelsInfo) {
    const std::string& name = info->directoryName;
    // There is no upper limit, because a level past the end marks a completed category.
    if (info->currentLevel < 1) {
      Corrected(name, "currentLevel", std::to_string(info->currentLevel), "1");
      info->currentLevel = 1;
    }
    if (info->openedPictures < 0 || info->openedPictures > kLastPixelStage) {
      const int stage = std::clamp(info->openedPictures, 0, kLastPixelStage);
      Corrected(name, "openedPictures", std::to_string(info->openedPictures), std::to_string(stage));
      info->openedPictures = stage;
    }
    if (info->openedPlanks) {
      std::vector<int32_t> planks;
      // Numbers run from 0 to plankCount - 1. With gridSize 5 that is 0 to 24, so 3, 3, 25, 7
      // becomes 3, 7. Since numbers are only dropped, comparing sizes is enough to detect a
      // change.
      for (int32_t n : *info->openedPlanks)
        if (n >= 0 && n < plankCount && std::find(planks.begin(), planks.end(), n) == planks.end()) planks.push_back(n);
      if (planks.size() != info->openedPlanks->size()) {
        Corrected(name, "openedPlanks", std::to_string(info->openedPlanks->size()) + " numbers",
                  std::to_string(planks.size()) + " (numbers outside the grid of " + std::to_string(plankCount) +
                      " planks and repeats dropped)");
        info->openedPlanks = std::move(planks);
      }
    }
    if (info->levelBet != 0) {
      // A bet only exists on a multiple-choice level: one of the offered bets, or the level's own
      // reward when the category plays without bets.
      const TasksDictionary* dict = Category(levelsData, name);
      bool offered = false;
      if (dict && dict->gameType == GameType::ChoseAnAnswer) {
        if (withoutBets) {
          const int level = info->currentLevel;
          // A completed category has no level to take a reward from, so its bet is cleared.
          if (level <= static_cast<int>(dict->Levels.size())) {
            // Uses the same rule as GetData's levelCost: a cost of 0 stands for defaultWinReward.
            const int cost = dict->Levels[static_cast<size_t>(level - 1)].cost;
            offered = info->levelBet == (cost != 0 ? cost : defaultWinReward);
          }
        } else {
          for (int bet : {firstBet, secondBet, thirdBet, fourthBet}) offered = offered || info->levelBet == bet;
        }
      }
      if (!offered) {
        Corrected(name, "levelBet", std::to_string(info->levelBet), "0 (no bet yet)");
        info->levelBet = 0;
      }
    }
  }
}
