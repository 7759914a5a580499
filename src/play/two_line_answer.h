#pragma once
// How the board lays an answer out: on one line, or split over two lines of equal length with "_" for
// the blank positions, when it has several words and is longer than `maxLine` characters. Plain text
// work with no engine objects, so the content tools check answers with the very same rule.
#include <string>

// "" when one line will do; else both lines, padded to one length, one after the other.
std::string TwoLineAnswer(const std::string& answer, int maxLine);
