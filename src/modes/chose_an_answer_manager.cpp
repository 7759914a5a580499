/*
 * Runs a multiple-choice level from the bet to the outcome. OnStart either shows the bet box,
 * whose buttons lead through SelectBet and ConfirmBet, or goes straight to HandleBet, which builds
 * the answer box button by button and hands each tap to AnswerButtonHandler.
 * LevelManager::isPaused gates these steps: it is set while the answers are built and again once
 * one is tapped, and taps on the confirm button or an answer are ignored meanwhile. The static
 * lists of wrong buttons and animators are filled by HandleBet, emptied by Awake and OnDestroy,
 * and lent out through the hooks registered at the end.
 */
#include "modes/chose_an_answer_manager.h"

#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

#include "data/data_manager.h"
#include "engine/anim/animator.h"
#include "engine/automation/state_dump.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/serialize/component_registry.h"
#include "engine/serialize/field_reader.h"
#include "engine/text/unicode.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "hints/hint_popup.h"
#include "menus/resolution_solver.h"
#include "modes/bet_box.h"
#include "modes/chose_an_answer_box.h"
#include "modes/image_text_manager.h"
#include "play/common.h"
#include "play/level_hooks.h"
#include "play/level_manager.h"
#include "play/ui_manager.h"

namespace {

// Goes up from a label to the button on its parent object; a missing label, parent or button gives
// null, which callers must check.
engine::Button* ButtonOf(engine::Text* label) {
  engine::GameObject* holder = label ? label->gameObject().parent() : nullptr;
  return holder ? holder->GetComponent<engine::Button>() : nullptr;
}

engine::Text* LabelOf(engine::Button* button) {
  return button ? button->gameObject().GetComponentInChildren<engine::Text>(true) : nullptr;
}

// Sets the flag to true and has no way back, so an answer's animator keeps each state it was
// given. A button without an animator is skipped.
void SetParameter(engine::Button* button, const char* parameter) {
  if (!button) return;
  if (auto* animator = button->GetComponent<engine::Animator>()) animator->SetBool(parameter, true);
}

bool Contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

void ChoseAnAnswerManager::ResetStatics() {
  wrongAnswers.clear();
  mistakeHappend.Clear();
  animators.clear();
  // Awake leaves this flag and the subscribers of mistakeHappend alone, since both may be set
  // before a level's manager exists; a full reset has to clear them here.
  shiftForBanner = false;
}

void ChoseAnAnswerManager::Awake() {
  uiManager = engine::GameObject::FindObjectOfType<UIManager>(true);
  animators.clear();
  wrongAnswers.clear();
  if (auto* imageText = engine::GameObject::FindObjectOfType<ImageTextManager>(true)) {
    textArea = imageText->textArea;
    text = imageText->text;
  } else {
    engine::Log::Warning("The level scene has no ImageTextManager; multiple-choice questions are not shown");
  }
  boxPrefab = "ChoseAnAnswerBox";
  betBoxPrefab = "BetBox";

  DataManager* data = DataManager::Instance;
  if (data && data->withoutImage) ImageTextManager::EnlargeForTextOnly(textArea, text);
  // Hidden answers leave play at once: a removed button must not take a tap or be chosen again.
  hint_token_ = UIManager::OnHintUsed.Subscribe([this](int hint, const HintData& hidden) {
    if (hint == 6 || hint == 7) RetireHidden(hidden);
  });
}

void ChoseAnAnswerManager::OnDestroy() {
  UIManager::OnHintUsed.Unsubscribe(hint_token_);
  wrongAnswers.clear();
  animators.clear();
}

// Matches by the text on the label, which HandleBet writes in upper case, so the hidden texts must
// be in upper case too: "PARIS" finds its button, "Paris" does not. HintData holds one text or a
// list, and both end up in the same vector.
void ChoseAnAnswerManager::RetireHidden(const HintData& hidden) {
  std::vector<std::string> texts;
  if (auto* one = std::get_if<std::string>(&hidden)) texts.push_back(*one);
  if (auto* two = std::get_if<std::vector<std::string>>(&hidden)) texts = *two;
  for (engine::Button* button : answer_buttons_) {
    engine::Text* label = LabelOf(button);
    if (!label || !Contains(texts, label->text)) continue;
    button->interactable = false;
    // Once out of this list the button can't be picked as a victim by a later removal hint.
    std::erase(wrongAnswers, button);
  }
}

void ChoseAnAnswerManager::OnStart(engine::Transform* main, LevelInfoRef data) {
  if (!data) return;
  if (engine::GameObject* answer = engine::GameObject::FindWithTag("answer")) answer->SetActive(false);
  else engine::Log::Warning("AnswerBox not founded");

  if (!LevelManager::imageText.empty() && textArea) {
    textArea->SetActive(true);
    if (text) text->text = LevelManager::imageText;
  }

  DataManager* settings = DataManager::Instance;
  const bool withoutBets = settings && settings->withoutBets;
  // A recorded bet means the level is being reopened, so the bet step is skipped. Clearing
  // freshStart below keeps HandleBet from raising the charge, hint event 9, a second time.
  if (data->levelBet == 0 && !withoutBets) {
    ShowBetBox(main, data);
    return;
  }
  freshStart = false;
  if (withoutBets) {
    // With bets switched off, the hint values are worked out from the level's reward instead of
    // from a chosen bet.
    LevelManager::CalculateValuesForHints(LevelManager::completeLvlCoins);
    StartCoroutine(HandleBet(main, data));
    HintPopup::needRestart = true;
  } else {
    StartCoroutine(HandleBet(main, data));
  }
}

void ChoseAnAnswerManager::PlaceBox(engine::GameObject& box, engine::Transform* main) {
  // Drawn where the letter tray would be, under the popups that the scene keeps after it.
  if (uiManager && uiManager->lettersBoard && main && uiManager->lettersBoard->gameObject().parent() == &main->gameObject())
    box.SetSiblingIndex(uiManager->lettersBoard->gameObject().GetSiblingIndex() + 1);
  placed_.erase(std::remove_if(placed_.begin(), placed_.end(), [](const Placed& p) { return !p.box; }), placed_.end());
  // The template's position and scale are stored before the first fit. FitBox starts from them
  // each time, so two banner changes in a row do not add up to a double shift.
  placed_.push_back({&box, box.transform().localPosition, box.transform().localScale});
  FitBox(placed_.back());
}

void ChoseAnAnswerManager::FitBox(const Placed& placed) {
  engine::GameObject* box = placed.box.get();
  if (!box) return;
  box->transform().localPosition = placed.at;
  box->transform().localScale = placed.scale;
  // The shift comes before the fit between picture and buttons, which has to judge the box where
  // it will really stand.
  if (shiftForBanner) box->transform().localPosition = box->transform().localPosition - ResolutionSolver::shift;
  // The bottom row and the picture move with a banner: the box must not slip under either.
  ResolutionSolver::KeepBetweenPictureAndButtons(*box);
}

void ChoseAnAnswerManager::OnBannerLayout(bool shifted) {
  // The flag is stored even when no manager exists yet; a box placed later reads it in FitBox.
  shiftForBanner = shifted;
  if (auto* mode = engine::GameObject::FindObjectOfType<ChoseAnAnswerManager>())
    for (const Placed& placed : mode->placed_) mode->FitBox(placed);
}

void ChoseAnAnswerManager::ShowBetBox(engine::Transform* main, LevelInfoRef data) {
  engine::GameObject* made = Common::CreateFromPrefab(betBoxPrefab, main);
  BetBox* box = made ? made->GetComponent<BetBox>() : nullptr;
  if (!box) {
    // Without a way to bet the level could never be played: take the bet step away instead.
    engine::Log::Error("The template \"" + betBoxPrefab + "\" has no BetBox; the level starts without a bet");
    if (made) engine::GameObject::Destroy(made);
    // HandleBet charges when freshStart is true, so it must be cleared before the coroutine
    // starts.
    freshStart = false;
    StartCoroutine(HandleBet(main, data));
    return;
  }
  PlaceBox(*made, main);
  for (engine::Text* label : box->buttons) {
    engine::Button* button = ButtonOf(label);
    if (!button) continue;
    int value = 0;
    const std::string& digits = label->text;
    // The amount is read back from the label, so BetBox must have written its texts by now. The
    // whole text has to be a positive int: "50" passes, while "", "0", "-5", "50x" and a number
    // too large for int disable the button.
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || value <= 0) {
      engine::Log::Error("Bet button " + button->gameObject().Path() + " shows \"" + digits + "\", not a bet");
      button->interactable = false;
      continue;
    }
    button->onClick.AddListener([this, button, value] { SelectBet(button, value); });
  }
  if (box->betBut) box->betBut->onClick.AddListener([this, made, main, data] { ConfirmBet(made, main, data); });
  LevelManager::TryToEducate(ElementType::education_bet, box->betBut ? &box->betBut->transform() : nullptr);
  // ConfirmBet ignores taps while the level is paused, so the pause has to end before a bet can be
  // placed.
  LevelManager::isPaused = false;
}

