/*
 * Runs the level screen: it builds the board when a level starts, watches the answer row, and
 * sells hints. Awake subscribes SpawnTask to LevelManager::OnLevelStart; SpawnTask sets the
 * picture and colour, creates tiles and fields, and starts SpawnLetters, which replays saved hints
 * and then lowers isPaused. From then on Update compares the row with the right answer each frame
 * and starts LevelCompleted on a match. Hint buttons go through UseHint, which applies the hint
 * and raises OnHintUsed, where the coins are taken. LevelManager::isPaused and levelCompleted gate
 * this flow.
 */
#include "play/ui_manager.h"

#include <algorithm>
#include <stdexcept>

#include "data/data_manager.h"
#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/io/stored_settings.h"
#include "engine/serialize/scene_file.h"
#include "engine/text/unicode.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "hints/hint_popup.h"
#include "menus/debug_button.h"
#include "menus/music_manager.h"
#include "play/common.h"
#include "play/letter.h"
#include "play/letter_field.h"
#include "play/level_hooks.h"
#include "play/level_manager.h"

namespace {

constexpr const char* kMissingSprite =
    "You made a mistake in filenames in the Resources folder or there is no required sprite probably";
constexpr const char* kStartFromMenu = "You should start the game from 'StartMenu' scene. Or some references are broken";

// Separate from other exceptions so that Awake can log the name of the unset scene field instead
// of its general message.
struct MissingReference : std::runtime_error {
  using std::runtime_error::runtime_error;
};

template <class T>
T* Need(T* reference, const char* name) {
  if (!reference) throw MissingReference(name);
  return reference;
}

// The animator sits on the picture's parent, not on the picture; if either is absent the call does
// nothing.
void SetHand(engine::Image* picture) {
  if (!picture || !picture->gameObject().parent()) return;
  if (auto* animator = picture->gameObject().parent()->GetComponent<engine::Animator>()) animator->SetBool("hand", true);
}

void GrowRect(engine::Transform* t, engine::Vector2 by) {
  if (!t) return;
  if (auto* rect = t->gameObject().GetComponent<engine::RectTransform>())
    rect->sizeDelta = {rect->sizeDelta.x + by.x, rect->sizeDelta.y + by.y};
}

// One row describes one promotional popup. The settings are pointers to members, so
// SchedulePromptPopups reads them from the DataManager of the moment, and a new popup needs only a
// new row in the table.
struct PromptPopup {
  bool DataManager::*enabled;
  const char* key;
  int DataManager::*interval;
  const char* name;
  std::string DataManager::*link;
};

const PromptPopup kPromptPopups[] = {
    {&DataManager::isRatePopupNeeded, "rate", &DataManager::afterEeachLevel, "RatePopup", &DataManager::appUrl},
    {&DataManager::isWordsPopupNeeded, "promo_words", &DataManager::wordsafterEeachLevel, "WordsPopup", &DataManager::appUrl2},
    {&DataManager::isStacksPopupNeeded, "promo_stacks", &DataManager::stacksafterEeachLevel, "StacksPopup", &DataManager::appUrl3},
    {&DataManager::isMerchPopupNeeded, "promo_merch", &DataManager::merchafterEeachLevel, "MerchPopup", &DataManager::appUrl4},
    {&DataManager::isInstaPopupNeeded, "promo_instagram", &DataManager::instaafterEeachLevel, "InstaPopup", &DataManager::appUrl5},
    {&DataManager::isGeneralQuizPopupNeeded, "promo_generalquiz", &DataManager::generalquizafterEeachLevel,
     "GeneralQuizPopup", &DataManager::appUrl6},
};

}  // namespace

