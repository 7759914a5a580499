#pragma once
// One category of the catalogue: its key, title, level kind, position and levels in play order.
#include <cstdint>
#include <string>
#include <vector>

#include "data/game_type.h"
#include "data/task_example.h"

struct TasksDictionary {
  std::string name;                 // unique key; saved progress and resource names use it
  std::string localizedName;        // title in the current language
  GameType gameType = GameType::Default;
  int32_t orderNumber = 0;          // 1-based listing and unlocking order
  std::vector<TaskExample> Levels;  // level k is Levels[k - 1]

  TasksDictionary() = default;
  // Authoring placeholder: `lvls` levels numbered 1..lvls, orderNumber num + 1.
  TasksDictionary(std::string category, int lvls, GameType game, int num)
      : name(category), localizedName(std::move(category)), gameType(game), orderNumber(num + 1) {
    for (int i = 0; i < lvls; ++i) Levels.emplace_back(i);
  }
};
