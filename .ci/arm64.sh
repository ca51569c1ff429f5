#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole program for 64-bit ARM, in a fresh minimal Debian 12 of its own:
# arm64 added to that system's dpkg (never to the machine's), Debian's arm64
# Qt beside its amd64 build tools, then the arm64 preset built and its tests
# run: the model's and the window suites (offscreen) under qemu-aarch64, and
# the arm64 .tar.gz and .deb built and judged (lintian --pedantic among them).
# A Debian 12 like the machine, not the Debian 13 run's chroot: that run
# tests its own Qt and would only grow longer. Needs root (debootstrap,
# mount, chroot).
#
# .ci/arm64.sh [FOLDER]   (default: build/arm64-chroot, made anew)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/disposable-chroot.sh

# Build tools for this machine, the target's libraries and Qt for arm64, and
# what the package checks use.
packages=(
    cmake ninja-build g++-aarch64-linux-gnu qemu-user googletest
    qt6-base-dev-tools
    qt6-base-dev:arm64 libgl-dev:arm64 qt6-qpa-plugins:arm64 libqt6svg6:arm64
    fonts-liberation2 qt6-translations-l10n fontconfig
    dpkg-dev lintian appstream desktop-file-utils groff-base
)

chroot_make bookworm "${1:-build/arm64-chroot}"
chroot_run bash -c "
    set -e
    dpkg --add-architecture arm64
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -qq -y --no-install-recommends ${packages[*]} >/tmp/install.log ||
        { tail -n 20 /tmp/install.log >&2; exit 1; }
    echo \"$0: arm64 packages installed in \$SECONDS s\"
    cd /ci/main
    cmake --preset arm64 >/tmp/configure.log || { cat /tmp/configure.log >&2; exit 1; }
    built=\$SECONDS
    cmake --build --preset arm64
    echo \"$0: arm64 preset built in \$((SECONDS - built)) s\"
    ctest --preset arm64 -j 2
"