// Hint values follow the selection at once, before ConfirmBet asks CanPayHint(9). The same
// ChangeColor call both unmarks the old button and marks the new one, so this relies on it working
// as a toggle.
void ChoseAnAnswerManager::SelectBet(engine::Button* button, int value) {
  LevelManager::CalculateValuesForHints(value);
  if (currentSelection) Common::ChangeColor(currentSelection);
  currentSelection = button;
  Common::ChangeColor(currentSelection);
  Common::PlaySound("delete", 0.2f);
}

void ChoseAnAnswerManager::ConfirmBet(engine::GameObject* box, engine::Transform* main, LevelInfoRef data) {
  // A tap that lands while the hint popup or the menu is open is not a confirmation.
  if (LevelManager::isPaused || !box || box->destroyed()) return;
  if (!Common::CanPayHint(9)) return;
  if (!currentSelection) return;
  engine::GameObject::Destroy(box);
  // The selected button belongs to the box just destroyed, so the pointer must not outlive it.
  // freshStart is still true on this path, which makes HandleBet charge the bet.
  currentSelection = nullptr;
  LevelManager::TryToEducate(ElementType::education_hints,
                             uiManager && uiManager->hintsButton ? &uiManager->hintsButton->transform() : nullptr);
  StartCoroutine(HandleBet(main, data));
  HintPopup::needRestart = true;
  Common::PlaySound("coins");
}

