// The level scene driven headless: taps on tiles, fields and buttons through the real input, hints
// bought through the board, the per-frame check and the dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "engine/core/log.h"
#include "engine/text/unicode.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "play/common.h"
#include "play/open_category.h"
#include "play_world.h"
#include "support/expected_errors.h"

namespace {

// Plays levels of a small catalogue and checks what the player would see and what is saved. A test
// may set world.configure, which is used while the start scene is built, so it has to come before
// OpenLevel or Boot. The test then taps tiles or calls UseHint, where 0 reveals a letter, 1
// removes wrong tiles and 2 solves the level. Results are read from the row, the dump, the coins
// and the statics of LevelManager and UIManager. Those statics outlive a board, so a test that
// boots repeatedly resets the engine and LevelManager between rounds.
class BoardTest : public ::testing::Test {
 protected:
  PlayWorld world;
  // Sets data and board for the rest of the test. The null check is an EXPECT because ASSERT
  // cannot be used in a function that returns a value, so a failed boot is reported and the
  // opening is still attempted.
  UIManager* OpenLevel(const std::vector<std::string>& answers, const std::string& dir = "Animals") {
    data = world.Boot({{dir, answers}});
    EXPECT_NE(data, nullptr);
    return board = world.Open(dir);
  }
  // The index counts letters without spaces and is not range-checked: in "aa b" the B is field 2.
  LetterField* Field(int i) { return board->letterFieldsList[i]; }
  DataManager* data = nullptr;
  UIManager* board = nullptr;
};

TEST_F(BoardTest, TheLevelIsPreparedAndShownWithEveryTile) {
  OpenLevel({"Lion"});
  ASSERT_NE(board, nullptr);
  auto dump = world.Dump();
  EXPECT_EQ(dump["levelManager"]["rightAnswer"], "lion");
  EXPECT_EQ(dump["levelManager"]["rightAnswerNoSpaces"], "lion");
  EXPECT_EQ(dump["levelManager"]["twoLineRightAnswer"], "");
  EXPECT_EQ(dump["isPaused"], false);
  EXPECT_EQ(dump["type"], 0);
  EXPECT_EQ(dump["tiles"].size(), 12u);
  EXPECT_EQ(dump["fields"].size(), 4u);
  std::string tray;
  for (Letter* t : board->letterList) tray += t->textField->text;
  // The four letters differ, so finding each one once is enough; an answer with a repeated letter
  // would need counting.
  for (char c : std::string("LION")) EXPECT_NE(tray.find(c), std::string::npos) << c;
  EXPECT_EQ(board->taskLevel->text, "1");
  EXPECT_EQ(dump["hintsCost"][2], 50);
  EXPECT_EQ(dump["completeLvlCoins"], 10);
  EXPECT_EQ(dump["infoTosave"]["directoryName"], "Animals");
  EXPECT_EQ(dump["levelCompleted"], false);
  EXPECT_EQ(dump["tiles"][0]["live"], true);
  EXPECT_NE(std::find(dump["sounds"].begin(), dump["sounds"].end(), "start"), dump["sounds"].end());
}

// Eleven tiles less the four of "lion" leave seven for three filler letters: two full rounds and
// one extra, so each letter appears two or three times. The filler set shares no letter with the
// answer, which keeps the two counts apart.
TEST_F(BoardTest, FillerLettersRepeatOnlyAfterTheWholeSetWasUsed) {
  world.configure = [](DataManager& d) { d.fullLettersCount = 11; };
  data = world.Boot({{"Animals", {"lion"}}});
  // Must happen between Boot, which creates the DataManager, and Open, which builds the tray from
  // this set.
  data->randomLetters = {U'x', U'y', U'z'};
  board = world.Open("Animals");
  ASSERT_NE(board, nullptr);
  std::map<char32_t, int> filler;
  for (char32_t c : LevelManager::fullList) ++filler[c];
  EXPECT_EQ(LevelManager::fullList.size(), 11u);
  for (char32_t c : {U'x', U'y', U'z'}) {
    EXPECT_GE(filler[c], 2);
    EXPECT_LE(filler[c], 3);
  }
  for (char32_t c : {U'l', U'i', U'o', U'n'}) EXPECT_EQ(filler[c], 1);
}

// An answer longer than the requested tile count is not cut: the tray grows to 14 and gets no
// filler.
TEST_F(BoardTest, ALongAnswerFillsTheTrayAlone) {
  OpenLevel({"rhinocerosfish"});  // 14 letters, 12 tiles asked for
  EXPECT_EQ(LevelManager::fullList.size(), 14u);
  EXPECT_EQ(board->letterList.size(), 14u);
}

TEST_F(BoardTest, TilesFillTheFirstEmptyFieldAndATappedFieldIsRefilledNext) {
  OpenLevel({"cat"});
  world.TapLetter("T");
  world.TapLetter("A");
  world.TapLetter("C");
  EXPECT_EQ(world.Row(), "TAC");
  EXPECT_TRUE(world.mixer().WasPlayed("blup"));
  Common::Clear(Field(1));  // the middle field, as a tap on it does when the clean buttons are hidden
  EXPECT_EQ(world.Row(), "T.C");
  // Fields 0 and 2 are taken, so the A has to land in the gap at field 1 and not after the last
  // letter placed.
  world.TapLetter("A");
  EXPECT_EQ(world.Row(), "TAC");
  EXPECT_FALSE(UIManager::levelCompleted);  // a full wrong row waits
  EXPECT_EQ(board->currentAnswer, "");
}

TEST_F(BoardTest, DeleteWalksBackNewestFirstAndStopsAtARevealedLetter) {
  OpenLevel({"zebra"});
  board->UseHint(0);  // Z locked
  world.TapLetter("E");
  world.TapLetter("B");
  world.TapLetter("R");
  EXPECT_EQ(world.Row(), "ZEBR.");
  world.Tap("Canvas/clear/deleteButton");
  EXPECT_EQ(world.Row(), "ZEB..");
  world.Tap("Canvas/clear/deleteButton");
  world.Tap("Canvas/clear/deleteButton");
  EXPECT_EQ(world.Row(), "Z....");
  // Only the revealed Z is left, so a fourth delete must change nothing.
  world.Tap("Canvas/clear/deleteButton");
  EXPECT_EQ(world.Row(), "Z....");
  EXPECT_TRUE(Field(0)->isLocked);
  int live = 0;
  // Adds 1 for each tile that can still be tapped. The three deleted letters must have given their
  // tiles back for the total to reach 11 of 12.
  for (Letter* t : board->letterList) live += t->button()->interactable;
  EXPECT_EQ(live, 11);  // only the revealed Z tile is used up
}

TEST_F(BoardTest, RevealSkipsTheSpaceAndUsesRepeatedLettersInTrayOrder) {
  OpenLevel({"aa b"});
  std::vector<Letter*> a_tiles;
  // Collected before any hint, because a used tile loses its text and could no longer be found by
  // it. Filler may add more A tiles, hence at least two.
  for (Letter* t : board->letterList)
    if (t->textField->text == "A") a_tiles.push_back(t);
  ASSERT_GE(a_tiles.size(), 2u);
  board->UseHint(0);
  board->UseHint(0);
  EXPECT_EQ(world.Row(), "AA.");
  EXPECT_EQ(a_tiles[0]->textField->text, "");  // the first two A tiles of the tray were used
  EXPECT_EQ(a_tiles[1]->textField->text, "");
  board->UseHint(0);  // drops the space without a tile and fills the first field of the second word
  EXPECT_EQ(world.Row(), "AAB");
  // The win is noticed by the per-frame check, so frames have to run before the flag is read.
  world.loop.RunFrames(2);
  EXPECT_TRUE(UIManager::levelCompleted);
}

TEST_F(BoardTest, RevealOnATwoLineRowPlacesALetterDespitePadding) {
  OpenLevel({"green apple tree"});
  EXPECT_EQ(LevelManager::twoLineRightAnswer, "___green__apple_tree");
  // A single hint must get past the padding, show the G and charge one price. Stopping on a blank
  // would leave the first field empty although the coins were spent.
  board->UseHint(0);
  EXPECT_EQ(world.Row().substr(0, 1), "G");  // the three padding blanks never cost a reveal
  EXPECT_EQ(data->coins, 200 - LevelManager::hintsCost[0]);
}

TEST_F(BoardTest, TheTrayIsShuffledSoTheAnswerDoesNotLeadIt) {
  // Unshuffled, the tray would be the answer's letters followed by the filler.
  std::vector<std::string> trays;
  for (uint32_t seed : {1u, 2u, 3u}) {
    // The seed has to be set before the level opens, since the tray is shuffled during opening.
    engine::Random::InitState(seed);
    OpenLevel({"giraffe"});
    std::string tray;
    for (Letter* t : board->letterList) tray += t->textField->text;
    EXPECT_NE(tray.substr(0, 7), "GIRAFFE") << "seed " << seed;
    trays.push_back(tray);
    engine::Engine::Reset();
    LevelManager::ResetStatics();
  }
  // False only if all three trays are equal, so two seeds may give the same tray by chance.
  EXPECT_TRUE(trays[0] != trays[1] || trays[1] != trays[2]) << "every seed gave the tray " << trays[0];
}

// For "owl", nine of the twelve tiles are wrong and at most three of them may stay, so no more
// than six tiles are live after the hint.
TEST_F(BoardTest, RemoveWrongLettersKeepsUpToTheQuotaOfWrongTilesAndEveryAnswerLetter) {
  struct {
    const char* answer;
    int quota;
  } cases[] = {{"owl", 3}, {"giraffe", 2}, {"elephants", 1}};
  for (auto c : cases) {
    int most_kept = 0;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
      engine::Random::InitState(seed);
      OpenLevel({c.answer});
      board->UseHint(1);
      std::string live;
      for (Letter* t : board->letterList)
        if (t->button()->interactable) live += t->textField->text;
      std::string answer = engine::ToUpper(c.answer);
      // Strikes out one live tile per answer letter, so the double F of "giraffe" needs two. What
      // remains is the number of wrong tiles kept. The ASSERT must precede erase, which throws
      // when given npos.
      for (char letter : answer) {
        auto at = live.find(letter);
        ASSERT_NE(at, std::string::npos) << c.answer;
        live.erase(at, 1);
      }
      EXPECT_LE(static_cast<int>(live.size()), c.quota) << c.answer << " seed " << seed;
      most_kept = std::max(most_kept, static_cast<int>(live.size()));
      EXPECT_TRUE(LevelManager::infoTosave->isLettersRemoved);
      engine::Engine::Reset();
      LevelManager::ResetStatics();
    }
    // Each wrong tile stays with a chance of one in three until the quota is used up, so over eight
    // trays some keeps the whole quota; a hint that removed every wrong tile would never.
    EXPECT_EQ(most_kept, c.quota) << c.answer;
  }
}

