# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build (cross-built with cmake/mingw-w64.cmake): what differs
# from the Linux one before any target is made.
if(MSVC)
    message(FATAL_ERROR "MSVC's long double has 64 bits; the number rules need the "
                        "80-bit one of mingw-w64 (cmake --preset windows)")
endif()

# Linux-only parts: the fuzzers need libFuzzer, the benchmarks Debian's
# Google Benchmark. Both default to OFF; a user who turns one on hears why
# it cannot be had here rather than having the choice quietly overridden.
foreach(linux_only PETCALC_BUILD_FUZZERS PETCALC_BUILD_BENCH)
    if(${linux_only})
        message(FATAL_ERROR "${linux_only} is for the Linux build only (libFuzzer and "
                            "Debian's Google Benchmark have no Windows build here): "
                            "configure with -D${linux_only}=OFF")
    endif()
endforeach()

# One petcalc.exe that a user can move anywhere: Qt (a static build), the GCC
# runtime and winpthreads are linked in, so it imports nothing but Windows'
# own DLLs. The test programs are linked the same way, so what they check is
# what ships.
add_link_options(-static)
include(${CMAKE_CURRENT_LIST_DIR}/SystemDllsOnly.cmake)

# Qt's own texts in Russian, from Debian's translation files, which serve
# every platform; the Windows program carries them as a resource.
set(PETCALC_QT_TRANSLATIONS /usr/share/qt6/translations)
if(NOT EXISTS ${PETCALC_QT_TRANSLATIONS}/qtbase_ru.qm)
    message(FATAL_ERROR "qtbase_ru.qm not found: install qt6-translations-l10n")
endif()

# Windows programs built here run under Wine: the tests, and GoogleTest's
# listing of a suite's cases. Each build folder has its own Wine prefix;
# statically linked, the programs need no DLL folder on Wine's path.
find_program(PETCALC_WINE NAMES wine)
if(PETCALC_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        ${PROJECT_SOURCE_DIR}/tests/windows/wine-run.sh ${CMAKE_BINARY_DIR}/wine)
endif()

# GoogleTest compiled for Windows from Debian's sources, without GoogleMock
# and its install rules. Plain variables are enough: its options follow
# policy CMP0077, which it sets itself.
if(BUILD_TESTING)
    set(BUILD_GMOCK OFF)
    set(INSTALL_GTEST OFF)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
