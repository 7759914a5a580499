/*
 * Fills the win popup from the level state the board leaves in LevelManager, plays the effects
 * that fit the result and continues to the next scene. Start runs Initialize for the contents,
 * then picks rain or fireworks. The sign of the reward drives nearly every choice: below 1 the
 * level counts as lost, in the header, note, character, sound and effects alike.
 * LevelManager::infoTosave must already have moved on past the solved level, because the category
 * check and the four-pictures lookup depend on it. The static text helpers keep no popup state, so
 * the simplified popup uses them too.
 */
#include "hints/win_popup.h"

#include "data/data_manager.h"
#include "data/localized_text.h"
#include "data/named_texts.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/particles/particle_system.h"
#include "engine/serialize/scene_file.h"
#include "engine/text/unicode.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menus/music_manager.h"
#include "play/common.h"
#include "play/level_hooks.h"
#include "play/level_manager.h"
#include "play/ui_manager.h"
#include "platform/analytics/analytics_service.h"

// 25 gives "+25", 0 gives "0" and -50 gives "-50", where to_string supplies the minus itself.
std::string WinPopup::RewardText(int coins) { return coins > 0 ? "+" + std::to_string(coins) : std::to_string(coins); }

void WinPopup::Awake() {
  SocialService& social = SocialService::Get();
  // The first popup has to wait for Init to report success before activating the app; once the
  // service is initialized, later popups activate it directly.
  if (!social.IsInitialized()) {
    social.Init(
        [](bool ok) {
          if (ok) SocialService::Get().ActivateApp();
          else engine::Log::Warning("Failed to initialize the social SDK");
        },
        // The SDK's own screen covers the game: hold the game's clock until it is shown again.
        [](bool shown) { engine::Time::SetTimeScale(shown ? 1.0f : 0.0f); });
  } else {
    social.ActivateApp();
  }
  AnalyticsService::Get().SetAnalyticsCollectionEnabled(true);
  firework = "Firework";
}

void WinPopup::Start() {
  // Runs before the early returns below, so texts, picture and the continue button work even with
  // the effects turned off. disableFireworks also suppresses the rain.
  Initialize();
  DataManager* dm = DataManager::Instance;
  if (dm && dm->disableFireworks) return;
  if (LevelManager::completeLvlCoins < 1) {
    StartCoroutine(Common::SpawnResourcesObject("~PREFABS/RainDrop", 1.0f, "rain", mainTransform));
    return;
  }
  if (CategoryFinished() && fireworksCanvas) {
    // A whole category done: every spot goes off at once before the usual rounds.
    for (size_t i = 0; i < fireworksCanvas->gameObject().childCount(); ++i)
      Fire(&fireworksCanvas->gameObject().GetChild(i)->transform());
    Common::PlaySound("trill");
  }
  // Rounds with a pause of 1 second before each and 0.3 seconds after each spot.
  StartCoroutine(SpawnFireWorks(1.0f, 0.3f));
}

void WinPopup::ShowLostHeader(engine::GameObject& popup) { ShowHeader(popup, "level_lost_header"); }

void WinPopup::ShowHeader(engine::GameObject& popup, const std::string& name) {
  for (LocalizedText* header : popup.GetComponentsInChildren<LocalizedText>(true)) {
    // Only labels keyed to the level-complete header are switched; other localized labels of the
    // popup keep their text.
    if (header->key != ElementType::level_complete_header) continue;
    header->text = name;
    header->Start();  // it may have started already with the other text
  }
}

bool WinPopup::CategoryFinished() {
  DataManager* dm = DataManager::Instance;
  const LevelInfoRef& next = LevelManager::infoTosave;  // already moved on past the solved level
  // With 10 levels, solving level 10 leaves the record at 11, and 11 > 10 is true; solving level 9
  // leaves it at 10, which is not. Common::OnLevelComplete applies the same comparison to choose
  // the menu scene.
  return dm && next && next->currentLevel > dm->GetData(next->directoryName).dirLength;
}

