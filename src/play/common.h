#pragma once
// Class-wide helpers of the level screen without state of their own: moving letters between the tile
// tray and the answer row, the letter and multiple-choice hints, the coin check and display, button
// fading and tinting, sound and consent toggles, templates and pictures, scenes, screen shape and
// sharing a screenshot. Letter operations read and consume LevelManager::rightAnswerList.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/level_info.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Transform;
struct Sprite;
}
class Letter;
class LetterField;

class Common {
 public:
  // Board.
  static void LetterClick(Letter* tile, std::vector<LetterField*>& fields);
  static void Clear(LetterField* field);
  static void ClearAll(std::vector<LetterField*>& fields);
  static void ClearField(std::vector<LetterField*>& fields);   // the delete button: newest letter first
  static void RevealOneLetter(std::vector<LetterField*>& fields, std::vector<Letter*>& tiles,
                              std::vector<char32_t>& rightLetters);
  static void RevealLetter(std::vector<LetterField*>& fields, std::vector<Letter*>& tiles,
                           std::vector<char32_t>& rightLetters);
  static void RemoveWrongLetters(std::vector<LetterField*>& fields, std::vector<Letter*>& tiles,
                                 std::vector<char32_t>& rightLetters);
  static void SolveTask(std::vector<LetterField*>& fields, std::vector<Letter*>& tiles,
                        std::vector<char32_t>& rightLetters);

  // Multiple-choice hints on the answer buttons still in play.
  static std::string RemoveOneWrongAnswer(std::vector<engine::Button*>& buttons);
  static std::vector<std::string> RemoveTwoWrongAnswers(std::vector<engine::Button*>& buttons);
  static void ChanseToMistake(const std::vector<engine::Animator*>& animators, bool value);

  template <class T>
  static void Shuffle(std::vector<T>& list);  // Fisher-Yates with the engine's random range

  // Coins and buttons.
  static bool EnoughCoinsForHint(int hint, bool isSoundNeeded = true);
  // The one gate of every paid step, asked right before its charge: false once the level is solved,
  // while a bought animation still runs (UIManager::paidAnimationRunning), or when the coins are short.
  static bool CanPayHint(int hint, bool isSoundNeeded = true);
  static void SetCoinsText();
  // Says why a paid step did not happen: the coin counter pulses and a short message tells how many
  // coins are missing. A long scratch asks every frame; the message does not start over while it shows.
  static void ShowShortOfCoins(int missing);
  // Coins just bought or paid for a video arrive: they fly from the control set by SetCoinsOrigin (else
  // the middle of the screen) to the counter, which counts up to the balance as the first one lands,
  // with the coin sound. Call after crediting: this only shows them.
  static void ShowCoinsArriving(int amount);
  // The control a purchase or video was started from; the next coins that arrive fly from there.
  static void SetCoinsOrigin(engine::GameObject* origin);
  // The coin counter's box plays a clip ("coinsShort", "coinsArrive").
  static void PulseCoinCounter(const std::string& clip);
  // A short message over the canvas `parent` that fades by itself ("~PREFABS/Notice"); false when the
  // same message still shows there.
  static bool ShowNotice(const std::string& text, engine::Transform* parent);
  static void SetUpCost(engine::Transform* button, int price);   // child "Image/cost"
  static void DisableButton(engine::Button* button);
  static void EnableButton(engine::Button* button);
  static void ChangeColor(engine::Button* button);
  // Draws a music or sound toggle as off (dimmed by 0.5 alpha, its "Off" mark shown) or on again.
  static void ShowSwitch(engine::Button* button, bool on);
  static void MusicClick(engine::Button* button);
  static void SoundsClick(engine::Button* button);
  static void HandleADconsent(bool state, engine::Button* yes, engine::Button* no);

  // Resources, screen and scenes.
  static engine::GameObject* CreateFromPrefab(const std::string& name, engine::Transform* parent = nullptr);
  static std::shared_ptr<engine::Sprite> CreateSprite(const std::string& path);  // null + false when missing
  static engine::Routine SpawnResourcesObject(std::string path, float delay, std::string sound,
                                              engine::Transform* parent);
  static void LoadScene(int index);
  static float CheckScreenRatio();
  static engine::Routine Share();

  // After a solved level: the next level, or the menu after the category's last one. Defined with
  // the win popups.
  static void OnLevelComplete(LevelInfoRef data);

  static void PlaySound(const std::string& name, float volume = 1.0f);  // through MusicManager, if any
};

template <class T>
void Common::Shuffle(std::vector<T>& list) {
  for (int n = static_cast<int>(list.size()); n > 1; --n) {
    int k = engine::Random::Range(0, n);
    std::swap(list[n - 1], list[k]);
  }
}
