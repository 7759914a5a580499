#include "engine/io/file_faults.h"

#include <atomic>

namespace engine::file_faults {
namespace {
std::atomic<bool> armed{false};
std::atomic<int> landing{0};  // steps still allowed to land; negative: counting only
std::atomic<int> taken{0};
std::atomic<bool> crashed{false};
}  // namespace

void CrashAfter(int steps) {
  landing = steps;
  taken = 0;
  crashed = false;
  armed = true;
}

void Count() { CrashAfter(-1); }

void Clear() {
  armed = false;
  crashed = false;
  taken = 0;
}

int StepsTaken() { return taken; }
bool Crashed() { return crashed; }

Step NextStep() {
  if (!armed) return Step::Land;
  ++taken;
  if (crashed) return Step::Drop;
  if (landing < 0) return Step::Land;
  if (landing > 0) {
    --landing;
    return Step::Land;
  }
  crashed = true;
  return Step::StopBeforeRename;
}

}  // namespace engine::file_faults
