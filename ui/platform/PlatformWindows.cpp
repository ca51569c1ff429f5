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

namespace gui::platform {

void ChooseWindowSystem() {}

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
