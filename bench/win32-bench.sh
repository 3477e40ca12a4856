#!/usr/bin/env bash
# The Windows window under wine on a virtual display: the compare to the last painted row and the
# start to the first painted window, each against a floor of the same controls, in one run; and
# the size of the stripped program.
set -euo pipefail
bin=$(realpath "${1:-build-windows/bin}")
turns=${2:-15}
work=$(mktemp -d)
trap 'WINEPREFIX=$work/wine /usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
x86_64-w64-mingw32-strip -o "$work/artidx-compare.exe" "$bin/artidx-compare.exe"
size=$(stat -c %s "$work/artidx-compare.exe")
echo "Stripped artidx-compare.exe: $size bytes ($(awk "BEGIN { printf \"%.2f\", $size / 1048576 }") MB; goal < 2 MB)"
cp "$bin/artidx-win32-bench.exe" "$work/"
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
xvfb-run -a -s '-screen 0 1280x800x24' bash -c "
    /usr/lib/wine/wine64 wineboot --init 2>/dev/null; /usr/lib/wine/wineserver -w
    /usr/lib/wine/wine64 '$work/artidx-win32-bench.exe' $turns | cat"
