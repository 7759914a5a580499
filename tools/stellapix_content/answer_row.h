#pragma once
// How the level board lays an answer out: on one line, or split over two lines of equal length with
// "_" for the blank positions, when it has several words and is longer than `maxLine` characters.
// This is the board's rule (LevelManager) restated here so the content tools do not link the game.
#include <string>

namespace content {

// "" when one line will do; else both lines, padded to the same length, one after the other.
std::string TwoLineLayout(const std::string& answer, int maxLine);

}  // namespace content
