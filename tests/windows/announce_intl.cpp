// SPDX-License-Identifier: GPL-3.0-or-later
// Announces a change of the regional settings to every top-level window, as
// Windows' own settings do after writing them. Exit status 0 once every
// window has answered.
#include <windows.h>

int main() {
    DWORD_PTR answer = 0;
    const LRESULT sent =
        SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"),
                            SMTO_ABORTIFHUNG, 5000, &answer);
    return sent != 0 ? 0 : 1;
}
