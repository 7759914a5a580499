#!/usr/bin/env bash
# Builds the game and starts it on the bundled demo content. Extra arguments go to the game
# (for example --headless --script FILE, --category NAME, --data DIR).
set -euo pipefail
cd "$(dirname "$0")"
tools/dev/bootstrap.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTELLAPIX_BENCH=OFF >/dev/null
cmake --build build/release --target stellapix
exec build/release/bin/stellapix "$@"
