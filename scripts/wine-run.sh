#!/bin/sh
# Runs one Windows program under Wine with a memory cap: CTest's emulator for
# the Windows tests (cmake/wine-tests.cmake), so that a fault in one test
# cannot take the machine.
#   scripts/wine-run.sh [--dlls=DIR:DIR...] [--prefix=WINEPREFIX] PROGRAM.exe [ARGUMENTS...]
# --dlls: Unix folders where Wine finds the DLLs the program needs (WINEPATH).
# The cap is on the data segment, which Wine's own reservations of address
# space do not count against; VARENKO_WINE_DATA_KB sets it (default 4 GiB).
set -eu
while :; do
    case "${1:-}" in
        --dlls=*)
            dirs=${1#--dlls=} path=""
            while [ -n "$dirs" ]; do
                dir=${dirs%%:*}
                [ "$dir" = "$dirs" ] && dirs="" || dirs=${dirs#*:}
                path="$path${path:+;}Z:$(printf '%s' "$dir" | tr / '\\\\')"
            done
            export WINEPATH="$path"
            shift ;;
        --prefix=) shift ;;
        --prefix=*) export WINEPREFIX="${1#--prefix=}"; shift ;;
        *) break ;;
    esac
done
export WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
ulimit -d "${VARENKO_WINE_DATA_KB:-4194304}"
exec "${VARENKO_WINE:-wine}" "$@"
