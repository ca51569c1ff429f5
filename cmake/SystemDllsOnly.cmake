# SPDX-License-Identifier: GPL-3.0-or-later
# A Windows program that loads Windows' own DLLs from System32 only, never
# copies lying beside it or in the working folder (a game's folder often holds
# proxies named like them: version.dll, winmm.dll, d3d9.dll, dxgi.dll).
#
# The KnownDLLs and API sets always come from the system. The other DLLs the
# static Qt imports would be looked up in the program's folder first, before
# any of the program's code runs, so they are delay-loaded: each is loaded on
# its first call, after app/windows/SystemDllSearch.cpp has limited the
# search to System32. The check of the release (tests/windows/check_zip.sh)
# fails on any other DLL imported at start.
#
# petcalc_system_dlls_only(TARGET) makes TARGET such a program.

# The import libraries of what the static Qt imports, but for the C runtime
# (msvcrt), kernel32 (which the delay-load helper needs) and synchronization
# (an API set over kernelbase, loaded with kernel32): the DLLs that are not
# KnownDLLs (authz ... wtsapi32), and the KnownDLLs too. Windows takes these
# from the system, but Wine's own versions of them import other DLLs at load
# time (user32 imports version.dll, comctl32 uxtheme.dll, the WinRT API sets
# load combase and user32), which it would look up beside the program
# before the program's first instruction.
set(PETCALC_DELAY_LOADED_LIBS
    authz d3d11 d3d9 dwmapi dwrite dxgi netapi32 userenv uxtheme version winmm wtsapi32
    advapi32 comdlg32 gdi32 imm32 ole32 oleaut32 runtimeobject shcore shell32 shlwapi
    user32 ws2_32)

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

function(petcalc_system_dlls_only target)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/app/windows/SystemDllSearch.cpp)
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