void UIManager::Awake() {
  current = this;
  letterPrefab = "Letter";
  letterFieldPrefab = "LetterField";
  levelCompleted = false;
  paidAnimationRunning = false;

  // The first missing reference leaves this block, so the steps after it are not carried out.
  // Awake still goes on to the optional settings below, which check their own pointers.
  try {
    level_start_token_ = LevelManager::OnLevelStart.Subscribe(this, &UIManager::SpawnTask);
    hint_popup_token_ = HintPopup::OnHintPopupClicked.Subscribe([this](HintPopup* popup) { AddButtonsListeneres(popup); });
    Need(letterDeleteButton, "letterDeleteButton")->onClick.AddListener([this] { Common::ClearField(letterFieldsList); });
    Need(letterClearButton, "letterClearButton")->onClick.AddListener([this] { Common::ClearAll(letterFieldsList); });
    Need(hintsButton, "hintsButton")->onClick.AddListener([this] {
      if (!LevelManager::isPaused && hintsPopup) hintsPopup->gameObject().SetActive(true);
    });
    Need(menuButton, "menuButton")->onClick.AddListener([this] {
      if (!LevelManager::isPaused && menuPopup) menuPopup->gameObject().SetActive(true);
    });
    if (!DataManager::Instance) throw std::runtime_error("no game state service");
    // This is where a used hint is paid for. No token is kept, because OnDestroy clears the whole
    // event.
    OnHintUsed.Subscribe([](int hint, const HintData&) {
      if (DataManager::Instance) DataManager::Instance->SpendCoins(hint, nullptr);
    });
  } catch (const MissingReference& missing) {
    engine::Log::Error(std::string("There is no reference to ") + missing.what());
  } catch (const std::exception&) {
    engine::Log::Error(kStartFromMenu);
  }

  DataManager* data = DataManager::Instance;
  if (data && data->disablePictureMoveInWithHand) SetHand(taskImage);
  if (data && data->debugButton && border) {
    if (engine::GameObject* debug = Common::CreateFromPrefab("DebugButton", border))
      if (auto* reset = debug->GetComponent<DebugButton>()) reset->Subscribe(1);
  }
}

void UIManager::OnDestroy() {
  // A newer UIManager may already have put itself into current; clearing it without this test
  // would take the new one away.
  if (current == this) current = nullptr;
  paidAnimationRunning = false;
  LevelManager::OnLevelStart.Unsubscribe(level_start_token_);
  HintPopup::OnHintPopupClicked.Unsubscribe(hint_popup_token_);
  OnHintUsed.Clear();
  OnLevelComplete.Clear();
}

// Builds the whole board for one level. The colour has to be chosen before the frame and the
// tiles, which both use levelColor, and the letter lists of LevelManager must be filled before
// this runs.
void UIManager::SpawnTask(LevelInfoRef data, GameType type) {
  if (!data) return;
  DataManager* settings = DataManager::Instance;
  const bool removeCleaning = settings && settings->removeCleaningButtons;
  if (type == GameType::ChoseAnAnswer || removeCleaning) {
    // The button's parent is switched off, which hides everything under that holder, and the
    // answer row grows 200 wider.
    if (letterDeleteButton && letterDeleteButton->gameObject().parent())
      letterDeleteButton->gameObject().parent()->SetActive(false);
    GrowRect(lettersFields, {200, 0});
  }

  const std::string picture = data->directoryName + "/" + std::to_string(data->currentLevel);
  std::shared_ptr<engine::Sprite> sprite = Common::CreateSprite(picture);
  // Two kinds can go without a picture, each under its own setting and with its own background. A
  // text-only level does not warn about a missing sprite.
  const bool textOnly = settings && ((type == GameType::ImageText && settings->onlyText) ||
                                     (type == GameType::ChoseAnAnswer && settings->withoutImage));
  if (taskImage) {
    if (textOnly) {
      auto background = type == GameType::ImageText ? settings->backgroundIfOnlyText : settings->backgroundIfWithoutImage;
      taskImage->sprite = background;  // null draws the plain white texture
      SetHand(taskImage);
    } else if (sprite) {
      taskImage->sprite = sprite;
    } else {
      engine::Log::Warning(kMissingSprite);
    }
  }

  if (settings && !settings->colors.empty()) {
    int count = static_cast<int>(settings->colors.size());
    levelColor = settings->colors[engine::Random::Range(0, count - 1)];
  } else {
    engine::Log::Error("The colour list of DataManager is empty: the level uses white");
    levelColor = engine::Color::White();
  }
  Common::SetCoinsText();

  // The general hook runs first, then the starter for this kind. Both come before the tiles and
  // fields are created, so they cannot count on finding this level's letters. A kind with no
  // starter, or an empty one, is passed over.
  if (type != GameType::Default) {
    if (play_hooks::startMode) play_hooks::startMode(*this, data, type);
    if (auto it = play_hooks::modeStarters.find(type); it != play_hooks::modeStarters.end() && it->second)
      it->second(*this, data);
  }

  if (taskLevel) taskLevel->text = std::to_string(data->currentLevel);
  if (border)
    if (auto* frame = border->gameObject().GetComponent<engine::Image>()) frame->color = levelColor;

  // Multiple-choice levels have no tiles or answer row, so SpawnLetters does not run for them and
  // does not lower isPaused.
  if (type != GameType::ChoseAnAnswer) {
    letterList = CreateLetterList(LevelManager::fullList);
    letterFieldsList = CreateLetterFields(LevelManager::rightAnswerList);
    StartCoroutine(SpawnLetters(letterList, data));
  }
  Common::PlaySound("start");
  SchedulePromptPopups(*data);
}

