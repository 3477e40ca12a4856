#!/bin/sh
# Fetches Debian's source package of libzstd, of the version this machine's libzstd-dev is where
# the archive serves it, else the newest version it serves, and unpacks it into FOLDER for the Windows build to compile. apt fetches it through deb-src entries
# made from the machine's own deb entries, in a sources list and package lists of its own, so the
# machine's apt setup is left as it is; apt checks the source package against the archive's
# signed index, and dpkg-source against its .dsc.
# Usage: fetch-zstd-source.sh FOLDER
set -eu
folder=$1
shift
version=$(dpkg-query -W -f='${source:Version}' libzstd-dev)
if [ "$(cat "$folder/.debian-version" 2>/dev/null)" = "$version" ] && [ -f "$folder/lib/zstd.h" ]; then
    exit 0
fi
work=$(dirname "$folder")/libzstd-fetch
rm -rf "$work" && mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/parts" "$work/download"

# deb-src beside each deb entry: one-line lists and deb822 .sources alike.
{
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$list" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$list"
    done
} >"$work/sources.list"
for sources in /etc/apt/sources.list.d/*.sources; do
    [ -f "$sources" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*[[:space:]]deb([[:space:]]|$)/ && !/(^|\n)Enabled:[[:space:]]*no/ {
             sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$sources" \
        >>"$work/parts/deb-src.sources"
done

set -- -o Dir::Etc::SourceList="$work/sources.list" -o Dir::Etc::SourceParts="$work/parts" \
    -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache" -o APT::Sandbox::User=root
apt() { apt-get -q "$@"; }
apt "$@" update >"$work/update.log" 2>&1 || { cat "$work/update.log"; exit 1; }
fetched=
for candidate in "$version" $(apt-cache "$@" showsrc libzstd 2>/dev/null | sed -n 's/^Version: //p' | sort -ruV); do
    if (cd "$work/download" && apt "$@" source --download-only "libzstd=$candidate") >>"$work/source.log" 2>&1; then
        fetched=$candidate
        break
    fi
done
[ -n "$fetched" ] || { cat "$work/source.log"; exit 1; }
rm -rf "$folder"
dpkg-source --no-copy -x "$work/download/libzstd_${fetched#*:}.dsc" "$folder" >"$work/unpack.log" 2>&1 \
    || { cat "$work/unpack.log"; exit 1; }
echo "$version" >"$folder/.debian-version"
rm -rf "$work"
echo "libzstd $fetched's source unpacked into $folder"
