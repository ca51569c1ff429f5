# SPDX-License-Identifier: GPL-3.0-or-later
# Toolchain: aarch64 Linux, Debian's g++-aarch64-linux-gnu, run under qemu-aarch64.
set(PETCALC_CROSS_TRIPLET aarch64-linux-gnu)
set(PETCALC_CROSS_PROCESSOR aarch64)
# Debian's name for the architecture, for the .deb.
set(PETCALC_CROSS_DEBIAN_ARCH arm64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
