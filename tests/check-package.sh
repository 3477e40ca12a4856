#!/usr/bin/env bash
# Checks the Debian package: the files it holds, the libraries it depends on, its desktop entry
# and metainfo, and its artidx-diff run from an unpacked copy on the example files.
set -euo pipefail
deb=$1
examples=$2

files=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' | sort)
expected=$(sort <<'LIST'
/usr/bin/artidx-compare
/usr/bin/artidx-diff
/usr/share/applications/org.artidx.compare.desktop
/usr/share/icons/hicolor/scalable/apps/org.artidx.compare.svg
/usr/share/man/man1/artidx-diff.1
/usr/share/metainfo/org.artidx.compare.metainfo.xml
LIST
)
if [ "$files" != "$expected" ]; then
    echo "The package holds other files than it should:"
    diff <(echo "$expected") <(echo "$files") || true
    exit 1
fi

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6widgets6; do
    if [[ "$depends" != *"$library"* ]]; then
        echo "The package does not depend on $library: $depends"
        exit 1
    fi
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/org.artidx.compare.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.artidx.compare.metainfo.xml" >/dev/null
status=0
"$root/usr/bin/artidx-diff" "$examples/installed-artidx.mul" "$examples/working-artidx.mul" >"$root/report.txt" || status=$?
if [ "$status" -ne 1 ] || [ "$(head -1 "$root/report.txt")" != "Land: Difference in existance :0xD" ]; then
    echo "The unpacked artidx-diff did not report the example files' differences (exit $status)."
    exit 1
fi
echo "Package checked: $(basename "$deb") holds $(wc -l <<<"$files") files and depends on $depends"
