#!/usr/bin/env bash
# Times artidx-diff comparing two data files through their indexes against cmp -s on the same
# two files, in one hyperfine run with a warm page cache: identical 256 MB data files whose slots
# lie at the same positions, and the same bytes with the second file's slots in another order.
# Then the same identical pair cold: both files dropped from the page cache before every run
# (posix_fadvise DONTNEED, through dd's nocache), as the first compare of the day finds them.
# Then the most anonymous memory artidx-diff takes with two 1 GB data files.
set -euo pipefail
diff=$(realpath "${1:-build/bin/artidx-diff}")
bench=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PY'
import os, random, struct, sys
work = sys.argv[1]
slots = 32767
def files(name, total):
    size = total // slots
    data = os.urandom(size * slots)
    positions = [slot * size for slot in range(slots)]
    index = b"".join(struct.pack("<iii", p, size, 0) for p in positions)
    open(f"{work}/{name}.dat", "wb").write(data)
    open(f"{work}/{name}.mul", "wb").write(index)
    return data, size
data, size = files("a", 256 << 20)
open(f"{work}/same.dat", "wb").write(data)
# The second file's slots in another order: the same bytes at other positions.
order = list(range(slots))
random.Random(7).shuffle(order)
moved = bytearray(len(data))
positions = [0] * slots
for place, slot in enumerate(order):
    moved[place * size:(place + 1) * size] = data[slot * size:(slot + 1) * size]
    positions[slot] = place * size
open(f"{work}/moved.dat", "wb").write(moved)
open(f"{work}/moved.mul", "wb").write(b"".join(struct.pack("<iii", p, size, 0) for p in positions))
big, _ = files("big", 1 << 30)
open(f"{work}/big2.dat", "wb").write(big)
PY
cd "$work"
hyperfine -N --output=pipe --warmup 3 --runs 20 \
    "cmp -s a.dat same.dat" "$diff --data1 a.dat --data2 same.dat a.mul a.mul" \
    "$diff --data1 a.dat --data2 moved.dat a.mul moved.mul" \
    --export-markdown "$work/times.md" >/dev/null
cat "$work/times.md"
evict="dd if=a.dat iflag=nocache count=0 status=none && dd if=same.dat iflag=nocache count=0 status=none"
hyperfine -N --output=pipe --runs 10 --prepare "sh -c '$evict'" \
    "cmp -s a.dat same.dat" "$diff --data1 a.dat --data2 same.dat a.mul a.mul" \
    --export-markdown "$work/cold.md" >/dev/null
echo
echo "Cold page cache:"
cat "$work/cold.md"
# The largest anonymous memory (RssAnon) the process reaches while it compares two 1 GB files.
echo
echo "RssAnon at most: $(python3 "$bench/most-anon.py" "$diff" --data1 big.dat --data2 big2.dat big.mul big.mul) comparing two 1 GB data files"
