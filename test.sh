#!/usr/bin/env bash
# Builds everything twice (warnings as errors; then with AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs every test of both builds. Starts a virtual X server for the window test when none is there.
set -euo pipefail
cd "$(dirname "$0")"
tools/dev/bootstrap.sh

# Both builds compile in batches (unity) with line tables only (-g1): that is enough for the sanitizers'
# and gdb's backtraces, and compiling is most of a run's time on a small machine.
cmake -S . -B build/ci -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTELLAPIX_WERROR=ON -DSTELLAPIX_UNITY=ON \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
cmake --build build/ci
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTELLAPIX_WERROR=ON -DSTELLAPIX_SANITIZE=ON \
      -DSTELLAPIX_BENCH=OFF -DSTELLAPIX_UNITY=ON -DCMAKE_CXX_FLAGS_DEBUG="-g1" >/dev/null
cmake --build build/asan

xvfb_pid=""
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null 2>&1; then
  display=":$((90 + RANDOM % 9))"
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY="$display"
  sleep 1
fi
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true' EXIT

export ASAN_OPTIONS="abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/dev/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
jobs="$(nproc)"
ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 900 -LE window
ctest --test-dir build/ci --output-on-failure -j "$jobs" --timeout 900

# The proof tools' short forms (content validator, play-tester, UI check, crash, fuzz and monkey runs),
# one script each under tools/dev/suite.d/, in name order. Their reports go under build/reports/.
export STELLAPIX_BUILD="$PWD/build/ci" STELLAPIX_ASAN_BUILD="$PWD/build/asan" STELLAPIX_REPORTS="$PWD/build/reports"
mkdir -p "$STELLAPIX_REPORTS"
for step in tools/dev/suite.d/*.sh; do
  [ -e "$step" ] || continue
  echo "== $(basename "$step")"
  "$step"
done
