#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (headless).
# Options for CMake may follow, e.g. ./test.sh -DVARENKO_WERROR=ON (CI).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh all "$@"
status=0
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$(nproc)" | tee build/logs/tests.log || status=$?
scripts/skip-reasons.sh build
exit "$status"
