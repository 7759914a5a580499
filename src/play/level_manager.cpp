/*
 * Prepares one level when the scene wakes, then keeps its progress record up to date until the
 * scene goes away. Initialize turns the current task into class-wide state in a fixed order:
 * answer forms first, then prices, then the letter tray, since later steps read the earlier
 * results. Start announces the finished level. From then on events drive the code: a used hint
 * changes the record in memory, and a solved level replaces the record and pays the reward. Saving
 * means raising OnDataSave, which happens on pause, quit, destruction and after a solved level.
 */
#include "play/level_manager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "data/data_manager.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/text/unicode.h"
#include "engine/ui/button.h"
#include "hints/hint_popup.h"
#include "play/common.h"
#include "play/level_hooks.h"
#include "play/two_line_answer.h"
#include "play/ui_manager.h"

namespace {

constexpr const char* kStartFromMenu = "Start the game from 'StartMenu' scene. Or some references are broken";

size_t Chars(const std::string& utf8) { return engine::Length(utf8); }


// 32-bit rounding to the nearest integer with halves going to the even neighbour.
int32_t RoundHalfEven(float value) { return static_cast<int32_t>(std::nearbyint(value)); }

// Rounds up, so a fractional hint price never falls to the coin below.
int32_t CeilInt(float value) { return static_cast<int32_t>(std::ceil(value)); }

}  // namespace

std::string LevelManager::CalculateIsSecondLineRequired(const std::string& answer, int maxLine) {
  return TwoLineAnswer(answer, maxLine);
}

// Besides returning the tray, this refills rightAnswerList, so the three answer strings must be
// final before the call. Fields come from the padded two-line form when there is one, tiles from
// the form without spaces.
std::vector<char32_t> LevelManager::CreateListOfLetters(const std::vector<char32_t>& randomLetters) {
  std::vector<char32_t> pool = randomLetters;
  std::u32string fields = engine::DecodeUtf8(twoLineRightAnswer.empty() ? rightAnswer : twoLineRightAnswer);
  rightAnswerList.assign(fields.begin(), fields.end());
  const bool rtl = DataManager::Instance && DataManager::Instance->rightToLeftWords;
  // Only the field list is turned round here; Initialize has already reversed rightAnswerNoSpaces.
  if (rtl) std::reverse(rightAnswerList.begin(), rightAnswerList.end());

  std::u32string letters = engine::DecodeUtf8(rightAnswerNoSpaces);
  const int full = DataManager::Instance ? DataManager::Instance->fullLettersCount : 0;
  // With a full count of 12 and 7 answer letters, 5 fillers are added. An answer longer than the
  // full count gives 0, and the tray grows to hold all its letters.
  int m = std::max(0, full - static_cast<int>(letters.size()));
  std::vector<char32_t> result(letters.begin(), letters.end());
  if (m > 0 && randomLetters.empty()) {
    engine::Log::Error("No random letters in this language: the tray holds only the answer's letters");
    m = 0;
  }
  for (int i = 0; i < m; ++i) {
    // Fillers are drawn without putting them back, so an entry comes up again only once the pool
    // is used up: 3 random letters and 5 fillers give all three, then two of them again.
    if (pool.empty()) pool = randomLetters;
    int at = engine::Random::Range(0, static_cast<int>(pool.size()));
    result.push_back(pool[at]);
    pool.erase(pool.begin() + at);
  }
  return result;
}

// Needs hintsCost[2] and rightAnswerNoSpaces set. A solve price of 80 and 6 letters give 45 for
// removing wrong letters (44.4 rounded up) and 34 for one letter (33.3 rounded up).
void LevelManager::ComputeLetterHintPrices() {
  const float s = static_cast<float>(hintsCost[2]);
  // An empty answer has no letters to reveal; price it as one letter rather than dividing by zero.
  const float n = static_cast<float>(std::max<size_t>(1, Chars(rightAnswerNoSpaces)));
  if (hintsCost[2] < 100) {
    hintsCost[1] = CeilInt(s / 1.8f);
    hintsCost[0] = CeilInt(s * 2.5f / n);
  } else {
    // From 100 coins on, prices go up to the next multiple of ten: 200 with 6 letters gives 120
    // and 90.
    hintsCost[1] = CeilInt(s / 1.8f / 10.0f) * 10;
    hintsCost[0] = CeilInt(s * 2.5f / n / 10.0f) * 10;
  }
}

// A bet of 100 gives 36, 65 and 43 for hints 6, 7 and 8. With bets on, it also overwrites the
// reward with 200; without bets the reward stays and the value goes straight into the record.
void LevelManager::CalculateValuesForHints(int value) {
  hintsCost[9] = value;
  if (DataManager::Instance && DataManager::Instance->withoutBets) {
    if (infoTosave) infoTosave->levelBet = value;
  } else {
    completeLvlCoins = 2 * value;
  }
  // Hints 7 and 8 are worked out from this rounded price, not from the bet itself.
  const int32_t r = RoundHalfEven(static_cast<float>(value) / 2.8f);
  hintsCost[6] = r;
  hintsCost[7] = RoundHalfEven(static_cast<float>(r) * 1.8f);
  hintsCost[8] = RoundHalfEven(static_cast<float>(r) * 1.2f);
}

