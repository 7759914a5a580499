#pragma once
// The full win popup of the level scene, shown by the board once the answer is found: the solved
// picture, the answer, the reward, a character, fireworks (or rain after a lost level) and an optional
// description button. Its continue reports the win to the analytics and social services and goes on
// with Common::OnLevelComplete.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class Button;
class Image;
class Text;
class Transform;
struct Sprite;
}

class WinPopup : public engine::Component {
 public:
  // Scene fields.
  engine::Image* image = nullptr;                  // the solved picture
  std::shared_ptr<engine::Sprite> loseman;         // character after a lost level
  std::shared_ptr<engine::Sprite> scaledCanvas;    // picture frame of text-only levels
  engine::Button* continueButton = nullptr;
  engine::Text* answer = nullptr;
  engine::Text* cost = nullptr;
  engine::Transform* mainTransform = nullptr;      // parent of the rain
  engine::Transform* wincanvas = nullptr;          // the picture's frame
  engine::Transform* fireworksCanvas = nullptr;    // children: firework spawn points
  std::string firework = "Firework";               // template of one firework

  // Run time, for the dump and tests.
  int fireworksFired = 0;
  bool continued = false;

  void Initialize();
  engine::Routine SpawnFireWorks(float delay, float shortDelay);
  void Fire(engine::Transform* parent);
  void Continue();                                 // the continue button

  void Awake() override;
  void Start() override;
  const char* TypeName() const override { return "WinPopup"; }

  // Text of the reward: "+N" for a win, the bare number (with its sign) for a loss.
  static std::string RewardText(int coins);
  // A lost level (reward 0 or less) is no "level complete": the popup's header labels under `popup`
  // take the table's text for a lost level instead.
  static void ShowLostHeader(engine::GameObject& popup);
  static void ShowHeader(engine::GameObject& popup, const std::string& name);  // a named text
  // The level just solved was its category's last.
  static bool CategoryFinished();
  // The line "note" under the header: a lost bet and how much, or the finished category; "" for none.
  static std::string NoteText(int reward);
  static void ShowNote(engine::GameObject* line, int reward);  // fills and shows it, or hides it when ""
};
