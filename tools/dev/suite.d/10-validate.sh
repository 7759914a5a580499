#!/usr/bin/env bash
# The content validator on the bundled content; its report goes to $STELLAPIX_REPORTS/validate.txt.
set -euo pipefail
"$STELLAPIX_BUILD/bin/stellapix-content" validate >"$STELLAPIX_REPORTS/validate.txt" || {
  cat "$STELLAPIX_REPORTS/validate.txt"
  exit 1
}
tail -n 1 "$STELLAPIX_REPORTS/validate.txt"