engine::Routine ChoseAnAnswerManager::HandleBet(engine::Transform* main, LevelInfoRef data) {
  // Stays set until the last button is out, so an early tap on a button that is already visible
  // does nothing.
  LevelManager::isPaused = true;
  if (freshStart) UIManager::HintEvent(9, {});
  engine::GameObject* made = Common::CreateFromPrefab(boxPrefab, main);
  ChoseAnAnswerBox* box = made ? made->GetComponent<ChoseAnAnswerBox>() : nullptr;
  if (!box) {
    engine::Log::Error("The template \"" + boxPrefab + "\" has no ChoseAnAnswerBox; the answers cannot be shown");
    co_return;
  }
  PlaceBox(*made, main);

  // Works on a copy, because answers are taken out one by one below and LevelManager's list must
  // stay whole.
  std::vector<std::string> answers = LevelManager::wrongAnswers;
  answers.push_back(LevelManager::rightAnswer);
  Common::Shuffle(answers);
  const size_t slots = box->buttons.size();
  // With 6 answers for 4 buttons, the first two wrong ones in shuffled order are dropped. With too
  // few answers the loop below stops early and the remaining buttons stay hidden.
  if (answers.size() != slots) {
    engine::Log::Error("Level " + std::to_string(data->currentLevel) + " of '" + data->directoryName + "' has " +
                       std::to_string(answers.size()) + " answers but the answer box has " +
                       std::to_string(slots) + " buttons");
    // Too many answers: wrong ones give way so that the right one always gets a button.
    for (auto it = answers.begin(); answers.size() > slots && it != answers.end();)
      it = *it == LevelManager::rightAnswer ? std::next(it) : answers.erase(it);
  }

  const std::vector<std::string>& disclosed = data->disclosedAnswers;
  for (engine::Text* label : box->buttons) {
    if (answers.empty()) break;
    engine::Button* button = ButtonOf(label);
    if (!button) {
      engine::Log::Error("An answer label of \"" + boxPrefab + "\" has no button above it");
      // The answer is not used up here; it goes to the next label that has a button.
      continue;
    }
    if (auto* animator = button->GetComponent<engine::Animator>()) animators.push_back(animator);
    label->text = engine::ToUpper(answers.front());
    // Compared in its original spelling, since the label already holds the upper-case form.
    const bool right = answers.front() == LevelManager::rightAnswer;
    if (right) rightAnswerButton = button;
    else wrongAnswers.push_back(button);
    button->onClick.AddListener([this, right, button] { StartCoroutine(AnswerButtonHandler(right, button)); });
    answers.erase(answers.begin());
    // Must come before the disclosed check, because RetireHidden searches this list for the
    // button.
    answer_buttons_.push_back(button);

    // Reseeds the shared generator from the clock for each button. The waits of 0.1 to 0.45
    // seconds add up to between 0.4 and 1.8 seconds for four buttons.
    engine::Random::InitState(static_cast<uint32_t>(engine::Clock::Now().Ticks()));
    co_await engine::WaitForSeconds{engine::Random::Range(0.1f, 0.45f)};

    button->gameObject().SetActive(true);
    // Restores a reopened level. Without the chance, each disclosed text is an answer that a
    // removal hint hid. With it, the first entry is the mistake the chance absorbed: that button
    // stays in view but takes no tap.
    if (!disclosed.empty()) {
      if (!data->chanseUsed && Contains(disclosed, label->text)) {
        SetParameter(button, "WrongHide");
        RetireHidden(label->text);
      } else if (data->chanseUsed && label->text == disclosed.front()) {
        SetParameter(button, "WrongOnStart");
        button->interactable = false;
        std::erase(wrongAnswers, button);
      }
    }
  }
  // The chance is bought but not yet spent, so its animation resumes. This has to follow the loop,
  // when the animators of all buttons are in the list.
  if (data->chanseUsed && disclosed.empty()) Common::ChanseToMistake(animators, true);
  LevelManager::isPaused = false;
}

