#!/usr/bin/env bash
# The set-up shared by ./run.sh and ./test.sh, in three phases of one line each:
# packages (installs the Debian packages that are missing), configure (CMake
# into build/) and build. Each phase writes its output to build/logs/ and
# shows it only when it fails. Safe to run again: a second run only rebuilds
# what changed.
#
#   scripts/setup.sh program            the program alone (./run.sh)
#   scripts/setup.sh all [-DNAME=VALUE]  the program, the tests and the benchmarks
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

what=${1:?"usage: scripts/setup.sh program|all [cmake options]"}
shift

program_packages=(
    build-essential cmake ninja-build   # compiler and build
    qt6-base-dev qt6-qpa-plugins        # Qt 6 Widgets and its platform plugins
    libxkbcommon-dev                    # keyboard maps, looked for by Qt's CMake files
    fontconfig fonts-liberation2        # Liberation Sans stands in for MS Sans Serif
)
test_packages=(
    libgtest-dev libgmock-dev           # GoogleTest
    libmpfr-dev                         # MPFR: the reference the core's sin, cos and tan are tested against
    libbenchmark-dev                    # Google Benchmark
    appstream desktop-file-utils        # validators of the metainfo and the menu entry
    dpkg-dev file                       # the package test: cpack's dependency scan
    locales                             # a comma locale compiled for the texts tests
    qt6-base-private-dev                # the accessibility test turns Qt's platform accessibility on
    xvfb dbus-daemon                    # the screen reader test: an X server and a D-Bus session
    at-spi2-core python3-pyatspi        # its accessibility bus, read as a screen reader reads it
    openbox                             # the short suite on a real X server with a window manager
)
case "$what" in
    program) packages=("${program_packages[@]}"); build_options=(-DVARENKO_BUILD_TESTS=OFF -DVARENKO_BUILD_BENCHMARKS=OFF) ;;
    all) packages=("${program_packages[@]}" "${test_packages[@]}"); build_options=(-DVARENKO_BUILD_TESTS=ON -DVARENKO_BUILD_BENCHMARKS=ON) ;;
    *) echo "usage: scripts/setup.sh program|all [cmake options]" >&2; exit 2 ;;
esac

source scripts/lib.sh
source scripts/packages.sh
mapfile -t missing < <(missing_packages "${packages[@]}")
if ((${#missing[@]})); then
    phase packages install_packages "${missing[@]}"
    echo "setup: installed ${missing[*]}"
else
    echo "setup: packages ... all ${#packages[@]} present"
fi

# Configure when there is no build yet, and for the tests when options are
# given or when the build was made for the program alone. A build that has the
# tests keeps them; ./run.sh builds only its one target from it.
configure=0
[ -f build/CMakeCache.txt ] || configure=1
if [ "$what" = all ]; then
    (($#)) && configure=1
    grep -q '^VARENKO_BUILD_TESTS:BOOL=OFF' build/CMakeCache.txt 2>/dev/null && configure=1
fi
if ((configure)); then
    phase configure cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${build_options[@]}" "$@"
else
    echo "setup: configure ... already done"
fi

if [ "$what" = program ]; then
    phase build cmake --build build --target varenko -j "$(nproc)"
else
    phase build cmake --build build -j "$(nproc)"
fi