// Goes through the table without stopping at a match, so one level can open several popups. The
// first level of a category opens none.
void UIManager::SchedulePromptPopups(const LevelInfo& data) {
  DataManager* settings = DataManager::Instance;
  if (!settings || data.currentLevel == 1) return;
  for (const PromptPopup& popup : kPromptPopups) {
    if (!(settings->*popup.enabled)) continue;
    // A stored value other than 0 under the popup's key keeps it from being shown again.
    if (engine::StoredSettings::GetInt(popup.key, 0) != 0) continue;
    int interval = settings->*popup.interval;
    // Besides reporting a bad setting, this keeps a zero interval from reaching the remainder
    // below, where it would divide by zero.
    if (interval < 1) {
      engine::Log::Error(std::string("The interval of ") + popup.name + " must be at least 1; the popup is skipped");
      continue;
    }
    // Counts the levels finished before this one: with an interval of 3 the popup comes at levels
    // 4, 7 and 10, and with 1 at every level from 2 on.
    if ((data.currentLevel - 1) % interval != 0) continue;
    engine::GameObject* created = Common::CreateFromPrefab(popup.name, main);
    if (created && play_hooks::setPopupLink) play_hooks::setPopupLink(*created, popup.name, settings->*popup.link);
  }
}

// Creates one tile per character, in the order given. The tiles share one template, so the first
// failure ends the loop and returns what was made so far.
std::vector<Letter*> UIManager::CreateLetterList(const std::vector<char32_t>& chars) {
  std::vector<Letter*> tiles;
  for (char32_t c : chars) {
    engine::GameObject* object = Common::CreateFromPrefab(letterPrefab, lettersBoard);
    Letter* tile = object ? object->GetComponent<Letter>() : nullptr;
    if (!tile) {
      engine::Log::Error("The template \"" + letterPrefab + "\" has no Letter component");
      break;
    }
    if (engine::Image* image = tile->image()) image->color = levelColor;
    if (tile->textField) tile->textField->text = engine::EncodeUtf8(engine::ToUpper(c));
    // The click handler captures this and not the list, because SpawnTask fills letterFieldsList
    // only after the tiles exist; each click then uses the current fields.
    tile->Clicked.Subscribe([this](Letter* t) { Common::LetterClick(t, letterFieldsList); });
    tiles.push_back(tile);
  }
  return tiles;
}

