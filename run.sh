#!/usr/bin/env bash
# Installs what is missing, builds, and opens Varenko.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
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
exec build/ui/varenko "$@"
