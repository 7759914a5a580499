#pragma once
// The saved record: coin balance, ad flag and one progress record per category (the most recently
// stored last). Copies share the LevelInfo objects.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/level_info.h"

struct DataToSave {
  int32_t coinsCount = 0;
  bool ads = true;                        // false once the player bought the ad-free state
  std::vector<LevelInfoRef> levelsInfo;   // at most one record per directoryName

  DataToSave() = default;
  explicit DataToSave(int coins) : coinsCount(coins) {}

  // True when this record is at least as far as `other` in every category `other` knows: each of
  // other's categories exists here with a currentLevel not behind. Coins, ads and hints are ignored;
  // the relation is not symmetric.
  bool Equals(const DataToSave& other) const;
  size_t GetHashCode() const;             // from coinsCount and levelsInfo only
};
