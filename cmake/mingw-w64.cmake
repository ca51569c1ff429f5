# SPDX-License-Identifier: GPL-3.0-or-later
# The windows preset's toolchain file: Debian's mingw-w64 and a static Qt.
#
# Cross-builds for 64-bit Windows (POSIX threads). PETCALC_WINDOWS_QT names
# a static Qt built for Windows with this compiler (its prefix, holding
# lib/cmake/Qt6). moc, uic and rcc run on the build machine and must be of
# that Qt's version: the generated code uses the headers of the Qt it was
# made for (moc 6.8's output includes QtCore/qtmochelpers.h, which Qt 6.4
# lacks). They are taken from PETCALC_WINDOWS_QT_HOST, else from the folder
# qt-<version>-host beside the static Qt (as packaging/windows/build-qt.sh
# lays them out), else from the system (qt6-base-dev-tools) when its version
# is the same.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# The version the release is built on; ./dev windows builds it when none is given.
set(PETCALC_WINDOWS_QT_VERSION 6.8.2)

# PETCALC_WINDOWS_QT and PETCALC_WINDOWS_QT_HOST: from the environment, or
# from the cache where a preset or -D set them. The host tools found by
# themselves are not cached, so that another Qt for Windows finds its own.
foreach(var PETCALC_WINDOWS_QT PETCALC_WINDOWS_QT_HOST)
    if(NOT "$ENV{${var}}" STREQUAL "")
        get_filename_component(dir "$ENV{${var}}" ABSOLUTE)
        set(${var} "${dir}" CACHE PATH "" FORCE)
    endif()
endforeach()
# Else the one ./dev windows builds into the checkout's cache folder.
if(NOT PETCALC_WINDOWS_QT)
    set(qt ${CMAKE_CURRENT_LIST_DIR}/../.cache/qt-${PETCALC_WINDOWS_QT_VERSION}-static)
    if(EXISTS "${qt}/lib/cmake/Qt6/Qt6Config.cmake")
        get_filename_component(qt "${qt}" REALPATH)
        set(PETCALC_WINDOWS_QT "${qt}" CACHE PATH "Static Qt built for Windows")
    endif()
endif()
if(NOT PETCALC_WINDOWS_QT OR NOT EXISTS "${PETCALC_WINDOWS_QT}/lib/cmake/Qt6/Qt6Config.cmake")
    message(FATAL_ERROR "No Qt for Windows: set PETCALC_WINDOWS_QT to a static Qt built "
        "with mingw-w64 (packaging/windows/build-qt.sh makes one, with its host tools), or let "
        "'./dev windows' build it")
endif()
# The program is one .exe: a Qt of DLLs would leave it needing them.
if(NOT EXISTS "${PETCALC_WINDOWS_QT}/lib/libQt6Core.a")
    message(FATAL_ERROR "${PETCALC_WINDOWS_QT} is not a static Qt (no lib/libQt6Core.a): "
        "build one with packaging/windows/build-qt.sh")
endif()

# The version a Qt package file states, or "none".
function(petcalc_qt_version version_file out)
    set(version none)
    if(EXISTS "${version_file}")
        file(STRINGS "${version_file}" line REGEX "^set\\(PACKAGE_VERSION \"[0-9.]+\"\\)")
        string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" version "${line}")
    endif()
    set(${out} "${version}" PARENT_SCOPE)
endfunction()
petcalc_qt_version("${PETCALC_WINDOWS_QT}/lib/cmake/Qt6/Qt6ConfigVersionImpl.cmake" qt_version)

# The host tools: each place holds a lib/cmake (or lib/<multiarch>/cmake)
# with Qt6CoreTools in it.
function(petcalc_host_cmake_dir host out)
    file(GLOB found "${host}/lib/cmake/Qt6CoreTools/Qt6CoreToolsConfig.cmake"
        "${host}/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-*/cmake/Qt6CoreTools/Qt6CoreToolsConfig.cmake")
    set(dir "")
    if(found)
        list(GET found 0 dir)
        cmake_path(GET dir PARENT_PATH dir)
        cmake_path(GET dir PARENT_PATH dir)
    endif()
    set(${out} "${dir}" PARENT_SCOPE)
endfunction()
cmake_path(GET PETCALC_WINDOWS_QT PARENT_PATH qt_parent)
if(PETCALC_WINDOWS_QT_HOST)
    set(candidates "${PETCALC_WINDOWS_QT_HOST}")
else()
    set(candidates "${qt_parent}/qt-${qt_version}-host" /usr)
endif()
set(tried "")
foreach(host IN LISTS candidates)
    petcalc_host_cmake_dir("${host}" host_cmake)
    if(NOT host_cmake)
        continue()
    endif()
    petcalc_qt_version("${host_cmake}/Qt6CoreTools/Qt6CoreToolsConfigVersionImpl.cmake" host_version)
    if(NOT host_version STREQUAL qt_version)
        list(APPEND tried "${host} (Qt ${host_version})")
        continue()
    endif()
    # The tools must run here too, not only be of the right version.
    set(broken "")
    foreach(tool moc uic rcc)
        file(GLOB path "${host}/libexec/${tool}" "${host}/lib/qt6/libexec/${tool}")
        set(says "")
        set(error "not found")
        if(path)
            list(GET path 0 path)
            execute_process(COMMAND "${path}" -v OUTPUT_VARIABLE says ERROR_VARIABLE error
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
        endif()
        if(NOT says STREQUAL "${tool} ${qt_version}")
            string(APPEND broken " ${tool}: '${says}${error}'")
        endif()
    endforeach()
    if(NOT broken)
        set(QT_HOST_PATH "${host}")
        set(QT_HOST_PATH_CMAKE_DIR "${host_cmake}")
        break()
    endif()
    list(APPEND tried "${host} (Qt ${host_version}, but${broken})")
endforeach()
if(NOT QT_HOST_PATH)
    if(NOT tried)
        set(tried "no Qt tools in ${candidates}")
    endif()
    list(JOIN tried "; " tried)
    message(FATAL_ERROR "The Qt for Windows in ${PETCALC_WINDOWS_QT} is ${qt_version}, but no "
        "host tools (moc, uic, rcc) of that version that run here were found. Tried: ${tried}. "
        "Put the host tools of Qt ${qt_version} in ${qt_parent}/qt-${qt_version}-host or name "
        "them with PETCALC_WINDOWS_QT_HOST; or take Qt ${PETCALC_WINDOWS_QT_VERSION}, which "
        "packaging/windows/build-qt.sh builds with its host tools ('./dev windows' does so when "
        "no Qt is given)")
endif()

list(APPEND CMAKE_PREFIX_PATH "${PETCALC_WINDOWS_QT}")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PETCALC_WINDOWS_QT PETCALC_WINDOWS_QT_HOST)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${PETCALC_WINDOWS_QT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
