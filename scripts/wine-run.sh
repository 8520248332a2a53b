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
# Runs the program once: $status, $ms (its time) and, on stderr, what it wrote there.
run() {
    errors=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
    exec 3>"$errors" 4<"$errors"
    rm -f "$errors"
    status=0
    started=$(date +%s%N)
    "${VARENKO_WINE:-wine}" "$@" 2>&3 3>&- 4<&- || status=$?
    ms=$((($(date +%s%N) - started) / 1000000))
    said=$(cat <&4)
    exec 3>&- 4<&-
    [ -z "$said" ] || printf '%s\n' "$said" >&2
}
run "$@"
# Now and then (twice in some 12 000 test runs) Wine ends a program with
# status 1 within 50 ms, nothing printed: the program never ran, as Wine takes
# 250 ms and more here to start any of them. Such a start is tried once more,
# and noted in VARENKO_WINE_RESTARTS (a file) when that is set.
if [ "$status" -ne 0 ] && [ "$ms" -lt 150 ] && [ -z "$said" ]; then
    echo "wine-run.sh: Wine ended $1 in $ms ms with status $status, nothing on stderr, before it could run it; started again" >&2
    [ -z "${VARENKO_WINE_RESTARTS:-}" ] || echo "$1 $status $ms ms" >>"$VARENKO_WINE_RESTARTS"
    run "$@"
fi
# A program that ends before it prints anything says nothing of why: its status does.
[ "$status" -eq 0 ] || echo "wine-run.sh: $1 ended with status $status after $ms ms" >&2
exit $status
