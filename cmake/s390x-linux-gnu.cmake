# SPDX-License-Identifier: GPL-3.0-or-later
# Toolchain: s390x Linux, Debian's g++-s390x-linux-gnu, run under qemu-s390x.
set(PETCALC_CROSS_TRIPLET s390x-linux-gnu)
set(PETCALC_CROSS_PROCESSOR s390x)
# Debian's name for the architecture, for the .deb.
set(PETCALC_CROSS_DEBIAN_ARCH s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
