/*
 * Compares and hashes save records by category progress, skipping null entries when comparing.
 */
#include "data/data_to_save.h"

#include <functional>
#include <string>

bool DataToSave::Equals(const DataToSave& other) const {
  for (const auto& theirs : other.levelsInfo) {
    if (!theirs) continue;
    bool known = false;
    for (const auto& mine : levelsInfo) {
      if (!mine || mine->directoryName != theirs->directoryName) continue;
      known = true;
      // Level 5 here against 7 there fails at once; 7 against 5 passes.
      if (mine->currentLevel < theirs->currentLevel) return false;
    }
    if (!known) return false;
  }
  return true;
}

size_t DataToSave::GetHashCode() const {
  size_t h = std::hash<int32_t>{}(coinsCount);
  for (const auto& info : levelsInfo) {
    size_t part = info ? std::hash<std::string>{}(info->directoryName) ^ (std::hash<int32_t>{}(info->currentLevel) << 1)
                       : 0;
    // Multiplying before adding makes the hash depend on record order.
    h = h * 31 + part;
  }
  return h;
}