// The line under the header says what the reward alone does not: a lost bet and its size, or that the
// level just solved was the category's last.
std::string WinPopup::NoteText(int reward) {
  DataManager* dm = DataManager::Instance;
  if (!dm) return "";
  // Slot 9 of the price list is read as the bet.
  const int bet = LevelManager::hintsCost[9];
  if (reward < 1) {
    // Only a choose-an-answer level with bets turned on and a bet above 0 gets the lost-bet note;
    // other lost levels return "", which makes ShowNote hide the line.
    if (LevelManager::type != GameType::ChoseAnAnswer || dm->withoutBets || bet <= 0) return "";
    return FillIn(dm->GetNamedText("bet_lost", ""), std::to_string(bet));
  }
  if (!CategoryFinished()) return "";
  const std::string category = LevelManager::infoTosave ? dm->GetData(LevelManager::infoTosave->directoryName).localizedDir : "";
  return FillIn(dm->GetNamedText("category_complete_note", ""), engine::ToUpper(category));
}

void WinPopup::ShowNote(engine::GameObject* line, int reward) {
  if (!line) return;
  const std::string text = NoteText(reward);
  if (auto* label = line->GetComponent<engine::Text>()) label->text = text;
  // The label is written even when empty, so no earlier text remains in the hidden line.
  line->SetActive(!text.empty());
}

void WinPopup::Initialize() {
  DataManager* dm = DataManager::Instance;
  bool noCharacters = dm && dm->disableCharacters;
  int reward = LevelManager::completeLvlCoins;

  // A missing character only costs a warning; the rest of the popup is still filled. On a win its
  // template sprite stays as it is.
  engine::GameObject* man = gameObject().Find("WinMan");
  if (!man) {
    engine::Log::Warning("The win popup has no character \"WinMan\"");
  } else if (noCharacters) {
    man->SetActive(false);
  } else if (reward < 1) {
    if (auto* manImage = man->GetComponent<engine::Image>()) manImage->sprite = loseman;
  }

  engine::Transform* buttonsParent = continueButton ? continueButton->transform().parent() : nullptr;
  // Multiplying is offered only for a reward above 0, as a lost level has nothing to multiply.
  // Both optional buttons are spawned under the continue button's parent.
  if (dm && dm->multipleCoinsAdReward && reward > 0)
    StartCoroutine(Common::SpawnResourcesObject("~PREFABS/MultiplyCoins", 1.7f, "", buttonsParent));
  if (dm && dm->imageDescriptionButton && !LevelManager::imageDescription.empty())
    StartCoroutine(Common::SpawnResourcesObject("~PREFABS/DescriptionButton", 1.0f, "", buttonsParent));

  GameType type = LevelManager::type;
  // Levels played without a picture, by type and setting, get the other frame sprite and the
  // animator flag "winPopup2" instead of "winPopup1".
  bool textOnly = dm && ((type == GameType::ChoseAnAnswer && dm->withoutImage) ||
                         (type == GameType::ImageText && dm->onlyText));
  auto* animator = GetComponent<engine::Animator>();
  if (textOnly) {
    if (wincanvas)
      if (auto* frame = wincanvas->gameObject().GetComponent<engine::Image>()) frame->sprite = scaledCanvas;
    if (animator) animator->SetBool("winPopup2", true);
  } else if (animator) {
    animator->SetBool("winPopup1", true);
  }

  // Four-pictures levels show the solved level's pictures; the record has already moved on by one.
  const bool fourShown = image && type == GameType::FourImages && play_hooks::showFourPicturesWin &&
                         LevelManager::infoTosave &&
                         play_hooks::showFourPicturesWin(image->gameObject(), LevelManager::infoTosave->directoryName,
                                                         LevelManager::infoTosave->currentLevel - 1);
  // Reached when the hook is unset, declines, or the level is of another type. The sprite is then
  // copied from the object tagged "winImage", so that object must still exist when the popup
  // starts.
  if (image && !fourShown) {
    engine::GameObject* picture = engine::GameObject::FindWithTag("winImage");
    auto* shown = picture ? picture->GetComponent<engine::Image>() : nullptr;
    if (shown) image->sprite = shown->sprite;
    else engine::Log::Warning("No picture tagged \"winImage\" for the win popup");
  }

  if (auto* own = GetComponent<engine::Image>()) own->color = UIManager::levelColor;
  if (answer) answer->text = engine::ToUpper(LevelManager::rightAnswer);
  if (cost) cost->text = RewardText(reward);
  if (reward < 1) ShowLostHeader(gameObject());
  else if (CategoryFinished()) ShowHeader(gameObject(), "category_complete");
  ShowNote(gameObject().Find("note"), reward);

  if (continueButton) continueButton->onClick.AddListener([this] { Continue(); });

  // The coin counter is drawn above the popup, so the reward visibly lands in it.
  if (engine::GameObject* coins = engine::GameObject::FindWithTag("coinText"); coins && coins->parent()) {
    auto* canvas = coins->parent()->GetComponent<engine::Canvas>();
    // An existing canvas is reused, so the counter's parent does not collect a second one.
    if (!canvas) canvas = coins->parent()->AddComponent<engine::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = 1;
  }

  Common::PlaySound(reward > 0 ? "finish" : "loose");
}

