#pragma once
// Test seam of the file layer for crash tests: a run can be made to "die" at a chosen write step.
// Every step that changes a file (an atomic replace, a delete) asks NextStep() first.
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
