# SPDX-License-Identifier: GPL-3.0-or-later
# The windows preset's toolchain file: Debian's mingw-w64 and a static Qt.
#
# Cross-builds for 64-bit Windows (POSIX threads). PETCALC_WINDOWS_QT names
# a static Qt built for Windows with this compiler (its prefix, holding
# lib/cmake/Qt6); moc, uic and rcc are the build machine's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# The Qt for Windows, found in the order ./dev looks: PETCALC_WINDOWS_QT (from
# the environment, or from the cache where a preset or -D set it), else the one
# ./dev windows builds into the checkout's cache folder.
if(NOT "$ENV{PETCALC_WINDOWS_QT}" STREQUAL "")
    get_filename_component(qt "$ENV{PETCALC_WINDOWS_QT}" ABSOLUTE)
    set(PETCALC_WINDOWS_QT "${qt}" CACHE PATH "Static Qt built for Windows" FORCE)
elseif(NOT PETCALC_WINDOWS_QT)
    set(qt ${CMAKE_CURRENT_LIST_DIR}/../.cache/qt-6.4.2-win64-static)
    if(EXISTS "${qt}/lib/cmake/Qt6/Qt6Config.cmake")
        get_filename_component(qt "${qt}" REALPATH)
        set(PETCALC_WINDOWS_QT "${qt}" CACHE PATH "Static Qt built for Windows")
    endif()
endif()
if(NOT PETCALC_WINDOWS_QT OR NOT EXISTS "${PETCALC_WINDOWS_QT}/lib/cmake/Qt6/Qt6Config.cmake")
    message(FATAL_ERROR "No Qt for Windows: set PETCALC_WINDOWS_QT to a static Qt built "
        "with mingw-w64 (packaging/windows/build-qt.sh --static makes one), or let "
        "'./dev windows' build it")
endif()
# The program is one .exe: a Qt of DLLs would leave it needing them.
if(NOT EXISTS "${PETCALC_WINDOWS_QT}/lib/libQt6Core.a")
    message(FATAL_ERROR "${PETCALC_WINDOWS_QT} is not a static Qt (no lib/libQt6Core.a): "
        "build one with packaging/windows/build-qt.sh --static")
endif()
list(APPEND CMAKE_PREFIX_PATH "${PETCALC_WINDOWS_QT}")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PETCALC_WINDOWS_QT)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${PETCALC_WINDOWS_QT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The build machine's Qt tools (qt6-base-dev-tools) lie in its multiarch
# folder, which depends on its processor.
set(QT_HOST_PATH /usr)
file(GLOB host_tools /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-*/cmake/Qt6CoreTools/Qt6CoreToolsConfig.cmake)
if(NOT host_tools)
    message(FATAL_ERROR "No Qt tools for this ${CMAKE_HOST_SYSTEM_PROCESSOR} machine under "
        "/usr/lib/*/cmake: install qt6-base-dev-tools")
endif()
list(GET host_tools 0 host_tools)
cmake_path(GET host_tools PARENT_PATH host_tools)
cmake_path(GET host_tools PARENT_PATH QT_HOST_PATH_CMAKE_DIR)
