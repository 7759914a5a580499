#!/usr/bin/env bash
# Runs the benchmarks of bench/ with their peers in the same run and prints one table: the minimum and
# the median of the repetitions, and our figure divided by each peer's. Run by hand (not a suite step):
#   tools/dev/bench.sh                 # 5 repetitions, single-thread rows pinned to the last core
#   BENCH_REPETITIONS=9 BENCH_CORE=3 tools/dev/bench.sh
#   BENCH_REPETITIONS=15 BENCH_CORE=2 tools/dev/bench.sh start   # the first-start rows only
# Single-thread rows run under `taskset -c $BENCH_CORE`; the all-core rows under `taskset -c $BENCH_CORES`
# where that is set (BENCH_CORES=0-7), else unpinned, and both sides use the cores they are given. The window
# rows start `stellapix --frames 1` from a fresh data folder under the X server of $DISPLAY or a private
# Xvfb: its start-up trace (STELLAPIX_TRACE_START) gives the time from launch to the first frame shown,
# and the whole run (launch to exit, closing the window and the audio device included) is timed too.
# Where Debian's godot3 is installed (by hand: it is no dependency), a blank Godot 3 project (GLES2)
# started with a fresh user folder runs beside it, pinned the same way, turn about; `--quit` ends it
# after one iteration, so only its whole run can be timed and it is compared with our whole run. Rows
# with a goal show our figure over it. Raw Google Benchmark JSON and the median time of every start-up
# phase (start-phases.txt) stay in $STELLAPIX_REPORTS/bench.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${STELLAPIX_BUILD:-$PWD/build/ci}"
reports="${STELLAPIX_REPORTS:-$PWD/build/reports}/bench"
reps="${BENCH_REPETITIONS:-5}"
core="${BENCH_CORE:-$(($(nproc) - 1))}"
mkdir -p "$reports"
rm -f "$reports"/*.json

for b in bench_scale bench_tables bench_game stellapix; do
  [ -x "$build/bin/$b" ] || { echo "bench.sh: $build/bin/$b is missing; build $build first" >&2; exit 1; }
done

gbench() {  # NAME OUT FILTER PIN
  local pin=()
  [ "$4" = pin ] && pin=(taskset -c "$core")
  [ "$4" = nopin ] && [ -n "${BENCH_CORES:-}" ] && pin=(taskset -c "$BENCH_CORES")
  "${pin[@]}" "$build/bin/$1" --benchmark_filter="$3" --benchmark_repetitions="$reps" \
    --benchmark_report_aggregates_only=false --benchmark_format=json --benchmark_out="$reports/$2.json" \
    --benchmark_out_format=json >/dev/null 2>"$reports/$2.log" || { cat "$reports/$2.log" >&2; exit 1; }
}
echo "bench.sh: $reps repetitions, single-thread rows on core $core" >&2
if [ "${1:-}" != start ]; then
  gbench bench_scale scale-1 '1 thread|brush' pin
  gbench bench_scale scale-all 'all cores' nopin
  gbench bench_tables tables . pin
  gbench bench_game game . pin
fi

# First start in the window: a fresh data folder each time, to the first frame presented.
xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  display=":$((20 + RANDOM % 70))"
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY="$display"
  sleep 1
fi
godot="$(command -v godot3 || true)"
if [ -n "$godot" ]; then
  project="$(mktemp -d)"
  printf '%s\n' 'config_version=4' '[application]' 'config/name="blank"' 'run/main_scene="res://main.tscn"' \
    '[rendering]' 'quality/driver/driver_name="GLES2"' >"$project/project.godot"
  printf '%s\n' '[gd_scene format=2]' '[node name="Main" type="Node2D"]' >"$project/main.tscn"
else
  echo "bench.sh: godot3 is not installed; the first start runs without its peer (apt-get install godot3)" >&2
fi
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "${data:-}" "${project:-}"' EXIT
elapsed_us() {  # COMMAND...: wall time of one run, in microseconds
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
window_us=()
godot_us=()
: >"$reports/start-trace.txt"
for _ in $(seq "$reps"); do
  data="$(mktemp -d)"
  start=$(date +%s%N)
  STELLAPIX_TRACE_START=$start SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" taskset -c "$core" "$build/bin/stellapix" \
    --data "$data" --frames 1 2>&1 >/dev/null | grep -o 'Start-up: .* at [0-9.]* ms (CPU [0-9.]* ms)' >>"$reports/start-trace.txt" || true
  end=$(date +%s%N)
  window_us+=("$(((end - start) / 1000))")
  rm -rf "$data"
  if [ -n "$godot" ]; then
    data="$(mktemp -d)"
    godot_us+=("$(HOME="$data" XDG_DATA_HOME="$data" elapsed_us taskset -c "$core" "$godot" --path "$project" \
      --audio-driver Dummy --quit)")
    rm -rf "$data"
  fi
done
printf '%s\n' "${window_us[@]}" >"$reports/window-first-frame.txt"
printf '%s\n' "${godot_us[@]}" >"$reports/window-first-frame-godot.txt"

python3 - "$reports" <<'PY'
import json, os, re, statistics, sys
folder = sys.argv[1]
rows = {}  # name -> list of seconds
for f in sorted(os.listdir(folder)):
    if not f.endswith(".json"):
        continue
    for b in json.load(open(os.path.join(folder, f)))["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        name = b["run_name"].removesuffix("/real_time")
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1}[b["time_unit"]]
        rows.setdefault(name, []).append(b["real_time"] * scale)
start = "start/first start in the window, fresh data folder, to the first frame shown"
whole = "start/the same start run whole: one frame, then quit (launch to exit)"
for who, f in (("stellapix", "window-first-frame.txt"), ("blank Godot 3 project (GLES2)", "window-first-frame-godot.txt")):
    times = [int(x) * 1e-6 for x in open(os.path.join(folder, f)).read().split()]
    if times:
        rows[f"{whole}/{who}"] = times
phases = {}  # phase -> times in ms, in the order they first appear
cpu = {}     # phase -> the process's CPU time by then, in ms
for line in open(os.path.join(folder, "start-trace.txt")):
    m = re.match(r"Start-up: (.*) at ([0-9.]+) ms \(CPU ([0-9.]+) ms\)", line)
    if m:
        phases.setdefault(m.group(1), []).append(float(m.group(2)))
        cpu.setdefault(m.group(1), []).append(float(m.group(3)))
if "first frame shown" in phases:
    rows[f"{start}/stellapix"] = [t * 1e-3 for t in phases["first frame shown"]]
with open(os.path.join(folder, "start-phases.txt"), "w") as out:
    for phase, times in phases.items():
        out.write(f"{phase:24} at {statistics.median(times):7.1f} ms, CPU {statistics.median(cpu[phase]):7.1f} ms "
                  f"(medians of {len(times)}; min {min(times):.1f} / {min(cpu[phase]):.1f})\n")

# What the issue asks of a row: an absolute time, or a share of its peer's (the ratio column).
goals = {"frame/level 1080x1920, a tile changing": 3e-3, start: 120e-3}
ratio_goals = {whole: 0.25}

groups = {}
for name, times in rows.items():
    what, who = name.rsplit("/", 1)
    groups.setdefault(what, {})[who] = (min(times), statistics.median(times))

def ms(t):
    return f"{t * 1e3:.3f}" if t < 0.01 else f"{t * 1e3:.2f}" if t < 1 else f"{t * 1e3:.0f}"

def goal_text(what, ours, theirs=None):
    if what in ratio_goals and ours and theirs:
        return f"≤ {ratio_goals[what]:.2f}x the peer: {'met' if ours[1] / theirs[1] <= ratio_goals[what] else 'not met'}"
    if what not in goals or not ours:
        return ""
    g = goals[what]
    return f"≤ {ms(g)} ms: {ours[0] / g:.2f}x / {ours[1] / g:.2f}x"

print("| what | Stellapix min / median (ms) | peer | peer min / median (ms) | ratio min / median | goal: ours / goal |")
print("|---|---|---|---|---|---|")
for what in sorted(groups, key=lambda w: (w.split("/")[0], w)):
    who = groups[what]
    ours = who.get("stellapix")
    peers = [p for p in who if p != "stellapix"]
    ours_text = f"{ms(ours[0])} / {ms(ours[1])}" if ours else "—"
    if not peers:
        print(f"| {what.split('/', 1)[1]} | {ours_text} | — | — | — | {goal_text(what, ours)} |")
    for p in peers:
        theirs = who[p]
        ratio = f"{ours[0] / theirs[0]:.2f}x / {ours[1] / theirs[1]:.2f}x" if ours else "—"
        print(f"| {what.split('/', 1)[1]} | {ours_text} | {p} | {ms(theirs[0])} / {ms(theirs[1])} | {ratio} | {goal_text(what, ours, theirs)} |")
PY
