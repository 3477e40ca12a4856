#!/usr/bin/env bash
# Patches against xdelta3 on a realistic pair: an installed index and data file of about 300 MB,
# and a working copy in which 40 slots were redrawn at their size, 5 resized and 3 moved, their
# new bytes appended as the art tools append them. In one hyperfine run each:
#   create: artidx-diff --patch, against artidx-diff with the data files alone and xdelta3 -e -s;
#   apply:  artidx-patch apply, against cp of the base data file and xdelta3 -d -s;
# then the sizes of the patches, whether each applies to a newer release (20 other slots changed),
# and the most anonymous memory artidx-patch apply takes with a data file of 1 GB.
set -euo pipefail
bin=$(realpath "${1:-build/bin}")
bench=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
python3 - <<'PY'
import os, random, struct
slots, size = 32767, 30 * 1024
used = 10000
rng = random.Random(3)
def write(name, records, data):
    with open(f"{name}.mul", "wb") as index:
        index.write(b"".join(struct.pack("<iii", *r) for r in records))
    with open(f"{name}.dat", "wb") as out:
        out.write(data)
base = bytearray(os.urandom(used * size))
records = [(-1, -1, 0)] * slots
for slot in range(used):
    records[slot] = (slot * size, size, 0)
write("installed", records, base)
def changed(records, data, picks, resized=(), moved=()):
    records, data = list(records), bytearray(data)
    for slot in picks:
        new = os.urandom(records[slot][1] + (rng.randrange(-2000, 2000) if slot in resized else 0))
        records[slot] = (len(data), len(new), records[slot][2])
        data += new
    for slot in moved:
        position, length, extra = records[slot]
        records[slot] = (len(data), length, extra)
        data += data[position:position + length]
    return records, data
picks = rng.sample(range(used), 53)
work_records, work_data = changed(records, base, picks[:45], resized=set(picks[40:45]), moved=picks[45:48])
write("working", work_records, work_data)
others = [slot for slot in rng.sample(range(used), 80) if slot not in picks][:20]
newer_records, newer_data = changed(records, base, others)
write("newer", newer_records, newer_data)
PY
hyperfine -N -i --output=pipe --warmup 2 --runs 10 \
    "$bin/artidx-diff -q --data1 installed.dat --data2 working.dat installed.mul working.mul" \
    "$bin/artidx-diff -q --patch=change.aip --data1 installed.dat --data2 working.dat installed.mul working.mul" \
    "xdelta3 -e -f -s installed.dat working.dat data.xd3" \
    --export-markdown create.md >/dev/null
xdelta3 -e -f -s installed.mul working.mul index.xd3
hyperfine -N -i --output=pipe --warmup 2 --runs 10 \
    "cp installed.dat copy.dat" \
    "$bin/artidx-patch apply -q change.aip installed.mul installed.dat out.mul out.dat" \
    "xdelta3 -d -f -s installed.dat data.xd3 out-xd3.dat" \
    --export-markdown apply.md >/dev/null
echo "Create:"
cat create.md
echo
echo "Apply:"
cat apply.md
echo
carried=$("$bin/artidx-patch" show change.aip | tail -1)
echo "Patch: $(stat -c %s change.aip) bytes ($carried); xdelta3: $(($(stat -c %s data.xd3) + $(stat -c %s index.xd3))) bytes (data $(stat -c %s data.xd3), index $(stat -c %s index.xd3))"
new_bytes=$("$bin/artidx-patch" show --json change.aip | python3 -c 'import json,sys; print(json.load(sys.stdin)["bytesStored"])')
echo "Changed slots' new bytes stored: $new_bytes"
echo
echo "To a newer release (20 other slots changed since):"
if "$bin/artidx-patch" apply -q change.aip newer.mul newer.dat n.mul n.dat; then
    echo "  artidx-patch: applied; $("$bin/artidx-diff" --data1 newer.dat --data2 n.dat newer.mul n.mul | wc -l) slots differ from the newer release, the patch's own"
else
    echo "  artidx-patch: refused"
fi
if xdelta3 -d -f -s newer.dat data.xd3 n-xd3.dat 2>/dev/null; then
    echo "  xdelta3: gave a data file; $("$bin/artidx-diff" --data1 newer.dat --data2 n-xd3.dat newer.mul working.mul | wc -l) slots differ from the newer release"
else
    echo "  xdelta3: refused"
fi
# The largest anonymous memory (RssAnon) while a patch is applied to a data file of 1 GB.
cp installed.dat big.dat && truncate -s 1G big.dat
echo
echo "RssAnon at most: $(python3 "$bench/most-anon.py" "$bin/artidx-patch" apply -q change.aip installed.mul big.dat b.mul b.dat) applying to a 1 GB data file"
