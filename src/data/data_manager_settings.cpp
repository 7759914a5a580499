/*
 * Forces the ranged scene settings into their limits, logging each change. A value within its
 * limits, ends included, passes untouched and unlogged.
 */
#include <sstream>
#include <string>

#include "data/data_manager.h"
#include "engine/core/log.h"

namespace {

template <class T>
std::string Show(T value) {
  std::ostringstream out;
  out << value;  // 0.5 rather than 0.500000
  return out.str();
}

template <class T>
void Clamp(T& value, T low, T high, const char* name) {
  // A gridSize of 12 becomes 10 and a penSpeed of 0.01 becomes 0.05. A float NaN fails both
  // comparisons and ends up at high.
  if (value >= low && value <= high) return;
  T clamped = value < low ? low : high;
  engine::Log::Warning("DataManager." + std::string(name) + " " + Show(value) + " is outside " + Show(low) + ".." +
                       Show(high) + "; using " + Show(clamped));
  value = clamped;
}

}  // namespace

void DataManager::ApplySettingRanges() {
  Clamp(fullLettersCount, 8, 30, "fullLettersCount");
  Clamp(coinsMultiplayer, 2, 10, "coinsMultiplayer");
  Clamp(pixelateFirst, 5, 100, "pixelateFirst");
  Clamp(pixelateSecond, 5, 100, "pixelateSecond");
  Clamp(pixelateThird, 5, 100, "pixelateThird");
  Clamp(finalImage, 5, 100, "finalImage");
  Clamp(animationSpeed, 1.0f, 10.0f, "animationSpeed");
  Clamp(penSpeed, 0.05f, 0.5f, "penSpeed");
  Clamp(gridSize, 2, 10, "gridSize");
  Clamp(aimSpeed, 2.0f, 10.0f, "aimSpeed");
}
