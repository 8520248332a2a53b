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
# Safe to run again: steps whose result is there are skipped.
#
#   scripts/windows.sh [-DNAME=VALUE...]     extra options for the program's CMake
#
# Environment: VARENKO_WINDOWS_CACHE (default ~/.cache/varenko-windows), JOBS
# (default: the cores there are, at most 8).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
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
    wine64 wine                         # runs the Windows tests and the installer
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
    mkdir -p "$sources/lists/partial" "$sources/archives/partial" "$sources/etc"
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
        -o Dir::Cache::Archives="$sources/archives" \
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
         cat "$toolchain"; ((${#patches[@]})) && cat "${patches[@]}"; true; } | sha256sum | cut -c1-16)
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
        -DVARENKO_BUILD_TESTS=ON -DVARENKO_BUILD_BENCHMARKS=OFF "$@"
}
if [ ! -f "$build/CMakeCache.txt" ] || (($#)); then
    step configure configure_program "$@"
fi
step build cmake --build "$build" --parallel "$jobs"
say "built $build/ui/varenko.exe and the tests"
