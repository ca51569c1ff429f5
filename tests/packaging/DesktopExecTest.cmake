# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DDESKTOP_ENTRY_MODULE=<DesktopEntry.cmake> -DWORK_DIR=<scratch dir> -P DesktopExecTest.cmake
# The Exec value written for a program path, as it must stand in the file.
include("${DESKTOP_ENTRY_MODULE}")

# Each case: the program's path, then the Exec value.
set(cases
    [=[/opt/petcalc/petcalc]=]            [=[/opt/petcalc/petcalc]=]
    [=[/home/u/My Games/petcalc]=]        [=["/home/u/My Games/petcalc"]=]
    [=[/home/u/it's/petcalc]=]            [=["/home/u/it's/petcalc"]=]
    [=[/home/u/~x/petcalc]=]              [=["/home/u/~x/petcalc"]=]
    [=[/home/u/a$b/petcalc]=]             [=["/home/u/a\\$b/petcalc"]=]
    [=[/home/u/a`b/petcalc]=]             [=["/home/u/a\\`b/petcalc"]=]
    [=[/home/u/say "hi"/petcalc]=]        [=["/home/u/say \\"hi\\"/petcalc"]=]
    [=[/home/u/back\slash/petcalc]=]      [=["/home/u/back\\\\slash/petcalc"]=]
    [=[/home/u/100%/petcalc]=]            [=[/home/u/100%%/petcalc]=]
    [=[/home/u/100% sure/petcalc]=]       [=["/home/u/100%% sure/petcalc"]=]
)
set(failures 0)
set(passed 0)
# check_pairs(KEY WRITER CASES...): WRITER(result program) must give each
# program's expected value.
function(check_pairs key writer)
    set(pairs ${ARGN})
    list(LENGTH pairs count)
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last} 2)
        math(EXPR j "${i} + 1")
        list(GET pairs ${i} program)
        list(GET pairs ${j} expected)
        cmake_language(CALL ${writer} actual "${program}")
        if(NOT actual STREQUAL expected)
            message(SEND_ERROR "${program}: ${key}=${actual}, expected ${key}=${expected}")
            math(EXPR failures "${failures} + 1")
        else()
            math(EXPR passed "${passed} + 1")
        endif()
    endforeach()
    set(failures ${failures} PARENT_SCOPE)
    set(passed ${passed} PARENT_SCOPE)
endfunction()
check_pairs(Exec petcalc_desktop_exec ${cases})

# TryExec is a plain string: a name on PATH or a path, only backslashes escaped.
set(tryexec_cases
    [=[petcalc]=]                         [=[petcalc]=]
    [=[/home/u/My Games/petcalc]=]        [=[/home/u/My Games/petcalc]=]
    [=[/home/u/say "hi" 100%/petcalc]=]   [=[/home/u/say "hi" 100%/petcalc]=]
    [=[/home/u/back\slash/petcalc]=]      [=[/home/u/back\\slash/petcalc]=]
)
check_pairs(TryExec petcalc_desktop_tryexec ${tryexec_cases})

# No quoting can carry a line break: the entry must not be written at all.
file(WRITE "${WORK_DIR}/line-break.cmake" "
include(\"${DESKTOP_ENTRY_MODULE}\")
petcalc_desktop_exec(exec \"/home/u/two\nlines/petcalc\")
")
execute_process(COMMAND "${CMAKE_COMMAND}" -P "${WORK_DIR}/line-break.cmake"
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(status EQUAL 0)
    message(SEND_ERROR "a path with a line break was accepted")
    math(EXPR failures "${failures} + 1")
endif()

if(failures)
    message(FATAL_ERROR "${failures} failed")
endif()
math(EXPR passed "${passed} + 1")
message("${passed} passed, 0 failed")
