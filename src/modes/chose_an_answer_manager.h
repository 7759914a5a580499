#pragma once
// The multiple-choice level kind: the player first places a bet (paid at once, a right answer pays
// back twice the bet), then taps one of the answer buttons. The removal hints (6, 7) and the chance
// to mistake (8) work on the class-wide lists kept here; a reopened level rebuilds the same state
// from its record without charging again.
#include <string>
#include <vector>

#include "data/level_info.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "play/hint_data.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Text;
class Transform;
}
class UIManager;

class ChoseAnAnswerManager : public engine::Component {
 public:
  engine::GameObject* textArea = nullptr;      // question panel shared with the image-text mode
  std::string boxPrefab = "ChoseAnAnswerBox";
  std::string betBoxPrefab = "BetBox";
  engine::Button* rightAnswerButton = nullptr;
  engine::Text* text = nullptr;                // the label inside textArea
  engine::Button* currentSelection = nullptr;  // the bet button chosen last
  bool freshStart = true;                      // building the answers charges the bet first
  UIManager* uiManager = nullptr;

  // Class-wide: the current level's buttons.
  static inline std::vector<engine::Button*> wrongAnswers;       // victims of hints 6 and 7
  static inline engine::Event<int, const HintData&> mistakeHappend;  // (6, answer) a chance absorbed
  static inline std::vector<engine::Animator*> animators;        // every answer button, building order
  static inline bool shiftForBanner = false;                     // the screen moved for a top banner

  void OnStart(engine::Transform* main, LevelInfoRef data);  // called once by the board
  engine::Routine HandleBet(engine::Transform* main, LevelInfoRef data);
  engine::Routine AnswerButtonHandler(bool state, engine::Button* button);
  engine::Routine HandleWrongAnswer();

  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "ChoseAnAnswerManager"; }

  static void ResetStatics();  // tests: the state of a fresh program
  // The solver's word that the banner layout changed: sets shiftForBanner and places the boxes anew.
  static void OnBannerLayout(bool shifted);

 private:
  void ShowBetBox(engine::Transform* main, LevelInfoRef data);
  void SelectBet(engine::Button* button, int value);
  void ConfirmBet(engine::GameObject* box, engine::Transform* main, LevelInfoRef data);
  // A box as its template placed it, so that a change of the banner layout places it anew.
  struct Placed {
    engine::Ref<engine::GameObject> box;
    engine::Vector3 at, scale;
  };
  void PlaceBox(engine::GameObject& box, engine::Transform* main);
  void FitBox(const Placed& placed);
  void RetireHidden(const HintData& hidden);
  engine::Routine PlayLater(float seconds, std::string sound, float volume);

  std::vector<engine::Button*> answer_buttons_;  // every shown answer button
  std::vector<Placed> placed_;
  engine::EventToken hint_token_ = 0;
};

// Field readers, the board's starter for ChoseAnAnswer levels and the hooks of the multiple-choice hints.
void RegisterChoseAnAnswerComponents();
