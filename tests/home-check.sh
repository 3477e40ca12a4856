#!/usr/bin/env bash
# What make test may leave in the user's home: nothing outside ~/.cache/artidx-compare (and the
# user's own compiler cache). "before FILE" lists the paths where programs keep what they make
# (the XDG folders, wine's and perf's); "after FILE" lists them again and fails on any new one.
# Usage: home-check.sh before|after FILE
set -euo pipefail
cache=${XDG_CACHE_HOME:-$HOME/.cache}
list() {
    local places=()
    for place in "${XDG_CONFIG_HOME:-$HOME/.config}" "${XDG_DATA_HOME:-$HOME/.local/share}" "$HOME/.local" "$cache" \
        "$HOME/.wine" "$HOME/.debug"; do
        [ -e "$place" ] && places+=("$place")
    done
    echo "$HOME"
    { [ ${#places[@]} -eq 0 ] || find "${places[@]}" -xdev \( -path "$cache/artidx-compare" -o -path "${CCACHE_DIR:-$cache/ccache}" \) \
        -prune -o -print; } 2>/dev/null | sort -u
}
case $1 in
before) list >"$2" ;;
after)
    new=$(comm -13 "$2" <(list))
    [ -z "$new" ] || { printf 'make test left these in your home:\n%s\n' "$new" >&2; exit 1; }
    echo "make test left nothing in your home outside $cache/artidx-compare"
    ;;
esac