engine::Routine ChoseAnAnswerManager::AnswerButtonHandler(bool state, engine::Button* button) {
  if (LevelManager::isPaused || !button) co_return;
  // Locks out further taps; the lock is lifted again below only when the chance absorbs a mistake.
  LevelManager::isPaused = true;
  Common::PlaySound("blup");
  const LevelInfoRef& info = LevelManager::infoTosave;
  // Bought but unspent: an absorbed mistake puts a text into disclosedAnswers. Read up front,
  // before the event below lets subscribers react.
  const bool chanceWaiting = info && info->chanseUsed && info->disclosedAnswers.empty();
  if (state) {
    if (chanceWaiting) {
      // An unused chance is refunded with the win: a reward of 100 and a cost of 30 make 130. The
      // sum must be final before LevelCompleted starts.
      LevelManager::completeLvlCoins += LevelManager::hintsCost[8];
      Common::ChanseToMistake(animators, false);
    }
    // Started on the UIManager, so the end of the level runs as that object's coroutine and not as
    // this one's.
    if (uiManager) uiManager->StartCoroutine(uiManager->LevelCompleted(2));
    SetParameter(button, "ClickedRight");
    co_await engine::WaitForSeconds{1};
    Common::PlaySound("trill", 0.8f);
    co_return;
  }
  SetParameter(button, "ClickedFalse");
  if (!chanceWaiting) {
    StartCoroutine(HandleWrongAnswer());
    co_return;
  }
  Common::ChanseToMistake(animators, false);
  engine::Text* label = LabelOf(button);
  mistakeHappend.Raise(6, HintData{label ? label->text : std::string()});
  // The absorbed answer is known to be wrong: it takes no second tap.
  button->interactable = false;
  std::erase(wrongAnswers, button);
  // Play resumes before the wait, so the player can try another answer while the error sound is
  // still to come.
  LevelManager::isPaused = false;
  co_await engine::WaitForSeconds{1};
  Common::PlaySound("error", 0.8f);
}

engine::Routine ChoseAnAnswerManager::HandleWrongAnswer() {
  DataManager* settings = DataManager::Instance;
  const bool deduct = settings && settings->deductCoinsWhenWrong;
  // The loss is taken at most down to an empty purse, and the popup shows what was really taken.
  const int balance = settings ? settings->coins : 0;
  // With 200 at stake and 120 in the purse this becomes -120; without deduction, or without
  // settings, it is 0. It must be set before LevelCompleted starts.
  LevelManager::completeLvlCoins = deduct ? -std::min(LevelManager::completeLvlCoins, balance) : 0;
  if (uiManager) uiManager->StartCoroutine(uiManager->LevelCompleted(2));
  co_await engine::WaitForSeconds{1};
  Common::PlaySound("error", 0.8f);
  co_await engine::WaitForSeconds{0.2f};
  // The right answer lights up 1.2 seconds after the wrong tap.
  SetParameter(rightAnswerButton, "Right");
}

