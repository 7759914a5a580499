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

# libFuzzer's -timeout is wall-clock time per input, so on a machine shared with builds a correct input
# can pass it while the process waits for a core or the machine stalls. The slowest real inputs take a
# few hundredths of a second (under the sanitizers a few tenths), and the worst blow-ups found so far took
# seconds to minutes. So an input is cut off after 25 s of wall time (libFuzzer's own default, 1200 s,
# would let a hang eat the whole run) and then replayed alone: only one that also takes 5 s of CPU time
# by itself (ten times the slowest real input) is a finding; a quicker one was the machine's doing and is
# kept under build/fuzz/slow/<target>/ for a look.
unit_timeout=25
slow_cpu_seconds=5
confirm_timeouts() {
  local t="$1" artifact cpu
  local -i real=0
  for artifact in "$build/findings/$t"/timeout-*; do
    [ -e "$artifact" ] || continue
    cpu="$( { TIMEFORMAT='%U %S'; time timeout 300 "$build/bin/${t}_fuzz" "$artifact" >/dev/null 2>&1; } 2>&1 |
      awk '{ printf "%d", $1 + $2 }')"
    if [ "$cpu" -ge "$slow_cpu_seconds" ]; then
      real+=1
    else
      mkdir -p "$build/slow/$t"
      mv "$artifact" "$build/slow/$t/"
      echo "slow on a busy machine only (${cpu} s CPU alone), not a finding: $build/slow/$t/$(basename "$artifact")" \
        >>"$build/logs/$t.slow"
    fi
  done
  [ "$real" = 0 ]
}

# Each run leaves its exit status in logs/<target>.rc: statuses of jobs reaped by `wait -n` are gone.
run_one() {
  local t="$1" log="$build/logs/$1.log" rc=0
  local seeds="$root/tests/fuzz/corpus/$t"
  mkdir -p "$build/corpus/$t" "$build/findings/$t"
  if [ "$replay" = 1 ]; then
    "$build/bin/${t}_fuzz" "$seeds"/* >"$log" 2>&1 || rc=$?
  else
    rm -f "$build/logs/$t.slow"
    "$build/bin/${t}_fuzz" -max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout="$unit_timeout" \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/findings/$t/" ${fork:+-fork="$fork"} \
      "$build/corpus/$t" "$seeds" >"$log" 2>&1 || rc=$?
    # A forked run also ends 0 when a worker crashed or ran out of time or memory; its last status line
    # counts them ("oom/timeout/crash: 0/0/1").
    if [ -n "$fork" ] && [ "$rc" = 0 ] && grep -E 'oom/timeout/crash: [0-9]+/[0-9]+/[0-9]+' "$log" | tail -n 1 |
      grep -qvE 'oom/timeout/crash: 0/0/0'; then
      rc=1
    fi
    # A run whose only findings are time-outs that replay quickly found nothing.
    if [ "$rc" != 0 ] && ls "$build/findings/$t" | grep -q '^timeout-' && ! ls "$build/findings/$t" | grep -qv '^timeout-' &&
      confirm_timeouts "$t"; then
      ! grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer: (deadly|out-of-memory|fuzz target))|runtime error:' \
        "$build/logs/$t.log" && rc=0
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
    [ -f "$build/logs/$t.slow" ] && sed 's/^/  /' "$build/logs/$t.slow"
  else
    failed=1
    echo "$t: FINDING (log $build/logs/$t.log; inputs in $build/findings/$t/)"
    grep -m3 -E 'ERROR:|runtime error:|==ABORTING' "$build/logs/$t.log" | sed 's/^/  /' || true
  fi
done
exit "$failed"
