// The multiple-choice level kind in the real level scene (the bundled "Flags" category, level 1:
// France among Italy, Netherlands and Russia): the bet step and its charge, reopened levels, play
// without bets, the chance to mistake, lost levels, removed answers and answer lists that do not fit
// the box.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/scenario_runner.h"
#include "data/data_manager.h"
#include "data/save_manager.h"
#include "engine/anim/animator.h"
#include "engine/audio/silent_mixer.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "modes/bet_box.h"
#include "modes/chose_an_answer_box.h"
#include "modes/chose_an_answer_manager.h"
#include "play/level_manager.h"
#include "play/open_category.h"
#include "play/ui_manager.h"
#include "support/expected_errors.h"

namespace {

using Json = nlohmann::ordered_json;
// Labels as the buttons show them, in capitals, although the level data spells them "Italy". A set
// compares them without regard to which button got which answer.
const std::set<std::string> kAnswers = {"FRANCE", "ITALY", "NETHERLANDS", "RUSSIA"};

// Flags level 1 opened with a chosen saved record, coins and settings.
class ChoiceLevel {
 public:
  // The order matters: coins and settings are changed first, then the record is made and adjusted,
  // and only after it is stored does the scene open, so the scene starts from all of them. Either
  // callback may be left empty.
  explicit ChoiceLevel(int coins = 200, const std::function<void(LevelInfo&)>& record = {},
                       const std::function<void(DataManager&)>& configure = {}) {
    DataManager& data = *DataManager::Instance;
    data.coins = coins;
    if (configure) configure(data);
    LevelInfoRef info = MakeLevelInfo("Flags", 1);
    if (record) record(*info);
    data.saveInstance->SetDirectoryState(info);
    Reopen();
  }

  // Loads the level scene afresh for the category's current level, as a tap in the menu does.
  void Reopen() {
    // Also called in the middle of a test to come back to a level; whatever the test expects to
    // find again has to come from the stored progress. The half second lets the scene start before
    // anything is read from it.
    EXPECT_TRUE(OpenCategory("Flags"));
    driver().Wait(0.5);
  }

  engine::Driver& driver() { return game_.driver(); }
  Json Choice() const { return game_.Dump()["choice"]; }
  int Coins() const { return DataManager::Instance->coins; }
  static int Played(const char* clip) { return engine::SilentMixer::active()->PlayCount(clip); }

  // The fatal assertion only leaves this helper, not the calling test, so the test goes on after a
  // failed tap and may report follow-up failures.
  void Tap(const std::string& path) { ASSERT_TRUE(driver().Tap(path)) << path; }
  void Bet(int which) { Tap("BetBox/bet" + std::to_string(which)); }
  // Waits until every answer is shown and the board takes taps again.
  void WaitForAnswers() {
    // Gives up after 300 frames without failing; the caller's own checks then report what is
    // missing. A level that shows fewer than four answers always uses up the whole limit.
    for (int i = 0; i < 300 && (Shown() < 4 || LevelManager::isPaused); ++i) driver().Frames(1);
  }
  int Shown() const {
    int n = 0;
    // The dump is held in a named variable because iterating over a member of the temporary
    // returned by Choice() would leave the loop with a dangling reference.
    const Json choice = Choice();
    for (const auto& a : choice["answers"]) n += a["shown"].get<bool>();
    return n;
  }
  // The answer button showing `label`.
  engine::Button* Answer(const std::string& label) const {
    // Null when no answer box is in the scene, for instance while the bet step is still open, or
    // when no button carries the label.
    auto* box = engine::GameObject::FindObjectOfType<ChoseAnAnswerBox>();
    if (!box) return nullptr;
    for (engine::Text* text : box->buttons)
      if (text->text == label) return text->gameObject().parent()->GetComponent<engine::Button>();
    return nullptr;
  }
  void TapAnswer(const std::string& label) {
    engine::Button* button = Answer(label);
    ASSERT_NE(button, nullptr) << label;
    // The label only serves to find the button; the tap itself goes through the driver by object
    // name, so it takes the same route as the other taps in these tests.
    Tap("ChoseAnAnswerBox/" + button->gameObject().name());
  }
  // A label that is not on the board also reads as false, so a false result alone does not show
  // that the answer exists.
  bool Param(const std::string& label, const char* parameter) const {
    engine::Button* button = Answer(label);
    return button && button->GetComponent<engine::Animator>()->GetBool(parameter);
  }
  // Read afresh on each call: the list loses an answer once it is absorbed or removed, so
  // SomeWrong(0) can name a different one after a tap. Keep the returned string if the same answer
  // is needed later.
  std::vector<std::string> Wrong() const { return Choice()["wrongAnswers"].get<std::vector<std::string>>(); }
  std::string SomeWrong(int k = 0) const { return Wrong().at(k); }