void LevelManager::Initialize() {
  // A level being built takes no input, however the previous scene was left (the menu's way home
  // does not go through a solved level).
  isPaused = true;
  // The prices are static and would otherwise carry over from the level before; hints 6 to 9 stay
  // at 0 until a bet is known.
  hintsCost.fill(0);
  try {
    DataManager* data = DataManager::Instance;
    if (!data) throw std::runtime_error("no game state service");
    CurrentTask task = data->GetData();
    if (!task.savedData) throw std::runtime_error("no progress record");
    twoLineRightAnswer.clear();
    type = task.gameType;
    // Multiple choice brings no letter board; without the mode that builds its answer buttons such a
    // level could not be answered at all, so it is played with letter tiles instead.
    if (type == GameType::ChoseAnAnswer && !play_hooks::modeStarters.contains(GameType::ChoseAnAnswer)) {
      engine::Log::Warning("No multiple-choice mode is installed: '" + task.currentDir +
                           "' is played with letter tiles");
      type = GameType::Default;
    }
    infoTosave = task.savedData;
    rightAnswer = engine::ToLower(task.rightAnswer);
    if (rightAnswer.find_first_not_of(' ') == std::string::npos && type != GameType::ChoseAnAnswer)
      engine::Log::Error("Level " + std::to_string(infoTosave->currentLevel) + " of '" + task.currentDir +
                         "' has an empty answer: it has no letter fields and counts as solved");

    // Must come before CreateListOfLetters, which prefers the padded form for the answer fields.
    twoLineRightAnswer = CalculateIsSecondLineRequired(rightAnswer, data->addSecondLineAfterXLetters);
    if (!twoLineRightAnswer.empty()) {
      // Both lines are equally long, so half the length is the field count of one line: 16
      // characters make two lines of 8.
      if (UIManager* board = engine::GameObject::FindObjectOfType<UIManager>(true))
        board->StartCoroutine(board->EditLettersFields(static_cast<int>(Chars(twoLineRightAnswer) / 2)));
    }
    rightAnswerNoSpaces.clear();
    // Going byte by byte works in UTF-8, because the space byte never occurs inside a multi-byte
    // character.
    for (char c : rightAnswer)
      if (c != ' ') rightAnswerNoSpaces += c;
    if (data->rightToLeftWords) {
      // Reversal works on decoded characters; turning the bytes round would break multi-byte
      // letters.
      std::u32string reversed = engine::DecodeUtf8(rightAnswerNoSpaces);
      std::reverse(reversed.begin(), reversed.end());
      rightAnswerNoSpaces = engine::EncodeUtf8(reversed);
    }
    imageText = task.imageText;
    imageDescription = task.imageDescription;
    wrongAnswers = task.wrongAnswers;
    completeLvlCoins = task.levelCost;
    hintsCost[2] = data->solveTaskCost;
    hintsCost[3] = data->pixelateCost;
    hintsCost[4] = data->plankCost;
    hintsCost[5] = data->erasureCost;
    // Runs after completeLvlCoins is set from the task, because a stored bet replaces that reward.
    if (infoTosave->levelBet != 0) CalculateValuesForHints(infoTosave->levelBet);
    ComputeLetterHintPrices();
    fullList = CreateListOfLetters(data->randomLetters);
    // The list arrives with the answer's letters in front, in order, so unshuffled tiles would
    // spell out the solution.
    Common::Shuffle(fullList);
  } catch (const std::exception&) {
    engine::Log::Error(kStartFromMenu);
  }
  // The pointer is static and may still refer to the previous scene's component.
  educ = nullptr;
  if (DataManager::Instance && DataManager::Instance->enableEducation && play_hooks::attachEducation)
    educ = play_hooks::attachEducation(gameObject());
}

void LevelManager::Awake() {
  Initialize();
  auto hint_popup = HintPopup::OnHintPopupClicked.Subscribe([this](HintPopup* p) { ProvideHintsCost(p); });
  auto hint_used = UIManager::OnHintUsed.Subscribe([this](int h, const HintData& d) { SetLevelState(h, d); });
  auto complete = UIManager::OnLevelComplete.Subscribe([] { SetNewGameState(); });
  // These events are static and outlive this component, while two of the handlers capture it, so
  // each subscription is paired with its undo for OnDestroy.
  unsubscribe_.push_back([hint_popup] { HintPopup::OnHintPopupClicked.Unsubscribe(hint_popup); });
  unsubscribe_.push_back([hint_used] { UIManager::OnHintUsed.Unsubscribe(hint_used); });
  unsubscribe_.push_back([complete] { UIManager::OnLevelComplete.Unsubscribe(complete); });
  if (play_hooks::subscribeMistakes)
    unsubscribe_.push_back(play_hooks::subscribeMistakes([this](int h, const HintData& d) { SetLevelState(h, d); }));
}

