#!/usr/bin/env bash
# Patches against byte patchers, on two pairs make-art draws (120 to 190 MB of data each):
# picture-like art (touch-ups, recolours, new drawings, grown and added pictures) and random
# bytes. For each pair, index and data file alike:
#   the sizes of artidx-diff --patch, xdelta3 -9, zstd -19 --long --patch-from, and bsdiff where
#   it finishes within a minute;
#   create: artidx-diff --patch against artidx-diff with the data files alone, in one hyperfine run;
#   apply: artidx-patch apply against cp and sync of the base data file, in one hyperfine run;
#   the most anonymous memory of create and apply, also with a data file of 1 GB;
#   the data file's size after apply and apply -R of a reversible patch, against the base's;
#   whether each patch applies to a newer release (20 other slots redrawn since);
# and a small input of large cost: one 8 MiB picture that all 32,767 slots name, applied against
# cp and sync of the data file it writes.
# Usage: bench/patch-vs-byte-patchers.sh [BIN_FOLDER]   (needs hyperfine, xdelta3, zstd, bsdiff)
set -euo pipefail
bin=$(realpath "${1:-build/bin}")
bench=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
size() { stat -c %s "$@" | paste -sd+ | bc; }
differ() { "$bin/artidx-diff" --data1 "$1" --data2 "$2" "$3" "$4" | grep -vc 'NO DIFFERENZES' || true; }

for kind in pictures random; do
    mkdir -p "$work/$kind" && cd "$work/$kind"
    echo "## $("$bin/make-art" "$kind" .)"
    echo
    pair="--data1 installed.dat --data2 working.dat installed.mul working.mul"
    "$bin/artidx-diff" -q --patch=change.aip $pair || true
    xdelta3 -9 -e -f -s installed.dat working.dat data.xd3
    xdelta3 -9 -e -f -s installed.mul working.mul index.xd3
    zstd -q -19 --long -f --patch-from=installed.dat working.dat -o data.zst
    zstd -q -19 --long -f --patch-from=installed.mul working.mul -o index.zst
    if timeout 60 bsdiff installed.dat working.dat data.bsdiff && bsdiff installed.mul working.mul index.bsdiff; then
        bsdiff_size=$(size data.bsdiff index.bsdiff)
    else
        bsdiff_size="did not finish within a minute"
    fi
    patch=$(size change.aip)
    xd3=$(size data.xd3 index.xd3)
    zst=$(size data.zst index.zst)
    smallest=$((xd3 < zst ? xd3 : zst))
    echo "| patch | bytes, index + data |"
    echo "|---|---|"
    echo "| artidx-diff --patch | $patch |"
    echo "| xdelta3 -9 | $xd3 |"
    echo "| zstd -19 --long --patch-from | $zst |"
    echo "| bsdiff | $bsdiff_size |"
    echo
    echo "artidx-diff --patch against the smallest of xdelta3 and zstd: $(echo "scale=3; $patch / $smallest" | bc)×"
    echo "New bytes the patch carries: $("$bin/artidx-patch" show --json change.aip \
        | python3 -c 'import json,sys; print(json.load(sys.stdin)["bytesCarried"])'); $("$bin/artidx-patch" show change.aip | tail -1)"
    echo

    hyperfine -N -i --output=pipe --warmup 1 --runs 5 \
        "$bin/artidx-diff -q $pair" \
        "$bin/artidx-diff -q --patch=timed.aip $pair" \
        --export-markdown create.md >/dev/null
    hyperfine -N -i --output=pipe --warmup 1 --runs 5 \
        "sh -c 'cp installed.dat copy.dat && sync copy.dat'" \
        "$bin/artidx-patch apply -q --overwrite change.aip installed.mul installed.dat out.mul out.dat" \
        --export-markdown apply.md >/dev/null
    echo "Create:" && cat create.md && echo
    echo "Apply:" && cat apply.md && echo

    "$bin/artidx-diff" -q --reversible --patch=back.aip $pair || true
    "$bin/artidx-patch" apply -q back.aip installed.mul installed.dat there.mul there.dat
    "$bin/artidx-patch" apply -q -R back.aip there.mul there.dat back.mul back.dat
    echo "Data file sizes: base $(size installed.dat), after apply $(size there.dat), after apply -R $(size back.dat);" \
         "slots differing from the base after both: $(differ installed.dat back.dat installed.mul back.mul)"

    cp installed.dat big.dat && truncate -s 1G big.dat
    echo "RssAnon at most: create $(python3 "$bench/most-anon.py" "$bin/artidx-diff" -q --patch=m.aip $pair)," \
         "apply $(python3 "$bench/most-anon.py" "$bin/artidx-patch" apply -q change.aip installed.mul installed.dat m.mul m.dat)," \
         "apply to a 1 GB data file $(python3 "$bench/most-anon.py" "$bin/artidx-patch" apply -q change.aip installed.mul big.dat b.mul b.dat)"
    rm -f big.dat b.dat

    echo
    echo "To a newer release (20 other slots redrawn since):"
    if "$bin/artidx-patch" apply -q change.aip newer.mul newer.dat n.mul n.dat; then
        echo "  artidx-patch: applied; $(differ newer.dat n.dat newer.mul n.mul) slots differ from the newer release, the patch's $("$bin/artidx-patch" show change.aip | head -n -1 | wc -l)"
    else
        echo "  artidx-patch: refused"
    fi
    if xdelta3 -d -f -s newer.dat data.xd3 n-xd3.dat 2>/dev/null; then
        echo "  xdelta3: gave a data file; $(differ newer.dat n-xd3.dat newer.mul working.mul) slots differ from the newer release"
    else
        echo "  xdelta3: refused"
    fi
    if zstd -q -d --long -f --patch-from=newer.dat data.zst -o n-zst.dat 2>/dev/null; then
        echo "  zstd: gave a data file; $(differ newer.dat n-zst.dat newer.mul working.mul) slots differ from the newer release"
    else
        echo "  zstd: refused"
    fi
    echo
    cd "$work"
    rm -rf "$work/$kind"
done

mkdir -p "$work/shared" && cd "$work/shared"
echo "## $("$bin/make-art" shared .)"
"$bin/artidx-diff" -q --patch=change.aip --data1 installed.dat --data2 working.dat installed.mul working.mul || true
echo "Patch: $(size change.aip) bytes"
hyperfine -N -i --output=pipe --warmup 1 --runs 5 \
    "sh -c 'cp working.dat copy.dat && sync copy.dat'" \
    "$bin/artidx-patch apply -q --overwrite change.aip installed.mul installed.dat out.mul out.dat" \
    --export-markdown shared.md >/dev/null
cat shared.md
echo "New data file: $(size out.dat) bytes"
