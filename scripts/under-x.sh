#!/usr/bin/env bash
# Runs a command on a real X server with a window manager: a fresh Xvfb of
# the given screen size with openbox on it, both ended with the command.
# The short suite of window tests that the offscreen platform cannot show
# (sizes given late by a window manager) runs through it from CTest.
#
#   scripts/under-x.sh WIDTHxHEIGHT COMMAND [ARGUMENTS...]
#
# The display is the first free one from VARENKO_X_DISPLAY on (99 when unset),
# so that runs sharing a machine can be given displays of their own.
set -euo pipefail
size=${1:?"usage: scripts/under-x.sh WIDTHxHEIGHT COMMAND [ARGUMENTS...]"}
shift
for tool in Xvfb openbox; do
    command -v "$tool" >/dev/null || { echo "under-x: $tool is missing (scripts/setup.sh all installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# An X server on the first display that takes it: Xvfb writes the display's
# number to the fd given once it listens, or ends when the display is taken.
display=${VARENKO_X_DISPLAY:-99}
for ((tries = 0; ; tries++)); do
    if ((tries == 20)); then echo "under-x: no free X display from :${VARENKO_X_DISPLAY:-99}" >&2; exit 1; fi
    if [ -e "/tmp/.X${display}-lock" ]; then display=$((display + 1)); continue; fi
    rm -f "$work/ready"
    mkfifo "$work/ready"
    Xvfb ":$display" -screen 0 "${size}x24" -nolisten tcp -displayfd 3 3>"$work/ready" >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    if read -r -t 10 _ <"$work/ready"; then pids+=("$xvfb"); break; fi
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    display=$((display + 1))
done
export DISPLAY=":$display"

# The window manager, ready once it has run its start-up command.
openbox --sm-disable --startup "touch $work/openbox-ready" >"$work/openbox.log" 2>&1 &
pids+=("$!")
for _ in $(seq 100); do [ -e "$work/openbox-ready" ] && break; sleep 0.1; done
[ -e "$work/openbox-ready" ] || { echo "under-x: openbox did not start:" >&2; cat "$work/openbox.log" >&2; exit 1; }

status=0
QT_QPA_PLATFORM=xcb "$@" || status=$?
exit "$status"