void WinPopup::Continue() {
  if (continued) return;  // one level ends in exactly one continuation, however fast the taps come
  continued = true;
  // The disabled button shows that the tap was taken; the flag above is what stops a second call.
  if (continueButton) continueButton->interactable = false;
  SocialService::Get().LogAppEvent(SocialService::kLevelAchieved, {{SocialService::kContentId, "win_pixel"},
                                                                  {SocialService::kDescription, "+1 More Win!"},
                                                                  {SocialService::kSuccess, "1"}});
  AnalyticsService::Get().LogEvent(AnalyticsService::kLevelEnd);
  if (MusicManager::instance) MusicManager::instance->StopAllSounds();
  // Comes last because it requests the scene load that ends this popup. It also handles a null
  // record by returning to the menu.
  Common::OnLevelComplete(LevelManager::infoTosave);
}

// One round with 5 spots takes 1 + 5 * 0.3 = 2.5 seconds. isPaused is tested only between rounds,
// so a round under way finishes, and no round starts if the board is not paused.
engine::Routine WinPopup::SpawnFireWorks(float delay, float shortDelay) {
  while (LevelManager::isPaused) {
    // Waiting before the canvas check keeps the loop yielding each time round; without it a
    // missing canvas would spin forever in one frame.
    co_await engine::WaitForSeconds{delay};
    if (!fireworksCanvas) continue;
    for (size_t i = 0; i < fireworksCanvas->gameObject().childCount(); ++i) {
      Fire(&fireworksCanvas->gameObject().GetChild(i)->transform());
      co_await engine::WaitForSeconds{shortDelay};
    }
  }
}

void WinPopup::Fire(engine::Transform* parent) {
  engine::GameObject* made = engine::Templates::Instantiate(firework, parent ? &parent->gameObject() : nullptr);
  // A template that cannot be made is skipped and not counted in fireworksFired.
  if (!made) return;
  made->transform().localScale = engine::Vector3(0.5f, 0.5f, 0);
  // One random opaque colour is shared by all particle systems of this firework.
  engine::Color color(engine::Random::Value(), engine::Random::Value(), engine::Random::Value(), 1);
  for (auto* particles : made->GetComponentsInChildren<engine::ParticleSystem>(true)) particles->SetStartColor(color);
  Common::PlaySound("firework");
  // Removed after 2 seconds, so repeated rounds do not pile up objects.
  engine::GameObject::Destroy(made, 2.0f);
  ++fireworksFired;
}
