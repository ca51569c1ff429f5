# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-building for 64-bit Windows with Debian's mingw-w64 (POSIX threads).
#
# PETCALC_WINDOWS_QT names a Qt built for Windows with this compiler (its
# prefix, holding lib/cmake/Qt6); moc, uic and rcc are the build machine's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT "$ENV{PETCALC_WINDOWS_QT}" STREQUAL "")
    get_filename_component(qt "$ENV{PETCALC_WINDOWS_QT}" ABSOLUTE)
    set(PETCALC_WINDOWS_QT "${qt}" CACHE PATH "Qt built for Windows" FORCE)
endif()
if(NOT PETCALC_WINDOWS_QT OR NOT EXISTS "${PETCALC_WINDOWS_QT}/lib/cmake/Qt6/Qt6Config.cmake")
    message(FATAL_ERROR "No Qt for Windows: set PETCALC_WINDOWS_QT to one built with "
        "mingw-w64 (e.g. ../shared/win64/qt-6.4.2), or let './dev windows' build it")
endif()
list(APPEND CMAKE_PREFIX_PATH "${PETCALC_WINDOWS_QT}")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PETCALC_WINDOWS_QT)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${PETCALC_WINDOWS_QT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
