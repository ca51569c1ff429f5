#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's test command once more, in a fresh minimal Debian 13 made with
# debootstrap, from a copy of this tree without .git, with ../shared beside
# it as on the machine. Needs root (debootstrap, mount, chroot).
#
# .ci/debian13.sh [FOLDER]   (default: build/debian13, made anew)
#
# How the chroot is made, mounted and removed however the run ends:
# tools/disposable-chroot.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/disposable-chroot.sh

chroot_make trixie "${1:-build/debian13}"
echo "$0: running .ci/run there"
chroot_run bash -c 'cd /ci/main && .ci/run'
