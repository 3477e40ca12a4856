#!/usr/bin/env bash
# Checks the source package and the two Debian packages: the files each holds, what each depends on, lintian, the
# desktop entry and metainfo, artidx-diff run from an unpacked copy on the example files; then,
# in a throwaway root, that installing and removing each with apt leaves nothing behind, and the
# source package's autopkgtest.
set -euo pipefail
packages=$1
examples=$2
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
diff_deb=$packages/artidx-diff_${version}_amd64.deb
compare_deb=$packages/artidx-compare_${version}_amd64.deb
source_dsc=$packages/artidx-compare_${version}.dsc

fail() { echo "check-package: $*" >&2; exit 1; }
[ -f "$source_dsc" ] || fail "there is no source package"

files_of() { dpkg-deb -c "$1" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' | sort; }
expect_files() {
    local deb=$1 expected
    expected=$(sort)
    [ "$(files_of "$deb")" = "$expected" ] || {
        diff <(echo "$expected") <(files_of "$deb") || true
        fail "$(basename "$deb") holds other files than it should"
    }
}
expect_files "$diff_deb" <<'LIST'
/usr/bin/artidx-diff
/usr/bin/artidx-patch
/usr/share/bash-completion/completions/artidx-diff
/usr/share/bash-completion/completions/artidx-patch
/usr/share/doc/artidx-diff/NEWS.gz
/usr/share/doc/artidx-diff/README.md.gz
/usr/share/doc/artidx-diff/changelog.Debian.gz
/usr/share/doc/artidx-diff/copyright
/usr/share/doc/artidx-diff/patch-format.md.gz
/usr/share/lintian/overrides/artidx-diff
/usr/share/man/man1/artidx-diff.1.gz
/usr/share/man/man1/artidx-patch.1.gz
LIST
expect_files "$compare_deb" <<'LIST'
/usr/bin/artidx-compare
/usr/share/applications/org.artidx.compare.desktop
/usr/share/bash-completion/completions/artidx-compare
/usr/share/doc/artidx-compare/NEWS.gz
/usr/share/doc/artidx-compare/README.md.gz
/usr/share/doc/artidx-compare/changelog.Debian.gz
/usr/share/doc/artidx-compare/copyright
/usr/share/icons/hicolor/256x256/apps/org.artidx.compare.png
/usr/share/icons/hicolor/48x48/apps/org.artidx.compare.png
/usr/share/icons/hicolor/scalable/apps/org.artidx.compare.svg
/usr/share/lintian/overrides/artidx-compare
/usr/share/man/man1/artidx-compare.1.gz
/usr/share/metainfo/org.artidx.compare.metainfo.xml
/usr/share/mime/packages/org.artidx.compare.xml
LIST

# The command line links the C and C++ libraries and zstd as the distribution has them, and
# nothing else; the window what it links, and recommends artidx-diff.
diff_depends=$(dpkg-deb -f "$diff_deb" Depends)
for dependency in $(sed 's/([^)]*)//g; s/,/ /g' <<<"$diff_depends"); do
    [[ "$dependency" =~ ^(libc6|libgcc-s1|libstdc\+\+6|libzstd1)$ ]] \
        || fail "artidx-diff depends on more than the C and C++ libraries and zstd: $diff_depends"
done
compare_depends=$(dpkg-deb -f "$compare_deb" Depends)
for library in libc6 libqt6widgets6 qt6-qpa-plugins; do
    [[ "$compare_depends" == *"$library"* ]] || fail "artidx-compare does not depend on $library: $compare_depends"
done
[ "$(dpkg-deb -f "$compare_deb" Recommends)" = artidx-diff ] || fail "artidx-compare does not recommend artidx-diff"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

# Informational tags may stay; errors and warnings may not. lintian's files of work, which it
# leaves, go into the folder of this check.
mkdir "$root/lintian"
lintian_out=$(TMPDIR=$root/lintian lintian -EvIL +pedantic --tag-display-limit 0 "$source_dsc" "$diff_deb" \
    "$compare_deb" 2>&1 | grep -v '^N:' | grep -v 'running with root privileges' || true)
if grep -E '^[EW]: ' <<<"$lintian_out"; then
    fail "lintian found the errors and warnings above"
fi
rm -rf "$root/lintian"

dpkg-deb -x "$diff_deb" "$root"
dpkg-deb -x "$compare_deb" "$root"
desktop-file-validate "$root/usr/share/applications/org.artidx.compare.desktop"
# Pedantic, but for the <developer> of AppStream 1.0, which Debian 12's appstreamcli does not know yet.
metainfo_findings=$(appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/org.artidx.compare.metainfo.xml" \
    | grep -E '^[EWIP]: ' | grep -v 'unknown-tag developer$' || true)
[ -z "$metainfo_findings" ] || fail "appstreamcli found: $metainfo_findings"
# The desktop knows an index file by its name, and offers the window to open it.
update-mime-database "$root/usr/share/mime" 2>/dev/null
for glob in 'artidx.mul' '\*-artidx.mul' '\*_artidx.mul'; do
    grep -qx "50:application/x-artidx-index:$glob" "$root/usr/share/mime/globs2" \
        || fail "the MIME type of index files is not known by the name $glob"
done
# Other index files of the game are no art index files.
[ "$(grep -c 'application/x-artidx-index' "$root/usr/share/mime/globs2")" -eq 3 ] \
    || fail "the MIME type of art index files names other files too"
grep -q '^MimeType=application/x-artidx-index;application/x-artidx-patch;$' \
    "$root/usr/share/applications/org.artidx.compare.desktop" \
    || fail "the desktop entry does not open index files and patches"
# A patch is known by its ending and by its first bytes.
grep -qx "50:application/x-artidx-patch:\*.aip" "$root/usr/share/mime/globs2" \
    || fail "the MIME type of patches is not known by the name *.aip"
grep -q 'application/x-artidx-patch' "$root/usr/share/mime/magic" \
    || fail "the MIME type of patches is not known by their magic"
status=0
"$root/usr/bin/artidx-diff" "$examples/installed-artidx.mul" "$examples/working-artidx.mul" >"$root/report.txt" || status=$?
if [ "$status" -ne 1 ] || [ "$(head -1 "$root/report.txt")" != "Land: Difference in existance :0xD" ]; then
    fail "the unpacked artidx-diff did not report the example files' differences (exit $status)"
fi

# Installed, each package goes without a trace, and the source package's autopkgtest passes; all in
# a throwaway copy of this machine's root, so that nothing is installed or removed here.
if [ "$(id -u)" -ne 0 ]; then
    # A check that cannot run fails, unless leaving it out was asked for; then it is said at the end.
    [ -n "${ARTIDX_ALLOW_SKIP:-}" ] \
        || fail "not root: installing the packages and their autopkgtest cannot run (ALLOW_SKIP=1 leaves them out)"
    echo "installing the packages and their autopkgtest (needs root)" >>"${ARTIDX_SKIPPED:-/dev/null}"
    echo "check-package: not root, so installing the packages and their autopkgtest are left out"
else
    testbed=${ARTIDX_TESTBED:-${XDG_CACHE_HOME:-$HOME/.cache}/artidx-compare/testbed}
    "$(dirname "$0")/make-testbed.sh" "$testbed"
    unshare --mount "$(dirname "$0")/check-installed.sh" "$packages" "$version" "$testbed"
fi
echo "Packages checked: $(basename "$diff_deb") and $(basename "$compare_deb")"