 private:
  // As a member it is constructed before the constructor body runs, which is why the body can
  // already use DataManager::Instance.
  ScenarioRunner game_;
};

// Whether bet button `which` (1..4) shows the selected tint.
bool Tinted(int which) {
  // `which` counts from 1 and the list from 0. The tint sits on the parent of the listed element,
  // and any colour other than white counts as selected.
  auto* box = engine::GameObject::FindObjectOfType<BetBox>();
  if (!box) return false;
  engine::GameObject* button = box->buttons.at(which - 1)->gameObject().parent();
  return button->GetComponent<engine::Image>()->color != engine::Color::White();
}

// Worked through with 100 coins: bet 3 is 70, so confirming leaves 30, and the right answer pays 2
// x 70 = 140, which makes 170.
TEST(ChoiceMode, OnlyTheLastSelectedBetIsChargedAndARightAnswerPaysItTwice) {
  ChoiceLevel level(100);
  ASSERT_EQ(level.Choice()["betBox"], Json::array({"50", "60", "70", "80"}));
  EXPECT_EQ(level.Choice()["question"], "Which country has this flag?");
  EXPECT_FALSE(LevelManager::isPaused);

  // Two selections in a row: the second has to replace the first, both in the tint and in the
  // stake, not add to it.
  level.Bet(1);
  level.Bet(3);
  EXPECT_FALSE(Tinted(1));
  EXPECT_TRUE(Tinted(3));
  EXPECT_EQ(level.Choice()["selectedBet"], "70");
  EXPECT_EQ(LevelManager::completeLvlCoins, 140);
  EXPECT_EQ(level.Coins(), 100) << "a selection is not a payment";
  EXPECT_EQ(ChoiceLevel::Played("delete"), 2);

  level.Tap("betBut");
  level.WaitForAnswers();
  EXPECT_EQ(level.Choice()["betBox"], Json::array());
  EXPECT_EQ(level.Coins(), 30);
  EXPECT_EQ(LevelManager::infoTosave->levelBet, 70);
  EXPECT_EQ(ChoiceLevel::Played("coins"), 1);
  std::set<std::string> labels;
  const Json choice = level.Choice();
  for (const auto& a : choice["answers"]) labels.insert(a["label"].get<std::string>());
  EXPECT_EQ(labels, kAnswers);
  EXPECT_EQ(level.Choice()["rightAnswer"], "FRANCE");
  EXPECT_EQ(level.Wrong().size(), 3u);

  level.TapAnswer("FRANCE");
  EXPECT_TRUE(level.Param("FRANCE", "ClickedRight"));
  EXPECT_TRUE(LevelManager::isPaused);
  // Checked with no wait after the tap, so the payment must not depend on the sound or the popup
  // that follow later.
  EXPECT_EQ(level.Coins(), 170) << "the reward is paid as the level completes";
  EXPECT_EQ(LevelManager::infoTosave->currentLevel, 2);
  level.driver().Wait(1.1);
  EXPECT_EQ(ChoiceLevel::Played("trill"), 1);
  level.driver().Wait(1.2);
  EXPECT_EQ(level.driver().Dump()["winPopup"]["active"], true);
}

TEST(ChoiceMode, ConfirmingNeedsEnoughCoinsAndASelection) {
  struct Case {
    const char* name;
    int coins;
    int bet;  // 0: none selected
    int wrongSounds;
  };
  // 60 coins cannot cover the third bet of 70, so the refusal is heard once. With nothing selected
  // the 500 coins would cover any bet, and the tap stays silent. The second case expects no sound
  // after the first has played one, so the play count has to start anew with each ChoiceLevel.
  for (const Case& c : {Case{"too few coins", 60, 3, 1}, Case{"nothing selected", 500, 0, 0}}) {
    SCOPED_TRACE(c.name);
    ChoiceLevel level(c.coins);
    if (c.bet) level.Bet(c.bet);
    level.Tap("betBut");
    // Long enough for answers to appear if the bet had been accepted by mistake; checking at once
    // could miss that.
    level.driver().Wait(2.5);
    EXPECT_EQ(level.Choice()["betBox"].size(), 4u);
    EXPECT_EQ(level.Choice()["answers"], Json::array());
    EXPECT_EQ(level.Coins(), c.coins);
    EXPECT_EQ(LevelManager::infoTosave->levelBet, 0);
    EXPECT_EQ(ChoiceLevel::Played("wrong"), c.wrongSounds);
    EXPECT_EQ(ChoiceLevel::Played("coins"), 0);
  }
}

TEST(ChoiceMode, AReopenedLevelWithItsBetGoesStraightToTheAnswersAndChargesNothing) {
  // A non-zero levelBet in the record marks the bet as already paid. The balance therefore stays
  // at 200, while the stake of 60 still promises 2 x 60 = 120.
  ChoiceLevel level(200, [](LevelInfo& r) { r.levelBet = 60; });
  EXPECT_EQ(level.Choice()["betBox"], Json::array());
  level.WaitForAnswers();
  EXPECT_EQ(level.Shown(), 4);
  EXPECT_EQ(level.Coins(), 200);
  EXPECT_EQ(LevelManager::hintsCost[9], 60);
  EXPECT_EQ(LevelManager::completeLvlCoins, 120);
  EXPECT_FALSE(level.Choice()["freshStart"].get<bool>());
}

TEST(ChoiceMode, WithoutBetsTheLevelsOwnRewardIsAtStake) {
  ChoiceLevel level(200, {}, [](DataManager& d) { d.withoutBets = true; });
  // Read before play as the reference value. Without bets this amount is itself the stake and is
  // paid once, not doubled, and nothing is charged beforehand.
  const int reward = LevelManager::completeLvlCoins;
  ASSERT_GT(reward, 0);
  EXPECT_EQ(level.Choice()["betBox"], Json::array());
  level.WaitForAnswers();
  EXPECT_EQ(LevelManager::hintsCost[9], reward);
  EXPECT_EQ(LevelManager::infoTosave->levelBet, reward);
  EXPECT_EQ(level.Coins(), 200);
  level.TapAnswer("FRANCE");
  EXPECT_EQ(level.Coins(), 200 + reward);
}

TEST(ChoiceMode, AChanceAbsorbsTheFirstWrongTapAndTheSecondLosesTheLevel) {
  ChoiceLevel level(200, [](LevelInfo& r) {
    r.levelBet = 50;
    r.chanseUsed = true;
  });
  level.WaitForAnswers();
  // While the chance is unspent all four answers loop, the right one included, so the animation
  // does not give it away.
  for (const std::string& label : kAnswers) EXPECT_TRUE(level.Param(label, "isLoop")) << label;

  const std::string first = level.SomeWrong(0);
  level.TapAnswer(first);
  EXPECT_TRUE(level.Param(first, "ClickedFalse"));
  EXPECT_EQ(LevelManager::infoTosave->disclosedAnswers, std::vector<std::string>{first});
  EXPECT_FALSE(LevelManager::isPaused);
  EXPECT_FALSE(UIManager::levelCompleted);
  for (const std::string& label : kAnswers) EXPECT_FALSE(level.Param(label, "isLoop")) << label;
  EXPECT_EQ(level.Coins(), 200) << "the absorbed mistake costs nothing more";
  level.driver().Wait(1.1);
  EXPECT_EQ(ChoiceLevel::Played("error"), 1);

  level.TapAnswer(first);  // known to be wrong: takes no second tap
  EXPECT_FALSE(UIManager::levelCompleted);

  // The first mistake has left the wrong list, so index 0 now names an answer that has not been
  // tapped.
  level.TapAnswer(level.SomeWrong(0));
  EXPECT_TRUE(UIManager::levelCompleted);
  EXPECT_EQ(LevelManager::completeLvlCoins, 0);
  EXPECT_EQ(level.Coins(), 200);
  // The two waits bracket the reveal: the right answer must still be unmarked 1.1 seconds after
  // the losing tap and marked by 1.3.
  level.driver().Wait(1.1);
  EXPECT_FALSE(level.Param("FRANCE", "Right"));
  level.driver().Wait(0.2);
  EXPECT_TRUE(level.Param("FRANCE", "Right"));
}

TEST(ChoiceMode, AReopenedLevelMarksTheAbsorbedMistakeAndKeepsItOutOfPlay) {
  ChoiceLevel level(200, [](LevelInfo& r) {
    r.levelBet = 50;
    r.chanseUsed = true;
  });
  level.WaitForAnswers();
  const std::string absorbed = level.SomeWrong(0);
  level.TapAnswer(absorbed);
  ASSERT_EQ(LevelManager::infoTosave->disclosedAnswers, std::vector<std::string>{absorbed});
  level.driver().Wait(1.1);

  level.Reopen();
  level.WaitForAnswers();
  EXPECT_TRUE(level.Param(absorbed, "WrongOnStart"));
  EXPECT_FALSE(level.Answer(absorbed)->interactable);
  for (const std::string& label : kAnswers) {
    EXPECT_FALSE(level.Param(label, "isLoop")) << label << ": the chance is spent";
    EXPECT_FALSE(level.Param(label, "WrongHide")) << label << ": an absorbed mistake is not a removed answer";
    EXPECT_EQ(level.Param(label, "WrongOnStart"), label == absorbed) << label;
  }
  // Three wrong answers less the absorbed one.
  EXPECT_EQ(level.Wrong().size(), 2u);

  level.TapAnswer(level.SomeWrong(0));
  EXPECT_TRUE(UIManager::levelCompleted) << "with the chance spent, the next wrong tap loses";
  EXPECT_EQ(LevelManager::completeLvlCoins, 0);
}

TEST(ChoiceMode, ARightTapWithAnUnusedChanceRefundsTheChanceWithTheReward) {
  ChoiceLevel level(200, [](LevelInfo& r) {
    r.levelBet = 50;
    r.chanseUsed = true;
  });
  level.WaitForAnswers();
  const int chance = LevelManager::hintsCost[8];
  ASSERT_GT(chance, 0);
  level.TapAnswer("FRANCE");
  // The starting 200, twice the bet of 50, and the price of the chance.
  EXPECT_EQ(level.Coins(), 200 + 100 + chance);
  EXPECT_FALSE(level.Param("FRANCE", "isLoop"));
}

TEST(ChoiceMode, ALostLevelPaysNothingOrTakesTheRewardAway) {
  for (bool deduct : {false, true}) {
    SCOPED_TRACE(deduct);
    ChoiceLevel level(
        200, [](LevelInfo& r) { r.levelBet = 50; }, [deduct](DataManager& d) { d.deductCoinsWhenWrong = deduct; });
    level.WaitForAnswers();
    level.TapAnswer(level.SomeWrong());
    // The loss mirrors the reward: 2 x 50 = 100 is taken from 200, leaving 100. Without the
    // setting the balance is untouched.
    EXPECT_EQ(LevelManager::completeLvlCoins, deduct ? -100 : 0);
    EXPECT_EQ(level.Coins(), deduct ? 100 : 200);
    EXPECT_EQ(LevelManager::infoTosave->currentLevel, 2) << "a lost level is over all the same";
  }
}

// With deductCoinsWhenWrong the loss is twice the bet, but never more than the purse holds: 60 coins
// and a bet of 50 used to leave -90 saved.
TEST(ChoiceMode, ALostLevelTakesAtMostTheBalance) {
  struct Case {
    int coins, expectedTaken;
  };
  // The loss would be 100 each time: 60 coins cap it at 60, 100 are used up exactly, and 150 leave
  // 50.
  for (const Case& c : {Case{60, 60}, Case{100, 100}, Case{150, 100}}) {
    SCOPED_TRACE(c.coins);
    ChoiceLevel level(
        c.coins, [](LevelInfo& r) { r.levelBet = 50; }, [](DataManager& d) { d.deductCoinsWhenWrong = true; });
    level.WaitForAnswers();
    level.TapAnswer(level.SomeWrong());
    EXPECT_EQ(LevelManager::completeLvlCoins, -c.expectedTaken) << "the popup shows what was taken";
    EXPECT_EQ(level.Coins(), c.coins - c.expectedTaken);
    // A separate SaveManager on the same path checks the stored balance, not just the one in
    // memory.
    EXPECT_EQ(SaveManager(DataManager::Instance->path).GetCoins(), c.coins - c.expectedTaken);
  }
}

TEST(ChoiceMode, RemovedAnswersStayOutOfPlayAndTheNextRemovalTakesAnotherOne) {
  ChoiceLevel level(200, [](LevelInfo& r) {
    r.levelBet = 50;
    // Listed without chanseUsed, a disclosed answer counts as removed and gets WrongHide; with the
    // chance used it would be an absorbed mistake marked WrongOnStart.
    r.disclosedAnswers = {"ITALY"};
  });
  level.WaitForAnswers();
  EXPECT_TRUE(level.Param("ITALY", "WrongHide"));
  EXPECT_FALSE(level.Answer("ITALY")->interactable);
  EXPECT_EQ(level.Wrong().size(), 2u);

  level.Tap("hintsButton");
  level.driver().Frames(5);
  const int price = LevelManager::hintsCost[6];
  level.Tap("hint0");
  level.driver().Frames(5);
  const auto& disclosed = LevelManager::infoTosave->disclosedAnswers;
  ASSERT_EQ(disclosed.size(), 2u);
  // The new removal is appended after ITALY, and it may pick neither an answer already removed nor
  // the right one.
  EXPECT_NE(disclosed[1], "ITALY");
  EXPECT_NE(disclosed[1], "FRANCE");
  EXPECT_TRUE(level.Param(disclosed[1], "WrongHide"));
  EXPECT_FALSE(level.Answer(disclosed[1])->interactable);
  EXPECT_EQ(level.Wrong().size(), 1u);
  EXPECT_EQ(level.Coins(), 200 - price);

  level.TapAnswer("ITALY");  // hidden: the tap does not end the level
  EXPECT_FALSE(UIManager::levelCompleted);
}

TEST(ChoiceMode, AnswerListsThatDoNotFitTheBoxStillShowTheRightAnswer) {
  struct Case {
    std::vector<std::string> wrong;
    int shown;
  };
  // With the right answer added, five wrong ones make six for four buttons, so two are dropped but
  // never FRANCE; two wrong ones make three and leave a button unused.
  for (const Case& c : {Case{{"Italy", "Spain", "Peru", "Chile", "Greece"}, 4}, Case{{"Italy", "Spain"}, 3}}) {
    SCOPED_TRACE(c.wrong.size());
    test_support::ExpectedErrors expected{"answers but the answer box has"};
    // Created before the level because the mismatch is logged while the scene opens.
    engine::LogCapture log;
    ChoiceLevel level(200, [](LevelInfo& r) { r.levelBet = 50; }, [&c](DataManager& d) {
      for (TasksDictionary& category : d.levelsData)
        if (category.name == "Flags") category.Levels[0].wrongAnswers = c.wrong;
    });
    // A fixed wait, since WaitForAnswers looks for four shown answers and the shorter list only
    // reaches three.
    level.driver().Wait(2.5);
    EXPECT_TRUE(log.Contains("answers but the answer box has 4 buttons", engine::LogLevel::Error));
    EXPECT_EQ(level.Shown(), c.shown);
    EXPECT_EQ(level.Choice()["rightAnswer"], "FRANCE");
    EXPECT_FALSE(LevelManager::isPaused);
  }
}

}  // namespace
