#!/usr/bin/env bash
# Installs the packages where nothing of it stays: in a copy-on-write view of this machine's root,
# in a mount namespace of its own (run it with unshare --mount), whose changes are dropped on exit.
# There each package installs with apt and is purged without a trace. The source package's
# autopkgtest runs in a copy-on-write view of a bare root, the testbed.
# Usage: check-installed.sh PACKAGES VERSION TESTBED
set -euo pipefail
packages=$1
version=$2
fail() { echo "check-installed: $*" >&2; exit 1; }

scratch=$(mktemp -d)
# The mounts go with this namespace; the empty folder goes too.
trap 'umount -R "$scratch" 2>/dev/null; rmdir "$scratch" 2>/dev/null || true' EXIT
mount -t tmpfs scratch "$scratch"
mkdir "$scratch/upper" "$scratch/work" "$scratch/root"
mount -t overlay throwaway -o "lowerdir=/,upperdir=$scratch/upper,workdir=$scratch/work" "$scratch/root"
root=$scratch/root
for filesystem in dev proc sys; do mount --rbind "/$filesystem" "$root/$filesystem"; done
mount -t tmpfs tmp "$root/tmp"
in_root() { chroot "$root" env DEBIAN_FRONTEND=noninteractive "$@"; }
# The manual pages' index is not rebuilt on every install in the copy: that takes most of an install's time.
rm -f "$root/var/lib/man-db/auto-update"

# This machine may have ours installed already; the copy starts without them.
for package in artidx-compare artidx-diff; do
    if in_root dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
        in_root dpkg --purge "$package" >/dev/null
    fi
done

log=$root/tmp/apt.log
for package in artidx-diff artidx-compare; do
    cp "$packages/${package}_${version}_amd64.deb" "$root/tmp/"
    in_root apt-get install -y -qq --no-install-recommends "/tmp/${package}_${version}_amd64.deb" >"$log" 2>&1 \
        || { cat "$log"; fail "apt could not install $package"; }
    installed=$(in_root dpkg-query -L "$package" | sort)
    in_root "/usr/bin/$package" --version >/dev/null || fail "the installed $package does not run"
    in_root apt-get purge -y -qq "$package" >"$log" 2>&1 || { cat "$log"; fail "apt could not remove $package"; }
    left=$(while read -r path; do
        if [ -f "$root$path" ] || [ -L "$root$path" ]; then echo "$path"; fi
    done <<<"$installed")
    [ -z "$left" ] || fail "removing $package left $left"
    if in_root dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qv not-installed; then
        fail "$package is still known to dpkg"
    fi
done

# The source package's own tests, as a distribution runs them: on a bare root (make-testbed.sh),
# in a copy-on-write view of it, so that a test dependency debian/tests/control forgets fails
# here as it would there. The packages apt fetches for the tests are kept for the next run.
testbed=$3
bed=$scratch/bed
mkdir -p "$scratch/bed-upper" "$scratch/bed-work" "$bed" "$testbed.apt-cache/partial"
mount -t overlay testbed -o "lowerdir=$testbed,upperdir=$scratch/bed-upper,workdir=$scratch/bed-work" "$bed"
for filesystem in dev proc sys; do mount --rbind "/$filesystem" "$bed/$filesystem"; done
mount -t tmpfs tmp "$bed/tmp"
mount --bind "$testbed.apt-cache" "$bed/var/cache/apt/archives"
cp /etc/resolv.conf "$bed/etc/resolv.conf"
results=$scratch/autopkgtest
# Unpacked here, the source needs no apt source in the testbed.
dpkg-source --no-check -x "$packages/artidx-compare_${version}.dsc" "$scratch/source" >/dev/null
status=0
autopkgtest --output-dir="$results" "$packages/artidx-diff_${version}_amd64.deb" \
    "$packages/artidx-compare_${version}_amd64.deb" "$scratch/source/" \
    -- chroot "$bed" >"$scratch/autopkgtest.log" 2>&1 || status=$?
if [ "$status" -ne 0 ] || ! [ -s "$results/summary" ]; then
    tail -40 "$scratch/autopkgtest.log"
    fail "autopkgtest failed (exit $status)"
fi
sed 's/^/autopkgtest: /' "$results/summary"
