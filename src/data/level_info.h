#pragma once
// The player's progress in one category, with the hints bought for the current level. The save
// record, the current task and the level controller share one object (LevelInfoRef), so a hint bought
// during play is in the in-memory record at once.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct LevelInfo {
  std::string directoryName;                     // TasksDictionary::name
  int32_t currentLevel = 0;                      // 1-based; > level count when completed
  int32_t lettersOppened = 0;                    // letters revealed (hint 0)
  bool isLettersRemoved = false;                 // wrong letters removed (hint 1)
  int32_t openedPictures = 0;                    // pixelation steps bought (hint 3)
  std::optional<std::vector<int32_t>> openedPlanks;  // planks opened (hint 4); absent until the first
  std::optional<std::string> maskPath;           // saved scratch mask (hint 5); absent until saved
  std::vector<std::string> disclosedAnswers;     // wrong answers removed or tried (hints 6-8)
  bool chanseUsed = false;                       // chance to mistake bought (hint 8)
  int32_t levelBet = 0;                          // bet of the current level (hint 9); 0 = none

  LevelInfo() = default;
  LevelInfo(std::string name, int current) : directoryName(std::move(name)), currentLevel(current) {}

  bool operator==(const LevelInfo&) const = default;
};

using LevelInfoRef = std::shared_ptr<LevelInfo>;

inline LevelInfoRef MakeLevelInfo(std::string name, int current) {
  return std::make_shared<LevelInfo>(std::move(name), current);
}
