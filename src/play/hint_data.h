#pragma once
// What a bought hint carries besides its number: nothing, one text (an erasure mask path, a removed
// answer), several texts (two removed answers) or plank numbers. Hint numbers: 0 reveal a letter,
// 1 remove wrong letters, 2 solve, 3 pixelation step, 4 plank, 5 erasure, 6 remove one wrong answer,
// 7 remove two wrong answers, 8 chance to mistake, 9 bet.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

using HintData = std::variant<std::monostate, std::string, std::vector<std::string>, std::vector<int32_t>>;
