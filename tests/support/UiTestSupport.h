// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the widget test suites: their main, a watchdog against modal
// dialogs that would hang a test, and the few user gestures the tests repeat.
#pragma once

#include "Application.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QTimer>

#include <chrono>

// A modal window that stays open longer than any test keeps one (a real
// dialog that slipped past the dialog seam) fails the running test and is
// closed, so the suite reports instead of waiting for a click.
class ModalWatchdog : public QObject {
  public:
    ModalWatchdog() {
        m_timer.callOnTimeout(this, &ModalWatchdog::Check);
        m_timer.start(std::chrono::milliseconds(100));
    }

  private:
    void Check() {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal != m_seen) {
            m_seen = modal;
            m_since.start();
            return;
        }
        if (modal && m_since.hasExpired(3000)) {
            QTest::qFail(qPrintable(QStringLiteral("a modal window stayed open: ") +
                                    modal->objectName() + QStringLiteral(" \"") +
                                    modal->windowTitle() + QStringLiteral("\"")),
                         __FILE__, __LINE__);
            modal->close();
        }
    }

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
inline QPoint SpinPoint(QAbstractSpinBox *spin, QStyle::SubControl part) {
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.subControls = QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp |
                         QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
    option.buttonSymbols = spin->buttonSymbols();
    option.frame = spin->hasFrame();
    return spin->style()->subControlRect(QStyle::CC_SpinBox, &option, part, spin).center();
}

// Clicks into a field, as the user does to start typing there.
inline void ClickInto(QWidget *field) {
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(field))
        QTest::mouseClick(spin, Qt::LeftButton, {}, SpinPoint(spin, QStyle::SC_SpinBoxEditField));
    else
        QTest::mouseClick(field, Qt::LeftButton);
}

// Replaces the whole text of the field that has the focus by typing.
inline void TypeOver(const QString &text) {
    QWidget *field = QApplication::focusWidget();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

inline void Retype(QWidget *field, const QString &text) {
    ClickInto(field);
    TypeOver(text);
}

inline void PressTab() {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

// Every window suite runs under the program's own application object, with
// its style, its font and its event dispatch, as the user's program does.
template <class Suite> int RunUnderApplication(int argc, char **argv) {
    gui::Application app(argc, argv);
    Suite suite;
    return QTest::qExec(&suite, argc, argv);
}

#define UI_TEST_MAIN(Suite)                                                                        \
    int main(int argc, char *argv[]) {                                                             \
        return RunUnderApplication<Suite>(argc, argv);                                             \
    }
