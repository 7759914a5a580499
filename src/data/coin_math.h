#pragma once
// A coin balance stays inside 0..INT32_MAX: a change that would pass either end stops there, so a
// large reward never wraps the balance round to a negative one and a charge never leaves a debt.
#include <algorithm>
#include <cstdint>
#include <limits>

inline int32_t AddCoins(int64_t balance, int64_t change) {
  const int64_t sum = std::clamp<int64_t>(balance, 0, std::numeric_limits<int32_t>::max()) + change;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
}
