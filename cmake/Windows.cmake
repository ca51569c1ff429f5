# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build (cross-built with cmake/mingw-w64.cmake): what differs
# from the Linux one before any target is made.
if(MSVC)
    message(FATAL_ERROR "MSVC's long double has 64 bits; the number rules need the "
                        "80-bit one of mingw-w64 (cmake --preset windows)")
endif()

# Linux-only parts: the fuzzers need libFuzzer, the benchmarks Debian's
# Google Benchmark.
set(PETCALC_BUILD_FUZZERS OFF CACHE BOOL "" FORCE)
set(PETCALC_BUILD_BENCH OFF CACHE BOOL "" FORCE)

# Qt's own texts in Russian, from Debian's translation files, which serve
# every platform (the program and the window suites load qtbase_ru).
set(PETCALC_QT_TRANSLATIONS /usr/share/qt6/translations)
if(NOT EXISTS ${PETCALC_QT_TRANSLATIONS}/qtbase_ru.qm)
    message(FATAL_ERROR "qtbase_ru.qm not found: install qt6-translations-l10n")
endif()

# Windows programs built here run under Wine: the tests, and GoogleTest's
# listing of a suite's cases. Each build folder has its own Wine prefix.
find_program(PETCALC_WINE NAMES wine)
if(PETCALC_WINE)
    # The GCC runtime DLLs, for programs run from the build tree.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
        OUTPUT_VARIABLE petcalc_libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
        OUTPUT_VARIABLE petcalc_winpthread OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(petcalc_libstdcxx "${petcalc_libstdcxx}" DIRECTORY)
    get_filename_component(petcalc_winpthread "${petcalc_winpthread}" REALPATH)
    get_filename_component(petcalc_winpthread "${petcalc_winpthread}" DIRECTORY)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        ${PROJECT_SOURCE_DIR}/tests/windows/wine-run.sh
        ${CMAKE_BINARY_DIR}/wine
        "${PETCALC_WINDOWS_QT}/bin:${petcalc_libstdcxx}:${petcalc_winpthread}")
endif()

# GoogleTest compiled for Windows from Debian's sources.
if(BUILD_TESTING)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
