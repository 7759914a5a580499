#pragma once
// `stellapix-content layout`: walks the real game headless (the screenshot tour's walk, game_walk.h) at
// each screen shape, banner place and coin balance asked for, and at every state reports, as errors
// naming the shape, the variant, the state and the object path:
//   - an interactable control whose centre does not reach it (something else takes the tap there);
//   - a control or text partly off the screen;
//   - a text that does not fit its box at its font size (cut, wrapped past the box, overflowing);
//   - a tutorial pointer or its explanation covering a control or text other than the one it explains,
//     or lying on any part of a tile, an answer field or the control it explains.
// A finding that repeats at later states of the same run is reported once, with how often it was seen.
#include <string>
#include <vector>

#include "findings.h"

namespace content {

struct LayoutVariant {
  std::string banner = "bottom";  // "bottom", "top", "none"
  int coins = 9999;               // the balance a new player starts with
  std::string Name() const;       // "banner bottom, 9999 coins"
};

struct LayoutRun {
  std::string screen;             // "1080x1920"
  LayoutVariant variant;
  std::vector<std::string> resizes;  // shapes the window takes during a level, then back (WalkOptions)
};

struct LayoutOptions {
  std::string dir;                // content folder
  std::string gameBinary;         // "" = the stellapix next to this program
  std::vector<LayoutRun> runs;
};

// The shapes the game is checked at: phones, a tall phone, a tablet, landscape, the window, the
// smallest phone and a small landscape window.
const std::vector<std::string>& LayoutScreens();
// Short form: every screen with the bottom banner and 9,999 coins, and at 1080x1920 the top banner,
// no banner, 0 and 123,456 coins. Long form: every screen with every banner and balance. In both, a
// run at the window's 540x960 is resized during a level to the small landscape and phone shapes.
std::vector<LayoutRun> LayoutRuns(const std::vector<std::string>& screens, bool full);

Report CheckLayout(const LayoutOptions& options);

}  // namespace content
