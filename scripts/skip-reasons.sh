#!/usr/bin/env bash
# Prints each test that the last CTest run in a build folder skipped, with its
# reason, one line each: CTest's summary names them only.
#   scripts/skip-reasons.sh BUILD_FOLDER [CTEST_OUTPUT]
# The names are those CTest's output (BUILD_FOLDER/logs/tests.log unless
# given) lists as "(Skipped)"; the reason is the one GTEST_SKIP() gave, or
# else the last line the test printed (a script's skip, status 77).
set -euo pipefail
build=${1:?"usage: scripts/skip-reasons.sh BUILD_FOLDER [CTEST_OUTPUT]"}
output=${2:-$build/logs/tests.log}
log=$build/Testing/Temporary/LastTest.log
[ -f "$log" ] && [ -f "$output" ] || exit 0
# LastTest.log holds each test's output between "Output:" with a line of
# dashes and "<end of output>"; GoogleTest writes "FILE:LINE: Skipped", the
# reason, then "[  SKIPPED ] NAME".
awk '
    FNR == NR {
        if (/^The following tests did not run:/) { listing = 1; next }
        if (listing && sub(/^[ \t]*[0-9]+ - /, "")) { if (sub(/ \(Skipped\)$/, "")) skipped[$0] = 1; next }
        listing = 0
        next
    }
    /^[0-9]+\/[0-9]+ Testing: / { name = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", name); next }
    /^Output:$/ { inside = 1; gtest = ""; skipping = 0; last = ""; getline; next }
    inside && /^<end of output>$/ {
        inside = 0
        if (name in skipped) {
            reason = gtest != "" ? gtest : (last != "" ? last : "(no reason given)")
            printf "skipped: %s: %s\n", name, reason
        }
        next
    }
    !inside { next }
    /: Skipped$/ { skipping = 1; next }
    skipping && /^\[  SKIPPED \]/ { skipping = 0; next }
    skipping && NF { gtest = gtest == "" ? $0 : gtest " " $0 }
    NF { last = $0 }
' "$output" "$log"
