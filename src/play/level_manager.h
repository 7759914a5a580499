#pragma once
// The level scene's controller of one level: asks DataManager for the current level, normalises the
// answer, decides on a two-line answer row, builds the letter pool and the hint prices, announces the
// level (OnLevelStart) and records bought hints in the category's LevelInfo. Its state is class-wide
// because the board, the board operations, the popups and the picture modes read it directly.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/element_type.h"
#include "data/game_type.h"
#include "data/level_info.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "play/hint_data.h"

class HintPopup;
class Education;

namespace engine {
class Transform;
}

class LevelManager : public engine::Component {
 public:
  // Level state, rebuilt by Initialize for every level.
  static inline std::string rightAnswer;          // lower case, spaces kept
  static inline std::string rightAnswerNoSpaces;  // spaces removed; reversed for right-to-left words
  static inline std::string twoLineRightAnswer;   // "" or both lines of equal length, "_" = blank
  static inline std::string imageText;
  static inline std::string imageDescription;
  static inline std::vector<std::string> wrongAnswers;
  static inline int32_t completeLvlCoins = 0;     // reward paid when solved
  static inline bool isPaused = true;             // the level screen's input gate
  // Answer-field characters in order (gaps ' ' and '_' included); reveals consume it from the front.
  static inline std::vector<char32_t> rightAnswerList;
  static inline std::vector<char32_t> fullList;   // the shuffled tile tray
  static inline std::array<int32_t, 10> hintsCost{};  // price per hint number
  static inline LevelInfoRef infoTosave;          // the category's record (shared with the save)
  static inline GameType type = GameType::Default;
  static inline Education* educ = nullptr;        // tutorial pointers of this scene, or null

  static inline engine::Event<LevelInfoRef> OnDataSave;               // persist this record
  static inline engine::Event<LevelInfoRef, GameType> OnLevelStart;   // the level is ready

  // Shows tutorial pointer `type` at `objectTransform` once (nothing without a tutorial component).
  static void TryToEducate(ElementType type, engine::Transform* objectTransform);
  static void CalculateValuesForHints(int value);  // bet-dependent prices (hints 6-9)
  static const std::array<int32_t, 10>& GetCostValues() { return hintsCost; }
  static void ResetDirectory(LevelInfoRef data) { infoTosave = std::move(data); }
  static void SaveCurrentGameState();              // raises OnDataSave(infoTosave)
  static LevelInfoRef GetCurrentState() { return infoTosave; }
  static void SetNewGameState();                   // the level is solved: advance, pay, save

  void SetLevelState(int hint, const HintData& data);  // records a bought hint in infoTosave
  void ProvideHintsCost(HintPopup* popup);             // writes the three prices onto the popup

  // Pure pieces of Initialize, public so that they can be checked on their own.
  // The padded two-line form of `answer` ("" when one line will do), X = maxLine.
  static std::string CalculateIsSecondLineRequired(const std::string& answer, int maxLine);
  // Answer letters of rightAnswerNoSpaces followed by the random filler (not shuffled yet).
  static std::vector<char32_t> CreateListOfLetters(const std::vector<char32_t>& randomLetters);
  static void ComputeLetterHintPrices();           // hints 0 and 1 from hintsCost[2] and the length
  static void ResetStatics();                      // back to the state of a fresh program (tests)

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  const char* TypeName() const override { return "LevelManager"; }

 private:
  void Initialize();
  bool saved_on_quit_ = false;
  std::vector<std::function<void()>> unsubscribe_;
};
