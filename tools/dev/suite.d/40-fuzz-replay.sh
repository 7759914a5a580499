#!/usr/bin/env bash
# Short form of tools/dev/fuzz.sh: every fuzz corpus file (seeds and the inputs of past findings) is fed
# once to its entry in the sanitizer build, so a fixed finding stays fixed. No clang build is needed:
# the replay programs are the same entries linked into the gcc build.
set -euo pipefail
cd "$(dirname "$0")/../../.."
build="${STELLAPIX_ASAN_BUILD:-build/asan}"
reports="${STELLAPIX_REPORTS:-build/reports}"
mkdir -p "$reports"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
status=0
for corpus in tests/fuzz/corpus/*/; do
  target="$(basename "$corpus")"
  log="$reports/fuzz-replay-$target.log"
  if "$build/bin/${target}_fuzz_replay" "$corpus" >"$log" 2>&1; then
    echo "fuzz replay $target: $(tail -n 1 "$log")"
  else
    echo "fuzz replay $target: FAILED (see $log)"
    tail -n 20 "$log"
    status=1
  fi
done
exit "$status"
