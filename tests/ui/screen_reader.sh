#!/usr/bin/env bash
# Runs screen_reader.py on the program as a screen reader meets it: in an X
# server of its own (Xvfb) and a D-Bus session of its own, whose
# accessibility bus (at-spi2-core) the test reads through python3-pyatspi.
#   tests/ui/screen_reader.sh PROGRAM
# The X display is the first free one of :99 to :102, or of four from the
# number VARENKO_TEST_DISPLAY gives, where displays are handed out. A missing tool skips the test
# (status 77) with the reason, in the form scripts/skip-reasons.sh lists.
set -euo pipefail
program=${1:?"usage: tests/ui/screen_reader.sh PROGRAM"}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

skip() {
    printf '%s: Skipped\n%s\n[  SKIPPED ] ScreenReader.HearsTheForm\n' "$0" "$1"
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

work=$(mktemp -d)
xvfb=""
cleanup() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# The first of four displays from the first one tried that is free and starts.
first=${VARENKO_TEST_DISPLAY:-99}
display=""
for n in $(seq "$first" $((first + 3))); do
    [ -e "/tmp/.X$n-lock" ] && continue
    # Xvfb writes the display's number to its -displayfd once it takes clients.
    : >"$work/ready"
    Xvfb ":$n" -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/ready" >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do
        [ -s "$work/ready" ] && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$xvfb" 2>/dev/null && [ "$(tr -dc 0-9 <"$work/ready")" = "$n" ]; then
        display=$n
        break
    fi
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    xvfb=""
done
if [ -z "$display" ]; then
    cat "$work/xvfb.log" >&2
    echo "screen_reader.sh: Xvfb started on none of the displays :$first to :$((first + 3))" >&2
    exit 1
fi

# Under AddressSanitizer: libxkbcommon-x11 hands strndup a name that is not
# NUL-terminated, which strndup allows and strict_string_checks reports as
# an overflow, when Qt connects to the X server.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
fi

# The accessibility bus keeps its socket under XDG_RUNTIME_DIR: one of its own.
mkdir -m 700 "$work/runtime"
DISPLAY=":$display" XDG_RUNTIME_DIR="$work/runtime" \
    dbus-run-session -- "$python" "$here/screen_reader.py" "$program"
