// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the widget test suites: their main, the level table they run
// over, a watchdog against modal dialogs that would hang a test, and the few
// user gestures the tests repeat. The main window's fixture is in
// MainWindowFixture.h.
#pragma once

#include "Application.h"
#include "platform/Platform.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <filesystem>

// Qt 6.8's QTRY_* narrow their timeout, a std::chrono count, to int inside
// each use, which -Wconversion reports at every one of them: the same loop
// with the narrowing written out. Later Qts count in chrono types
// throughout; drop this once Qt 6.8 is no longer built against.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0) && QT_VERSION < QT_VERSION_CHECK(6, 9, 0)
#undef QTRY_IMPL
// clang-format off
#define QTRY_IMPL(expr, timeoutAsGiven)                                                            \
    const auto qt_test_timeoutAsMs = [&] {                                                         \
        using namespace std::chrono_literals;                                                      \
        return std::chrono::milliseconds{timeoutAsGiven};                                          \
    }();                                                                                           \
    const int qt_test_timeoutValue = static_cast<int>(qt_test_timeoutAsMs.count());                \
    const int qt_test_step = qt_test_timeoutValue < 350 ? qt_test_timeoutValue / 7 + 1 : 50;       \
    { QTRY_LOOP_IMPL(expr, qt_test_timeoutValue, qt_test_step) }                                   \
    QTRY_TIMEOUT_DEBUG_IMPL(expr, qt_test_timeoutValue, qt_test_step)
// clang-format on
#endif

// tests/data/ui/exp.ini, where level L begins at 100 * (L - 1)^2 experience
// (level 10 at 8100, level 20 at 36100).
extern const std::filesystem::path kTable;

// A modal window that stays open longer than any test keeps one (a real
// dialog that slipped past the dialog seam) fails the running test and is
// closed, so the suite reports instead of waiting for a click.
class ModalWatchdog : public QObject {
  public:
    ModalWatchdog();

  private:
    void Check();

    QTimer m_timer;
    QPointer<QWidget> m_seen;
    QElapsedTimer m_since;
};

// A control of a form by its name; no test can go on without it.
template <class Widget> Widget *NamedChild(const QWidget &form, const char *name) {
    auto *widget = form.findChild<Widget *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no %s in %s", name, qPrintable(form.objectName()));
    return widget;
}

// Where the user clicks on a spin field: its text, or one of its arrows.
QPoint SpinPoint(QAbstractSpinBox *spin, QStyle::SubControl part);

// Clicks into a field, as the user does to start typing there.
void ClickInto(QWidget *field);

// A click at `at` inside `widget` with the pointer brought there first, as a
// real mouse is. Qt 6.8's menus ignore a click at the spot where the pointer
// was when they opened, and take that spot from the last pointer move, which
// a bare QTest::mouseClick never makes; every click that opens a menu or
// chooses in one goes through here.
void PointAndClick(QWidget *widget, QPoint at);

// Replaces the whole text of the field that has the focus by typing.
void TypeOver(const QString &text);

void Retype(QWidget *field, const QString &text);

void PressTab();

// Every window suite runs under the program's own application object, with
// its style, its font and its event dispatch, as the user's program does.
template <class Suite> int RunUnderApplication(int argc, char **argv) {
    gui::platform::ChooseWindowSystem();
    gui::Application app(argc, argv);
    Suite suite;
    return QTest::qExec(&suite, argc, argv);
}

#define UI_TEST_MAIN(Suite)                                                                        \
    int main(int argc, char *argv[]) {                                                             \
        return RunUnderApplication<Suite>(argc, argv);                                             \
    }
