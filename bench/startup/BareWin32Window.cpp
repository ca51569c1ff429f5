// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for a window's start-up under Wine: a plain Win32 window of the
// form's size with its title, no toolkit, reporting its stages as the Qt
// probes do.
#include "ProbeStamps.h"

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        FillRect(paint.hdc, &paint.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
        EndPaint(window, &paint);
        GdiFlush();
        startup_probe::Report();
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int main() {
    startup_probe::Mark("main");
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.lpszClassName = L"bare";
    RegisterClassW(&windowClass);
    startup_probe::Mark("application");

    // The program's window: a 417 x 289 panel under a menu bar.
    RECT frame{0, 0, 417, 308};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    AdjustWindowRect(&frame, style, FALSE);
    const HWND window = CreateWindowW(
        L"bare", L"Калькулятор прокачки пета", style, CW_USEDEFAULT, CW_USEDEFAULT,
        frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    startup_probe::Mark("form");
    ShowWindow(window, SW_SHOWNORMAL);
    startup_probe::Mark("shown");

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
