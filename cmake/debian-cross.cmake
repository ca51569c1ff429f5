# SPDX-License-Identifier: GPL-3.0-or-later
# Another Linux architecture with Debian's cross compiler, included by the
# toolchain files that name it (aarch64-linux-gnu.cmake, s390x-linux-gnu.cmake).
# The programs built run under qemu-user with the target's libraries from
# /usr/<triplet> (or, where they are installed through multiarch, the
# target's own), so ctest runs the tests as they are; GoogleTest is compiled
# from Debian's sources (package googletest), as for Windows.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${PETCALC_CROSS_PROCESSOR})
set(CMAKE_C_COMPILER ${PETCALC_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${PETCALC_CROSS_TRIPLET}-g++)
# Debian's multiarch: the target's libraries and CMake packages (Qt's, when
# its :arm64 packages are installed) lie under /usr/lib/<triplet>.
set(CMAKE_LIBRARY_ARCHITECTURE ${PETCALC_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH /usr/${PETCALC_CROSS_TRIPLET} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# qemu takes the target's dynamic loader from its -L prefix, and the loader
# takes libc from the library cache. Where the target's own libc is installed
# through multiarch, the cache names that one, a build of glibc other than the
# cross toolchain's loader: the two disagree on the loader's shared state, and
# the first pthread_create never returns. There the target's loader is taken
# from /, matching its libc.
if(EXISTS /lib/${PETCALC_CROSS_TRIPLET}/libc.so.6)
    set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${PETCALC_CROSS_PROCESSOR})
else()
    set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${PETCALC_CROSS_PROCESSOR} -L /usr/${PETCALC_CROSS_TRIPLET})
endif()
# Qt's build tools (moc, uic, rcc) run here: the build machine's, from Debian's
# qt6-base-dev-tools.
set(QT_HOST_PATH /usr)
