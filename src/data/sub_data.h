#pragma once
// Run-time state of one group on the category browser; never saved.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

struct SubData {
  std::string iconName;                  // the group's icon; empty for the main list
  int32_t completeDirs = 0;              // completed categories of the group
  std::vector<engine::GameObject*> pool; // the browser buttons of the group

  SubData() = default;
  explicit SubData(std::string name) : iconName(std::move(name)) {}
};