// Keeps two lists: row_objects_ has every position including blanks, while the returned list has
// only the fields that take a letter. "ab cd" gives five objects and four fields, so an index in
// one list is not an index in the other.
std::vector<LetterField*> UIManager::CreateLetterFields(const std::vector<char32_t>& chars) {
  std::vector<LetterField*> fields;
  row_objects_.clear();
  DataManager* settings = DataManager::Instance;
  for (char32_t c : chars) {
    engine::GameObject* object = Common::CreateFromPrefab(letterFieldPrefab, lettersFields);
    if (!object) break;
    row_objects_.push_back(object);
    // A blank keeps its object so that the layout leaves a gap, but its image is off and it never
    // joins the answer.
    if (c == U' ' || c == U'_') {
      if (auto* image = object->GetComponent<engine::Image>()) image->SetEnabled(false);
      continue;
    }
    LetterField* field = object->GetComponent<LetterField>();
    if (!field) {
      engine::Log::Error("The template \"" + letterFieldPrefab + "\" has no LetterField component");
      continue;
    }
    fields.push_back(field);
    // With the cleaning buttons removed, each field becomes a button that clears itself.
    if (settings && settings->removeCleaningButtons) {
      auto* button = object->AddComponent<engine::Button>();
      button->transition = engine::Button::Transition::None;
      button->onClick.AddListener([field] { Common::Clear(field); });
    }
  }
  // Only a one-line row is mirrored here, by moving the objects: A, B, C go to places 2, 1, 0. The
  // field list keeps its reading order, so the answer is still collected from its first letter.
  // For two lines, EditLettersFields sets the grid's start corner instead.
  if (settings && settings->rightToLeftWords &&
      static_cast<int>(chars.size()) <= settings->addSecondLineAfterXLetters) {
    const int count = static_cast<int>(row_objects_.size());
    for (int i = 0; i < count; ++i) row_objects_[i]->SetSiblingIndex(count - 1 - i);
  }
  return fields;
}

// Changes the answer row from one line to a grid of two, symbolsInLine positions wide. It does
// nothing for a width below 1, which would also be a divisor in FitAnswerRowToScreen.
engine::Routine UIManager::EditLettersFields(int symbolsInLine) {
  if (!lettersFields || symbolsInLine < 1) co_return;
  GrowRect(lettersFields, {0, 70});
  engine::GameObject& row = lettersFields->gameObject();
  if (auto* layout = row.GetComponent<engine::HorizontalLayoutGroup>()) engine::GameObject::Destroy(layout);
  // The removal may not take effect at once, so this waits until the old group is gone; otherwise
  // two layout groups would arrange the same row.
  co_await engine::WaitUntil{[&row] { return row.GetComponent<engine::HorizontalLayoutGroup>() == nullptr; }};
  auto* grid = row.AddComponent<engine::GridLayoutGroup>();
  grid->spacing = {2, 3};
  grid->childAlignment = engine::TextAnchor::MiddleCenter;
  grid->constraint = engine::GridLayoutGroup::Constraint::FixedRowCount;
  grid->constraintCount = 2;
  DataManager* settings = DataManager::Instance;
  if (settings && settings->rightToLeftWords) grid->startCorner = engine::GridLayoutGroup::Corner::UpperRight;
  grid->cellSize = {0, 65};
  // Has to be set before the call below, which returns at once while the count is under 1. The
  // cell width of 0 set above is replaced there.
  two_line_symbols_ = symbolsInLine;
  FitAnswerRowToScreen();
}

// Does nothing until EditLettersFields has made a two-line row, then recalculates the cell width
// only when the screen ratio differs from the stored one. Without a grid the ratio is not stored,
// so the next frame tries again.
void UIManager::FitAnswerRowToScreen() {
  if (two_line_symbols_ < 1 || !lettersFields) return;
  auto* grid = lettersFields->gameObject().GetComponent<engine::GridLayoutGroup>();
  const float ratio = Common::CheckScreenRatio();
  if (!grid || ratio == answer_row_ratio_) return;
  // Followed on every frame: a window resized during the level gets the width of its new shape.
  answer_row_ratio_ = ratio;
  DataManager* settings = DataManager::Instance;
  const float width = settings && settings->removeCleaningButtons ? 1200.0f : 850.0f;
  // With a ratio of 2 and 10 symbols in a line, a cell is 850 / 2 / 10 = 42.5 wide, or 60 when the
  // cleaning buttons are removed.
  grid->cellSize.x = width / ratio / static_cast<float>(two_line_symbols_);
}

