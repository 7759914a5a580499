#!/usr/bin/env bash
# Every bundled level played to its end in every language table; reports under $STELLAPIX_REPORTS.
set -euo pipefail
out="$STELLAPIX_REPORTS/playtest"
if "$STELLAPIX_BUILD/bin/stellapix-content" playtest --out "$out" >"$out.txt"; then
  tail -n 3 "$out.txt"
else
  grep '^error' "$out.txt" || true
  tail -n 3 "$out.txt"
  exit 1
fi
