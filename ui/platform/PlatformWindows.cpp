// SPDX-License-Identifier: GPL-3.0-or-later
// The platform layer on Windows.
#include "Platform.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <windows.h>

#include <cwchar>
#include <iterator>
#include <string_view>

namespace gui::platform {

void ChooseWindowSystem() {
    // GDI's font engine, Qt 6.4's default, which draws the forms' text as
    // before: Qt 6.8's default, DirectWrite, drew it heavier under Wine and
    // took some 45 ms longer to start (docs/MEASUREMENTS.md). A platform the
    // user names, in the variable or with -platform, stands.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=gdi");
}

namespace {

// Qt 6.8's vista style opens the item views' theme on a hidden helper window
// that it turns into a top-level one (SetParent to the desktop), the first
// time it draws an item view: the skill list's open list. Wine activates a
// window it reparents so, and the helper took the activation and the focus
// from the program's windows: the list closed at once, and Alt reached the
// menu bar no more. Windows activates no window in SetParent, so there the
// hook refuses nothing.
bool IsStyleHelper(HWND window) {
    static constexpr std::wstring_view kClassEnd = L"QTreeViewThemeHelperWindowClass";
    wchar_t name[128];
    const int length = GetClassNameW(window, name, static_cast<int>(std::size(name)));
    return length > 0 &&
           std::wstring_view(name, static_cast<std::size_t>(length)).ends_with(kClassEnd);
}

LRESULT CALLBACK RefuseHelperActivation(int code, WPARAM wParam, LPARAM lParam) {
    if ((code == HCBT_ACTIVATE || code == HCBT_SETFOCUS) &&
        IsStyleHelper(reinterpret_cast<HWND>(wParam)))
        return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

void KeepStyleHelpersInactive() {
    static const HHOOK hook =
        SetWindowsHookExW(WH_CBT, RefuseHelperActivation, nullptr, GetCurrentThreadId());
    (void)hook;
}

QFont FormFont() {
    // Where Arial is missing (under Wine), its metric twin.
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    (void)substituted;
    return QFont(QStringLiteral("Arial"), 8);
}

void UseFormFont(QWidget &form) {
    // By name, not through the family in the forms' files, which Windows
    // does not have.
    form.setFont(FormFont());
}

QIcon WindowIcon() {
    return {};
}

QString QtTranslationsFolder() {
    return QStringLiteral(":/petcalc/translations");
}

namespace {

// Whether the system has announced a change of the regional settings since
// the program started.
bool g_settingsChanged = false;

} // namespace

char32_t DecimalSeparator() {
    // Until a change is announced, what the process read at start, as Qt's
    // system locale has it. After one, the registry, where the regional
    // settings wrote the user's choice before announcing it: GetLocaleInfoEx
    // may still answer from its first reading (Wine keeps it for good), and
    // Qt reads the system locale only once.
    wchar_t text[8] = {};
    DWORD size = sizeof text;
    if (!g_settingsChanged ||
        RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\International", L"sDecimal", RRF_RT_REG_SZ,
                     nullptr, text, &size) != ERROR_SUCCESS ||
        text[0] == L'\0') {
        if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, text,
                            static_cast<int>(std::size(text))) == 0)
            text[0] = L'\0';
    }
    const QList<uint> point = QString::fromWCharArray(text).toUcs4();
    return point.isEmpty() ? U'.' : char32_t{point.front()};
}

namespace {

// Turns the system's announcement into the event a widget gets when its
// locale changes. It reaches every top-level window before Qt handles it.
class LocaleChangeForwarder final : public QObject, public QAbstractNativeEventFilter {
  public:
    explicit LocaleChangeForwarder(QWidget &window) : QObject(&window), m_window(&window) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~LocaleChangeForwarder() override {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override {
        if (eventType != "windows_generic_MSG" || !m_window)
            return false;
        const MSG &msg = *static_cast<const MSG *>(message);
        if (msg.message == WM_SETTINGCHANGE && msg.lParam != 0 &&
            std::wcscmp(reinterpret_cast<const wchar_t *>(msg.lParam), L"intl") == 0) {
            g_settingsChanged = true;
            QEvent change(QEvent::LocaleChange);
            QCoreApplication::sendEvent(m_window, &change);
        }
        return false;
    }

  private:
    QPointer<QWidget> m_window;
};

} // namespace

void ForwardLocaleChanges(QWidget &window) {
    new LocaleChangeForwarder(window);
}

} // namespace gui::platform