TEST_F(BoardTest, AOneLetterAnswerIsCheckedAsSoonAsItsTileIsPlaced) {
  world.configure = [](DataManager& d) { d.withoutWinPopup = true; };
  OpenLevel({"e", "emu"});
  int completions = 0;
  UIManager::OnLevelComplete.Subscribe([&completions] { ++completions; });
  world.TapLetter("E");
  // Read right after the tap, without running further frames, so a check put off until later would
  // fail here.
  EXPECT_EQ(completions, 1);
  ASSERT_NE(world.WaitForInput(), nullptr);
  EXPECT_EQ(LevelManager::rightAnswer, "emu");
}

// The S and O stand in the wrong fields when the solve is bought. They have to be cleared before
// the answer is written, while the H is already locked in place.
TEST_F(BoardTest, SolveReturnsPlacedTilesAndLocksEveryField) {
  OpenLevel({"horse"});
  board->UseHint(0);
  world.TapLetter("S");
  world.TapLetter("O");
  EXPECT_EQ(world.Row(), "HSO..");
  board->UseHint(2);
  EXPECT_EQ(world.Row(), "HORSE");
  for (LetterField* f : board->letterFieldsList) EXPECT_TRUE(f->isLocked);
  world.loop.RunFrames(3);
  EXPECT_TRUE(UIManager::levelCompleted);
  EXPECT_EQ(world.Dump()["levelCompleted"], true);
}

