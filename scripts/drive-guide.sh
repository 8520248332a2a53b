#!/usr/bin/env bash
# Makes the pictures of docs/guida.md on the X display of DISPLAY (with a
# window manager, as scripts/under-x.sh gives), in an Italian locale, from the
# program as built. The data come from the guide's own tables, which
# tests/docs/guide_test.cpp holds to the program's numbers: for each case
# "<!-- caso: NAME -->" whose picture guida-caso-NAME.png the guide shows, the
# program is started afresh, the case's texts are typed into the fields from
# the keyboard, and the main window is photographed after "Calcola |V(x)| e
# |I(x)|" and "Grafico di |V(x)| e di |I(x)|". The first reading of the
# voltage, "<!-- lettura: NAME tensione X=... Y=... -->", is shown in the
# enlarged view with the cursor there. The tour (the data at start) and the
# fault are driven here. Used by scripts/screenshots.sh.
#   scripts/drive-guide.sh OUTDIR
set -euo pipefail
out=${1:?"usage: scripts/drive-guide.sh OUTDIR"}
cd "$(dirname "${BASH_SOURCE[0]}")/.."
mkdir -p "$out"
guide=docs/guida.md

NAME=drive-guide
source scripts/x-window.sh

# A picture of a window, in few colours so that the guide stays small.
# Arguments after the name are ImageMagick's, applied before the colours are cut.
photograph() {
    local id=$1 name=$2
    shift 2
    import -window "$id" "$out/$name.tmp.png"
    convert "$out/$name.tmp.png" "$@" -dither None -colors 64 -define png:compression-level=9 -strip "PNG8:$out/$name.png"
    rm -f "$out/$name.tmp.png"
    echo "drive-guide: $out/$name.png"
}

program=""
form1=""
start() {
    LANG=it_IT.UTF-8 LC_ALL="" LC_NUMERIC="" build/ui/varenko >/dev/null 2>&1 &
    program=$!
    form1=$(window '^tensioni e correnti in una linea in alta frequenza$')
    sleep 1
    xdotool windowactivate --sync "$form1" 2>/dev/null || xdotool windowfocus --sync "$form1"
}
stop() {
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
}

# The name and the nine texts (the line fields in the keyboard order, Re[Zl],
# Im[Zl], Re[Zs], Im[Zs], Vs, l/lambda, Zo, x/lambda, then N) of each case of
# the guide, one case a line: the row under the header of the first table
# after the case's comment.
guide_cases() {
    awk '/^<!-- caso: / { name = $3; row = 0; next }
         name != "" && /^\|/ && ++row == 3 {
             gsub(/[ `]/, ""); n = split($0, f, "|")
             printf "%s", name; for (i = 2; i < n; i++) printf " %s", f[i]; print ""
             name = ""
         }' "$guide"
}

# Types the nine texts of a case, each over its old text (the focus starts on
# Re[Zl]), then goes on to "Calcola" (past the calculator's four fields) and
# presses it, then the profile plot.
calculate_and_plot() {
    local value
    for value in "$@"; do
        xdotool key --delay 50 ctrl+a
        xdotool type --delay 50 "$value"
        xdotool key --delay 50 Tab
    done
    xdotool key --delay 100 Tab Tab Tab Tab space  # Calcola |V(x)| e |I(x)|
    sleep 0.5
    xdotool key --delay 200 Tab space              # Grafico di |V(x)| e di |I(x)|
    sleep 1
}

# The same with the data at start, nothing typed: 13 tabs from Re[Zl] reach
# "Calcola", the next the profile plot.
calculate_and_plot_at_start() {
    xdotool key --delay 100 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab space
    sleep 0.5
    xdotool key --delay 200 Tab space
    sleep 1
}

# The tour, and the singular point of the limits.
start
calculate_and_plot_at_start
photograph "$form1" guida-finestra-principale
stop

# A fault: after the data at start, Vs = 0 (ten fields back from the plot
# button) and "Calcola" again, with its message open. The message is a window
# of its own: the picture is of the screen, cut to the main window.
start
calculate_and_plot_at_start
for _ in $(seq 10); do xdotool key --delay 50 shift+Tab; done
xdotool key ctrl+a
xdotool type 0
for _ in $(seq 9); do xdotool key --delay 50 Tab; done
xdotool key space
window '^Varenko$' >/dev/null
sleep 0.5
eval "$(xwininfo -id "$form1" | awk '/Absolute upper-left X/ {print "X=" $4} /Absolute upper-left Y/ {print "Y=" $4}
                                     /Width:/ {print "WIDTH=" $2} /Height:/ {print "HEIGHT=" $2}')"
photograph root guida-errore -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage
stop

# The cases.
while read -r name texts; do
    grep -q "(guida-caso-$name.png)" "$guide" || continue
    start
    # shellcheck disable=SC2086 # the nine texts, one word each
    calculate_and_plot $texts
    photograph "$form1" "guida-caso-$name"
    stop
done < <(guide_cases)

# The enlarged view of the first reading of the voltage, the cursor on its
# design pixel of the plot (at_x, at_y in twips).
read -r name at_x at_y < <(sed -n 's/^<!-- lettura: \([a-z0-9-]*\) tensione X=\([0-9]*\) Y=\([0-9]*\) -->$/\1 \2 \3/p' "$guide" | head -1)
texts=$(guide_cases | awk -v name="$name" '$1 == name { $1 = ""; print }')
start
# shellcheck disable=SC2086
calculate_and_plot $texts
xdotool key --delay 200 Tab space  # Visualizza grafico ingrandito
form2=$(window '^Grafico ingrandito')
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$form2")"
# The design (15105 x 9435 twips, 15 twips a pixel) fills the window at the
# largest zoom that keeps its proportions, centred; the plot is at 240, 930
# and draws inside its sunken frame of 2 pixels.
read -r mx my < <(awk -v w="$WIDTH" -v h="$HEIGHT" -v x="$at_x" -v y="$at_y" '
function round(v) { return int(v + 0.5) }
# Window pixels of the plot at offset twips, then of the middle of design pixel i in it.
function at(offset, i) { return round(offset * z / 15) + 2 + int((i + 0.5) * z) }
BEGIN {
    z = w * 15 / 15105; if (h * 15 / 9435 < z) z = h * 15 / 9435
    ox = int((w - round(15105 * z / 15)) / 2); oy = int((h - round(9435 * z / 15)) / 2)
    print ox + at(240, int(x / 15)), oy + at(930, int(y / 15))
}')
xdotool mousemove --window "$form2" "$mx" "$my"
sleep 1
# A picture has no mouse pointer: the cross the plot shows is drawn in its place.
photograph "$form2" guida-finestra-ingrandita \
    -stroke black -draw "line $((mx - 10)),$my $((mx + 10)),$my" -draw "line $mx,$((my - 10)) $mx,$((my + 10))"
stop
