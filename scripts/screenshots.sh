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
mapfile -t missing < <(missing_packages xvfb xauth openbox xdotool imagemagick)
if ((${#missing[@]})); then
    echo "screenshots: installing ${missing[*]}"
    install_packages "${missing[@]}" >/dev/null
fi
scripts/setup.sh program

# Inside the X server: a window manager, the program, then the keys a user
# presses (scripts/drive-program.sh). VARENKO_DISPLAY names the X display
# number to use (default: the first free one).
drive() {
    set -euo pipefail
    openbox >/dev/null 2>&1 &
    sleep 1
    LC_ALL=C.UTF-8 build/ui/varenko &
    local program=$!
    scripts/drive-program.sh docs >/dev/null
    kill "$program"
}
server=(-a)
[ -n "${VARENKO_DISPLAY:-}" ] && server=(-n "$VARENKO_DISPLAY")
xvfb-run "${server[@]}" -s "-screen 0 1920x1080x24" bash -c "$(declare -f drive); drive"
echo "screenshots: wrote docs/form1.png ($(identify -format '%wx%h' docs/form1.png)) and docs/form2.png ($(identify -format '%wx%h' docs/form2.png))"
