#pragma once
// The board's own two-line rule (src/play/two_line_answer.h), under the name the checks use.
#include <string>

#include "play/two_line_answer.h"

namespace content {

// "" when one line will do; else both lines, padded to the same length, one after the other.
inline std::string TwoLineLayout(const std::string& answer, int maxLine) { return TwoLineAnswer(answer, maxLine); }

}  // namespace content
