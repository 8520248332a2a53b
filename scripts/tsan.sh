#!/usr/bin/env bash
# The whole test suite once more, built with ThreadSanitizer by clang 14 into
# build-tsan/, headless: the engine's team, the long plot's worker and the
# drawing threads against the window's thread. Qt, not built with the
# sanitizer, is seen through scripts/tsan.supp. Any report fails the test
# that met it, and any failing test fails the script. Installs clang when
# missing. Run by .ci/run after ./test.sh, which has installed the rest.
# Logs: build-tsan/logs/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
log_dir=build-tsan/logs
source scripts/lib.sh
source scripts/packages.sh

mapfile -t missing < <(missing_packages clang-14 libclang-rt-14-dev)
if ((${#missing[@]})); then
    phase packages install_packages "${missing[@]}"
fi
if [ ! -f build-tsan/CMakeCache.txt ]; then
    phase configure cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVARENKO_BUILD_BENCHMARKS=OFF -DCMAKE_CXX_COMPILER=clang++-14 \
        -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
fi
phase build cmake --build build-tsan -j "$(nproc)"

export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
run_tests build-tsan
