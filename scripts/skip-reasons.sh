#!/usr/bin/env bash
# Prints each test that the last CTest run in a build folder skipped, with the
# reason its GTEST_SKIP() gave, one line each: CTest's summary names them only.
#   scripts/skip-reasons.sh BUILD_FOLDER
set -euo pipefail
log=${1:?"usage: scripts/skip-reasons.sh BUILD_FOLDER"}/Testing/Temporary/LastTest.log
[ -f "$log" ] || exit 0
# GoogleTest writes "FILE:LINE: Skipped", the reason, then "[  SKIPPED ] NAME".
awk '
    /^[0-9]+\/[0-9]+ Testing: / { name = $3 }
    /: Skipped$/ { skipping = 1; reason = ""; next }
    skipping && /^\[  SKIPPED \]/ {
        printf "skipped: %s: %s\n", name, (reason == "" ? "(no reason given)" : reason)
        skipping = 0; next
    }
    skipping && NF { reason = (reason == "" ? $0 : reason " " $0) }
' "$log"