TEST_F(BoardTest, HintsNeverTakeTheBalanceBelowZero) {
  world.configure = [](DataManager& d) { d.startCoins = 30; };
  OpenLevel({"tiger"});
  ASSERT_EQ(data->coins, 30);
  board->UseHint(0);  // 25
  EXPECT_EQ(data->coins, 5);
  board->UseHint(1);  // 28: refused
  board->UseHint(2);  // 50: refused
  EXPECT_EQ(data->coins, 5);
  // A refused hint must leave no trace: no second letter, no removed tiles on record and no coins
  // taken, only the "wrong" sound.
  EXPECT_EQ(world.Row(), "T....");
  EXPECT_TRUE(world.mixer().WasPlayed("wrong"));
  EXPECT_FALSE(LevelManager::infoTosave->isLettersRemoved);
  data->coins = 25;
  EXPECT_TRUE(Common::EnoughCoinsForHint(0));  // equal to the price is enough
}

TEST_F(BoardTest, ALevelLeftAfterTwoRevealsComesBackWithTwoLockedLetters) {
  OpenLevel({"monkey"});
  board->UseHint(0);
  board->UseHint(0);
  world.TapLetter("N");
  engine::SceneManager::LoadScene(0);  // leaving the level saves it
  world.loop.RunFrames(2);
  std::ifstream save(world.DataFile("saves.json"));
  EXPECT_TRUE(save.good());
  // The earlier board belongs to the scene that was left, so the pointer is fetched again before
  // any field is read.
  board = world.Open("Animals");
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(LevelManager::infoTosave->lettersOppened, 2);
  // Only the count of revealed letters brings letters back. The N was placed by hand, so it is
  // gone and field 2 is open again.
  EXPECT_EQ(world.Row(), "MO....");
  EXPECT_TRUE(Field(0)->isLocked);
  EXPECT_TRUE(Field(1)->isLocked);
  EXPECT_FALSE(Field(2)->isLocked);
  auto fields = world.Dump()["fields"];
  EXPECT_EQ(fields[1]["text"], "O");
  EXPECT_EQ(fields[1]["locked"], true);
}

