#pragma once
// Where a start's time goes, for whoever measures it: with the environment variable
// STELLAPIX_TRACE_START set, every Mark logs one info line "Start-up: <phase> at <ms> ms (CPU <ms>
// ms)", the second figure being the CPU time the process has used so far. The clock
// starts when the process entered main(), or, when the variable holds the launcher's CLOCK_REALTIME
// in nanoseconds (`STELLAPIX_TRACE_START=$(date +%s%N) stellapix`), at the launch, so the time the
// loader took before main() shows too. Unset, Mark costs one branch.
namespace engine::StartupTrace {

void Begin();                  // main() calls it first: reads the variable, starts the clock
void Mark(const char* phase);  // one line when tracing

}  // namespace engine::StartupTrace
