#pragma once
// The walk a new player takes through the real game headless, stopping at each state worth looking at:
// the language chooser, the main menu, the chooser opened from it, the more-games panel, the category list, a level before and
// after letters are placed, the hint popup, the store sheet, a rewarded video, the win popup, the rest
// of the first category, the list with its progress and the gallery; then level 1 of one category of
// every other kind, before and after its actions (letters placed, a letter bought, the bet placed).
// The screenshot tour photographs some of these states and the layout check inspects all of them, so
// both walk the same road.
#include <functional>
#include <string>
#include <vector>

#include "game_process.h"

namespace content {

struct WalkOptions {
  std::string dir;         // content folder
  std::string gameBinary;  // "" = the stellapix next to this program
  std::string screen = "540x960";
  std::string language;    // chosen in the first start's language chooser; "" = the first table's
  bool everyKind = true;   // also level 1 of one category of each other kind
  // Shapes the window is resized to, in order, at level 2 of the first category (its banner on
  // screen; level 1 when it has one level), each a state of its own, then back to `screen` for one more.
  std::vector<std::string> resizes;
};

// Called at every state; `state` names it ("menu", "level", "Flags: bet placed", ...). False stops
// the walk with `problem` set by the visitor.
using StateVisitor = std::function<bool(GameProcess& game, const std::string& state, std::string* problem)>;

// "" when the walk got to its end; else what stopped it.
std::string WalkGame(const WalkOptions& options, const StateVisitor& visit);

}  // namespace content
