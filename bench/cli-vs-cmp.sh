#!/usr/bin/env bash
# Times whole artidx-diff processes against cmp on the same files, in one hyperfine run:
# equal files against `cmp -s`, and files that differ in every slot (one size byte each)
# against `cmp -l`, which prints a line per differing byte, so one per slot here. Output goes
# to a pipe: GNU cmp notices /dev/null and then stops at the first difference.
set -euo pipefail
diff=$(realpath "${1:-build/bin/artidx-diff}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PY'
import struct, sys
slots = 32767
base = b"".join(struct.pack("<iii", i * 0x40, 0x40 + i % 7, 0) for i in range(slots))
other = b"".join(struct.pack("<iii", i * 0x40, 0x41 + i % 7, 0) for i in range(slots))
for name, data in (("a.mul", base), ("same.mul", base), ("other.mul", other)):
    open(f"{sys.argv[1]}/{name}", "wb").write(data)
PY
cd "$work"
hyperfine -N --output=pipe --warmup 30 --runs 500 -i \
    "cmp -s a.mul same.mul" "$diff a.mul same.mul" \
    "cmp -l a.mul other.mul" "$diff a.mul other.mul" \
    --export-markdown "$work/times.md" >/dev/null
cat "$work/times.md"
