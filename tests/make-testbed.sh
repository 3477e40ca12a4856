#!/usr/bin/env bash
# Makes a bare Debian root, as a distribution's test machines have it, for the packages'
# autopkgtest: debootstrap's minbase of this machine's release, from the mirror this machine's
# apt names, with its package lists fetched. It is made once into FOLDER and kept; it is made
# again when the release changes. Usage: make-testbed.sh FOLDER
set -euo pipefail
folder=$1
release=$(. /etc/os-release && echo "$VERSION_CODENAME")
# One maker at a time; another waits, then finds it made.
mkdir -p "$(dirname "$folder")"
exec 9>"$folder.lock"
flock 9
[ "$(cat "$folder/.made-for" 2>/dev/null)" = "$release" ] && exit 0

# The first deb entry of this release, in either form of sources list.
mirror=$(
    { sed -n "s/^[[:space:]]*deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]\+\)[[:space:]]\+$release[[:space:]].*/\2/p" \
          /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null
      for sources in /etc/apt/sources.list.d/*.sources; do
          [ -f "$sources" ] || continue
          awk -v release="$release" 'BEGIN { RS = "" }
              $0 ~ "(^|\n)Types:[^\n]*deb([ \t]|\n|$)" && $0 ~ "(^|\n)Suites:[^\n]*[ \t]" release "([ \t]|\n|$)" {
                  match($0, /URIs:[ \t]*[^ \t\n]+/); split(substr($0, RSTART, RLENGTH), field, /[ \t]+/); print field[2] }' \
              "$sources"
      done
    } | head -1)
[ -n "$mirror" ] || { echo "make-testbed: this machine's apt names no mirror of $release" >&2; exit 1; }

echo "Making a bare $release root for autopkgtest in $folder (once)"
rm -rf "$folder.new" "$folder"
debootstrap --variant=minbase "$release" "$folder.new" "$mirror" >"$folder.log" 2>&1 \
    || { tail -20 "$folder.log"; exit 1; }
cp /etc/resolv.conf "$folder.new/etc/resolv.conf"
chroot "$folder.new" apt-get update -qq >>"$folder.log" 2>&1 || { tail -20 "$folder.log"; exit 1; }
# The manual pages' index is not rebuilt on every install: that takes most of an install's time.
rm -f "$folder.new/var/lib/man-db/auto-update"
echo "$release" >"$folder.new/.made-for"
mv "$folder.new" "$folder"