TEST_F(BoardTest, ASolvedLevelPaysTheRewardAndWritesTheSave) {
  world.configure = [](DataManager& d) { d.withoutWinPopup = true; };
  OpenLevel({"ox", "yak"});
  int completions = 0;
  UIManager::OnLevelComplete.Subscribe([&completions] { ++completions; });
  world.TapLetter("O");
  world.TapLetter("X");
  board = world.WaitForInput();  // the next level of the category opens at once
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(LevelManager::rightAnswer, "yak");
  // The 200 starting coins plus the reward of 10; no hint was bought.
  EXPECT_EQ(data->coins, 210);
  EXPECT_EQ(LevelManager::infoTosave->currentLevel, 2);
  EXPECT_EQ(LevelManager::infoTosave->lettersOppened, 0);
  // The file already holds the next level and the coins: a fresh read of it agrees.
  data->coins = 0;
  data->InitializeSaveData();
  EXPECT_EQ(data->coins, 210);
  EXPECT_EQ(data->GetData("Animals").savedData->currentLevel, 2);
}

TEST_F(BoardTest, TheLastLevelOfACategoryLeadsToTheMenu) {
  world.configure = [](DataManager& d) { d.withoutWinPopup = true; };
  OpenLevel({"ox"});
  board->UseHint(2);
  world.loop.RunFrames(4);
  EXPECT_TRUE(data->isCategoryCompleted);
  EXPECT_EQ(engine::SceneManager::activeSceneIndex(), 0);
  // One past the only level: this is how a finished category is recorded.
  EXPECT_EQ(data->GetData("Animals").savedData->currentLevel, 2);
}

TEST_F(BoardTest, ASwipeClearsTheRowButKeepsLockedLettersWhenCleanButtonsAreHidden) {
  world.configure = [](DataManager& d) { d.removeCleaningButtons = true; };
  OpenLevel({"puma"});
  // Passes if the clean buttons are missing from the scene or merely inactive.
  EXPECT_FALSE(engine::GameObject::FindGlobal("Canvas/clear") != nullptr &&
               engine::GameObject::FindGlobal("Canvas/clear")->activeSelf());
  board->UseHint(0);
  world.TapLetter("U");
  world.TapLetter("M");
  EXPECT_EQ(world.Row(), "PUM.");
  world.Tap(Field(2)->gameObject());  // a tap clears that field alone
  EXPECT_EQ(world.Row(), "PU..");
  world.TapLetter("M");
  // Starts on a filled field and moves 260 to the right. U and M go, but the P was revealed by a
  // hint and stays.
  world.Swipe(Field(1)->gameObject(), 260);
  EXPECT_EQ(world.Row(), "P...");
}

