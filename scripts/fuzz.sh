#!/usr/bin/env bash
# Runs every fuzz target of fuzz/ for a bounded time: libFuzzer with
# AddressSanitizer and UndefinedBehaviorSanitizer, built with clang into
# build-fuzz/. Installs clang and its runtime libraries when missing.
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET [JOBS_PER_TARGET [TARGET...]]]
#
# Defaults: 60 seconds, 1 job, every target (leggi_numero testi_numero
# leggi_etichetta linea).
#
# The targets run side by side, each starting from its kept corpus
# (fuzz/corpus/<target>) and growing its own working corpus in
# build-fuzz/corpus/<target>. A finding stops its target, leaves the input as
# build-fuzz/findings/<target>/crash-* and makes the script fail. A target
# that ends with no finding has what its run found merged into its kept
# corpus (libFuzzer's -merge=1: only the inputs that reach code the kept ones
# do not), where CTest replays it on every build; commit the new files to
# keep them. Logs: build-fuzz/logs/.
set -euo pipefail
shopt -s nullglob
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds=${1:-60}
jobs=${2:-1}
log_dir=build-fuzz/logs
source scripts/lib.sh
source scripts/packages.sh

scripts/setup.sh all >/dev/null   # the project's own packages (Qt, GoogleTest) for configuring
mapfile -t missing < <(missing_packages clang libclang-rt-14-dev)
if ((${#missing[@]})); then
    phase packages install_packages "${missing[@]}"
fi

targets=(leggi_numero testi_numero leggi_etichetta linea)
if (($# > 2)); then targets=("${@:3}"); fi
flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer"
if [ ! -f build-fuzz/CMakeCache.txt ]; then
    phase configure cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARENKO_BUILD_BENCHMARKS=OFF \
        -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_CXX_FLAGS="$flags" -DVARENKO_FUZZ=ON
fi
phase build cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]/%/_fuzzer}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
root=$PWD
pids=()
for t in "${targets[@]}"; do
    work="build-fuzz/work/$t"
    rm -rf "$work"
    mkdir -p "build-fuzz/corpus/$t" "build-fuzz/findings/$t" build-fuzz/logs "$work"
    parallel=()
    if ((jobs > 1)); then parallel=(-jobs="$jobs" -workers="$jobs"); fi
    # Each target in a folder of its own: with -jobs, libFuzzer writes the log
    # of each worker as fuzz-<n>.log into the current folder.
    (cd "$work" && exec "$root/build-fuzz/fuzz/${t}_fuzzer" "$root/build-fuzz/corpus/$t" \
        "$root/fuzz/corpus/$t" -max_total_time="$seconds" "${parallel[@]}" \
        -artifact_prefix="$root/build-fuzz/findings/$t/" -print_final_stats=1) \
        >"build-fuzz/logs/$t.log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    if wait "${pids[$i]}"; then r=ok; else r=FINDING; status=1; fi
    target_logs=("build-fuzz/logs/$t.log" build-fuzz/work/"$t"/fuzz-*.log)
    runs=$(awk '/stat::number_of_executed_units/ {s += $2} END {print s + 0}' "${target_logs[@]}")
    echo "$t: $r, $runs executions in ${seconds} s x $jobs (logs build-fuzz/logs/$t.log, build-fuzz/work/$t)"
    [ "$r" = ok ] || continue
    kept=(fuzz/corpus/"$t"/*)
    phase "merge-$t" "build-fuzz/fuzz/${t}_fuzzer" -merge=1 "fuzz/corpus/$t" "build-fuzz/corpus/$t"
    now=(fuzz/corpus/"$t"/*)
    echo "$t: $((${#now[@]} - ${#kept[@]})) new inputs kept in fuzz/corpus/$t (${#now[@]} in all)"
done
exit $status
