# Sourced by the scripts that build Qt from Debian's own qt6-base source
# (windows.sh, web.sh): the source is fetched with apt-get source through a
# private sources list made from the system's own (the deb-src twins of the
# same archives, suites and components), so the system's apt is not touched.
#
#   qt_source CACHE      fetches it into CACHE/src once; sets qt_src and qt_version

qt_package=qt6-base

_qt_private_sources() {
    local sources=$1 f
    mkdir -p "$sources/lists/partial" "$sources/archives/partial" "$sources/cache" "$sources/etc/parts"
    : >"$sources/etc/sources.list"
    : >"$sources/etc/parts/system.sources"
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        sed -E 's/^Types:.*/Types: deb-src/' "$f" >>"$sources/etc/parts/system.sources"
        echo >>"$sources/etc/parts/system.sources"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$f" >>"$sources/etc/sources.list"
    done
}

_qt_private_apt() {
    local sources=$1
    shift
    apt-get -o Dir::Etc::SourceList="$sources/etc/sources.list" \
        -o Dir::Etc::SourceParts="$sources/etc/parts" \
        -o Dir::State::Lists="$sources/lists" \
        -o Dir::Cache="$sources/cache" -o Dir::Cache::Archives="$sources/archives" \
        -o Debug::NoLocking=1 "$@"
}

_qt_fetch() {
    local cache=$1
    rm -rf "$cache/apt" "$cache/src"
    _qt_private_sources "$cache/apt"
    # A mirror that carries no sources for one suite leaves a warning only.
    _qt_private_apt "$cache/apt" update -q || true
    mkdir -p "$cache/src"
    (cd "$cache/src" && _qt_private_apt "$cache/apt" source -q "$qt_package")
}

qt_source() {
    local cache=$1
    if ! ls -d "$cache/src/$qt_package"-*/ >/dev/null 2>&1; then
        _qt_fetch "$cache"
    fi
    qt_src=$(ls -d "$cache/src"/*/ | grep -E "/($qt_package|qtbase)[^/]*/$" | head -n1)
    qt_src=${qt_src%/}
    [ -f "$qt_src/configure" ] || { echo "no Qt source in $cache/src" >&2; return 1; }
    qt_version=$(sed -nE 's/^set\(QT_REPO_MODULE_VERSION "([^"]+)"\)/\1/p' "$qt_src/.cmake.conf")
    [ -n "$qt_version" ] || { echo "no Qt version in $qt_src/.cmake.conf" >&2; return 1; }
}
