#!/bin/sh
# Runs one Windows program under Wine with a memory cap, its stderr shown once
# it has ended: CTest's emulator for the Windows tests (cmake/wine-tests.cmake),
# so that a fault in one test cannot take the machine, and a test that has
# ended is seen to end.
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
# No Mono or Gecko to offer, and no menu entries in the Linux home.
export WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"
ulimit -d "${VARENKO_WINE_DATA_KB:-4194304}"
# Every process Wine starts keeps the Unix stderr of the one that started it,
# even a detached one: the Wine services and the desktop (explorer.exe) that
# a first program starts, which live on after it. Were that stderr CTest's
# pipe, CTest would wait for them after the test had ended, and time it out.
# So the program's stderr goes to a file of its own (deleted at once, so
# nothing is left), shown once the program has ended; its stdout stays live.
errors=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
exec 3>"$errors" 4<"$errors"
rm -f "$errors"
status=0
"${VARENKO_WINE:-wine}" "$@" 2>&3 3>&- 4<&- || status=$?
cat <&4 >&2
# A program that ends before it prints anything says nothing of why: its status does.
[ "$status" -eq 0 ] || echo "wine-run.sh: $1 ended with status $status" >&2
exit $status
