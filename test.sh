#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (headless), printing
# one line per phase, each failed test's whole output, and CTest's summary
# with the skipped tests' reasons; the logs are in build/logs/.
# Options for CMake may follow, e.g. ./test.sh -DVARENKO_WERROR=ON (CI).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh all "$@"
source scripts/lib.sh
status=0
run_tests build || status=$?
exit "$status"
