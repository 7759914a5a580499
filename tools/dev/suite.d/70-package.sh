#!/usr/bin/env bash
# The CI build packed with cpack, unpacked into a scratch root and booted headless on its installed
# content to the main menu and a level (short form of tools/dev/package-test.sh, which also makes the
# Release build a game maker ships).
set -euo pipefail
exec "$(dirname "$0")/../package-test.sh" --build "$STELLAPIX_BUILD"
