#!/usr/bin/env bash
# Runs a command on a real X server with a window manager: a fresh Xvfb of
# the given screen size with openbox on it, both ended with the command.
# The short suite of window tests that the offscreen platform cannot show
# (sizes given late by a window manager) runs through it from CTest.
#
#   scripts/under-x.sh WIDTHxHEIGHT COMMAND [ARGUMENTS...]
#
# The display is the first free one from VARENKO_X_DISPLAY on (scripts/lib.sh).
set -euo pipefail
size=${1:?"usage: scripts/under-x.sh WIDTHxHEIGHT COMMAND [ARGUMENTS...]"}
shift
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
command -v openbox >/dev/null || { echo "under-x: openbox is missing (scripts/setup.sh all installs it)" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

start_x "$size" "$work/xvfb.log"
pids+=("$x_pid")

# The window manager, ready once it has run its start-up command.
openbox --sm-disable --startup "touch $work/openbox-ready" >"$work/openbox.log" 2>&1 &
pids=("$!" "${pids[@]}")
for _ in $(seq 100); do [ -e "$work/openbox-ready" ] && break; sleep 0.1; done
[ -e "$work/openbox-ready" ] || { echo "under-x: openbox did not start:" >&2; cat "$work/openbox.log" >&2; exit 1; }

status=0
QT_QPA_PLATFORM=xcb "$@" || status=$?
exit "$status"
