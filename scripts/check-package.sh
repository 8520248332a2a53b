#!/usr/bin/env bash
# Installs the Debian package on this machine as a user would, and checks it:
# the menu entry and the icon in the installed tree, the installed program
# starting under Xvfb, and a removal that leaves nothing behind. Changes the
# system (apt-get install, then purge), so it is not one of the tests; run it
# by hand as root or with sudo. It installs what it needs to check (Xvfb and
# xwininfo) itself.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/lib.sh
source scripts/packages.sh
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
say() { echo "check-package: $*"; }
fail() { say "FAILED: $*"; exit 1; }

if dpkg-query -W -f='${Status}' varenko 2>/dev/null | grep -q 'install ok installed'; then
    fail "a varenko package is installed already; remove it first (apt-get purge varenko)"
fi
mapfile -t missing < <(missing_packages xvfb x11-utils)
if ((${#missing[@]})); then
    say "installing ${missing[*]} for the check"
    install_packages "${missing[@]}" >/dev/null
fi

scripts/setup.sh all
work=build/check-package
rm -rf "$work"
mkdir -p "$work"
(cd build && cpack -G DEB -B "$PWD/check-package") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/varenko_*.deb)
deb=$(realpath "${debs[0]}")
say "package $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB"
say "Depends: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\.||; s|/$||' | grep -v '^$' >"$work/paths"
# What the package brings that the system does not have yet: the files, and
# the folders that it alone will own.
new_paths=()
while read -r p; do [ -e "$p" ] || new_paths+=("$p"); done <"$work/paths"

say "installing with apt-get"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "$deb" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "apt-get install"; }
dpkg-query -W -f='${Status} ${Version}\n' varenko | sed 's/^/check-package: dpkg says: /'

# The menu entry and its icon, where a desktop's menu looks for them.
entry=/usr/share/applications/varenko.desktop
[ -f "$entry" ] || fail "no $entry"
desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
say "menu entry: $entry: $(grep -E '^(Name|Categories|Exec|Icon)=' "$entry" | tr '\n' ' ')"
icon=$(sed -n 's/^Icon=//p' "$entry")
found=$(find /usr/share/icons/hicolor -path "*/apps/$icon.*" | sort)
[ -n "$found" ] || fail "no icon named $icon in the hicolor theme"
say "icon $icon: $(echo "$found" | wc -l) sizes, e.g. $(echo "$found" | grep 48x48)"
metainfo=$(ls /usr/share/metainfo/*varenko*.metainfo.xml)
say "metainfo: $metainfo"
program=$(command -v varenko) || fail "varenko is not on the PATH"
say "program: $program"

# The installed program starts and shows its main window on an X screen
# (scripts/lib.sh: the first free display from VARENKO_X_DISPLAY on).
say "starting $program under Xvfb"
start_x 1920x1080 "$work/xvfb.log"
trap 'kill "$x_pid" 2>/dev/null || true' EXIT
varenko >"$work/run.log" 2>&1 &
pid=$!
shown=""
for _ in $(seq 50); do
    shown=$(xwininfo -root -tree | grep -m1 "tensioni e correnti in una linea in alta frequenza") && break
    kill -0 "$pid" 2>/dev/null || { cat "$work/run.log"; fail "the installed program ended at start"; }
    sleep 0.2
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
kill "$x_pid"
wait "$x_pid" 2>/dev/null || true
[ -n "$shown" ] || fail "the installed program showed no main window in 10 s"
say "main window shown: $shown"

say "removing with apt-get purge"
DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -q varenko >"$work/remove.log" 2>&1 || { cat "$work/remove.log"; fail "apt-get purge"; }
if dpkg-query -W -f='${Status}' varenko 2>/dev/null | grep -q 'installed'; then fail "dpkg still lists varenko"; fi
left=()
for p in "${new_paths[@]}"; do [ ! -e "$p" ] || left+=("$p"); done
((${#left[@]} == 0)) || fail "left behind: ${left[*]}"
say "removed: none of the ${#new_paths[@]} paths the package brought is left"
say "all checks passed"
