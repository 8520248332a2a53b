#!/usr/bin/env bash
# The Debian package as a user gets it: makes it with cpack from the build
# folder, then checks its list of files, its dependencies, the program in it,
# and runs the validators on the installed menu entry, metainfo and icons.
#   packaging/package-test.sh CPACK BUILD_FOLDER APP_ID ICON_SIZE...
# Environment: VARENKO_SCREENSHOTS_URL, the one web address the metainfo may name.
set -euo pipefail
cpack=$1 build=$2 app_id=$3
shift 3
work=$build/package-test
rm -rf "$work"
mkdir -p "$work"
fail() { echo "package-test: $*"; exit 1; }

(cd "$build" && "$cpack" -G DEB -B "$work") >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
debs=("$work"/varenko_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no varenko_*.deb"
deb=${debs[0]}
echo "package: $(basename "$deb")"

# Its files (directories aside): the program, the menu entry, the metainfo
# and the icons, nothing else.
expected=(
    ./usr/bin/varenko
    ./usr/share/applications/varenko.desktop
    "./usr/share/metainfo/$app_id.metainfo.xml"
    ./usr/share/icons/hicolor/scalable/apps/varenko.svg
)
for size in "$@"; do expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/varenko.png"); done
printf '%s\n' "${expected[@]}" | sort >"$work/expected-files"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$work/files"
diff -u "$work/expected-files" "$work/files" || fail "the package's files are not the expected ones"

# Its dependencies: the libraries the program links, found by dpkg-shlibdeps;
# no font package, since the program carries its font.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for p in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
    [[ ", $depends," == *", $p "* || ", $depends," == *", $p,"* ]] || fail "Depends does not name $p"
done
[[ "$depends" != *fonts-* ]] || fail "Depends names a font package, though the program carries its font"

# On a Wayland desktop, Qt's Wayland platform.
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Recommends: $recommends"
[[ ", $recommends," == *", qt6-wayland,"* ]] || fail "Recommends does not name qt6-wayland"

# The program: an executable that finds Qt where the system keeps it.
dpkg-deb -x "$deb" "$work/root"
program=$work/root/usr/bin/varenko
[ -x "$program" ] || fail "usr/bin/varenko is not executable"
if readelf -d "$program" | grep -q 'R\(UN\)\?PATH'; then fail "usr/bin/varenko carries a library search path"; fi

# The installed files as a software centre and a menu read them.
validate=$(dirname "$0")/validate.sh
"$validate" desktop-file-validate "$work/root/usr/share/applications/varenko.desktop"
"$validate" appstreamcli validate-tree --no-net "$work/root"

# No address in what a software centre, a menu or a package manager shows
# that leads nowhere: no mail address, and no web address but the pictures'
# folder when one was given (VARENKO_SCREENSHOTS_URL).
control=$(dpkg-deb -f "$deb")
[[ "$control" != *@* ]] || fail "the package's control fields give a mail address: $(grep @ <<<"$control")"
grep -iq '^Homepage:' <<<"$control" && fail "the package names a homepage"
for f in "$work/root/usr/share/applications/varenko.desktop" "$work/root/usr/share/metainfo/$app_id.metainfo.xml"; do
    while read -r address; do
        if [ -z "${VARENKO_SCREENSHOTS_URL:-}" ] || [[ "$address" != "$VARENKO_SCREENSHOTS_URL"/* ]]; then
            fail "$(basename "$f") names $address"
        fi
    done < <(grep -oE '(https?|ftp)://[^<>" ]+|[[:alnum:]._%+-]+@[[:alnum:].-]+\.[[:alpha:]]+' "$f" || true)
done
echo "addresses: none but the pictures' folder, if given"
