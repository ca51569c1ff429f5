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
list(LENGTH cases count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET cases ${i} program)
    list(GET cases ${j} expected)
    petcalc_desktop_exec(actual "${program}")
    if(NOT actual STREQUAL expected)
        message(SEND_ERROR "${program}: Exec=${actual}, expected Exec=${expected}")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()

# TryExec is a plain string: a name on PATH or a path, only backslashes escaped.
set(tryexec_cases
    [=[petcalc]=]                         [=[petcalc]=]
    [=[/home/u/My Games/petcalc]=]        [=[/home/u/My Games/petcalc]=]
    [=[/home/u/say "hi" 100%/petcalc]=]   [=[/home/u/say "hi" 100%/petcalc]=]
    [=[/home/u/back\slash/petcalc]=]      [=[/home/u/back\\slash/petcalc]=]
)
list(LENGTH tryexec_cases tryexec_count)
math(EXPR last "${tryexec_count} - 1")
foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET tryexec_cases ${i} program)
    list(GET tryexec_cases ${j} expected)
    petcalc_desktop_tryexec(actual "${program}")
    if(NOT actual STREQUAL expected)
        message(SEND_ERROR "${program}: TryExec=${actual}, expected TryExec=${expected}")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()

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
math(EXPR passed "(${count} + ${tryexec_count}) / 2 + 1")
message("${passed} passed, 0 failed")
