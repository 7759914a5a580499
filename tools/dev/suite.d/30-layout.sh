#!/usr/bin/env bash
# The UI check's short form: every screen shape with the bottom banner and 9,999 coins (at 540x960 with
# the window resized during a level), and at 1080x1920 the top banner, no banner, 0 and 123,456 coins.
# The long form (`layout --full`) is run by hand.
set -euo pipefail
report="$STELLAPIX_REPORTS/layout.txt"
if "$STELLAPIX_BUILD/bin/stellapix-content" layout >"$report"; then
  tail -n 1 "$report"
else
  cat "$report"
  exit 1
fi
