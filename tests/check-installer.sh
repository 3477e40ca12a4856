#!/usr/bin/env bash
# Installs the Windows installer under wine as a user would, without administrator rights,
# starts the installed artidx-diff, removes it again, and checks that nothing of ours is left:
# no file, no shortcut, no key. Runs on a virtual display, in the wine prefix of the build.
set -euo pipefail
msi=$(realpath "$1")
version=$2
wine=/usr/lib/wine/wine64
prefix=${WINEPREFIX:?}

fail() { echo "check-installer: $*" >&2; /usr/lib/wine/wineserver -k || true; exit 1; }

if [ ! -f "$prefix/system.reg" ]; then
    "$wine" wineboot --init >/dev/null 2>&1
    /usr/lib/wine/wineserver -w
fi
home=$prefix/drive_c/users/$(whoami)
installed=$home/AppData/Local/Programs/artidx-compare
shortcut="$home/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/artidx-compare.lnk"
key() { "$wine" reg query "$1" >/dev/null 2>&1; }
verb='HKCU\Software\Classes\SystemFileAssociations\.mul\shell\artidx-compare'
keys=('HKCU\Software\artidx-compare' 'HKCU\Software\Classes\Applications\artidx-compare.exe' "$verb"
      'HKCU\Software\Classes\.aip' 'HKCU\Software\Classes\artidx-compare.patch')

# The programs carry their version in the File table, and a plain double-click shows progress.
files=$(msiinfo export "$msi" File)
for program in artidx-compare artidx-diff artidx-patch; do
    grep -q "	$program.exe	[0-9]*	$version.0	" <<<"$files" || fail "the installer names no version for $program.exe"
done
grep -q '^LIMITUI	1' <<<"$(msiinfo export "$msi" Property)" || fail "the installer shows no progress"

"$wine" msiexec /i "$msi" /qn || fail "msiexec /i failed"
for file in artidx-compare.exe artidx-diff.exe artidx-patch.exe README.txt LICENSE.txt CHANGES.txt \
    THIRD-PARTY-NOTICES.txt; do
    [ -f "$installed/$file" ] || fail "$file was not installed in $installed"
done
[ -f "$shortcut" ] || fail "no Start menu shortcut"
# The notices open with a table of what the programs carry, and hold every licence they point to.
notices=$(tr -d '\r' <"$installed/THIRD-PARTY-NOTICES.txt")
grep -q '^  Component  *Licence$' <<<"$notices" || fail "the notices have no table of components and licences"
for licence in $(grep -o '/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+-]' <<<"$notices" | xargs -n1 realpath -e \
    2>/dev/null | sort -u); do
    grep -qx "$licence, to which the notices above point:" <<<"$notices" || fail "the notices point to $licence, not in them"
done
for k in "${keys[@]:1}"; do key "$k" || fail "no key $k"; done
# The verb shows on art index files only, and no other .mul offers the program.
applies=$("$wine" reg query "$verb" /v AppliesTo 2>/dev/null | tr -d '\r')
[[ $applies == *'System.FileName:~~"*artidx.mul"'* ]] || fail "the verb applies to more than art index files"
key 'HKCU\Software\Classes\.mul\OpenWithList' && fail "every .mul file offers the program"
# A patch opens in the window; the programs are on the user's PATH; the uninstall entry says where.
opens=$("$wine" reg query 'HKCU\Software\Classes\artidx-compare.patch\shell\open\command' /ve 2>/dev/null | tr -d '\r')
[[ $opens == *'artidx-compare.exe" "%1"'* ]] || fail "a patch does not open in the window: $opens"
path=$("$wine" reg query 'HKCU\Environment' /v PATH 2>/dev/null | tr -d '\r')
[[ $path == *'AppData\Local\Programs\artidx-compare'* ]] || fail "the programs are not on the user's PATH: $path"
location=$("$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | tr -d '\r')
[[ $location == *'InstallLocation    REG_SZ    C:\users\'*'\artidx-compare\'* ]] \
    || fail "the uninstall entry does not say where the programs are"
said=$("$wine" "$installed/artidx-diff.exe" --version | head -1 | tr -d '\r')
[ "$said" = "artidx-diff (artidx-compare) $version" ] || fail "the installed artidx-diff says \"$said\""
# What the window remembers, as it would after a compare.
"$wine" reg add 'HKCU\Software\artidx-compare' /v Path1 /d 'C:\x.mul' /f >/dev/null

"$wine" msiexec /x "$msi" /qn || fail "msiexec /x failed"
[ ! -e "$installed" ] || fail "$installed is left after uninstalling"
[ ! -e "$shortcut" ] || fail "the shortcut is left after uninstalling"
for k in "${keys[@]}"; do key "$k" && fail "the key $k is left after uninstalling"; done
"$wine" reg query 'HKCU\Environment' /v PATH 2>/dev/null | tr -d '\r' | grep -q 'artidx-compare' \
    && fail "the programs are left on the user's PATH"
/usr/lib/wine/wineserver -k || true
echo "Installer checked: $(basename "$msi") installs, runs and uninstalls without a trace"
