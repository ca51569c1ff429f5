# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the checks of the Windows program's DLLs.
#
# always_from_system DLL: whether Windows loads DLL (lower case, with .dll)
# from the system wherever the program lies: one of Windows 10's KnownDLLs
# (HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs, and ntdll,
# which is always loaded), or an API set, a name the loader maps and no file.
# Any other DLL is looked up in the program's folder first, unless the
# program limits the search before loading it.
declare -A known_dll=()
for dll in advapi32 clbcatq combase comdlg32 coml2 difxapi gdi32 gdiplus imagehlp imm32 kernel32 \
    msctf msvcrt normaliz nsi ntdll ole32 oleaut32 psapi rpcrt4 sechost setupapi shcore shell32 \
    shlwapi user32 wldap32 ws2_32; do
    known_dll[$dll.dll]=1
done
always_from_system() {
    [ -n "${known_dll[$1]:-}" ] || [[ $1 == api-ms-win-* ]] || [[ $1 == ext-ms-win-* ]]
}
