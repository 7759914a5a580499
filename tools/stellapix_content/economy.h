#pragma once
// Coins over the whole campaign for three kinds of player, from the catalogue and the prices of the
// level controller: the perfect player buys nothing; the second buys one letter (hint 0) on every level
// it can afford one; the third buys the solve hint whenever it can afford it. Multiple-choice levels are
// bet on with the first bet the player can afford and won; there the hint buyers take the answer-removing
// hint of the same rank (remove one wrong answer, remove two). A level no player can afford to bet on is
// reported, because no one can finish it.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content_pack.h"

namespace content {

struct EconomyRow {
  std::string category;
  int level = 0;
  int perfect = 0, oneLetter = 0, solver = 0;  // balances after the level
  int fromGame = 0;                            // how many of the three figures the game itself gave
};

// What the real game did to each player's coins on a level (after minus before), by category and
// level; a missing figure (a kind the game cannot play yet) is taken from the prices.
using GameCoins = std::map<std::pair<std::string, int>, std::array<std::optional<int>, 3>>;

struct Economy {
  int start = 0;
  std::vector<EconomyRow> rows;
  std::vector<std::string> stuck;  // "Flags 3: the one-letter player cannot afford a bet"
};

// `game` given: its figures replace the model's, and the balances follow them, so what a hint buyer
// can afford afterwards follows what the game charged. `table`: the language whose answers set the
// letter prices (default: the first).
Economy ComputeEconomy(const ContentPack& pack, const GameCoins* game = nullptr, std::optional<int> start = {},
                       const LanguageTable* table = nullptr);
// The rows (and stuck players) of `categories` only, their balances still the whole campaign's.
Economy OnlyCategories(Economy e, const std::vector<std::string>& categories);
std::string EconomyCsv(const Economy& e);
bool WriteEconomyChart(const Economy& e, const std::string& pngPath);  // three lines over the levels

// The level controller's prices: hint 0 (one letter) and the bet-derived hints 6 and 7.
int LetterHintPrice(int solveCost, int letters);
int RemoveAnswersPrice(int bet, int answers);  // answers 1 or 2

}  // namespace content
