#!/usr/bin/env bash
# The browser build (WebAssembly), made on Debian 12 from Debian's packages alone:
#   1. installs emscripten, Chromium and what the browser test needs where
#      they are missing;
#   2. builds Qt for the browser (qtbase, static, single-threaded) from
#      Debian's own qt6-base source (scripts/qt-source.sh) into a cache
#      outside the clone, reused while Qt's version, emscripten's version and
#      the configure options are the same;
#   3. builds the program and the core, engine, texts and compat tests (GoogleTest
#      from /usr/src/googletest) into build-web/;
#   4. (test) runs those tests under node, then the browser test (tests/web/)
#      on the real page in headless Chromium, against the texts of a Linux
#      build of the arithmetic (build-web/host);
#   5. (package) makes build-web/varenko-web.zip: the page, its wasm and
#      JavaScript, LEGGIMI.txt on how a school serves it, serve-web.py and
#      the licence texts; the page's files must be at most 8 MB gzipped.
# Safe to run again: steps whose result is there are skipped.
#
#   scripts/web.sh [build|test|package|all] [-DNAME=VALUE...]
#
# Environment: VARENKO_WEB_CACHE (default ~/.cache/varenko-web), JOBS (default:
# the cores there are, at most 8), CHROMIUM (the browser; default: chromium
# on PATH).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
what=build
case "${1:-}" in build|test|package|all) what=$1; shift ;; esac
say() { echo "web: $*"; }
fail() { echo "web: FAILED: $*" >&2; exit 1; }

cache=${VARENKO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/varenko-web}
cores=$(nproc)
jobs=${JOBS:-$((cores < 8 ? cores : 8))}
build=$root/build-web
mkdir -p "$cache" "$build/logs"

# Each step: one line, its output in build-web/logs/, shown when it fails.
log_dir=$build/logs script_name=web
source scripts/lib.sh

