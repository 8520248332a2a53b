# Sourced by the scripts that install Debian packages (setup.sh and the
# checks that need tools of their own): one way to find which are missing and
# to install them, with apt-get, through sudo when not root.

# Prints the packages among the arguments that are not installed, one a line.
missing_packages() {
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
    done
}

# Installs the packages given, with their output on standard output.
install_packages() {
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "$@"
}
