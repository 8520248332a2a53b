#!/usr/bin/env bash
# The Windows build, made on Debian 12 from Debian's packages alone:
#   1. installs the cross compiler, Wine, NSIS and the tools below where they
#      are missing;
#   2. builds Qt for Windows (DLLs, release) from Debian's own qt6-base source,
#      fetched with apt-get source through a private sources list made from the
#      system's own (scripts/qt-source.sh), into a cache outside the clone, reused while Qt's version,
#      the compiler's version, the configure options and the patches are the
#      same;
#   3. builds GoogleTest (from /usr/src/googletest) and Google Benchmark (from
#      Debian's benchmark source, fetched the same way) for Windows, cached too;
#   4. cross-builds the program, the tests and the benchmarks into
#      build-windows/;
#   5. (test) runs every test under Wine, headless, each with a memory cap and
#      a time limit, in Xvfb; then every benchmark once, briefly, to show that
#      it runs (no timing);
#   6. (package) makes the zip and the installer with cpack and checks the
#      zip; shows the installer's and the uninstaller's first pages under an
#      Italian Wine (pictures in build-windows/screenshots/); installs
#      silently, reads the installed program's version as Windows does, starts
#      it and sees its main window (a picture of both windows), closes it and
#      sees it end; uninstalls silently; checks that drive C, the registry keys
#      of Varenko and the Linux home's menu folders are as they were.
# Safe to run again: steps whose result is there are skipped.
#
#   scripts/windows.sh [build|test|package|all] [-DNAME=VALUE...]
#                      (default build; the options go to the program's CMake)
#
# Environment: VARENKO_WINDOWS_CACHE (default ~/.cache/varenko-windows), JOBS
# (default: the cores there are, at most 8), VARENKO_X_DISPLAY (Xvfb takes the
# first free display from it on, scripts/lib.sh), VARENKO_TEST_TIMEOUT
# (seconds per test, default 45; the slowest takes about 8 s under Wine on 2
# cores).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
what=build
case "${1:-}" in build|test|package|all) what=$1; shift ;; esac
say() { echo "windows: $*"; }
fail() { echo "windows: FAILED: $*" >&2; exit 1; }

cache=${VARENKO_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/varenko-windows}
cores=$(nproc)
jobs=${JOBS:-$((cores < 8 ? cores : 8))}
triplet=x86_64-w64-mingw32
toolchain=$root/cmake/mingw-w64.cmake
build=$root/build-windows
mkdir -p "$cache" "$build/logs"

log_dir=$build/logs script_name=windows
source scripts/lib.sh

