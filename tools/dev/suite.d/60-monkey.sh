#!/usr/bin/env bash
# Random play through the real game on the sanitizer build: three seeds of 120 events (about two
# CPU-minutes). A failure prints the seed, the event and the command that replays it; the game's log and
# the replay script stay in $STELLAPIX_REPORTS/monkey/seed-N/. The sanitizer keeps freed memory aside, so
# memory is checked by the long form on the plain build instead:
#   build/ci/bin/stellapix-content monkey --seed N --events 20000 --stay
set -euo pipefail
build="${STELLAPIX_ASAN_BUILD:?set by test.sh}"
reports="${STELLAPIX_REPORTS:?set by test.sh}/monkey"
events="${STELLAPIX_MONKEY_EVENTS:-120}"
mkdir -p "$reports"
status=0
for seed in 1 2 3; do
  "$build/bin/stellapix-content" monkey --seed "$seed" --events "$events" --max-growth-mb -1 \
    --out "$reports/seed-$seed" || status=1
done
exit "$status"