namespace {

using Json = nlohmann::ordered_json;

Json AnswerState(engine::Button* button) {
  engine::Text* label = LabelOf(button);
  auto* animator = button->GetComponent<engine::Animator>();
  Json params = Json::object();
  for (const char* p : {"ClickedRight", "ClickedFalse", "Right", "WrongHide", "WrongOnStart", "isLoop"})
    params[p] = animator && animator->GetBool(p);
  return {{"path", button->gameObject().Path()},
          {"label", label ? Json(label->text) : Json(nullptr)},
          {"shown", button->gameObject().activeInHierarchy()},
          {"interactable", button->interactable},
          {"params", params}};
}

// Gives null when no manager exists. The bet list is empty once the bet box is gone, and answer
// buttons not yet revealed are listed too, with "shown" false.
Json ChoiceDump() {
  auto* manager = engine::GameObject::FindObjectOfType<ChoseAnAnswerManager>(true);
  if (!manager) return nullptr;
  Json bets = Json::array();
  if (auto* box = engine::GameObject::FindObjectOfType<BetBox>(true); box && !box->gameObject().destroyed())
    for (engine::Text* label : box->buttons) bets.push_back(label ? Json(label->text) : Json(nullptr));
  Json answers = Json::array();
  if (auto* box = engine::GameObject::FindObjectOfType<ChoseAnAnswerBox>(true))
    for (engine::Text* label : box->buttons)
      if (engine::Button* button = ButtonOf(label)) answers.push_back(AnswerState(button));
  Json wrong = Json::array();
  for (engine::Button* button : ChoseAnAnswerManager::wrongAnswers)
    if (engine::Text* label = LabelOf(button)) wrong.push_back(label->text);
  engine::Text* selected = LabelOf(manager->currentSelection);
  engine::Text* right = LabelOf(manager->rightAnswerButton);
  return {{"betBox", bets},
          {"selectedBet", selected ? Json(selected->text) : Json(nullptr)},
          {"freshStart", manager->freshStart},
          {"question", manager->text && manager->textArea && manager->textArea->activeInHierarchy()
                           ? Json(manager->text->text)
                           : Json(nullptr)},
          {"rightAnswer", right ? Json(right->text) : Json(nullptr)},
          {"answers", answers},
          {"wrongAnswers", wrong}};
}

}  // namespace

void RegisterChoseAnAnswerComponents() {
  static bool done = false;
  // Makes repeated calls harmless: the registrations and hooks below are set up once per program.
  if (done) return;
  done = true;
  using engine::FieldReader;
  engine::ComponentRegistry::Register<BetBox>("BetBox", [](BetBox& b, FieldReader& f) {
    f.Objects("buttons", [&b](std::vector<engine::GameObject*> labels) {
      if (labels.size() != b.buttons.size())
        engine::Log::Error("BetBox needs 4 bet labels, its template names " + std::to_string(labels.size()));
      // The array keeps its four places: missing names or labels without a Text leave null, and
      // surplus names are ignored.
      for (size_t i = 0; i < b.buttons.size(); ++i)
        b.buttons[i] = i < labels.size() && labels[i] ? labels[i]->GetComponent<engine::Text>() : nullptr;
    });
    f.ComponentRef("betBut", b.betBut);
  });
  engine::ComponentRegistry::Register<ChoseAnAnswerBox>("ChoseAnAnswerBox", [](ChoseAnAnswerBox& b, FieldReader& f) {
    f.Objects("buttons", [&b](std::vector<engine::GameObject*> labels) {
      b.buttons.clear();
      // Unusable labels are left out here, so HandleBet's slot count covers labels with a Text:
      // five names with one lacking it give four slots.
      for (engine::GameObject* label : labels)
        if (auto* text = label ? label->GetComponent<engine::Text>() : nullptr) b.buttons.push_back(text);
    });
  });

  play_hooks::modeStarters[GameType::ChoseAnAnswer] = [](UIManager& board, const LevelInfoRef& data) {
    if (!board.taskImage) {
      engine::Log::Error("The board has no picture object; the multiple-choice level cannot start");
      return;
    }
    auto* manager = board.taskImage->gameObject().AddComponent<ChoseAnAnswerManager>();
    // OnStart reads the panel and UIManager pointers that Awake looks up, so Awake has to come
    // first.
    manager->OnStart(board.main, data);
  };
  // Handed out by reference, so a hint can remove its victims from the list itself; the animators
  // on the next line go out as a copy.
  play_hooks::wrongAnswerButtons = []() -> std::vector<engine::Button*>& { return ChoseAnAnswerManager::wrongAnswers; };
  play_hooks::answerAnimators = [] { return ChoseAnAnswerManager::animators; };
  play_hooks::subscribeMistakes = [](std::function<void(int, const HintData&)> handler) -> std::function<void()> {
    engine::EventToken token = ChoseAnAnswerManager::mistakeHappend.Subscribe(std::move(handler));
    // The caller gets the matching unsubscribe function and must keep it, because the event is
    // static and outlives the level.
    return [token] { ChoseAnAnswerManager::mistakeHappend.Unsubscribe(token); };
  };
  ResolutionSolver::hooks.setShiftForBanner = &ChoseAnAnswerManager::OnBannerLayout;
  engine::StateDump::Register("choice", ChoiceDump);
}
