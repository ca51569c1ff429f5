# SPDX-License-Identifier: GPL-3.0-or-later
# Desktop entries for the program; used while configuring and by the install
# script, so only commands that also work in script mode.

# The Exec value that starts PROGRAM (an absolute path) with no arguments.
# A launcher splits Exec like a shell, so a path holding a space or another
# reserved character is quoted; on top of that the string escapes apply, which
# double every backslash, and "%" would start a field code.
function(petcalc_desktop_exec out program)
    if(program MATCHES "[\r\n]")
        message(FATAL_ERROR "A desktop entry cannot start a program whose path holds a line break: ${program}")
    endif()
    set(exec "${program}")
    if(exec MATCHES "[ \t\"'\\\\<>~|&;$*?#()`]")
        string(REPLACE "\\" "\\\\" exec "${exec}")
        string(REPLACE "\"" "\\\"" exec "${exec}")
        string(REPLACE "`" "\\`" exec "${exec}")
        string(REPLACE "$" "\\$" exec "${exec}")
        set(exec "\"${exec}\"")
    endif()
    string(REPLACE "\\" "\\\\" exec "${exec}")
    string(REPLACE "%" "%%" exec "${exec}")
    set(${out} "${exec}" PARENT_SCOPE)
endfunction()

# The TryExec value for PROGRAM (a name on PATH or an absolute path): a plain
# string, not split like Exec, so only the string escapes apply.
function(petcalc_desktop_tryexec out program)
    string(REPLACE "\\" "\\\\" value "${program}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Writes the entry made from TEMPLATE for PROGRAM to OUTPUT.
function(petcalc_write_desktop_entry template program output)
    petcalc_desktop_exec(PETCALC_EXEC "${program}")
    petcalc_desktop_tryexec(PETCALC_TRYEXEC "${program}")
    file(READ "${template}" text)
    string(CONFIGURE "${text}" text @ONLY)
    file(WRITE "${output}" "${text}")
endfunction()
