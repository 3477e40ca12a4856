#!/usr/bin/env bash
# The catalogues hold every text the window marks for translation, and nothing else, each one
# translated: lupdate run afresh on a copy changes nothing in it.
set -euo pipefail
lupdate=$1
sources=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$sources"
for catalogue in translations/*.ts; do
    cp "$catalogue" "$scratch/current.ts"
    "$lupdate" -silent $(sed -n 's/^LUPDATE_OPTIONS := //p' Makefile) -ts "$scratch/current.ts"
    if ! cmp -s "$catalogue" "$scratch/current.ts"; then
        diff -u "$catalogue" "$scratch/current.ts" | head -40 || true
        echo "$catalogue is not up to date with the sources: run make translations"; exit 1
    fi
    if grep -q 'type="unfinished"' "$catalogue"; then
        grep -B2 'type="unfinished"' "$catalogue" | grep '<source>'
        echo "$catalogue has texts not yet translated"; exit 1
    fi
done
