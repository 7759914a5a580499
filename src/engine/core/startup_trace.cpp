#include "engine/core/startup_trace.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/core/log.h"

namespace engine::StartupTrace {
namespace {

bool tracing = false;
std::chrono::system_clock::time_point origin;

}  // namespace

void Begin() {
  const char* value = std::getenv("STELLAPIX_TRACE_START");
  tracing = value != nullptr;
  origin = std::chrono::system_clock::now();
  long long launched_ns = 0;
  const char* end = value ? value + std::strlen(value) : nullptr;
  if (value && std::from_chars(value, end, launched_ns).ptr == end && launched_ns > 0)
    origin = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(launched_ns)));
  Mark("main");
}

void Mark(const char* phase) {
  if (!tracing) return;
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::system_clock::now() - origin).count();
  // The process's CPU time (every thread, the loader's work before main() included) tells a slow
  // phase from one that waited, or one a busy machine kept off the processor.
  timespec cpu{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
  const double cpu_ms = static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) / 1e6;
  char line[192];
  std::snprintf(line, sizeof line, "Start-up: %s at %.1f ms (CPU %.1f ms)", phase, ms, cpu_ms);
  Log::Info(line);
}

}  // namespace engine::StartupTrace
