#!/usr/bin/env bash
# The Windows build, made on Debian 12 from Debian's packages alone:
#   1. installs the cross compiler, Wine and NSIS where they are missing;
#   2. builds Qt for Windows (DLLs, release) from Debian's own qt6-base source,
#      fetched with apt-get source through a private sources list made from the
#      system's own, into a cache outside the clone, reused while Qt's version,
#      the compiler's version, the configure options and the patches are the
#      same;
#   3. cross-builds the program and the tests (GoogleTest from
#      /usr/src/googletest) into build-windows/.
#   4. (test) runs every test under Wine, headless, each with a memory cap and
#      a time limit, in Xvfb;
#   5. (package) makes the zip and the installer with cpack, checks the zip,
#      installs the installer silently under Wine, starts the installed
#      program and sees its main window (a picture of both windows goes into
#      build-windows/screenshots/), closes it and sees it end, uninstalls it
#      and checks that no file is left.
# Safe to run again: steps whose result is there are skipped.
#
#   scripts/windows.sh [build|test|package|all] [-DNAME=VALUE...]
#                      (default build; the options go to the program's CMake)
#
# Environment: VARENKO_WINDOWS_CACHE (default ~/.cache/varenko-windows), JOBS
# (default: the cores there are, at most 8), VARENKO_DISPLAY (an X display
# number for Xvfb; default: the first free one), VARENKO_TEST_TIMEOUT (seconds
# per test, default 45; the slowest takes about 8 s under Wine on 2 cores).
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

# Runs one step with its output in a log, shown when it fails.
step() {
    local name=$1 log=$build/logs/$1.log started=$SECONDS
    shift
    say "$name ..."
    if "$@" >"$log" 2>&1; then
        say "$name done ($((SECONDS - started)) s)"
    else
        echo "windows: $name failed; the end of its log ($log):" >&2
        tail -n 60 "$log" >&2
        exit 1
    fi
}

