#pragma once
// The answer board, the controller of the level scene: shows the picture, the level number and the
// category colour, hands the picture to the level kind's mode, builds the tile tray and the answer
// row, replays saved hints, checks the answer every frame and runs the level-complete routine.
#include <memory>
#include <string>
#include <vector>

#include "data/game_type.h"
#include "data/level_info.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "play/hint_data.h"

namespace engine {
class Image;
class Text;
class Button;
class Transform;
class GameObject;
}
class HintPopup;
class Letter;
class LetterField;

class UIManager : public engine::Component {
 public:
  // Scene fields (object paths in the level scene file).
  engine::Image* taskImage = nullptr;        // the picture; carries the mode components
  engine::Text* taskLevel = nullptr;         // the level number
  engine::Transform* border = nullptr;       // the picture's frame (takes levelColor)
  engine::Transform* main = nullptr;         // parent of popups made at run time
  engine::Transform* lettersBoard = nullptr; // the tile tray
  engine::Transform* lettersFields = nullptr;  // the answer row
  engine::Button* letterDeleteButton = nullptr;
  engine::Button* letterClearButton = nullptr;
  engine::Button* menuButton = nullptr;
  engine::Button* hintsButton = nullptr;
  engine::Transform* hintsPopup = nullptr;
  engine::Transform* menuPopup = nullptr;
  engine::Transform* winPopup = nullptr;
  std::string letterPrefab = "Letter";       // tile and field templates under "~PREFABS/"
  std::string letterFieldPrefab = "LetterField";

  // Run-time state.
  std::vector<Letter*> letterList;           // tiles in tray order
  std::vector<LetterField*> letterFieldsList;  // fields in answer order, gaps excluded
  std::string currentAnswer;

  // Class-wide.
  static inline engine::Color levelColor = engine::Color::White();
  static inline engine::Event<int, const HintData&> OnHintUsed;  // once per bought hint
  static inline engine::Event<> OnLevelComplete;                 // once when the answer is found
  static inline bool levelCompleted = false;
  // A bought step is still animating (the pixelation): other paid hints wait until it ends.
  static inline bool paidAnimationRunning = false;
  static inline UIManager* current = nullptr;  // the board of the loaded level scene, or null

  void SpawnTask(LevelInfoRef data, GameType type);     // builds the board; on LevelManager::OnLevelStart
  void AddButtonsListeneres(HintPopup* popup);          // hint popup buttons 0-2 -> hints 0-2 (6-8)
  engine::Routine EditLettersFields(int symbolsInLine); // the answer row as a two-row grid
  void UseHint(int index);                              // coin check, board action, HintEvent, hide popup
  static void HintEvent(int hint, const HintData& data = {});  // raises OnHintUsed; modes call it too
  void ClearAll();                                      // returns every unlocked placed tile

  std::vector<Letter*> CreateLetterList(const std::vector<char32_t>& chars);       // tiles, hidden
  std::vector<LetterField*> CreateLetterFields(const std::vector<char32_t>& chars);  // gaps not listed
  engine::Routine SpawnLetters(std::vector<Letter*> tiles, LevelInfoRef data);     // fade in, replay hints
  void CheckForRightAnswer();                           // every frame while input is live
  void CheckForSharing();                               // DataManager::isSharing starts Common::Share
  engine::Routine LevelCompleted(float seconds);        // OnLevelComplete, then the win popup

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "UIManager"; }

 private:
  void SchedulePromptPopups(const LevelInfo& data);
  void FitAnswerRowToScreen();                    // the two-row answer grid's cell width for the screen
  int two_line_symbols_ = 0;                      // fields per line of a two-row answer; 0: one row
  float answer_row_ratio_ = 0;                    // the screen ratio the cell width was made for
  void ShakeWrongAnswer();
  std::string shakenAnswer_;  // the wrong full row shaken last; empty once the row has a gap
  std::vector<engine::GameObject*> row_objects_;  // every created field object, gaps included
  engine::EventToken level_start_token_ = 0;
  engine::EventToken hint_popup_token_ = 0;
};
