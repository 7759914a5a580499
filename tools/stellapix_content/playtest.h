#pragma once
// `stellapix-content playtest`: plays every level of every category through the real game, headless,
// driven by the automation driver of the `stellapix` program next to this one, as a perfect player, and
// reports the levels that cannot be finished. Also writes the economy of the campaign for three kinds of
// player as CSV and as a PNG chart.
#include <string>
#include <vector>

#include "findings.h"

namespace content {

struct PlaytestOptions {
  std::string dir;         // content folder
  std::string outDir;      // where economy.csv and economy.png go
  std::string gameBinary;  // "" = the stellapix next to this program
  std::vector<std::string> categories;  // empty = all; also limits the economy report to them
  std::string language;    // the table to play ("spanish"); "" = every table, one after the other
  double patience = 20;    // game seconds to wait for any one thing (a scene, a popup) before giving up
};

struct LevelOutcome {
  std::string category;
  int level = 0;
  std::string status;  // "passed", "failed", "skipped"
  std::string detail;
  std::string language;  // the table it was played in
};

struct EconomyPoint {
  int levelsPlayed = 0;  // across the campaign, in play order
  int perfect = 0, oneLetter = 0, solver = 0;  // coin balances after that level
};

struct PlaytestResult {
  Report report;  // failed levels are errors, skipped kinds warnings
  std::vector<LevelOutcome> levels;
  std::vector<EconomyPoint> economy;  // the first language's
  std::string Summary() const;
};

PlaytestResult Playtest(const PlaytestOptions& options);

}  // namespace content
