#!/usr/bin/env bash
# Makes the pictures of both windows that the README shows, docs/form1.png
# and docs/form2.png, from the program as it is built now: under Xvfb with
# openbox (so the enlarged view opens maximised, as on a desktop), driven
# from the keyboard as a user drives it. Run it again after a change of the
# windows' look. It installs what it needs to drive the program (Xvfb,
# openbox, xdotool, ImageMagick) itself; these are not program dependencies.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

source scripts/packages.sh
mapfile -t missing < <(missing_packages xvfb openbox xdotool imagemagick)
if ((${#missing[@]})); then
    echo "screenshots: installing ${missing[*]}"
    install_packages "${missing[@]}" >/dev/null
fi
scripts/setup.sh program

# An X server of its own (scripts/lib.sh: the first free display from
# VARENKO_X_DISPLAY on), a window manager, the program, then the keys a user
# presses (scripts/drive-program.sh).
source scripts/lib.sh
pids=()
cleanup() {   # each ended before the next: the program before its X server
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
start_x 1920x1080
pids+=("$x_pid")
openbox >/dev/null 2>&1 &
pids=("$!" "${pids[@]}")
sleep 1
LC_ALL=C.UTF-8 build/ui/varenko &
pids=("$!" "${pids[@]}")
scripts/drive-program.sh docs >/dev/null
echo "screenshots: wrote docs/form1.png ($(identify -format '%wx%h' docs/form1.png)) and docs/form2.png ($(identify -format '%wx%h' docs/form2.png))"