// Shows the tiles one by one, then restores the hints already used on this level. Both parameters
// are copies, so they stay valid across the waits after SpawnTask has returned. Twenty tiles take
// about 0.6 seconds, plus the 0.4 second pause.
engine::Routine UIManager::SpawnLetters(std::vector<Letter*> tiles, LevelInfoRef data) {
  for (Letter* tile : tiles) {
    if (engine::Image* image = tile->image()) image->SetEnabled(true);
    for (engine::Text* text : tile->gameObject().GetComponentsInChildren<engine::Text>(true)) text->SetEnabled(true);
    if (auto* animation = tile->GetComponent<engine::Animation>()) animation->Play("FadeIn");
    co_await engine::WaitForSeconds{0.03f};
  }
  co_await engine::WaitForSeconds{0.4f};
  // The record stores how many letters were opened, not which ones, so the same reveal step is
  // repeated that many times. These calls go straight to Common and not through UseHint, so
  // OnHintUsed is not raised here and the restored hints are not charged again.
  for (int i = 0; i < data->lettersOppened; ++i)
    Common::RevealLetter(letterFieldsList, letterList, LevelManager::rightAnswerList);
  if (data->isLettersRemoved)
    Common::RemoveWrongLetters(letterFieldsList, letterList, LevelManager::rightAnswerList);
  // Comes last because CheckForRightAnswer does nothing while isPaused is set; lowering it earlier
  // would let the check run on a half-restored row.
  LevelManager::isPaused = false;
}

// Sharing is handled before the answer because it sets isPaused, which makes the answer check skip
// the same frame.
void UIManager::Update() {
  FitAnswerRowToScreen();
  CheckForSharing();
  CheckForRightAnswer();
}

void UIManager::CheckForSharing() {
  DataManager* data = DataManager::Instance;
  if (!data || !data->isSharing) return;
  LevelManager::isPaused = true;
  // isSharing is a one-time request. It is lowered before the coroutine starts, so the next frame
  // does not start a second share.
  data->isSharing = false;
  StartCoroutine(Common::Share());
}

void UIManager::CheckForRightAnswer() {
  if (LevelManager::isPaused || levelCompleted || LevelManager::type == GameType::ChoseAnAnswer) return;
  // An empty last field means the row cannot be complete, so the text is not collected. Forgetting
  // the shaken answer here lets the same wrong word shake again after its last letter is taken out
  // and put back.
  if (!letterFieldsList.empty() && (!letterFieldsList.back()->text || letterFieldsList.back()->text->text.empty())) {
    shakenAnswer_.clear();
    return;
  }
  currentAnswer.clear();
  for (LetterField* field : letterFieldsList)
    if (field->text) currentAnswer += engine::ToLower(field->text->text);
  // Blanks have no field, so the comparison uses the form without spaces. The field texts were
  // lowered because tiles show capitals, so rightAnswerNoSpaces has to be in lower case to match.
  if (currentAnswer == LevelManager::rightAnswerNoSpaces) {
    StartCoroutine(LevelCompleted(0));
    return;
  }
  // Runs before currentAnswer is cleared, since the shake compares that text with the last one it
  // shook for.
  ShakeWrongAnswer();
  LevelManager::TryToEducate(ElementType::education_hints, hintsButton ? &hintsButton->transform() : nullptr);
  currentAnswer.clear();
}

// A full row that is not the answer shakes once; it shakes again only after a letter of it changed.
void UIManager::ShakeWrongAnswer() {
  // The caller looked only at the last field; gaps can remain earlier in the row, and such a row
  // must not shake.
  const bool full = std::all_of(letterFieldsList.begin(), letterFieldsList.end(),
                                [](LetterField* field) { return field->text && !field->text->text.empty(); });
  if (!full || letterFieldsList.empty()) {
    shakenAnswer_.clear();
    return;
  }
  // The check runs each frame, so without this comparison the animation would restart for as long
  // as the wrong word stands.
  if (currentAnswer == shakenAnswer_ || !lettersFields) return;
  shakenAnswer_ = currentAnswer;
  auto* shake = lettersFields->gameObject().GetComponent<engine::Animation>();
  if (!shake) shake = lettersFields->gameObject().AddComponent<engine::Animation>();
  shake->Play("answerShake");
}

