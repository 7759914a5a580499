#!/usr/bin/env bash
# Every bundled level played to its end, in English and in Spanish; reports under $STELLAPIX_REPORTS.
set -euo pipefail
status=0
for language in english spanish; do
  out="$STELLAPIX_REPORTS/playtest-$language"
  if "$STELLAPIX_BUILD/bin/stellapix-content" playtest --language "$language" --out "$out" >"$out.txt"; then
    tail -n 2 "$out.txt"
  else
    grep '^error' "$out.txt" || true
    tail -n 2 "$out.txt"
    status=1
  fi
done
exit "$status"
