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
# presses. Focus starts on Text1; thirteen tabs reach "Calcola |V(x)| e |I(x)|",
# the next two the profile plot and the enlarged plot.
drive() {
    set -euo pipefail
    # The id of the window whose caption matches, once it is open (10 s at most).
    window() {
        local id
        for _ in $(seq 50); do
            id=$(xdotool search --name "$1" 2>/dev/null | head -1) || true
            [ -n "$id" ] && { echo "$id"; return; }
            sleep 0.2
        done
        echo "screenshots: no window \"$1\" opened" >&2
        return 1
    }
    openbox >/dev/null 2>&1 &
    sleep 1
    LC_ALL=C.UTF-8 build/ui/varenko &
    local program=$!
    local form1
    form1=$(window '^tensioni e correnti in una linea in alta frequenza$')
    sleep 1
    xdotool windowactivate --sync "$form1"
    xdotool key --delay 100 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab space  # the point calculation
    sleep 0.5
    xdotool key --delay 200 Tab space                                         # the profile plot
    sleep 1
    import -window "$form1" docs/form1.png
    xdotool key --delay 200 Tab space                                         # the enlarged plot
    local form2
    form2=$(window '^Grafico ingrandito')
    sleep 1
    # The cursor over the plot, a third of the way along the line, for the readout.
    eval "$(xdotool getwindowgeometry --shell "$form2")"
    xdotool mousemove --window "$form2" $((WIDTH / 3)) $((HEIGHT / 2))
    sleep 1
    import -window "$form2" docs/form2.png
    kill "$program"
}
xvfb-run -a -s "-screen 0 1920x1080x24" bash -c "$(declare -f drive); drive"
echo "screenshots: wrote docs/form1.png ($(identify -format '%wx%h' docs/form1.png)) and docs/form2.png ($(identify -format '%wx%h' docs/form2.png))"
