#pragma once
// The level about to be played in a category, built by DataManager::GetData.
#include <cstdint>
#include <string>
#include <vector>

#include "data/game_type.h"
#include "data/level_info.h"

struct CurrentTask {
  LevelInfoRef savedData;                 // the stored record, or a fresh unstored level-1 record
  std::string currentDir;                 // category name
  std::string localizedDir;               // category title
  GameType gameType = GameType::Default;
  // Level savedData->currentLevel; left from the previous build when the category is completed.
  std::string rightAnswer;
  std::vector<std::string> wrongAnswers;
  std::string imageText;
  std::string imageDescription;
  int32_t levelCost = 0;                  // cost, or defaultWinReward when cost is 0
  int32_t dirLength = 0;                  // levels in the category
};
