#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang into build/fuzz and runs each SECONDS (default
# 60) over its committed corpus, a few at a time. Exits 1 on any finding; the input that found it is
# saved under build/fuzz/findings/<target>/. New inputs a run finds go to build/fuzz/corpus/<target>/,
# never into the source tree.
#
#   tools/dev/fuzz.sh [SECONDS]            fuzz every target
#   tools/dev/fuzz.sh --replay             run every corpus file once per target (no fuzzing)
#   FUZZ_TARGETS="scene time" FUZZ_JOBS=8 tools/dev/fuzz.sh 600
#   FUZZ_FORK=3 FUZZ_TARGETS=scene tools/dev/fuzz.sh 3600   each target on 3 cores (libFuzzer's -fork)
#
# Cores in use: FUZZ_JOBS targets at a time, each on FUZZ_FORK cores when that is set.
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$PWD"
build="$root/build/fuzz"
replay=0
seconds=60
case "${1:-}" in
  --replay) replay=1 ;;
  "") ;;
  *) seconds="$1" ;;
esac
targets="${FUZZ_TARGETS:-save_file settings language game_list image time notifications store_transactions purchase_ledger scene script}"
jobs="${FUZZ_JOBS:-4}"
fork="${FUZZ_FORK:-}"

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTELLAPIX_FUZZ=ON \
  -DSTELLAPIX_WITH_SDL=OFF -DSTELLAPIX_BENCH=OFF >/dev/null
cmake --build "$build" --target $(for t in $targets; do printf '%s_fuzz ' "$t"; done)

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export LSAN_OPTIONS="suppressions=$root/tools/dev/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_AUDIODRIVER=dummy

# Largest input each target is mutated up to: a little over its largest real file. Longer seeds (the
# deep-nesting findings) are still replayed whole.
max_len() {
  case "$1" in
    time) echo 128 ;;
    script | game_list | store_transactions | purchase_ledger) echo 4096 ;;
    image | settings | notifications | save_file) echo 16384 ;;
    *) echo 65536 ;;
  esac
}

# Each run leaves its exit status in logs/<target>.rc: statuses of jobs reaped by `wait -n` are gone.
run_one() {
  local t="$1" log="$build/logs/$1.log" rc=0
  local seeds="$root/tests/fuzz/corpus/$t"
  mkdir -p "$build/corpus/$t" "$build/findings/$t"
  if [ "$replay" = 1 ]; then
    "$build/bin/${t}_fuzz" "$seeds"/* >"$log" 2>&1 || rc=$?
  else
    # -timeout is generous: on a machine shared with builds, whole-machine stalls of 20 s happen and are
    # not hangs of the game (a real hang still shows).
    "$build/bin/${t}_fuzz" -max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=60 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/findings/$t/" ${fork:+-fork="$fork"} \
      "$build/corpus/$t" "$seeds" >"$log" 2>&1 || rc=$?
    # A forked run also ends 0 when a worker crashed or ran out of time or memory; its last status line
    # counts them ("oom/timeout/crash: 0/0/1").
    if [ -n "$fork" ] && [ "$rc" = 0 ] && grep -E 'oom/timeout/crash: [0-9]+/[0-9]+/[0-9]+' "$log" | tail -n 1 |
      grep -qvE 'oom/timeout/crash: 0/0/0'; then
      rc=1
    fi
  fi
  echo "$rc" >"$build/logs/$t.rc"
}

mkdir -p "$build/logs"
failed=0
for t in $targets; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  rm -f "$build/logs/$t.rc"
  run_one "$t" &
done
wait
for t in $targets; do
  if [ "$(cat "$build/logs/$t.rc" 2>/dev/null)" = 0 ]; then
    # A forked run has no final stats; its status lines start with the runs so far ("#1234: cov: ...").
    runs="$(grep -o 'stat::number_of_executed_units: [0-9]*' "$build/logs/$t.log" | grep -o '[0-9]*$' || true)"
    [ -n "$runs" ] || runs="$(grep -oE '^#[0-9]+: cov' "$build/logs/$t.log" | tail -n 1 | grep -oE '[0-9]+' || true)"
    echo "$t: ok${runs:+, $runs runs}"
  else
    failed=1
    echo "$t: FINDING (log $build/logs/$t.log; inputs in $build/findings/$t/)"
    grep -m3 -E 'ERROR:|runtime error:|==ABORTING' "$build/logs/$t.log" | sed 's/^/  /' || true
  fi
done
exit "$failed"
