# SPDX-License-Identifier: GPL-3.0-or-later
# What the Windows build sets for its targets, before any target is made.
#
# The toolchain (compiler, static Qt) is cmake/mingw-w64.cmake; this file
# refuses what cannot work there, links each program into one .exe that
# loads only Windows' own DLLs and those only from System32, and runs the
# tests under Wine. The release is packaging/WindowsRelease.cmake.
if(MSVC)
    message(FATAL_ERROR "The Windows program is built with mingw-w64 (cmake --preset windows): "
                        "the model's exact arithmetic uses GCC's 128-bit integers, and the "
                        "static Qt, the delay-loaded system DLLs and the release are mingw-w64's")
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

# The program loads Windows' own DLLs from System32 only, never copies lying
# beside it or in the working folder (a game's folder often holds proxies
# named like them: version.dll, winmm.dll, d3d9.dll, dxgi.dll).
#
# The KnownDLLs and API sets always come from the system. The other DLLs the
# static Qt imports would be looked up in the program's folder first, before
# any of the program's code runs, so they are delay-loaded: each is loaded on
# its first call, after app/windows/SystemDllSearch.cpp has limited the
# search to System32. The check of the release (tests/windows/check_zip.sh)
# fails on any other DLL imported at start.
#
# petcalc_system_dlls_only(TARGET) makes TARGET such a program.

# The import libraries of what the static Qt imports (d3d12 only where
# mingw-w64's headers let Qt build its Direct3D 12 backend, as Debian 13's
# do), but for the C runtime (msvcrt), kernel32 (which the delay-load helper
# needs) and synchronization (an API set over kernelbase, loaded with
# kernel32): the DLLs that are not KnownDLLs (authz ... wtsapi32), and the
# KnownDLLs too. Windows takes these from the system, but Wine's own
# versions of them import other DLLs at load time (user32 and setupapi import
# version.dll, comctl32 uxtheme.dll, the WinRT API sets load combase and
# user32), which it would look up beside the program before the program's
# first instruction.
set(PETCALC_DELAY_LOADED_LIBS
    authz d3d11 d3d12 d3d9 dwmapi dwrite dxgi netapi32 userenv uxtheme version winmm wtsapi32
    advapi32 comdlg32 gdi32 imm32 ole32 oleaut32 runtimeobject setupapi shcore shell32
    shlwapi user32 ws2_32)

# Delay-load import libraries named as the ordinary ones (libversion.a), made
# from mingw-w64's: a folder searched before the compiler's own turns every
# -lversion of Qt's link interface into a delayed import.
find_program(PETCALC_DLLTOOL NAMES x86_64-w64-mingw32-dlltool REQUIRED)
find_program(PETCALC_NM NAMES x86_64-w64-mingw32-nm REQUIRED)
set(PETCALC_DELAY_LIB_DIR ${CMAKE_BINARY_DIR}/delay-load)
foreach(lib IN LISTS PETCALC_DELAY_LOADED_LIBS)
    set(delay_lib ${PETCALC_DELAY_LIB_DIR}/lib${lib}.a)
    if(EXISTS ${delay_lib})
        continue()
    endif()
    unset(import_lib)
    find_file(import_lib lib${lib}.a PATHS /usr/x86_64-w64-mingw32/lib NO_DEFAULT_PATH
        NO_CACHE REQUIRED)
    # The DLLs it imports from (the WinRT library: several API sets), and the
    # functions of each, by the member that holds each __imp_ pointer:
    # lib<DLL>s00042.o.
    execute_process(COMMAND ${PETCALC_DLLTOOL} --identify ${import_lib}
        OUTPUT_VARIABLE dll_names COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "[^\n]+" dll_names "${dll_names}")
    execute_process(COMMAND ${PETCALC_NM} -A ${import_lib}
        OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
    set(parts)
    foreach(dll_name IN LISTS dll_names)
        string(REGEX REPLACE "\\.dll$" "" base "${dll_name}")
        string(TOLOWER "${base}" base)
        string(REGEX MATCHALL ":lib${base}s[0-9]+\\.o:[0-9a-f]+ I __imp_[^\n]+" exports
            "${symbols}")
        list(TRANSFORM exports REPLACE "^.* I __imp_" "")
        if(NOT exports)
            continue()
        endif()
        list(REMOVE_DUPLICATES exports)
        list(SORT exports)
        list(JOIN exports "\n" exports)
        file(WRITE ${PETCALC_DELAY_LIB_DIR}/${base}.def "LIBRARY ${dll_name}\nEXPORTS\n${exports}\n")
        execute_process(COMMAND ${PETCALC_DLLTOOL} --input-def ${PETCALC_DELAY_LIB_DIR}/${base}.def
                --output-delaylib ${PETCALC_DELAY_LIB_DIR}/${base}.delay.a
            COMMAND_ERROR_IS_FATAL ANY)
        list(APPEND parts "ADDLIB ${PETCALC_DELAY_LIB_DIR}/${base}.delay.a")
    endforeach()
    if(NOT parts)
        message(FATAL_ERROR "no functions found in ${import_lib}")
    endif()
    list(JOIN parts "\n" parts)
    file(WRITE ${PETCALC_DELAY_LIB_DIR}/${lib}.mri "CREATE ${delay_lib}\n${parts}\nSAVE\nEND\n")
    execute_process(COMMAND ${CMAKE_AR} -M INPUT_FILE ${PETCALC_DELAY_LIB_DIR}/${lib}.mri
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# The delay-load helper writes each function's address into the import
# address table in .idata, which binutils 2.44's ld and strip mark read-only:
# the first delayed call would crash. The command PETCALC_WRITABLE_IDATA FILE
# (cmake/writable_idata.py) makes it writable again, as earlier binutils
# left it; run after the link and after any strip, it refuses an image
# without .idata.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(PETCALC_WRITABLE_IDATA ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/writable_idata.py)

function(petcalc_system_dlls_only target)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/app/windows/SystemDllSearch.cpp
        ${PROJECT_SOURCE_DIR}/app/windows/StackGuard.cpp)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${PETCALC_WRITABLE_IDATA} $<TARGET_FILE:${target}> VERBATIM)
    target_link_directories(${target} BEFORE PRIVATE ${PETCALC_DELAY_LIB_DIR})
    list(TRANSFORM PETCALC_DELAY_LOADED_LIBS REPLACE "(.+)" "${PETCALC_DELAY_LIB_DIR}/lib\\1.a"
        OUTPUT_VARIABLE delay_libs)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${delay_libs})
    # mingw-w64's helper that loads a delayed DLL on its first call. Asked for
    # up front, so it is taken from libdelayimp.a wherever that stands on the
    # link line, before or after the delayed imports that call it.
    target_link_options(${target} PRIVATE LINKER:--undefined=__delayLoadHelper2)
    target_link_libraries(${target} PRIVATE delayimp)
endfunction()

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

# petcalc_own_wine_prefix(TEST...): each TEST runs in a Wine prefix of its
# own, made over the build's once that is made, so that it neither waits for
# the other tests in the build's prefix nor they for it (wine-run.sh says
# why they would).
function(petcalc_own_wine_prefix)
    foreach(test IN LISTS ARGN)
        set_property(TEST ${test} APPEND PROPERTY
            ENVIRONMENT PETCALC_OWN_WINEPREFIX=${CMAKE_BINARY_DIR}/wine-tests/${test})
        set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED wine_prefix)
    endforeach()
endfunction()
