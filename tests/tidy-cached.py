#!/usr/bin/env python3
"""Runs clang-tidy on each unity source of a build and each of our sources built alone, and
remembers in a folder the sources it found clean.

A source is looked at again only when what clang-tidy would read changes: its preprocessed
text with its comments, so that a NOLINT taken away is seen (and with the source folder's path
taken out, so that another clone of the same commit finds it), its flags, the checks, clang-tidy itself and the arguments given it. That the generated
unity sources include ours is no finding.

Usage: tidy-cached.py BUILD HEADER-FILTER SOURCE CACHE [--units=REGEX] [CLANG-TIDY-ARGUMENT]...
--units takes only the sources whose path the expression finds; the other arguments go to
clang-tidy as they are."""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys

build, header_filter, source, cache = sys.argv[1], sys.argv[2], os.path.realpath(sys.argv[3]), sys.argv[4]
only = next((a[len("--units="):] for a in sys.argv[5:] if a.startswith("--units=")), None)
extra = [a for a in sys.argv[5:] if not a.startswith("--units=")]
os.makedirs(cache, exist_ok=True)
with open(os.path.join(build, "compile_commands.json")) as f:
    units = [e for e in json.load(f) if re.search(r"/unity/[^/]+-[0-9]+\.cpp$", e["file"])
             or re.search(header_filter, os.path.realpath(os.path.join(e["directory"], e["file"])))]
if only is not None:
    units = [e for e in units if re.search(only, e["file"])]
with open(os.path.join(source, ".clang-tidy"), "rb") as f:
    checks = f.read()
version = subprocess.run(["clang-tidy", "--version"], capture_output=True, check=True).stdout


def key(unit):
    args = shlex.split(unit["command"])
    out = args.index("-o")
    preprocess = args[:out] + args[out + 2:] + ["-E", "-P", "-C", "-o", "-"]
    text = subprocess.run(preprocess, cwd=unit["directory"], capture_output=True, check=True).stdout
    digest = hashlib.sha256()
    for part in (text.replace(source.encode(), b"@SOURCE@"), unit["command"].replace(source, "@SOURCE@").encode(),
                 checks, version, header_filter.replace(source, "@SOURCE@").encode(), " ".join(extra).encode()):
        digest.update(hashlib.sha256(part).digest())
    return digest.hexdigest()


def ours(line):
    """A finding in one of our files, however it was reached: the unity sources include ours
    by relative path, and the libraries' headers are found through links."""
    place = re.match(r"(.+?):[0-9]+:[0-9]+: ", line)
    return place is None or re.search(header_filter, os.path.realpath(place.group(1))) is not None


def findings(unit):
    run = subprocess.run(["clang-tidy", "-p", build, "--quiet", "--header-filter=.*", *extra, unit["file"]],
                         capture_output=True, text=True)
    lines = [line for line in (run.stdout + run.stderr).splitlines()
             if re.search(r"warning:|error:", line) and ours(line)
             and not re.search(r"/unity/[^/]+-[0-9]+\.cpp:.*bugprone-suspicious-include", line)]
    return lines


def check(unit):
    marker = os.path.join(cache, key(unit))
    if os.path.exists(marker):
        return unit["file"], [], True
    found = findings(unit)
    if not found:
        open(marker, "w").close()
    return unit["file"], found, False


with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
    results = list(pool.map(check, units))
remembered = sum(1 for _, _, known in results if known)
# A header read by several sources is found as many times.
problems = list(dict.fromkeys(line for _, found, _ in results for line in found))
for line in problems:
    print(line)
print(f"clang-tidy: {len(units)} sources, {remembered} of them found clean before")
sys.exit(1 if problems else 0)
