#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's test command once more, in a fresh minimal Debian 13 made with
# debootstrap, from a copy of this tree without .git, with ../shared beside
# it as on the machine. Needs root (debootstrap, mount, chroot).
#
# .ci/debian13.sh [FOLDER]   (default: build/debian13, made anew)
#
# The chroot shares the machine's network namespace and so X's abstract
# sockets; the tests' X servers choose free displays themselves
# (tests/support/private_x_server.sh). What is mounted is unmounted, and the
# folder removed, however the run ends.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/install-missing.sh

root=$(realpath -m "${1:-build/debian13}")
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (debootstrap, mount, chroot)" >&2; exit 1; }
install_missing debootstrap

mounted=()
mount_in() { # WHERE MOUNT-ARGUMENTS...
    mkdir -p "$root$1"
    mount "${@:2}" "$root$1"
    mounted+=("$root$1")
}
cleanup() {
    local status=$? pid clean=yes
    # What the tests left running (a wineserver, a D-Bus daemon) holds the mounts.
    for pid in /proc/[0-9]*; do
        [ "$(readlink "$pid/root" 2>/dev/null)" = "$root" ] && kill -9 "${pid#/proc/}" 2>/dev/null
    done
    sleep 1
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || clean=no
    done
    if [ "$clean" = yes ] && ! findmnt -R -n "$root" >/dev/null; then
        rm -rf --one-file-system "$root"
    else
        echo "$0: left $root in place: something is still mounted there" >&2
    fi
    exit "$status"
}

if findmnt -R -n "$root" >/dev/null; then
    echo "$0: $root has mounts of an earlier run; unmount them first" >&2
    exit 1
fi
rm -rf --one-file-system "$root"
mkdir -p "$root"
trap cleanup EXIT

# The machine's own mirror, as its sources name it.
mirror=$(grep -h -m 1 '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '/debian\/?$/ {print $2; exit}')
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $2 ~ /debian\/?$/ {print $2; exit}' /etc/apt/sources.list 2>/dev/null)
mirror=${mirror:-http://deb.debian.org/debian}
start=$SECONDS
echo "Debian 13: debootstrap from $mirror"
debootstrap --variant=minbase trixie "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
    { tail -n 20 "$root.debootstrap.log" >&2; exit 1; }
rm -f "$root.debootstrap.log"
cp /etc/resolv.conf "$root/etc/resolv.conf"

mount_in /proc -t proc proc
mount_in /sys -t sysfs -o ro sysfs
# A /dev of its own, not the machine's, so that nothing in the chroot can
# reach the machine's devices.
mount_in /dev -t tmpfs -o mode=755,nosuid tmpfs
for node in null:1:3 zero:1:5 full:1:7 random:1:8 urandom:1:9 tty:5:0; do
    IFS=: read -r name major minor <<<"$node"
    mknod -m 666 "$root/dev/$name" c "$major" "$minor"
done
ln -s /proc/self/fd "$root/dev/fd"
for fd in 0:stdin 1:stdout 2:stderr; do ln -s "/proc/self/fd/${fd%%:*}" "$root/dev/${fd#*:}"; done
ln -s pts/ptmx "$root/dev/ptmx"
mount_in /dev/pts -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts
mount_in /dev/shm -t tmpfs -o mode=1777,nosuid,nodev tmpfs
if [ -d ../shared ]; then
    mount_in /ci/shared --bind "$(realpath ../shared)"
    mount -o remount,bind,ro "$root/ci/shared"
fi

# This tree as a user unpacks it: no .git, no build folders.
mkdir -p "$root/ci/main"
tar -c --exclude=./build --exclude=./.cache --exclude=./.git . | tar -x -C "$root/ci/main"
echo "Debian 13: made in $((SECONDS - start)) s; running .ci/run there"

chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 CI="${CI:-}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c 'cd /ci/main && .ci/run'
