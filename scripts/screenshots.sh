#!/usr/bin/env bash
# Makes the pictures of the documents from the program as it is built now,
# under Xvfb with openbox (so the enlarged view opens maximised, as on a
# desktop), driven from the keyboard as a user drives it:
#   metainfo  docs/form1.png and docs/form2.png, the screenshots the AppStream
#             metainfo names once they are published (VARENKO_SCREENSHOTS_URL),
#             on a screen of 1920 x 1080 (scripts/drive-program.sh);
#   guida     docs/guida-*.png, the pictures of docs/guida.md (two of them
#             also the README's), in an Italian locale on a screen of
#             1366 x 768, one per case of the guide (scripts/drive-guide.sh).
# With no argument it makes both. Run it again after a change of the windows'
# look. It installs what it needs to drive the program (Xvfb, openbox,
# xdotool, ImageMagick) itself; these are not program dependencies. The X
# display is the first free one from VARENKO_X_DISPLAY on (scripts/under-x.sh,
# scripts/lib.sh).
#   scripts/screenshots.sh [metainfo|guida]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
what=${1:-all}
case "$what" in
    metainfo | guida | all) ;;
    *) echo "usage: scripts/screenshots.sh [metainfo|guida]" >&2; exit 2 ;;
esac

source scripts/packages.sh
mapfile -t missing < <(missing_packages xvfb openbox xdotool imagemagick)
if ((${#missing[@]})); then
    echo "screenshots: installing ${missing[*]}"
    install_packages "${missing[@]}" >/dev/null
fi
scripts/setup.sh program

size() { identify -format '%wx%h' "$1"; }

if [ "$what" != guida ]; then
    # Inside the X server: the program, then the keys a user presses.
    metainfo() {
        set -euo pipefail
        LC_ALL=C.UTF-8 build/ui/varenko &
        local program=$!
        scripts/drive-program.sh docs >/dev/null
        kill "$program"
        wait "$program" || true
    }
    scripts/under-x.sh 1920x1080 bash -c "$(declare -f metainfo); metainfo"
    echo "screenshots: wrote docs/form1.png ($(size docs/form1.png)) and docs/form2.png ($(size docs/form2.png))"
fi

if [ "$what" != metainfo ]; then
    scripts/under-x.sh 1366x768 scripts/drive-guide.sh docs >/dev/null
    for picture in docs/guida-*.png; do
        echo "screenshots: wrote $picture ($(size "$picture"), $(($(stat -c %s "$picture") / 1024)) KiB)"
    done
fi