# 1. Packages.
source scripts/packages.sh
packages=(
    g++-mingw-w64-x86-64-posix          # the cross compiler, posix threads
    wine wine                         # runs the Windows tests and the installer
    nsis                                # makensis, for cpack -G NSIS
    dpkg-dev                            # apt-get source unpacks with dpkg-source
    cmake ninja-build                   # the builds
    qt6-base-dev qt6-base-dev-tools     # the host Qt whose moc, rcc and uic the cross builds run
    qt6-base-private-dev                # the host Qt's private CMake packages, needed by Qt's own cross build
    libgtest-dev                        # GoogleTest's source, /usr/src/googletest
    fonts-liberation2                   # Liberation Sans, carried in the program
    xvfb xauth openbox x11-utils xdotool imagemagick   # screens for the Wine runs, and their pictures
    zip unzip                           # cpack -G ZIP and its check
)
mapfile -t missing < <(missing_packages "${packages[@]}")
if ((${#missing[@]})); then
    step packages install_packages "${missing[@]}"
fi

# 2. Qt for Windows. Its source is Debian's, from the deb-src twins of the
# system's own sources (the same archives, suites and components).
qt_package=qt6-base
sources=$cache/apt
make_private_sources() {
    mkdir -p "$sources/lists/partial" "$sources/archives/partial" "$sources/cache" "$sources/etc"
    : >"$sources/etc/sources.list"
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        sed -E 's/^Types:.*/Types: deb-src/' "$f" >>"$sources/etc/sources.list.d.sources"
        echo >>"$sources/etc/sources.list.d.sources"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$f" >>"$sources/etc/sources.list"
    done
    mkdir -p "$sources/etc/parts"
    [ -f "$sources/etc/sources.list.d.sources" ] &&
        mv "$sources/etc/sources.list.d.sources" "$sources/etc/parts/system.sources"
    true
}
private_apt() {
    apt-get -o Dir::Etc::SourceList="$sources/etc/sources.list" \
        -o Dir::Etc::SourceParts="$sources/etc/parts" \
        -o Dir::State::Lists="$sources/lists" \
        -o Dir::Cache="$sources/cache" -o Dir::Cache::Archives="$sources/archives" \
        -o Debug::NoLocking=1 "$@"
}

src=$cache/src
fetch_qt_source() {
    rm -rf "$sources" "$src"
    make_private_sources
    # A mirror that carries no sources for one suite leaves a warning only.
    private_apt update -q || true
    mkdir -p "$src"
    (cd "$src" && private_apt source -q "$qt_package")
}
if ! ls -d "$src"/qtbase-* >/dev/null 2>&1 && ! ls -d "$src"/$qt_package-* >/dev/null 2>&1; then
    step qt-source fetch_qt_source
fi
qt_src=$(ls -d "$src"/*/ | grep -E "/($qt_package|qtbase)[^/]*/$" | head -n1)
qt_src=${qt_src%/}
[ -f "$qt_src/configure" ] || fail "no Qt source in $src"
qt_version=$(sed -nE 's/^set\(QT_REPO_MODULE_VERSION "([^"]+)"\)/\1/p' "$qt_src/.cmake.conf")
[ -n "$qt_version" ] || fail "no Qt version in $qt_src/.cmake.conf"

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
compiler_version=$("$triplet-g++-posix" -dumpfullversion)-$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
key=$( { echo "$qt_version"; echo "$compiler_version"; printf '%s\n' "${qt_options[@]}";
         sed '/^[[:space:]]*#/d' "$toolchain"; ((${#patches[@]})) && cat "${patches[@]}"; true; } |
       sha256sum | cut -c1-16)
qt=$cache/qt-$qt_version-gcc-$("$triplet-g++-posix" -dumpfullversion)-$key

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
    step qt-build build_qt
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

# 3. GoogleTest for Windows, from Debian's source of it.
gtest_version=$(dpkg-query -W -f='${Version}' libgtest-dev)
gtest=$cache/googletest-$gtest_version-gcc-$("$triplet-g++-posix" -dumpfullversion)
build_gtest() {
    rm -rf "$gtest" "$cache/googletest-build"
    cmake -S /usr/src/googletest -B "$cache/googletest-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$gtest" -Dgtest_disable_pthreads=OFF
    cmake --build "$cache/googletest-build" --parallel "$jobs"
    cmake --install "$cache/googletest-build"
    rm -rf "$cache/googletest-build"
    touch "$gtest/varenko-complete"
}
if [ -f "$gtest/varenko-complete" ]; then
    say "GoogleTest $gtest_version for Windows: $gtest (cached)"
else
    step googletest build_gtest
fi

# 4. The program and the tests, for Windows.
configure_program() {
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_PREFIX_PATH="$qt;$gtest" -DCMAKE_FIND_ROOT_PATH="$qt;$gtest" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DVARENKO_WINEPREFIX="$cache/wine" \
        -DVARENKO_BUILD_TESTS=ON -DVARENKO_BUILD_BENCHMARKS=OFF "$@"
}
# Afresh when the Qt it was made with is not this one.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qF "CMAKE_PREFIX_PATH:UNINITIALIZED=$qt;" "$build/CMakeCache.txt"; then
    rm -f "$build/CMakeCache.txt"
fi
if [ ! -f "$build/CMakeCache.txt" ] || (($#)); then
    step configure configure_program "$@"
fi
step build cmake --build "$build" --parallel "$jobs"
say "built $build/ui/varenko.exe and the tests"
[ "$what" = build ] && exit 0

# Wine: a prefix of this build's own, quiet, with no Mono or Gecko to offer.
# The DLLs of Qt and of the compiler's runtime are found through WINEPATH.
export WINEPREFIX=$cache/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
windows_path() { echo "Z:${1//\//\\}"; }
runtime_dir=$(dirname "$(realpath "$("$triplet-g++-posix" -print-file-name=libstdc++-6.dll)")")
pthread_dir=$(dirname "$(realpath "$("$triplet-g++-posix" -print-file-name=libwinpthread-1.dll)")")
export WINEPATH="$(windows_path "$qt/bin");$(windows_path "$runtime_dir");$(windows_path "$pthread_dir")"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    step wine-prefix wine wineboot --init
fi

# An X server for the Wine runs: on VARENKO_DISPLAY if given, else the first free.
xvfb_pid=""
start_x() {
    local n=${VARENKO_DISPLAY:-}
    if [ -z "$n" ]; then
        n=90
        while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    fi
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >"$build/logs/xvfb.log" 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return; sleep 0.1; done
    fail "Xvfb did not start on $DISPLAY"
}
stop_all() {
    wineserver -k 2>/dev/null || true    # this prefix's server only
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap stop_all EXIT
start_x
wineserver -w    # the server wineboot left, gone
wineserver -p5   # one server for all the runs, gone 5 s after the last

# Tests that fail on this branch for reasons that other changes remove; each
# line names its reason. Empty once those changes are in.
known_failures=()

# 4. Every test under Wine. CTest runs each through scripts/wine-run.sh (the
# memory cap) with the offscreen platform, and ends it after the time limit.
if [ "$what" = test ] || [ "$what" = all ]; then
    exclude=()
    if ((${#known_failures[@]})); then
        exclude=(-E "$(IFS='|'; echo "${known_failures[*]%%  *}")")
        for f in "${known_failures[@]}"; do say "not run on this branch: ${f%%  *}: ${f#*  }"; done
    fi
    started=$SECONDS
    # Wine itself now and then fails a test that is not at fault: a process
    # that does not end after its test has passed (a few in a run, all in
    # programs of windows), once a Wine server that dropped its connections
    # mid-run. So a test that fails or runs out of time is run again, up to
    # three times in all; the log keeps every try, and the tries are counted.
    timeout=${VARENKO_TEST_TIMEOUT:-45}
    say "tests under Wine on $DISPLAY, $jobs at a time, $timeout s each at most ..."
    if (cd "$build" && ctest -j "$jobs" --timeout "$timeout" --repeat until-pass:3 \
            --output-on-failure "${exclude[@]}") >"$build/logs/tests.log" 2>&1; then
        grep -E "tests passed|Total Test time" "$build/logs/tests.log" | sed 's/^/windows: /'
        retried=$(grep -cE 'Test +#[0-9]+:.*\*\*\*(Failed|Timeout)' "$build/logs/tests.log" || true)
        say "tries that failed and were run again: $retried"
        say "tests done ($((SECONDS - started)) s)"
        "$root/scripts/skip-reasons.sh" "$build"
    else
        grep -E "^[0-9]+% tests passed|\*\*\*|Failed|Timeout|CMake Error|Path:" "$build/logs/tests.log" |
            tail -n 60 >&2 || true
        "$root/scripts/skip-reasons.sh" "$build"
        fail "tests under Wine (the whole log: $build/logs/tests.log)"
    fi
fi
[ "$what" = test ] && exit 0

# 5. The package: the zip, checked; the installer, installed, started and
# uninstalled under Wine.
step cpack bash -c "cd '$build' && cpack -G ZIP && cpack -G NSIS"
zip=$build/varenko-$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")-windows-x64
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

# What is in the prefix's drive C, less Wine's own temporary files and logs.
drive_c_files() {
    (cd "$WINEPREFIX/drive_c" && find . -path './users/*/Temp' -prune -o -path './windows' -prune \
        -o -print | sort)
}
drive_c_files >"$build/logs/drive-c-before"
step install wine "$installer" /S
wineserver -w
program_dir="$WINEPREFIX/drive_c/Program Files/Varenko"
[ -f "$program_dir/varenko.exe" ] || fail "the installer put no varenko.exe into $program_dir"
link=$(find "$WINEPREFIX/drive_c" -path '*Start Menu*' -name 'Varenko.lnk' | head -n1)
[ -n "$link" ] || fail "the installer made no Start-menu entry Varenko.lnk"
say "installed: C:\\Program Files\\Varenko ($(find "$program_dir" -type f | wc -l) files), Start menu: ${link#"$WINEPREFIX/drive_c/"}"

# The installed program, with nothing of the build's environment: its own DLLs.
shots=$build/screenshots
mkdir -p "$shots"
(
    unset WINEPATH
    openbox >/dev/null 2>&1 &
    wm=$!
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
    kill "$program" "$wm" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
    exit $status
) || fail "the installed program showed no main window, or did not end when closed (see $shots)"
say "the installed program showed its main window and ended when it was closed: $shots/form1.png, $shots/form2.png"
wineserver -w

step uninstall wine "C:\\Program Files\\Varenko\\Uninstall.exe" /S
wineserver -w
drive_c_files >"$build/logs/drive-c-after"
if ! diff "$build/logs/drive-c-before" "$build/logs/drive-c-after" >"$build/logs/drive-c-left"; then
    cat "$build/logs/drive-c-left" >&2
    fail "the uninstaller left files behind"
fi
say "uninstalled: drive C holds the same files as before the installation"
