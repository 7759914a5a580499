#pragma once
// Coins over the whole campaign for three kinds of player, from the catalogue and the prices of the
// level controller: the perfect player buys nothing; the second buys one letter (hint 0) on every level
// it can afford one; the third buys the solve hint whenever it can afford it. Multiple-choice levels are
// bet on with the first bet the player can afford and won; there the hint buyers take the answer-removing
// hint of the same rank (remove one wrong answer, remove two). A level no player can afford to bet on is
// reported, because no one can finish it.
#include <string>
#include <vector>

#include "content_pack.h"

namespace content {

struct EconomyRow {
  std::string category;
  int level = 0;
  int perfect = 0, oneLetter = 0, solver = 0;  // balances after the level
};

struct Economy {
  int start = 0;
  std::vector<EconomyRow> rows;
  std::vector<std::string> stuck;  // "Flags 3: the one-letter player cannot afford a bet"
};

Economy ComputeEconomy(const ContentPack& pack);
std::string EconomyCsv(const Economy& e);
bool WriteEconomyChart(const Economy& e, const std::string& pngPath);  // three lines over the levels

// The level controller's prices: hint 0 (one letter) and the bet-derived hints 6 and 7.
int LetterHintPrice(int solveCost, int letters);
int RemoveAnswersPrice(int bet, int answers);  // answers 1 or 2

}  // namespace content
