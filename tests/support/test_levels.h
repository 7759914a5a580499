#pragma once
// Catalogue and level-opening steps shared by the scenario worlds of the level scene.
#include <string>
#include <utility>
#include <vector>

#include "data/data_manager.h"
#include "engine/backend/headless/headless_loop.h"
#include "engine/core/scene_manager.h"
#include "play/level_manager.h"
#include "play/ui_manager.h"

namespace test_support {

struct TestLevel {
  TestLevel(const char* a, int c = 0, std::string d = "") : answer(a), cost(c), description(std::move(d)) {}
  TestLevel(const std::string& a) : answer(a) {}  // NOLINT: plain answers convert
  std::string answer;
  int cost = 0;
  std::string description;  // the picture description shown after the win
};
using TestCatalogue = std::vector<std::pair<std::string, std::vector<TestLevel>>>;

// Replaces the loaded catalogue by one Default category per entry, in order.
inline void ReplaceCatalogue(DataManager& data, const TestCatalogue& categories) {
  data.levelsData.clear();
  int order = 1;
  for (const auto& [name, levels] : categories) {
    TasksDictionary dir;
    dir.name = dir.localizedName = name;
    dir.orderNumber = order++;
    int n = 1;
    for (const auto& level : levels) {
      TaskExample task;
      task.number = n++;
      task.rightAnswer = level.answer;
      task.cost = level.cost;
      task.imageDescription = level.description;
      dir.Levels.push_back(task);
    }
    data.levelsData.push_back(dir);
  }
}

// Runs frames until the board takes input (or `max_frames` pass).
inline UIManager* WaitForBoard(engine::HeadlessLoop& loop, int max_frames = 300) {
  for (int i = 0; i < max_frames && LevelManager::isPaused; ++i) loop.RunFrames(1);
  return UIManager::current;
}

// Opens the category's current level and waits until the board takes input.
inline UIManager* OpenLevel(engine::HeadlessLoop& loop, const std::string& category) {
  DataManager::Instance->currentDir = category;
  engine::SceneManager::LoadScene(1);
  loop.RunFrames(1);
  return WaitForBoard(loop);
}

}  // namespace test_support
