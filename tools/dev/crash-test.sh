#!/usr/bin/env bash
# Kills the headless game with SIGKILL at N random moments (default 1000), half of them inside a save,
# and checks after each restart that no file is torn, no temporary is left and no purchase is lost or
# paid twice. Prints "N kills, K inside a save, 0 lost"; exits 1 with the seed and kill point otherwise.
#   tools/dev/crash-test.sh [N] [--seed S] [--slow-ms MS] [--work DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${STELLAPIX_BUILD:-build/ci}"
game="$build/bin/stellapix"
if [ ! -x "$game" ]; then
  echo "crash-test: $game is missing; build first (cmake --build $build)" >&2
  exit 1
fi
exec python3 tools/dev/crash_test.py --game "$game" "$@"
