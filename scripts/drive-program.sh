#!/usr/bin/env bash
# Drives the program's windows from the keyboard as a user does, on the X
# display of DISPLAY where the caller has started it (with a window manager),
# and takes a picture of each: OUTDIR/form1.png after the point calculation and
# the profile plot, OUTDIR/form2.png of the enlarged view with the cursor over
# the plot. Fails if a window does not open within 20 s. Used by
# scripts/screenshots.sh (Linux) and scripts/windows.sh (under Wine).
#   scripts/drive-program.sh OUTDIR
set -euo pipefail
out=${1:?"usage: scripts/drive-program.sh OUTDIR"}
mkdir -p "$out"

NAME=drive-program
source "$(dirname "${BASH_SOURCE[0]}")/x-window.sh"

# Focus starts on Text1; thirteen tabs reach "Calcola |V(x)| e |I(x)|", the
# next two the profile plot and the enlarged plot.
form1=$(window '^tensioni e correnti in una linea in alta frequenza$')
echo "drive-program: main window open (X window $form1)"
sleep 1
xdotool windowactivate --sync "$form1" 2>/dev/null || xdotool windowfocus --sync "$form1"
xdotool key --delay 100 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab space  # the point calculation
sleep 0.5
xdotool key --delay 200 Tab space                                         # the profile plot
sleep 1
import -window "$form1" "$out/form1.png"
xdotool key --delay 200 Tab space                                         # the enlarged plot
form2=$(window '^Grafico ingrandito')
echo "drive-program: enlarged view open (X window $form2)"
sleep 1
# The cursor over the plot, a third of the way along the line, for the readout.
eval "$(xdotool getwindowgeometry --shell "$form2")"
xdotool mousemove --window "$form2" $((WIDTH / 3)) $((HEIGHT / 2))
sleep 1
import -window "$form2" "$out/form2.png"
