#!/usr/bin/env bash
# Short form of tools/dev/crash-test.sh: a few kills (half inside a save) with a fixed seed, about one
# CPU-minute. The long form: tools/dev/crash-test.sh 1000.
set -euo pipefail
cd "$(dirname "$0")/../../.."
export STELLAPIX_BUILD="${STELLAPIX_BUILD:-$PWD/build/ci}"
reports="${STELLAPIX_REPORTS:-$PWD/build/reports}"
mkdir -p "$reports"
tools/dev/crash-test.sh "${STELLAPIX_CRASH_KILLS:-10}" --seed "${STELLAPIX_CRASH_SEED:-20261225}" \
  --work "$reports/crash" | tee "$reports/crash.txt"
