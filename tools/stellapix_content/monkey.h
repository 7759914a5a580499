#pragma once
// `stellapix-content monkey`: random play through the real game, headless, under its automation driver.
// Most events tap something a player could press now (the driver's `tappable` list); the rest tap a
// random point, drag, press keys or send the application to the background and back. After every
// event the run checks that the game still answers, no sanitizer has spoken, the balance is not
// negative and moved only by the coin events the game recorded ("coinLedger" in the dump), the save
// file decodes, and no "[error]" line appeared that the content's own findings do not explain. At the
// end the game's resident memory must be within `maxGrowthMb` of what it was after a warm-up (the first
// level left, and a quarter of the run or 5,000 events, whichever is fewer), when the caches every session
// fills once are full.
//
// The same seed and content give the same events, and a failure comes with the script that replays it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace content {

struct MonkeyOptions {
  std::string dir;          // content folder
  uint32_t seed = 1;
  int events = 1000;
  std::string gameBinary;   // "" = the stellapix next to this program
  std::string outDir;       // the game's data folder, log and replay script go here; "" = a temporary folder
  double maxGrowthMb = 4;   // below 0: memory is not checked (sanitizer builds keep freed memory aside)
  bool stay = false;        // never answer the quit question with Quit: a long run stays in one game
};

struct MonkeyResult {
  bool ok = true;
  int eventsRun = 0;
  int failedEvent = 0;       // 1-based; 0 when the run passed
  std::string failure;       // what went wrong at failedEvent
  std::string replayScript;  // the events up to the failure, as a script file
  std::string replayCommand;
  double rssBaselineMb = 0;  // after the warm-up (or at a fifth of the run when no level was left)
  int baselineEvent = 0;
  double rssEndMb = 0;
  std::vector<std::pair<int, double>> rssSamples;  // (event, MB) every kRssSampleEvents: the shape of growth
  int minCoins = 0, maxCoins = 0;
  int64_t coinEvents = 0;    // coin changes the game recorded
  int levelScenes = 0;       // level scenes entered
  int explainedErrors = 0;   // "[error]" lines that a content finding explains
  int quitEvent = 0;         // the event at which the player quit from the main menu (0: played to the end)

  std::string ToText() const;
  std::string ToJson() const;
};

MonkeyResult RunMonkey(const MonkeyOptions& options);

// `monkey [DIR] --seed N --events M [--json] [--out FOLDER] [--max-growth-mb X] [--stay]`: the exit code of the
// command (0 passed, 1 a check failed, 2 bad arguments). `defaultDir` is used without a DIR.
int MonkeyCommand(const std::vector<std::string>& args, const std::string& defaultDir);

}  // namespace content
