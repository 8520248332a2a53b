# Sourced by the project's scripts (source scripts/lib.sh); the house rules
# for a phase and for an X server, written once. Two functions:
#
#   phase NAME COMMAND [ARGUMENTS...]
#       Runs the command with its output in $log_dir/NAME.log (build/logs
#       unless the script sets log_dir) and prints one line,
#       "SCRIPT: NAME ... done (N s)", SCRIPT being $script_name (the script's
#       file name unless set). When the command fails, the line ends in "failed", the
#       log follows in full on standard error, and the script ends (status 1).
#
#   start_x WIDTHxHEIGHT [LOG]
#       Starts Xvfb on the first free X display from VARENKO_X_DISPLAY on (99
#       when unset; runs that share a machine are given numbers of their own)
#       and exports DISPLAY. Sets x_pid, the server's process, which the
#       caller ends (kill "$x_pid") when it is done. Xvfb's output goes to
#       LOG (default /dev/null). Ends the script when no display is free.

log_dir=${log_dir:-build/logs}
script_name=${script_name:-$(basename "$0" .sh)}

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
    # lock file is only a hint, the start is the test.
    for ((tries = 0; tries < 20; tries++, display++)); do
        [ -e "/tmp/.X${display}-lock" ] && continue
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