# 1. Packages.
source scripts/packages.sh
packages=(
    emscripten                          # the compiler (3.1.6, with LLVM 14 and binaryen)
    cmake ninja-build dpkg-dev          # the builds; apt-get source unpacks with dpkg-source
    qt6-base-dev qt6-base-dev-tools     # the host Qt whose moc, rcc and uic the browser build runs
    qt6-base-private-dev                # the host Qt's private CMake packages, needed by Qt's own cross build
    libgtest-dev                        # GoogleTest's source, /usr/src/googletest
    fonts-liberation2                   # Liberation Sans, carried in the program
    chromium                            # the browser test: headless Chromium
    zip unzip python3                   # the package and its local server
)
# Node and npm drive the browser test; a machine may have its own, newer than
# Debian's (and conflicting with Debian's npm).
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
mapfile -t missing < <(missing_packages "${packages[@]}")
if ((${#missing[@]})); then
    phase packages install_packages "${missing[@]}"
fi

# Debian's emscripten runs its JavaScript tools with node, which looks for
# Debian's node modules (acorn, among others) only where NODE_PATH says.
export NODE_PATH=/usr/share/nodejs
emscripten_root=/usr/share/emscripten
emscripten_toolchain=$emscripten_root/cmake/Modules/Platform/Emscripten.cmake
emscripten_version=$(cat "$emscripten_root/emscripten-version.txt" | tr -d '"[:space:]')
# Qt's build finds emscripten through an SDK folder (EMSDK with a .emscripten
# naming its root, where emcc is): one of the build's own, on Debian's files.
emsdk=$cache/emsdk
if [ ! -x "$emsdk/emscripten/emcc" ]; then
    mkdir -p "$emsdk/emscripten"
    echo "EMSCRIPTEN_ROOT = '/emscripten'" >"$emsdk/.emscripten"
    ln -sf /usr/bin/emcc "$emsdk/emscripten/emcc"
fi
export EMSDK=$emsdk

# 2. Qt for the browser.
source scripts/qt-source.sh
if ! ls -d "$cache/src/$qt_package"-*/ >/dev/null 2>&1; then
    phase qt-source qt_source "$cache"
fi
qt_source "$cache"

# What Qt for the browser is made of: widgets on a canvas, static, on the
# page's one thread. No SQL, network, printing or D-Bus.
qt_options=(
    -release -static -nomake examples -nomake tests
    -no-dbus -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-concurrent
    -no-feature-thread
)
key=$( { echo "$qt_version"; echo "$emscripten_version"; printf '%s\n' "${qt_options[@]}"; } |
       sha256sum | cut -c1-16)
qt=$cache/qt-$qt_version-emscripten-$emscripten_version-$key

build_qt() {
    local work=$cache/qt-build-$key
    rm -rf "$work" "$qt"
    mkdir -p "$work"
    cd "$work"
    "$qt_src/configure" -prefix "$qt" -qt-host-path /usr -platform wasm-emscripten "${qt_options[@]}" \
        -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$emscripten_toolchain" \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    cmake --build . --parallel "$jobs"
    cmake --install .
    cd "$root"
    rm -rf "$work"
    # Whole: an interrupted build is made again.
    echo "$qt_version $emscripten_version" >"$qt/varenko-complete"
}
if [ -f "$qt/varenko-complete" ]; then
    say "Qt $qt_version for the browser: $qt (cached)"
else
    phase qt-build build_qt
    say "Qt $qt_version for the browser: $qt"
    find "$cache" -maxdepth 1 -name 'qt-*' ! -path "$qt" -exec rm -rf {} +
fi
[ "${VARENKO_WEB_QT_ONLY:-0}" = 1 ] && exit 0

# 3. GoogleTest for the browser (run under node), from Debian's source of it.
gtest_version=$(dpkg-query -W -f='${Version}' libgtest-dev)
gtest=$cache/googletest-$gtest_version-emscripten-$emscripten_version
build_gtest() {
    rm -rf "$gtest" "$cache/googletest-build"
    cmake -S /usr/src/googletest -B "$cache/googletest-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$emscripten_toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$gtest" -Dgtest_disable_pthreads=ON -DCMAKE_CXX_FLAGS=-fexceptions
    cmake --build "$cache/googletest-build" --parallel "$jobs"
    cmake --install "$cache/googletest-build"
    rm -rf "$cache/googletest-build"
    touch "$gtest/varenko-complete"
}
if [ -f "$gtest/varenko-complete" ]; then
    say "GoogleTest $gtest_version for the browser: $gtest (cached)"
else
    phase googletest build_gtest
fi

# 4. The program and the core and texts tests, for the browser.
configure_program() {
    "$qt/bin/qt-cmake" -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$emscripten_toolchain" \
        -DCMAKE_PREFIX_PATH="$gtest" -DCMAKE_FIND_ROOT_PATH="$qt;$gtest" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node);--no-experimental-fetch" \
        -DVARENKO_BUILD_TESTS=ON -DVARENKO_BUILD_BENCHMARKS=OFF "$@"
}
# Afresh when the Qt it was made with is not this one.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qF "$qt" "$build/CMakeCache.txt"; then
    rm -f "$build/CMakeCache.txt"
fi
if [ ! -f "$build/CMakeCache.txt" ] || [ ! -f "$build/build.ninja" ] || (($#)); then
    phase configure configure_program "$@"
fi
phase build cmake --build "$build" --parallel "$jobs"
say "built $build/ui/varenko.html, varenko.js, varenko.wasm and the tests"
[ "$what" = build ] && exit 0

# 5. The tests.
if [ "$what" = test ] || [ "$what" = all ]; then
    # The core, engine, texts and compat tests, each a program run under node (its
    # loader under node 20 needs --no-experimental-fetch), with every skip
    # and its reason listed after the summary.
    started=$SECONDS
    say "core, engine, texts and compat tests under node, $jobs at a time ..."
    if (cd "$build" && ctest -j "$jobs" --timeout 180 --output-on-failure) >"$build/logs/tests.log" 2>&1; then
        grep -E "tests passed|Total Test time" "$build/logs/tests.log" | sed 's/^/web: /'
        "$root/scripts/skip-reasons.sh" "$build"
        say "tests under node done ($((SECONDS - started)) s)"
    else
        grep -E "^[0-9]+% tests passed|\*\*\*|Failed|Timeout" "$build/logs/tests.log" | tail -n 40 >&2 || true
        "$root/scripts/skip-reasons.sh" "$build"
        fail "tests under node (the whole log: $build/logs/tests.log)"
    fi

    # The browser test: the page in headless Chromium, against the texts the
    # Linux build's arithmetic gives for the same cases.
    host=$build/host
    configure_host() {
        cmake -S "$root" -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DVARENKO_BUILD_TESTS=OFF -DVARENKO_BUILD_BENCHMARKS=OFF
    }
    [ -f "$host/build.ninja" ] || phase host-configure configure_host
    phase host-build cmake --build "$host" --target web_linux_texts --parallel "$jobs"
    "$host/tests/web/web_linux_texts" "$root/tests/web/cases.txt" . >"$build/linux-texts.txt"
    if [ ! -d "$root/tests/web/node_modules/playwright-core" ]; then
        phase npm bash -c "cd '$root/tests/web' && npm ci --no-audit --no-fund"
    fi
    shots=$build/screenshots
    mkdir -p "$shots"
    say "browser test in headless Chromium ..."
    started=$SECONDS
    if node "$root/tests/web/browser_test.mjs" "$build/ui" "$build/linux-texts.txt" "$shots" \
            >"$build/logs/browser-test.log" 2>&1; then
        grep -E "^(skip|load to paint|plot of)" "$build/logs/browser-test.log" | sed 's/^/web: /' || true
        tail -n 1 "$build/logs/browser-test.log" | sed 's/^/web: browser test: /'
        say "browser test done ($((SECONDS - started)) s); pictures in $shots"
    else
        cat "$build/logs/browser-test.log" >&2
        fail "the browser test"
    fi
fi
[ "$what" = test ] && exit 0

# 6. The package: the page and what it loads, the local server, LEGGIMI.txt
# and the licence texts, in varenko-web.zip; the files must come to at most
# 8 MB gzipped in all.
package=$build/package/varenko-web
rm -rf "$build/package" "$build/varenko-web.zip"
mkdir -p "$package/licenses/Qt"
cp "$build/ui/varenko.html" "$build/ui/qtloader.js" "$build/ui/varenko.js" "$build/ui/varenko.wasm" "$package/"
cp "$root/packaging/web/LEGGIMI.txt" "$root/scripts/serve-web.py" "$package/"
cp "$root/assets/fonts/LICENSE-LiberationSans.txt" "$package/licenses/"
cp "$qt_src"/LICENSES/* "$package/licenses/Qt/"
cp "$qt_src/debian/copyright" "$package/licenses/Qt/debian-copyright"
(cd "$build/package" && zip -qr9 "$build/varenko-web.zip" varenko-web)
gzipped=0
for f in "$package"/varenko.html "$package"/*.js "$package"/varenko.wasm; do
    size=$(gzip -9c "$f" | wc -c)
    say "$(basename "$f"): $(wc -c <"$f") bytes, $size gzipped"
    gzipped=$((gzipped + size))
done
say "the page's files: $gzipped bytes gzipped in all"
((gzipped <= 8 * 1000 * 1000)) || fail "the page's files are more than 8 MB gzipped"
say "package: $build/varenko-web.zip ($(du -k "$build/varenko-web.zip" | cut -f1) KiB)"
