// SPDX-License-Identifier: GPL-3.0-or-later
// Windows' own DLLs come from System32 only: the program's folder and the
// working folder are left out of the search for every DLL loaded by name,
// whether delay-loaded (cmake/WindowsTarget.cmake) or by Qt itself.
//
// A TLS callback runs as soon as the program's image is attached, before the
// C runtime starts and before any static constructor (Qt's among them) could
// load a DLL.
#include <windows.h>

namespace {

void NTAPI SearchSystem32Only(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_PROCESS_ATTACH)
        SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

} // namespace

// Ahead of the C runtime's own callback (.CRT$XLC); the linker keeps the
// .CRT$XL* sections in name order and does not drop them.
extern "C" {
extern const PIMAGE_TLS_CALLBACK petcalc_search_system32_only;
__attribute__((section(".CRT$XLB"), used)) const PIMAGE_TLS_CALLBACK petcalc_search_system32_only =
    SearchSystem32Only;
}
