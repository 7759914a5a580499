/*
 * Lets tests and a harness disturb file writes at named steps. In FileFaults, Before runs ahead of
 * a step: it sleeps if slow writes are on, calls the step's hook, then looks for a matching
 * planned fault. WriteBegins and WriteEnds print markers in slow mode. The file_faults namespace
 * is separate: it counts steps and simulates a crash after a chosen number, with its own atomic
 * state.
 */
#include "engine/io/file_faults.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {
struct Fault {
  FileStep step;
  int error;  // FileFaults::kAbandon for Abandon
  FileFaults::Repeat repeat;
  std::string file;
};

struct State {
  std::mutex mutex;
  std::vector<Fault> faults;
  std::map<std::string, std::function<void(const std::string&)>, std::less<>> hooks;
};

State& S() {
  static State state;
  return state;
}

// The environment is read once, at the first call, so later changes have no effect. Negative or
// non-numeric values give 0, which turns slow mode off.
int SlowWritesMs() {
  static const int ms = [] {
    const char* value = std::getenv("STELLAPIX_SLOW_WRITES");
    return value ? std::max(0, std::atoi(value)) : 0;
  }();
  return ms;
}

// One write(2) per line so the harness never reads half a marker, even when the process dies at once.
void Marker(const std::string& line) {
  const std::string text = "[io] " + line + "\n";
  [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
}

std::string FileName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}
}  // namespace

std::string_view FileStepName(FileStep step) {
  // Indexed by the enum's value, so the order must match FileStep. The names are also the hook
  // points that Before reaches.
  static constexpr std::string_view kNames[] = {"open",   "write",       "fsync",       "close",
                                                "rename", "folder open", "folder fsync"};
  return kNames[static_cast<size_t>(step)];
}

void FileFaults::Fail(FileStep step, int error, Repeat repeat, std::string file) {
  std::lock_guard lock(S().mutex);
  S().faults.push_back({step, error, repeat, std::move(file)});
}

void FileFaults::Abandon(FileStep step, std::string file) {
  std::lock_guard lock(S().mutex);
  S().faults.push_back({step, kAbandon, Repeat::Once, std::move(file)});
}

void FileFaults::SetHook(std::string point, std::function<void(const std::string&)> hook) {
  std::lock_guard lock(S().mutex);
  S().hooks[std::move(point)] = std::move(hook);
}

void FileFaults::Reach(std::string_view point, const std::string& path) {
  std::function<void(const std::string&)> hook;
  {
    std::lock_guard lock(S().mutex);
    auto it = S().hooks.find(point);
    if (it == S().hooks.end()) return;
    // Copied so that the call below stays valid if the hook is replaced or cleared meanwhile.
    hook = it->second;
  }
  hook(path);  // outside the lock: a hook may set faults or write files itself
}

void FileFaults::Clear() {
  std::lock_guard lock(S().mutex);
  S().faults.clear();
  S().hooks.clear();
}

int FileFaults::Before(FileStep step, const std::string& path) {
  if (int ms = SlowWritesMs(); ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  // Reached before the lock is taken, so a hook can plan a fault that hits this very step.
  Reach(FileStepName(step), path);
  std::lock_guard lock(S().mutex);
  auto& faults = S().faults;
  if (faults.empty()) return 0;
  const std::string name = FileName(path);
  for (auto it = faults.begin(); it != faults.end(); ++it) {
    // An empty file name matches every file; otherwise the name without its folder is compared.
    // The earliest planned match wins, and a Once fault is used up by it.
    if (it->step != step || (!it->file.empty() && it->file != name)) continue;
    const int error = it->error;
    if (it->repeat == Repeat::Once) faults.erase(it);
    return error;
  }
  return 0;
}

void FileFaults::WriteBegins(const std::string& path, std::string_view bytes) {
  if (SlowWritesMs() <= 0) return;
  uint64_t hash = 1469598103934665603ull;
  // The product wraps at 64 bits; a harness that compares hashes must use the same constants and
  // byte order.
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  // Small files also carry their bytes (hex), so the harness can read which purchase or record was in flight.
  std::string line = "begin " + path + " " + std::to_string(hash);
  if (bytes.size() <= 64 * 1024) {
    static constexpr char kDigits[] = "0123456789abcdef";
    line += ' ';
    for (unsigned char c : bytes) {
      // High digit first: byte 0x4F is written as 4f.
      line += kDigits[c >> 4];
      line += kDigits[c & 15];
    }
  }
  Marker(line);
}

void FileFaults::WriteEnds(const std::string& path, bool ok) {
  if (SlowWritesMs() > 0) Marker("end " + path + (ok ? " ok" : " failed"));
}

}  // namespace engine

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
  // Armed last, so a step that sees the flag also sees the counters set above.
  armed = true;
}

// A negative allowance never runs out, so every step lands while StepsTaken grows; that total
// tells how many crash points there are to try.
void Count() { CrashAfter(-1); }

void Clear() {
  armed = false;
  crashed = false;
  taken = 0;
}

int StepsTaken() { return taken; }
bool Crashed() { return crashed; }

// After CrashAfter(2), the first two calls return Land, the third StopBeforeRename and later ones
// Drop. Dropped steps still count in StepsTaken.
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