// Ends the level. levelCompleted is raised before the first wait, which stops CheckForRightAnswer
// from starting this again on later frames. Hiding the banner is disallowed from before the event
// until the given seconds have passed.
engine::Routine UIManager::LevelCompleted(float seconds) {
  levelCompleted = true;
  if (play_hooks::setBannerHideAllowed) play_hooks::setBannerHideAllowed(false);
  OnLevelComplete.Raise();
  co_await engine::WaitForSeconds{seconds};
  if (play_hooks::setBannerHideAllowed) play_hooks::setBannerHideAllowed(true);
  co_await engine::EndOfFrame{};
  DataManager* settings = DataManager::Instance;
  // Without a win popup the sounds are stopped and the level is completed directly with the
  // current record. Otherwise the scene's own popup opens, or the simple one is created from its
  // template; missing settings count as the scene's own.
  if (settings && settings->withoutWinPopup) {
    if (MusicManager::instance) MusicManager::instance->StopAllSounds();
    Common::OnLevelComplete(LevelManager::infoTosave);
  } else if (!settings || !settings->simplifiedWinPopup) {
    if (winPopup) winPopup->gameObject().SetActive(true);
  } else {
    Common::CreateFromPrefab("SimpleWinPopup", main);
  }
}

// Called when a hint popup raises its click event. It wires at most three buttons, and none while
// needRestart is set.
void UIManager::AddButtonsListeneres(HintPopup* popup) {
  if (!popup || HintPopup::needRestart) return;
  // Multiple-choice levels sell hints 6 to 8 with the same three buttons, so the middle one means
  // hint 7 there and hint 1 elsewhere. The number is captured by value, so each button keeps its
  // own.
  const int first = LevelManager::type == GameType::ChoseAnAnswer ? 6 : 0;
  for (int i = 0; i < 3 && i < static_cast<int>(popup->buttons.size()); ++i)
    if (popup->buttons[i]) popup->buttons[i]->onClick.AddListener([this, hint = first + i] { UseHint(hint); });
}

// Checks that the hint can be paid, applies it, then raises the event that takes the coins. The
// payment check must stay first, because nothing after it turns the hint back.
void UIManager::UseHint(int index) {
  if (!Common::CanPayHint(index)) return;
  HintData payload;
  auto& list = LevelManager::rightAnswerList;
  switch (index) {
    case 0: Common::RevealOneLetter(letterFieldsList, letterList, list); break;
    case 1: Common::RemoveWrongLetters(letterFieldsList, letterList, list); break;
    case 2: Common::SolveTask(letterFieldsList, letterList, list); break;
    case 6:
      // The answer buttons come from a hook of the multiple-choice mode; the payload tells the
      // event's listeners what the removal returned.
      if (play_hooks::wrongAnswerButtons) payload = Common::RemoveOneWrongAnswer(play_hooks::wrongAnswerButtons());
      break;
    case 7:
      if (play_hooks::wrongAnswerButtons) payload = Common::RemoveTwoWrongAnswers(play_hooks::wrongAnswerButtons());
      break;
    case 8:
      if (play_hooks::answerAnimators) Common::ChanseToMistake(play_hooks::answerAnimators(), true);
      Common::PlaySound("delete");
      break;
    default: break;
  }
  // Listeners run after the board has changed, and the subscriber from Awake spends the coins for
  // this hint number. The popup closes after that.
  HintEvent(index, payload);
  if (hintsPopup) hintsPopup->gameObject().SetActive(false);
}

void UIManager::HintEvent(int hint, const HintData& data) { OnHintUsed.Raise(hint, data); }

void UIManager::ClearAll() { Common::ClearAll(letterFieldsList); }
