#pragma once
// The seam through which tests and the crash harness make the file layer fail or pause.
//
// Every atomic write and every append goes through these steps; a fault makes one step fail with an
// errno, once or for the rest of the run, or stops a write right before a step as a killed process
// would. Game code can mark its own points ("purchase.credited") with Reach, and a hook set for a point
// (a step's name or a game point) runs each time it is reached: a test can crash or inspect there.
//
// STELLAPIX_SLOW_WRITES=<ms> (read once) makes each step of an atomic write wait that long and writes
// "[io] begin <file> <fnv1a64 of the bytes> [<bytes in hex, for files up to 64 KiB>]" and
// "[io] end <file> ok|failed" to stderr, so a harness can land kills inside a save and tell which content
// was in flight. Paths with blanks are not supported there.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class FileStep { Open, Write, Fsync, Close, Rename, FolderOpen, FolderFsync };
std::string_view FileStepName(
    FileStep step);  // "open", "write", "fsync", "close", "rename", "folder open", "folder fsync"

class FileFaults {
 public:
  enum class Repeat { Once, Always };
  // `step` fails with `error` for files named `file` (the last part of the path); "" means every file.
  static void Fail(FileStep step, int error, Repeat repeat = Repeat::Once, std::string file = "");
  // The next write of `file` ("" = any) stops right before `step`, leaving what a killed process leaves.
  static void Abandon(FileStep step, std::string file = "");
  static void SetHook(std::string point, std::function<void(const std::string& path)> hook);
  static void Reach(std::string_view point, const std::string& path = "");  // runs the point's hook, if any
  static void Clear();                                                      // no faults, no hooks

  // For the file layer. Before(step): 0 to go on, an errno to fail with, or kAbandon to stop silently.
  static constexpr int kAbandon = -1;
  static int Before(FileStep step, const std::string& path);
  static void WriteBegins(const std::string& path, std::string_view bytes);
  static void WriteEnds(const std::string& path, bool ok);
};

}  // namespace engine

// The crash tests' step counter, the other half of this seam: a run can be made to "die" at a chosen
// file operation. Every operation that changes a file (an atomic replace, an append, a delete) asks
// NextStep() first.
//
//   CrashAfter(n)   the next n steps land; step n+1 stops before its rename (its temporary stays, as
//                   after kill -9) and from then on nothing reaches the disk. Memory goes on as it
//                   likes; the test then starts the game again from what is on disk.
//   Count()         no crash, only counting: StepsTaken() tells how many steps a sequence takes.
//   Clear()         the ordinary file layer again.
namespace engine::file_faults {

enum class Step { Land, StopBeforeRename, Drop };

void CrashAfter(int steps);
void Count();
void Clear();
int StepsTaken();     // steps asked for since CrashAfter or Count
bool Crashed();       // the crash point was reached
Step NextStep();      // the file layer's question before each step

}  // namespace engine::file_faults
