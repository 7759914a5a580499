#pragma once
// One level of a category: its answer, texts, wrong choices and reward.
#include <cstdint>
#include <string>
#include <vector>

struct TaskExample {
  int32_t number = 0;                       // 1-based, informative only
  std::string rightAnswer;                  // may hold spaces; compared without case
  std::string imageText;                    // clue of ImageText levels
  std::string imageDescription;             // shown after the level is solved
  std::vector<std::string> wrongAnswers;    // choices of ChoseAnAnswer levels
  int32_t cost = 0;                         // reward; 0 = DataManager::defaultWinReward

  TaskExample() = default;
  // Placeholder level n (0-based) for authoring: number n + 1, answer "?", three "?" wrong answers.
  explicit TaskExample(int n) : number(n + 1), rightAnswer("?"), wrongAnswers{"?", "?", "?"} {}
};