# 1. Packages.
source scripts/packages.sh
packages=(
    g++-mingw-w64-x86-64-posix          # the cross compiler, posix threads
    wine wine64                         # runs the Windows tests and the installer
    nsis                                # makensis, for cpack -G NSIS
    icoutils                            # icotool: the program's .ico from its PNG icons
    dpkg-dev                            # apt-get source unpacks with dpkg-source
    cmake ninja-build                   # the builds
    qt6-base-dev qt6-base-dev-tools     # the host Qt whose moc, rcc and uic the cross builds run
    qt6-base-private-dev                # the host Qt's private CMake packages, needed by Qt's own cross build
    libgtest-dev                        # GoogleTest's source, /usr/src/googletest
    locales                             # the it_IT sources, compiled for the Italian installer pages
    xvfb xauth openbox xdotool imagemagick   # screens for the Wine runs, and their pictures
    zip unzip                           # cpack -G ZIP and its check
)
mapfile -t missing < <(missing_packages "${packages[@]}")
if ((${#missing[@]})); then
    phase packages install_packages "${missing[@]}"
fi

# 2. Qt for Windows, from Debian's own qt6-base source (scripts/qt-source.sh).
source scripts/qt-source.sh
src=$cache/src
if ! ls -d "$src/$qt_package"-*/ >/dev/null 2>&1; then
    phase qt-source qt_source "$cache"
fi
qt_source "$cache" || fail "no Qt source in $src"

# What Qt for Windows is made of: a program of widgets, shipped as DLLs beside
# it (so its LGPL terms are met by shipping its DLLs and licence texts). No
# D-Bus, OpenGL, SQL, network or printing; Debian's tarball lacks wintab, so
# no tablet events. Libraries Windows lacks are Qt's own copies.
qt_options=(
    -release -shared -nomake examples -nomake tests
    -no-dbus -no-opengl -no-feature-sql -no-feature-network -no-feature-printsupport
    -no-feature-tabletevent -no-feature-concurrent -no-icu
    -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre -no-feature-fontconfig
)
patches=(scripts/windows-qt-*.patch)
[ -e "${patches[0]}" ] || patches=()
compiler=$("$triplet-g++-posix" -dumpfullversion)
compiler_version=$compiler-$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
key=$( { echo "$qt_version"; echo "$compiler_version"; printf '%s\n' "${qt_options[@]}";
         sed '/^[[:space:]]*#/d' "$toolchain"; ((${#patches[@]})) && cat "${patches[@]}"; true; } |
       sha256sum | cut -c1-16)
qt=$cache/qt-$qt_version-gcc-$compiler-$key

build_qt() {
    local work=$cache/qt-build-$key
    rm -rf "$work" "$qt"
    mkdir -p "$work"
    local p
    for p in "${patches[@]}"; do
        patch -d "$qt_src" -p1 -N --dry-run <"$root/$p" >/dev/null && patch -d "$qt_src" -p1 -N <"$root/$p"
    done
    cd "$work"
    "$qt_src/configure" -prefix "$qt" -qt-host-path /usr -xplatform win32-g++ \
        -device-option CROSS_COMPILE=$triplet- "${qt_options[@]}" \
        -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    cmake --build . --parallel "$jobs"
    cmake --install .
    cd "$root"
    rm -rf "$work"
    # Whole: an interrupted build is made again.
    echo "$qt_version $compiler_version" >"$qt/varenko-complete"
}
if [ -f "$qt/varenko-complete" ]; then
    say "Qt $qt_version for Windows: $qt (cached)"
else
    phase qt-build build_qt
    say "Qt $qt_version for Windows: $qt"
    # Builds of other keys are stale now.
    find "$cache" -maxdepth 1 -name 'qt-*' ! -path "$qt" -exec rm -rf {} +
fi
[ "${VARENKO_WINDOWS_QT_ONLY:-0}" = 1 ] && exit 0

# Qt's licence texts, shipped with its DLLs: the LICENSES folder of its source
# and Debian's copyright file, which names the licence of every third-party
# library in the tree.
if [ ! -f "$qt/licenses/debian-copyright" ]; then
    mkdir -p "$qt/licenses"
    cp "$qt_src"/LICENSES/* "$qt/licenses/"
    cp "$qt_src/debian/copyright" "$qt/licenses/debian-copyright"
fi

# 3. GoogleTest and Google Benchmark for Windows, each from Debian's source of
# it, built with the program's toolchain into the cache.
# Configures, builds and installs the CMake source SOURCE for Windows into
# PREFIX, marked whole at the end; the options go to its CMake. Chained with
# &&: a phase runs in a test, where set -e does not stop a function.
build_for_windows() {
    local source=$1 prefix=$2 work=$cache/build-${2##*/}
    shift 2
    rm -rf "$prefix" "$work" &&
        cmake -S "$source" -B "$work" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" &&
        cmake --build "$work" --parallel "$jobs" &&
        cmake --install "$work" &&
        rm -rf "$work" &&
        touch "$prefix/varenko-complete"
}

gtest_version=$(dpkg-query -W -f='${Version}' libgtest-dev)
gtest=$cache/googletest-$gtest_version-gcc-$compiler
if [ -f "$gtest/varenko-complete" ]; then
    say "GoogleTest $gtest_version for Windows: $gtest (cached)"
else
    phase googletest build_for_windows /usr/src/googletest "$gtest" -Dgtest_disable_pthreads=OFF
fi

# Through the same private sources as Qt's.
fetch_benchmark_source() { (cd "$src" && _qt_private_apt "$cache/apt" source -q benchmark); }
if ! ls -d "$src"/benchmark-*/ >/dev/null 2>&1; then
    phase benchmark-source fetch_benchmark_source
fi
benchmark_src=$(ls -d "$src"/benchmark-*/ | head -n1)
benchmark_src=${benchmark_src%/}
benchmark=$cache/$(basename "$benchmark_src")-gcc-$compiler
if [ -f "$benchmark/varenko-complete" ]; then
    say "Google Benchmark for Windows: $benchmark (cached)"
else
    # Debian's source takes its version so.
    phase benchmark build_for_windows "$benchmark_src" "$benchmark" -DBENCHMARK_ENABLE_TESTING=OFF \
        -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF \
        -DGIT_VERSION="${benchmark_src##*/benchmark-}"
fi

# 4. The program, the tests and the benchmarks, for Windows.
configure_program() {
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_PREFIX_PATH="$qt;$gtest;$benchmark" -DCMAKE_FIND_ROOT_PATH="$qt;$gtest;$benchmark" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DVARENKO_WINEPREFIX="$cache/wine" \
        -DVARENKO_BUILD_TESTS=ON -DVARENKO_BUILD_BENCHMARKS=ON "$@"
}
# Afresh when the libraries it was made with are not these.
if [ -f "$build/CMakeCache.txt" ] &&
    ! grep -qxF "CMAKE_PREFIX_PATH:UNINITIALIZED=$qt;$gtest;$benchmark" "$build/CMakeCache.txt"; then
    rm -f "$build/CMakeCache.txt"
fi
if [ ! -f "$build/CMakeCache.txt" ] || (($#)); then
    phase configure configure_program "$@"
fi
phase build cmake --build "$build" --parallel "$jobs"
x86_64-w64-mingw32-objdump -h "$build/ui/varenko.exe" | grep -q '\.rsrc' ||
    fail "varenko.exe has no resource section (no icon, no version)"
say "built $build/ui/varenko.exe (with its icon and version), the tests and the benchmarks"
[ "$what" = build ] && exit 0

# Wine: a prefix of this build's own, quiet, with no Mono or Gecko to offer,
# and no menu entries or file types in the Linux home (winemenubuilder off).
# The DLLs of Qt and of the compiler's runtime are found through WINEPATH.
export WINEPREFIX=$cache/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
windows_path() { echo "Z:${1//\//\\}"; }
runtime_dir=$(dirname "$(realpath "$("$triplet-g++-posix" -print-file-name=libstdc++-6.dll)")")
pthread_dir=$(dirname "$(realpath "$("$triplet-g++-posix" -print-file-name=libwinpthread-1.dll)")")
export WINEPATH="$(windows_path "$qt/bin");$(windows_path "$runtime_dir");$(windows_path "$pthread_dir")"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    phase wine-prefix wine wineboot --init
fi

# An X server for the Wine runs.
x_pid=""
stop_all() {
    wineserver -k 2>/dev/null || true    # this prefix's server only
    [ -n "$x_pid" ] && kill "$x_pid" 2>/dev/null || true
}
trap stop_all EXIT
start_x 1920x1080 "$build/logs/xvfb.log"
wineserver -w    # the server wineboot left, gone
wineserver -p5   # one server for all the runs, gone 5 s after the last

# 5. Every test under Wine. CTest runs each through scripts/wine-run.sh (the
# memory cap; the test's stderr kept from Wine's own long-lived processes)
# with the offscreen platform, and ends it after the time limit. No test that
# ran is run again: only a start that Wine ended before the program ran
# (wine-run.sh), counted below.
if [ "$what" = test ] || [ "$what" = all ]; then
    started=$SECONDS
    timeout=${VARENKO_TEST_TIMEOUT:-45}
    say "tests under Wine on $DISPLAY, $jobs at a time, $timeout s each at most ..."
    export VARENKO_WINE_RESTARTS=$build/logs/wine-restarts
    : >"$VARENKO_WINE_RESTARTS"
    if (cd "$build" && ctest -j "$jobs" --timeout "$timeout" --output-on-failure) >"$build/logs/tests.log" 2>&1; then
        grep -E "tests passed|Total Test time" "$build/logs/tests.log" | sed 's/^/windows: /'
        say "programs Wine ended before they ran, started again (scripts/wine-run.sh): $(wc -l <"$VARENKO_WINE_RESTARTS")"
        say "tests done ($((SECONDS - started)) s)"
        "$root/scripts/skip-reasons.sh" "$build"
    else
        grep -E "^[0-9]+% tests passed|\*\*\*|Failed|Timeout|CMake Error|Path:" "$build/logs/tests.log" |
            tail -n 60 >&2 || true
        "$root/scripts/skip-reasons.sh" "$build"
        fail "tests under Wine (the whole log: $build/logs/tests.log)"
    fi

    # Every benchmark once, for as short a time as Google Benchmark allows:
    # they build and run for Windows. Timings under Wine are taken by hand,
    # on an idle machine, pinned to the same cores as on Linux.
    run_benchmarks() {
        local b
        for b in "$build"/bench/*.exe; do
            echo "== $(basename "$b")"
            "$root/scripts/wine-run.sh" "$b" --benchmark_min_time=0.001 || return 1
        done
    }
    phase benchmarks run_benchmarks
    say "benchmarks run under Wine: $(grep -cE '^[A-Za-z_]+(/[^ ]+)? +[0-9.]+ [mun]?s ' "$build/logs/benchmarks.log" || true) cases of $(ls "$build"/bench/*.exe | wc -l) programs"
fi
[ "$what" = test ] && exit 0

# 6. The package: the zip, checked; the installer, installed, started and
# uninstalled under Wine.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
phase cpack bash -c "cd '$build' && cpack -G ZIP && cpack -G NSIS"
zip=$build/varenko-$version-windows-x64
installer=$zip.exe
zip=$zip.zip
[ -f "$zip" ] && [ -f "$installer" ] || fail "cpack made no $zip and $installer"
say "zip $(basename "$zip") ($(du -k "$zip" | cut -f1) KiB), installer $(basename "$installer") ($(du -k "$installer" | cut -f1) KiB)"
unzip -Z1 "$zip" | sed 's|^[^/]*/||' | grep -v '/$' | sort >"$build/logs/zip-files"
for f in varenko.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll imageformats/qjpeg.dll \
         libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll THIRD-PARTY.txt \
         licenses/LICENSE-LiberationSans.txt licenses/Qt/LGPL-3.0-only.txt licenses/Qt/debian-copyright; do
    grep -qxF "$f" "$build/logs/zip-files" || fail "the zip lacks $f"
done
if grep -E '\.desktop$|metainfo|share/icons' "$build/logs/zip-files"; then fail "the zip holds Linux desktop files"; fi
say "zip holds $(wc -l <"$build/logs/zip-files") files: the program, Qt's DLLs and plugins, the runtime, the licence texts"

# What an installation may touch, in three snapshots taken alike: the files
# of the prefix's drive C (less Wine's own temporary files and logs), the
# registry keys of Varenko (its own, and its entry among the installed
# programs), and the menu entries, folders and icons that Wine's menu builder
# would make in the Linux home.
drive_c_files() {
    (cd "$WINEPREFIX/drive_c" && find . -path './users/*/Temp' -prune -o -path './windows' -prune \
        -o -print | sort)
}
registry_keys() {
    local key listing
    for key in 'HKLM\Software\Varenko' 'HKCU\Software\Varenko' 'HKLM\Software\Wow6432Node\Varenko' \
               'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Varenko' \
               'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Varenko'; do
        if listing=$(wine reg query "$key" /s 2>/dev/null); then
            printf '%s\n' "$listing" | tr -d '\r' | sed '/^$/d'
        else
            echo "$key: none"
        fi
    done
}
menu_files() {
    local data=${XDG_DATA_HOME:-$HOME/.local/share} config=${XDG_CONFIG_HOME:-$HOME/.config}
    find "$data/applications/wine" "$config/menus/applications-merged" "$data/desktop-directories" \
        "$data/mime/packages" "$data/icons/hicolor" 2>/dev/null | sort || true
}
snapshot() {
    drive_c_files >"$build/logs/drive-c-$1"
    registry_keys >"$build/logs/registry-$1"
    menu_files >"$build/logs/menus-$1"
}
# The same as before, or what differs, named.
compare_with_before() {
    local what status=0
    for what in drive-c registry menus; do
        if ! diff "$build/logs/$what-before" "$build/logs/$what-$1" >"$build/logs/$what-$1.diff"; then
            echo "windows: $what, $1, differs from before the installation:" >&2
            cat "$build/logs/$what-$1.diff" >&2
            status=1
        fi
    done
    return $status
}
snapshot before

# The pages of the installer and of the uninstaller under an Italian Wine (an
# it_IT.UTF-8 locale compiled into the cache): shown, photographed, cancelled.
shots=$build/screenshots
mkdir -p "$shots"
locales=$cache/locale
if [ ! -d "$locales/it_IT.UTF-8" ]; then
    mkdir -p "$locales"
    phase italian-locale localedef -i it_IT -f UTF-8 "$locales/it_IT.UTF-8"
fi
# The ids of the visible windows whose title is the one given (NSIS adds a
# space to it on some pages).
windows_named() { xdotool search --onlyvisible --name "^$1 ?\$" 2>/dev/null || true; }
# Starts PROGRAM under an Italian Wine, waits for its window TITLE, takes a
# picture of each page as Enter leads through PAGES of them, and cancels it as
# a user does: Escape, and "Sì" to the question whether to stop.
italian_pages() {
    local title=$1 name=$2 pages=$3 program=$4 page window="" question pid
    LOCPATH=$locales LANG=it_IT.UTF-8 LC_ALL=it_IT.UTF-8 wine "$program" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 100); do
        window=$(windows_named "$title" | head -n1)
        [ -n "$window" ] && break
        sleep 0.2
    done
    [ -n "$window" ] || { echo "no window \"$title\" within 20 s: not in Italian?"; return 1; }
    for ((page = 1; page <= pages; page++)); do
        sleep 1.5
        import -window root "$shots/$name-$page.png"
        ((page < pages)) && xdotool windowactivate --sync "$window" key Return
    done
    # The installer asks whether to stop; the uninstaller stops.
    for _ in 1 2 3; do
        xdotool windowactivate --sync "$window" key Escape 2>/dev/null || true
        for _ in $(seq 30); do
            [ -z "$(windows_named "$title")" ] && break 2
            question=$(windows_named "$title" | grep -vx "$window" | head -n1)
            [ -n "$question" ] && { xdotool windowactivate --sync "$question" key Return; break 2; }
            sleep 0.1
        done
    done
    # The uninstaller runs on from a copy of itself: its windows tell its end.
    for _ in $(seq 100); do
        [ -z "$(windows_named "$title")" ] && ! kill -0 "$pid" 2>/dev/null && return 0
        sleep 0.2
    done
    echo "\"$title\" did not end when cancelled"
    kill "$pid" 2>/dev/null
    return 1
}
openbox >/dev/null 2>&1 &
wm=$!
phase installer-pages italian_pages "Installazione di Varenko" installer 3 "$installer"

phase install wine "$installer" /S
program_dir="$WINEPREFIX/drive_c/Program Files/Varenko"
[ -f "$program_dir/varenko.exe" ] || fail "the installer put no varenko.exe into $program_dir"
menu_dir=$(find "$WINEPREFIX/drive_c" -path '*Start Menu*' -type d -name Varenko | head -n1)
[ -n "$menu_dir" ] || fail "the installer made no Start-menu folder Varenko"
for link in Varenko.lnk "Avvisi di terze parti.lnk" Uninstall.lnk; do
    [ -f "$menu_dir/$link" ] || fail "the Start menu lacks $link"
done
say "installed: C:\\Program Files\\Varenko ($(find "$program_dir" -type f | wc -l) files), Start menu: ${menu_dir#"$WINEPREFIX/drive_c/"}: $(cd "$menu_dir" && ls | tr '\n' ' ')"
snapshot installed
grep -q 'InstallDir\|(Default)' "$build/logs/registry-installed" ||
    fail "the installer wrote no key under Software\\Varenko (or the check reads none)"
grep -q 'DisplayIcon.*varenko\.exe' "$build/logs/registry-installed" ||
    fail "the entry among the installed programs shows no icon of varenko.exe"
diff -q "$build/logs/menus-before" "$build/logs/menus-installed" >/dev/null ||
    fail "Wine made menu entries in the Linux home: $(diff "$build/logs/menus-before" "$build/logs/menus-installed" | tr '\n' ' ')"
say "registry: $(grep -c . "$build/logs/registry-installed") lines under Varenko's keys; no menu entry in the Linux home"

# The installed program's version and icon, as Windows reads them for its
# Properties and Explorer.
wine "$build/packaging/exe_resources.exe" 'C:\Program Files\Varenko\varenko.exe' \
    ProductName=Varenko ProductVersion="$version" FileVersion="$version" \
    >"$build/logs/installed-resources" 2>&1 ||
    { cat "$build/logs/installed-resources" >&2; fail "the installed varenko.exe's version or icon is not the project's"; }
say "installed varenko.exe: $(tr -d '\r' <"$build/logs/installed-resources" | grep -E '^(ProductName|ProductVersion|IconSizes)=' | tr '\n' ' ')"

# The installed program, with nothing of the build's environment: its own DLLs.
(
    unset WINEPATH
    wine "C:\\Program Files\\Varenko\\varenko.exe" &
    program=$!
    status=0
    LC_ALL=C.UTF-8 "$root/scripts/drive-program.sh" "$shots" || status=$?
    # Closed as a user closes it (Alt+F4 on the main window), it ends, with
    # its threads, within 15 s.
    if ((status == 0)); then
        form1=$(xdotool search --onlyvisible --name '^tensioni e correnti in una linea in alta frequenza$' | head -1)
        xdotool windowactivate --sync "$form1" 2>/dev/null || xdotool windowfocus --sync "$form1"
        xdotool key alt+F4
        for _ in $(seq 150); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
        if kill -0 "$program" 2>/dev/null; then
            echo "windows: the installed program did not end within 15 s of its window's close" >&2
            status=3
        fi
    fi
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
    exit $status
) || fail "the installed program showed no main window, or did not end when closed (see $shots)"
say "the installed program showed its main window and ended when it was closed: $shots/form1.png, $shots/form2.png"

phase uninstaller-pages italian_pages "Disinstallazione di Varenko" uninstaller 1 'C:\Program Files\Varenko\Uninstall.exe'
kill "$wm" 2>/dev/null || true
say "Italian pages: $(cd "$shots" && ls installer-*.png uninstaller-*.png | tr '\n' ' ')"

phase uninstall wine "C:\\Program Files\\Varenko\\Uninstall.exe" /S
wineserver -w
snapshot after
compare_with_before after || fail "the uninstallation left something behind"
say "uninstalled: drive C, the registry keys of Varenko and the Linux home's menu folders are as before the installation"
