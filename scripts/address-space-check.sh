#!/usr/bin/env bash
# The program under a limit of address space, as a managed desktop or a small
# container sets one: on a real X server (Xvfb) with a window manager
# (openbox), under `ulimit -v LIMIT` (kB). It must start, answer 100 clicks
# (presets, the point calculation, the wavelength calculator, short plots)
# and draw a plot of N = 1e6 whole or refuse it with the memory message.
# Prints the address space at start and after each phase; the screenshots
# are left in the output folder to be looked at.
# The X display is the first free one from VARENKO_X_DISPLAY on (scripts/lib.sh).
# Usage: scripts/address-space-check.sh LIMIT_KB [PROGRAM]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
limit=${1:?"usage: scripts/address-space-check.sh LIMIT_KB [PROGRAM]"}
program=${2:-build/ui/varenko}
out=build/address-space-$limit
rm -rf "$out" && mkdir -p "$out"

start_x 1366x768 "$out/xvfb.log"
trap 'kill "${app:-}" "${wm:-}" "$x_pid" 2>/dev/null || true' EXIT
export QT_QPA_PLATFORM=xcb
openbox >"$out/openbox.log" 2>&1 &
wm=$!
sleep 1
bash -c "ulimit -v $limit; exec $program" >"$out/program.log" 2>&1 &
app=$!

window=""
for _ in $(seq 50); do
    window=$(xdotool search --name 'tensioni e correnti' 2>/dev/null | head -1) || true
    [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || { echo "FAIL: no main window"; exit 1; }
sleep 1
space() { grep VmSize "/proc/$app/status" | tr -s ' \t' ' '; }
echo "at start: $(space)"
import -window root "$out/start.png"

# A click at the middle of a control of the main window, from its design
# rectangle in twips (the window opens at zoom 1, 15 twips a pixel).
click() { xdotool mousemove --window "$window" $(( ($1 + $3 / 2) / 15 )) $(( ($2 + $4 / 2) / 15 )) click 1; }
for _ in $(seq 20); do
    click 7620 2220 1755 375    # Option1, "Linea adattata"
    click 13110 2310 1305 675   # Command1, the point calculation
    click 9450 2220 1695 375    # Option2, "Linea chiusa in corto circuito"
    click 9000 8160 1695 615    # Command3, "calcolo di l/lambda"
    click 9960 5040 975 855     # Command2, a plot of the N shown (1000)
    sleep 0.1
    kill -0 "$app" 2>/dev/null || { echo "FAIL: the program ended during the clicks"; exit 1; }
done
sleep 1
import -window root "$out/after-clicks.png"
echo "after 100 clicks: $(space)"

# N = 1e6 into Text9, then the plot.
xdotool mousemove --window "$window" $(( (12120 + 300) / 15 )) $(( (4680 + 100) / 15 )) click --repeat 3 1
xdotool key --window "$window" ctrl+a
xdotool type --window "$window" 1000000
click 9960 5040 975 855
sleep 4
import -window root "$out/plot.png"
kill -0 "$app" 2>/dev/null || { echo "FAIL: the program ended during the plot"; exit 1; }
echo "after the plot of 1e6: $(space)"
messages=$(xdotool search --name '^Varenko$' 2>/dev/null | while read -r w; do
    xdotool getwindowgeometry "$w" | grep -q 'Geometry: 1x1' || echo "$w"; done | wc -l) || true
echo "windows titled Varenko (message boxes, and the toolkit's hidden one): $messages"
grep -i 'thread creation\|painter not active' "$out/program.log" && echo "FAIL: see $out/program.log" && exit 1
echo "screenshots in $out: start.png after-clicks.png plot.png (the plot whole, or the memory message)"
