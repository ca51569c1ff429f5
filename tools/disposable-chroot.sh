# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the CI scripts that run in a fresh minimal Debian of their own
# (.ci/debian13.sh, .ci/arm64.sh), from the top of the tree, as root
# (debootstrap, mount, chroot).
#
# chroot_make RELEASE FOLDER  makes FOLDER anew: a minimal RELEASE made with
#     debootstrap from the machine's own mirror, with /proc, /sys, a /dev of
#     its own (a few device nodes, not the machine's), /dev/pts, /dev/shm,
#     ../shared read-only at /ci/shared, and this tree as a user unpacks it
#     (no .git, no build folders) at /ci/main. However the script ends,
#     processes left in it are ended, what was mounted is unmounted and
#     FOLDER removed.
# chroot_run COMMAND...  runs COMMAND as root in it, in a bare environment.
#
# The chroot shares the machine's network namespace (it needs the archive),
# and with it X's abstract sockets: the tests' X servers choose free displays
# themselves (tests/support/private_x_server.sh).
source tools/install-missing.sh

chroot_root=""
chroot_mounted=()

chroot_mount() { # WHERE MOUNT-ARGUMENTS...
    mkdir -p "$chroot_root$1"
    mount "${@:2}" "$chroot_root$1"
    chroot_mounted+=("$chroot_root$1")
}

chroot_cleanup() {
    local status=$? pid clean=yes i
    # What the tests left running (a wineserver, a D-Bus daemon) holds the mounts.
    for pid in /proc/[0-9]*; do
        [ "$(readlink "$pid/root" 2>/dev/null)" = "$chroot_root" ] && kill -9 "${pid#/proc/}" 2>/dev/null
    done
    sleep 1
    for ((i = ${#chroot_mounted[@]} - 1; i >= 0; i--)); do
        umount "${chroot_mounted[i]}" 2>/dev/null || umount -l "${chroot_mounted[i]}" || clean=no
    done
    if [ "$clean" = yes ] && ! findmnt -R -n "$chroot_root" >/dev/null; then
        rm -rf --one-file-system "$chroot_root"
    else
        echo "$0: left $chroot_root in place: something is still mounted there" >&2
    fi
    exit "$status"
}

chroot_make() { # RELEASE FOLDER
    local release=$1 start=$SECONDS mirror node name major minor fd
    chroot_root=$(realpath -m "$2")
    [ "$(id -u)" -eq 0 ] || { echo "$0: needs root (debootstrap, mount, chroot)" >&2; exit 1; }
    install_missing debootstrap
    if findmnt -R -n "$chroot_root" >/dev/null; then
        echo "$0: $chroot_root has mounts of an earlier run; unmount them first" >&2
        exit 1
    fi
    rm -rf --one-file-system "$chroot_root"
    mkdir -p "$chroot_root"
    trap chroot_cleanup EXIT

    mirror=$(debian_mirror)
    echo "$0: debootstrap $release from $mirror"
    debootstrap --variant=minbase "$release" "$chroot_root" "$mirror" >"$chroot_root.debootstrap.log" 2>&1 ||
        { tail -n 20 "$chroot_root.debootstrap.log" >&2; exit 1; }
    rm -f "$chroot_root.debootstrap.log"
    cp /etc/resolv.conf "$chroot_root/etc/resolv.conf"

    chroot_mount /proc -t proc proc
    chroot_mount /sys -t sysfs -o ro sysfs
    # A /dev of its own, not the machine's, so that nothing in the chroot can
    # reach the machine's devices.
    chroot_mount /dev -t tmpfs -o mode=755,nosuid tmpfs
    for node in null:1:3 zero:1:5 full:1:7 random:1:8 urandom:1:9 tty:5:0; do
        IFS=: read -r name major minor <<<"$node"
        mknod -m 666 "$chroot_root/dev/$name" c "$major" "$minor"
    done
    ln -s /proc/self/fd "$chroot_root/dev/fd"
    for fd in 0:stdin 1:stdout 2:stderr; do ln -s "/proc/self/fd/${fd%%:*}" "$chroot_root/dev/${fd#*:}"; done
    ln -s pts/ptmx "$chroot_root/dev/ptmx"
    chroot_mount /dev/pts -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts
    chroot_mount /dev/shm -t tmpfs -o mode=1777,nosuid,nodev tmpfs
    if [ -d ../shared ]; then
        chroot_mount /ci/shared --bind "$(realpath ../shared)"
        mount -o remount,bind,ro "$chroot_root/ci/shared"
    fi

    mkdir -p "$chroot_root/ci/main"
    tar -c --exclude=./build --exclude=./.cache --exclude=./.git . | tar -x -C "$chroot_root/ci/main"
    echo "$0: $release made in $((SECONDS - start)) s"
}

chroot_run() { # COMMAND...
    chroot "$chroot_root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 CI="${CI:-}" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}
