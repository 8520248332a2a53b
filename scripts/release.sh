#!/usr/bin/env bash
# Makes, in one command on Debian 12, the files of a release into dist/:
#   varenko_VERSION_amd64.deb            the Debian package (cpack, a release build in build-release/)
#   varenko-VERSION-windows-x64.zip      the Windows folder, zipped  } scripts/windows.sh package
#   varenko-VERSION-windows-x64.exe      the Windows installer       } (build-windows/)
#   varenko-VERSION-web.zip              the browser build (scripts/web.sh package, build-web/),
#                                        when the tree has scripts/web.sh
#   varenko-VERSION.tar.gz               the sources of HEAD (git archive)
#   SHA256SUMS                           their SHA-256 sums, checked with sha256sum -c
# VERSION is the CMake project's. It installs what it needs; the Windows and
# browser scripts install theirs. The tree must have no uncommitted changes,
# so that the programs are built from the sources the archive holds.
#
#   scripts/release.sh [--reuse]
#
# --reuse takes the Windows and browser files that scripts/windows.sh and
# scripts/web.sh made in this clone since its last commit, where they are
# (CI, right after those scripts ran), instead of making them again; the
# others are made as without it. JOBS: the release build's parallel jobs
# (default: the cores there are).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
reuse=0
case "${1:-}" in
    "") ;;
    --reuse) reuse=1 ;;
    *) echo "usage: scripts/release.sh [--reuse]" >&2; exit 2 ;;
esac
say() { echo "release: $*"; }
fail() { echo "release: FAILED: $*" >&2; exit 1; }

build=build-release
# One line per phase, its log in build-release/logs/ (scripts/lib.sh).
log_dir=$build/logs
source scripts/lib.sh

source scripts/packages.sh
packages=(
    git                                 # the source archive
    build-essential cmake ninja-build   # compiler and build
    qt6-base-dev qt6-qpa-plugins        # Qt 6 Widgets and its platform plugins
    libxkbcommon-dev                    # keyboard maps, looked for by Qt's CMake files
    dpkg-dev file                       # cpack's dependency scan (dpkg-shlibdeps)
)
mapfile -t missing < <(missing_packages "${packages[@]}")
if ((${#missing[@]})); then
    phase packages install_packages "${missing[@]}"
    say "installed ${missing[*]}"
fi

git rev-parse --is-inside-work-tree >/dev/null 2>&1 || fail "not a git checkout: the source archive is made with git archive"
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    fail "the tree has uncommitted changes; commit them first (the programs would hold what the source archive does not)"
fi
commit=$(git rev-parse --short HEAD)
committed_at=$(git log -1 --format=%ct HEAD)

# The Debian package, from a release build of the program alone.
phase configure cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVARENKO_BUILD_TESTS=OFF -DVARENKO_BUILD_BENCHMARKS=OFF
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
say "version $version, commit $commit"
phase build cmake --build "$build" --target varenko -j "${JOBS:-$(nproc)}"
phase deb bash -c "cd '$build' && cpack -G DEB"

deb=$build/varenko_${version}_amd64.deb
windows=build-windows/varenko-$version-windows-x64
web=build-web/varenko-web.zip

# With --reuse, whether a file another script made can be taken as it is:
# it exists and is newer than the last commit.
reusable() {
    ((reuse)) || return 1
    if [ -f "$1" ] && (($(stat -c %Y "$1") >= committed_at)); then
        say "reusing $1, made since commit $commit"
        return 0
    fi
    say "no $1 made since commit $commit: making it"
    return 1
}

# Their own lines, one per step; their logs stay in build-windows/logs/ and
# build-web/logs/.
if ! reusable "$windows.zip" || ! reusable "$windows.exe"; then
    scripts/windows.sh package
fi
with_web=0
if [ -x scripts/web.sh ]; then
    with_web=1
    reusable "$web" || scripts/web.sh package
else
    say "no scripts/web.sh in this tree: the browser build is left out of the release"
fi
for f in "$deb" "$windows.zip" "$windows.exe"; do [ -f "$f" ] || fail "no $f was made"; done
((with_web == 0)) || [ -f "$web" ] || fail "no $web was made"

rm -rf dist
mkdir dist
cp "$deb" dist/
cp "$windows.zip" "$windows.exe" dist/
if ((with_web)); then cp "$web" "dist/varenko-$version-web.zip"; fi
phase source git archive --format=tar.gz --prefix="varenko-$version/" -o "dist/varenko-$version.tar.gz" HEAD

(cd dist && sha256sum -- * >SHA256SUMS && sha256sum --quiet -c SHA256SUMS) || fail "the sums in dist/SHA256SUMS do not check"
say "dist/ holds, with their sums in SHA256SUMS (checked):"
(cd dist && for f in *; do printf 'release:   %-36s %6d KiB\n' "$f" "$(($(stat -c %s "$f") / 1024))"; done)
