# Sourced by the scripts that drive the program's windows with xdotool
# (drive-program.sh, drive-guide.sh). Needs NAME, the script's name for its
# messages.

# Prints the id of the visible window whose caption matches the extended
# regular expression, once it is open; fails after 20 s.
window() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) || true
        [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.2
    done
    echo "$NAME: no window \"$1\" opened" >&2
    return 1
}
