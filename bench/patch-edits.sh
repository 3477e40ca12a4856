#!/usr/bin/env bash
# Patches against byte patchers, edit by edit, on art make-edits draws (isometric tiles, outlined
# sprites, walks of frames): for each working copy, index and data file alike, the size of
# artidx-diff --patch against the smaller of xdelta3 -e -9 (its source window the whole data
# file, so that it finds what lies far back) and zstd --ultra -19 --long=31 --patch-from, and
# the time artidx-diff takes to make it against its compare of the same files alone.
# Usage: bench/patch-edits.sh [BIN_FOLDER]   (needs xdelta3, zstd)
set -euo pipefail
bin=$(realpath "${1:-build/bin}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
size() { stat -c %s "$@" | paste -sd+ | bc; }
seconds() { local start; start=$(date +%s.%N); "$@" >/dev/null 2>&1 || true; echo "$(date +%s.%N) - $start" | bc; }
window=$((1 << 30))
"$bin/make-edits" . >/dev/null
echo "Installed data file: $(size installed.dat) bytes"
echo
echo "| edit | patch | xdelta3 | zstd | best byte patch | ratio | make / compare |"
echo "|---|---|---|---|---|---|---|"
for kind in touch-ups palette-shifts mirrored shifted-3px recoloured-copies swapped-pairs resized removed new-frames all repacked; do
    pair="--data1 installed.dat --data2 $kind.dat installed.mul $kind.mul"
    compare=$(seconds "$bin/artidx-diff" $pair)
    make=$(seconds "$bin/artidx-diff" -q --patch="$kind.aip" $pair)
    xdelta3 -9 -e -f -B "$window" -s installed.dat "$kind.dat" data.xd3
    xdelta3 -9 -e -f -B "$window" -s installed.mul "$kind.mul" index.xd3
    zstd -q --ultra -19 --long=31 -f --patch-from=installed.dat "$kind.dat" -o data.zst 2>/dev/null
    zstd -q --ultra -19 --long=31 -f --patch-from=installed.mul "$kind.mul" -o index.zst 2>/dev/null
    patch=$(size "$kind.aip")
    xd3=$(size data.xd3 index.xd3)
    zst=$(size data.zst index.zst)
    best=$((xd3 < zst ? xd3 : zst))
    # Every patch gives its working copy back.
    "$bin/artidx-patch" apply -q "$kind.aip" installed.mul installed.dat out.mul out.dat
    if "$bin/artidx-diff" -q --data1 out.dat --data2 "$kind.dat" out.mul "$kind.mul"; then given=""; else given=" (WRONG)"; fi
    rm -f out.mul out.dat
    printf '| %s%s | %d | %d | %d | %d | %.4f | %.2f |\n' "$kind" "$given" "$patch" "$xd3" "$zst" "$best" \
        "$(echo "scale=6; $patch / $best" | bc)" "$(echo "scale=4; $make / $compare" | bc)"
    rm -f "$kind.aip" data.xd3 index.xd3 data.zst index.zst
done