void LevelManager::Start() {
  if (!infoTosave) return;  // Initialize failed and said so; there is no level to announce
  if (!OnLevelStart.Raise(infoTosave, type))
    engine::Log::Error("LevelManager: nothing listens to OnLevelStart, the level is not shown");
}

// Saves first, while the record's listeners are still attached. OnDataSave keeps its subscribers;
// only OnLevelStart is emptied.
void LevelManager::OnDestroy() {
  SaveCurrentGameState();
  OnLevelStart.Clear();
  for (auto& undo : unsubscribe_) undo();
  unsubscribe_.clear();
}

// The flag is ignored, so both going into the background and coming back save.
void LevelManager::OnApplicationPause(bool) { SaveCurrentGameState(); }

void LevelManager::OnApplicationQuit() { SaveCurrentGameState(); }

void LevelManager::SaveCurrentGameState() {
  if (!infoTosave) return;
  OnDataSave.Raise(infoTosave);
  // Comes after the raise, so the mask writer has had its turn before it is taken off the event.
  if (type == GameType::Erasure && play_hooks::erasureSaved) play_hooks::erasureSaved();
}

// Changes the record in memory without saving it. If the data holds another type than the hint
// expects, get_if yields null and the record stays as it was. Hint 2 has no entry of its own.
void LevelManager::SetLevelState(int hint, const HintData& data) {
  if (!infoTosave) return;
  LevelInfo& info = *infoTosave;
  switch (hint) {
    case 0: ++info.lettersOppened; break;
    case 1: info.isLettersRemoved = true; break;
    case 3: ++info.openedPictures; break;
    case 4:
      // Replaces the stored list, so the data must carry every opened plank, whereas removed
      // answers below are appended.
      if (auto* planks = std::get_if<std::vector<int32_t>>(&data)) info.openedPlanks = *planks;
      break;
    case 5:
      if (auto* path = std::get_if<std::string>(&data)) info.maskPath = *path;
      break;
    case 6:
      if (auto* answer = std::get_if<std::string>(&data)) info.disclosedAnswers.push_back(*answer);
      break;
    case 7:
      if (auto* answers = std::get_if<std::vector<std::string>>(&data))
        info.disclosedAnswers.insert(info.disclosedAnswers.end(), answers->begin(), answers->end());
      break;
    case 8: info.chanseUsed = true; break;
    // The amount is taken from the price table, so CalculateValuesForHints must have run with the
    // bet before this.
    case 9: info.levelBet = hintsCost[9]; break;
    default: break;
  }
}

void LevelManager::ProvideHintsCost(HintPopup* popup) {
  if (!popup) return;
  const bool choice = type == GameType::ChoseAnAnswer;
  const bool bet = infoTosave && infoTosave->levelBet != 0;
  for (size_t i = 0; i < 3 && i < popup->buttons.size(); ++i) {
    if (!popup->buttons[i]) continue;
    // The three buttons stand for hints 6 to 8 in multiple choice and 0 to 2 otherwise. Before a
    // bet is placed, the multiple-choice prices show as 0.
    int price = choice ? (bet ? hintsCost[6 + i] : 0) : hintsCost[i];
    Common::SetUpCost(&popup->buttons[i]->transform(), price);
  }
}

void LevelManager::SetNewGameState() {
  isPaused = true;
  if (!infoTosave) return;
  infoTosave->currentLevel += 1;
  const int next = infoTosave->currentLevel;
  std::string dir = infoTosave->directoryName;
  if (DataManager::Instance) dir = DataManager::Instance->GetData().currentDir;
  // A fresh record drops the solved level's hints, bet and mask; only the directory and the raised
  // level number carry over.
  infoTosave = MakeLevelInfo(dir, next);
  // Paid before the save below, and from completeLvlCoins, which still belongs to the level just
  // solved.
  if (DataManager::Instance) DataManager::Instance->EarnCoins(completeLvlCoins, false);
  SaveCurrentGameState();
}

void LevelManager::TryToEducate(ElementType key, engine::Transform* objectTransform) {
  if (!educ || !play_hooks::tryToEducate) return;
  play_hooks::tryToEducate(educ, key, objectTransform);
}

// Also drops the subscribers of OnDataSave, so whoever persists records must subscribe again
// afterwards.
void LevelManager::ResetStatics() {
  rightAnswer.clear();
  rightAnswerNoSpaces.clear();
  twoLineRightAnswer.clear();
  imageText.clear();
  imageDescription.clear();
  wrongAnswers.clear();
  completeLvlCoins = 0;
  isPaused = true;
  rightAnswerList.clear();
  fullList.clear();
  hintsCost.fill(0);
  infoTosave.reset();
  type = GameType::Default;
  educ = nullptr;
  OnDataSave.Clear();
  OnLevelStart.Clear();
}