TEST_F(BoardTest, RightToLeftFieldsFillFromTheRight) {
  world.configure = [](DataManager& d) { d.rightToLeftWords = true; };
  OpenLevel({"ab cd"});
  // The whole phrase is reversed, space included, giving "dc ba"; the form without spaces is
  // "dcba". Field 0 therefore expects the D and sits at the right end of the row.
  EXPECT_EQ(LevelManager::rightAnswerNoSpaces, "dcba");
  EXPECT_EQ(world.Dump()["levelManager"]["rightAnswerList"], PlayWorld::Json::parse(R"(["d","c"," ","b","a"])"));
  world.TapLetter("D");
  float first = PlayWorld::ScreenCentre(Field(0)->gameObject()).x;
  float second = PlayWorld::ScreenCentre(Field(1)->gameObject()).x;
  EXPECT_EQ(Field(0)->text->text, "D");
  EXPECT_GT(first, second);  // the first field filled is the rightmost
}

TEST_F(BoardTest, AnEmptyAnswerOrColourListDoesNotBreakTheBoard) {
  test_support::ExpectedErrors expected{"has an empty answer", "The colour list of DataManager is empty"};
  // Has to exist before OpenLevel, because both errors are logged while the level is being opened.
  engine::LogCapture log;
  world.configure = [](DataManager& d) {
    d.colors.clear();
    d.withoutWinPopup = true;
  };
  OpenLevel({"   ", "emu"});
  EXPECT_TRUE(log.Contains("empty answer", engine::LogLevel::Error));
  EXPECT_TRUE(log.Contains("colour list", engine::LogLevel::Error));
  world.loop.RunFrames(4);  // no fields: the level counts as solved and the next one opens
  board = world.WaitForInput();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(LevelManager::rightAnswer, "emu");
  // White stands in when there is no colour to pick from.
  EXPECT_EQ(UIManager::levelColor, engine::Color::White());
}

TEST_F(BoardTest, PausingAndResumingSaveTheRecord) {
  OpenLevel({"wolf"});
  int saves = 0;
  auto token = LevelManager::OnDataSave.Subscribe([&saves](LevelInfoRef) { ++saves; });
  engine::Engine::SendApplicationPause(true);
  engine::Engine::SendApplicationPause(false);
  // The handler refers to a local counter, and leaving a level saves too, so it is removed before
  // the scene is torn down.
  LevelManager::OnDataSave.Unsubscribe(token);
  EXPECT_EQ(saves, 2);
}

}  // namespace

namespace {

// An unknown name and a finished category are both refused with false. Birds has one level, so a
// current level of 2 is past its end. Only the accepted call leads to the level scene, which needs
// frames to load before the board can be awaited.
TEST(OpenCategoryTest, OpensTheCurrentLevelOrSaysWhyNot) {
  PlayWorld world;
  DataManager* data = world.Boot({{"Animals", {"bee", "ant"}}, {"Birds", {"owl"}}});
  ASSERT_NE(data, nullptr);
  test_support::ExpectedErrors expected{"--category:"};
  engine::LogCapture log;
  EXPECT_FALSE(OpenCategory("Dinosaurs"));
  EXPECT_TRUE(log.Contains("no category named \"Dinosaurs\"", engine::LogLevel::Error));
  LevelInfoRef birds = data->GetData("Birds").savedData;
  birds->currentLevel = 2;  // its only level is solved
  data->SaveGameState(birds);
  EXPECT_FALSE(OpenCategory("Birds"));
  ASSERT_TRUE(OpenCategory("Animals"));
  world.loop.RunFrames(1);
  ASSERT_NE(world.WaitForInput(), nullptr);
  EXPECT_EQ(engine::SceneManager::activeSceneIndex(), 1);
  EXPECT_EQ(LevelManager::rightAnswer, "bee");
}

}  // namespace
