#!/usr/bin/env bash
# The set-up shared by ./run.sh and ./test.sh: installs the Debian packages
# that are missing (nothing when all are present), then configures and builds
# into build/. Safe to run again: a second run only rebuilds what changed.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

packages=(
    build-essential cmake ninja-build   # compiler and build
    qt6-base-dev qt6-qpa-plugins        # Qt 6 Widgets and its platform plugins
    libgtest-dev libgmock-dev           # GoogleTest
    libbenchmark-dev                    # Google Benchmark
    fontconfig fonts-liberation2        # Liberation Sans stands in for MS Sans Serif
    locales                             # a comma locale compiled for the texts tests
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build -j "$(nproc)"
