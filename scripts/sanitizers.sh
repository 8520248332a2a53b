#!/usr/bin/env bash
# The whole test suite once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/, headless. Any report stops the
# test that met it (no recovery), and any failing test fails the script.
# Run by .ci/run after ./test.sh, which has installed the packages. Logs:
# build-asan/logs/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
log_dir=build-asan/logs
source scripts/lib.sh

# float-cast-overflow is not part of GCC's "undefined": a double beyond the
# range of the integer or float it is converted to is undefined behaviour too.
sanitizers="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all"
if [ ! -f build-asan/CMakeCache.txt ]; then
    phase configure cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARENKO_BUILD_BENCHMARKS=OFF \
        -DCMAKE_CXX_FLAGS="$sanitizers -fno-omit-frame-pointer" \
        -DCMAKE_EXE_LINKER_FLAGS="$sanitizers"
fi
phase build cmake --build build-asan -j "$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
run_tests build-asan
