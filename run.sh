#!/usr/bin/env bash
# Opens Varenko: checks for a screen first, then installs what is missing and
# builds the program alone (no tests, no benchmarks).
set -euo pipefail
cd "$(dirname "$0")"
# A local X display ":N" is reachable only through its socket.
display_number=""
case "${DISPLAY:-}" in :*) display_number=${DISPLAY#:}; display_number=${display_number%%.*} ;; esac
if [ -z "${QT_QPA_PLATFORM:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    if [ -z "${DISPLAY:-}" ]; then
        echo "Varenko: nessuno schermo disponibile (DISPLAY non impostato); avvia ./run.sh da una sessione grafica." >&2
        exit 1
    fi
    if [ -n "$display_number" ] && [ ! -S "/tmp/.X11-unix/X$display_number" ]; then
        echo "Varenko: lo schermo $DISPLAY non risponde; avvia ./run.sh da una sessione grafica." >&2
        exit 1
    fi
fi
scripts/setup.sh program
exec build/ui/varenko "$@"
