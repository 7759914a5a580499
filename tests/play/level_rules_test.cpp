// The level controller's pure rules, checked against worked examples: the two-line layout, the letter
// hint prices and the bet-dependent prices.
#include <gtest/gtest.h>

#include "play/level_manager.h"

namespace {

struct TwoLineCase {
  const char* answer;
  int maxLine;
  const char* expected;
};

class TwoLineLayout : public ::testing::TestWithParam<TwoLineCase> {};

TEST_P(TwoLineLayout, PadsBothLinesToOneLength) {
  EXPECT_EQ(LevelManager::CalculateIsSecondLineRequired(GetParam().answer, GetParam().maxLine), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, TwoLineLayout,
    ::testing::Values(TwoLineCase{"green apple tree", 12, "___green__apple_tree"},
                      TwoLineCase{"aaa bbb ccc ddd eee", 12, "__aaa_bbb__ccc_ddd_eee"},
                      // a first word longer than the line moves the word after it down
                      TwoLineCase{"aaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbb c", 12,
                                  "aaaaaaaaaaaaaaaaaaaa___bbbbbbbbbbbbb_c__"},
                      TwoLineCase{"ice cream", 12, ""},            // two words within the line
                      TwoLineCase{"hippopotamuses", 12, ""},       // one word never splits
                      // lengths count letters, not bytes: "cañón" is 5 long
                      TwoLineCase{"cañón del sumidero", 12, "____cañón___del_sumidero"}));

struct PriceCase {
  int solve;
  const char* answerNoSpaces;
  int reveal;
  int remove;
};

class LetterHintPrices : public ::testing::TestWithParam<PriceCase> {};

TEST_P(LetterHintPrices, FollowTheSolvePriceAndLength) {
  LevelManager::ResetStatics();
  LevelManager::hintsCost[2] = GetParam().solve;
  LevelManager::rightAnswerNoSpaces = GetParam().answerNoSpaces;
  LevelManager::ComputeLetterHintPrices();
  EXPECT_EQ(LevelManager::hintsCost[0], GetParam().reveal);
  EXPECT_EQ(LevelManager::hintsCost[1], GetParam().remove);
}

INSTANTIATE_TEST_SUITE_P(Examples, LetterHintPrices,
                         ::testing::Values(PriceCase{50, "tiger", 25, 28}, PriceCase{150, "elephant", 50, 90},
                                           PriceCase{99, "ñandú", 50, 55},  // letters, not bytes
                                           PriceCase{50, "", 125, 28}));    // an empty answer prices one letter

TEST(BetPrices, RoundHalvesToEvenForTheDefaultBetsAndSeven) {
  struct {
    int bet, h6, h7, h8;
  } cases[] = {{50, 18, 32, 22}, {60, 21, 38, 25}, {70, 25, 45, 30}, {80, 29, 52, 35}, {7, 2, 4, 2}};
  for (auto c : cases) {
    LevelManager::ResetStatics();
    LevelManager::CalculateValuesForHints(c.bet);
    EXPECT_EQ(LevelManager::hintsCost[6], c.h6) << c.bet;
    EXPECT_EQ(LevelManager::hintsCost[7], c.h7) << c.bet;
    EXPECT_EQ(LevelManager::hintsCost[8], c.h8) << c.bet;
    EXPECT_EQ(LevelManager::hintsCost[9], c.bet);
    EXPECT_EQ(LevelManager::completeLvlCoins, 2 * c.bet);
  }
}

}  // namespace
