// SPDX-License-Identifier: GPL-3.0-or-later
// A DLL planted beside the program under the name of one it uses: it leaves
// NAME.dll.loaded beside itself when loaded. Its exports, all this one
// function, come from the .def file it is linked with.
#include <windows.h>

#include <cwchar>

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        wchar_t marker[MAX_PATH + 8];
        const DWORD length = GetModuleFileNameW(self, marker, MAX_PATH);
        if (length > 0 && length < MAX_PATH) {
            std::wcscpy(marker + length, L".loaded");
            CloseHandle(CreateFileW(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        }
    }
    return TRUE;
}

extern "C" int planted_stub() {
    return 0;
}
