# Sourced by the project's scripts (source scripts/lib.sh); the house rules
# for a phase, for an X server and for a test run, written once:
#
#   phase NAME COMMAND [ARGUMENTS...]
#       Runs the command with its output in $log_dir/NAME.log (build/logs
#       unless the script sets log_dir) and prints one line,
#       "SCRIPT: NAME ... done (N s)", SCRIPT being $script_name (the
#       script's file name unless set). When the command fails, the line ends
#       in "failed", the log follows in full on standard error, and the
#       script ends (status 1).
#
#   start_x WIDTHxHEIGHT [LOG]
#       Starts Xvfb on the first free X display from VARENKO_X_DISPLAY on (99
#       when unset; runs that share a machine are given numbers of their own)
#       and exports DISPLAY. Sets x_pid, the server's process, which the
#       caller ends (kill "$x_pid") when it is done. Xvfb's output goes to
#       LOG (default /dev/null). Ends the script when no display is free.
#
#   run_tests BUILD_FOLDER [CTEST_OPTIONS...]
#       Runs every test of the build folder with CTest, headless, on every
#       core, its output in BUILD_FOLDER/logs/tests.log, and prints one line
#       for the run, the whole output of each test that failed, then CTest's
#       summary (its "N% tests passed, F tests failed out of T" line, the
#       failed and the skipped tests) and each skip's reason
#       (scripts/skip-reasons.sh). Returns CTest's status.

log_dir=${log_dir:-build/logs}
script_name=${script_name:-$(basename "$0" .sh)}
lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

phase() {
    local name=$1 log=$log_dir/$1.log started=$SECONDS
    shift
    mkdir -p "$log_dir"
    printf '%s: %s ... ' "$script_name" "$name"
    if "$@" >"$log" 2>&1; then
        echo "done ($((SECONDS - started)) s)"
    else
        echo "failed ($((SECONDS - started)) s); its log, $log:"
        cat "$log" >&2
        exit 1
    fi
}

start_x() {
    local size=${1:?"usage: start_x WIDTHxHEIGHT [LOG]"} log=${2:-/dev/null}
    local first=${VARENKO_X_DISPLAY:-99} display ready tries waits
    command -v Xvfb >/dev/null || { echo "$script_name: Xvfb is missing (package xvfb)" >&2; exit 1; }
    ready=$(mktemp)
    display=$first
    # Xvfb writes the display's number to its -displayfd once it takes
    # clients, and ends at once when another server holds the display: the
    # lock file is only a hint, the start is the test. A socket without a
    # lock may be a server's that is ending, which would remove it after a
    # new one has made it: that display is passed over too.
    for ((tries = 0; tries < 20; tries++, display++)); do
        [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ] && continue
        : >"$ready"
        Xvfb ":$display" -screen 0 "${size}x24" -nolisten tcp -displayfd 3 3>"$ready" >"$log" 2>&1 &
        x_pid=$!
        for ((waits = 0; waits < 200; waits++)); do
            [ -s "$ready" ] || ! kill -0 "$x_pid" 2>/dev/null && break
            sleep 0.05
        done
        if [ "$(tr -dc 0-9 <"$ready")" = "$display" ] && kill -0 "$x_pid" 2>/dev/null; then
            rm -f "$ready"
            export DISPLAY=":$display"
            return 0
        fi
        kill "$x_pid" 2>/dev/null || true
        wait "$x_pid" 2>/dev/null || true
    done
    rm -f "$ready"
    x_pid=""
    [ "$log" = /dev/null ] || cat "$log" >&2
    echo "$script_name: no free X display from :$first to :$((first + 19)) (VARENKO_X_DISPLAY)" >&2
    exit 1
}

run_tests() {
    local build=${1:?"usage: run_tests BUILD_FOLDER [CTEST_OPTIONS...]"} started=$SECONDS status=0
    shift
    local log=$build/logs/tests.log
    mkdir -p "$build/logs"
    printf '%s: tests ... ' "$script_name"
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$(nproc)" "$@" \
        >"$log" 2>&1 ||
        status=$?
    if ((status == 0)); then
        echo "done ($((SECONDS - started)) s; every test's line in $log)"
    else
        echo "failed ($((SECONDS - started)) s; every test's line in $log)"
    fi
    if ((status)) && [ -f "$build/Testing/Temporary/LastTest.log" ]; then
        # Each failed test as CTest's summary lists it, with its output as
        # LastTest.log holds it, between "Output:" and its line of dashes,
        # and "<end of output>".
        awk '
            FNR == NR {
                if (/^The following tests FAILED:/) { listing = 1; next }
                if (listing && sub(/^[ \t]*[0-9]+ - /, "")) { sub(/ \([^()]*\)$/, ""); failed[$0] = 1; next }
                listing = 0
                next
            }
            /^[0-9]+\/[0-9]+ Testing: / { name = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", name); next }
            /^Output:$/ && (name in failed) { printf "\n---- %s failed; its whole output:\n", name; inside = 1; getline; next }
            inside && /^<end of output>$/ { inside = 0; print "---- end of " name; next }
            inside { print }
        ' "$log" "$build/Testing/Temporary/LastTest.log"
        echo
    fi
    # CTest's summary, less its pointers to its own log; or, when CTest ran
    # no test (no build folder, a test list it could not read), all it said.
    grep -q '^[0-9]*% tests passed' "$log" || cat "$log"
    sed -n '/^[0-9]*% tests passed/,$p' "$log" |
        grep -v -e '^Errors while running CTest' -e '^Output from these tests are in:' -e '^Use "--rerun-failed' || true
    "$lib_dir/skip-reasons.sh" "$build"
    return "$status"
}
