#!/usr/bin/env bash
# Runs screen_reader.py on the program as a screen reader meets it: in an X
# server of its own (Xvfb) and a D-Bus session of its own, whose
# accessibility bus (at-spi2-core) the test reads through python3-pyatspi.
#   tests/ui/screen_reader.sh PROGRAM
# The X display is the first free one from VARENKO_X_DISPLAY on
# (scripts/lib.sh). A missing tool skips the test: status 77, which CTest
# takes as a skip, after a last line with the reason, which
# scripts/skip-reasons.sh lists.
set -euo pipefail
program=${1:?"usage: tests/ui/screen_reader.sh PROGRAM"}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

skip() {
    echo "$1"
    exit 77
}
command -v Xvfb >/dev/null || skip "no Xvfb (package xvfb): the screen reader test needs an X server"
command -v dbus-run-session >/dev/null || skip "no dbus-run-session (package dbus-daemon)"
[ -e /usr/share/dbus-1/services/org.a11y.Bus.service ] ||
    skip "no accessibility bus to start (package at-spi2-core)"
python=""
for candidate in /usr/bin/python3 python3; do
    if "$candidate" -c 'import pyatspi' 2>/dev/null; then
        python=$candidate
        break
    fi
done
[ -n "$python" ] || skip "no Python with pyatspi (package python3-pyatspi)"

source "$here/../../scripts/lib.sh"
work=$(mktemp -d)
x_pid=""
cleanup() {
    if [ -n "$x_pid" ]; then
        kill "$x_pid" 2>/dev/null || true
        wait "$x_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
start_x 1920x1080 "$work/xvfb.log"

# Under AddressSanitizer: libxkbcommon-x11 hands strndup a name that is not
# NUL-terminated, which strndup allows and strict_string_checks reports as
# an overflow, when Qt connects to the X server.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
fi

# The accessibility bus keeps its socket under XDG_RUNTIME_DIR: one of its own.
mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR="$work/runtime" \
    dbus-run-session -- "$python" "$here/screen_reader.py" "$program"
