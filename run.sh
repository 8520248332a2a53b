#!/usr/bin/env bash
# Installs what is missing, builds, and opens Varenko.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Varenko: nessuno schermo disponibile (DISPLAY non impostato); avvia ./run.sh da una sessione grafica." >&2
    exit 1
fi
exec build/ui/varenko "$@"
