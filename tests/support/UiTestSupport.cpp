// SPDX-License-Identifier: GPL-3.0-or-later
#include "UiTestSupport.h"

#include <QApplication>
#include <QStyleOptionSpinBox>

#include <chrono>

const std::filesystem::path kTable = UI_TEST_DATA "/exp.ini";

// The timer also fires inside a modal dialog's own event loop, which is how the check runs while
// the test is blocked there.
ModalWatchdog::ModalWatchdog() {
    m_timer.callOnTimeout(this, &ModalWatchdog::Check);
    m_timer.start(std::chrono::milliseconds(100));
}

void ModalWatchdog::Check() {
    QWidget *modal = QApplication::activeModalWidget();
    // Any change, including to no modal window, restarts the clock, so several short dialogs in a
    // row don't add up to 3 seconds.
    if (modal != m_seen) {
        m_seen = modal;
        m_since.start();
        return;
    }
    // A non-null modal here equals m_seen, so m_since has already been started.
    if (modal && m_since.hasExpired(3000)) {
        QTest::qFail(qPrintable(QStringLiteral("a modal window stayed open: ") +
                                modal->objectName() + QStringLiteral(" \"") + modal->windowTitle() +
                                QStringLiteral("\"")),
                     __FILE__, __LINE__);
        // qFail only records the failure; closing the window is what lets the blocked test
        // continue.
        modal->close();
    }
}

// The point is in the spin box's own coordinates, and follows the current style's layout.
QPoint SpinPoint(QAbstractSpinBox *spin, QStyle::SubControl part) {
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.subControls = QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp |
                         QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
    option.buttonSymbols = spin->buttonSymbols();
    option.frame = spin->hasFrame();
    return spin->style()->subControlRect(QStyle::CC_SpinBox, &option, part, spin).center();
}

void ClickInto(QWidget *field) {
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(field))
        QTest::mouseClick(spin, Qt::LeftButton, {}, SpinPoint(spin, QStyle::SC_SpinBoxEditField));
    else
        QTest::mouseClick(field, Qt::LeftButton);
}

void PointAndClick(QWidget *widget, QPoint at) {
    QTest::mouseMove(widget, at);
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
}

void TypeOver(const QString &text) {
    QWidget *field = QApplication::focusWidget();
    // Selecting everything makes the first typed key replace the old text. Empty text types no
    // key, hence the Backspace.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

void Retype(QWidget *field, const QString &text) {
    // The click must come first, because TypeOver writes to whichever widget has the focus.
    ClickInto(field);
    TypeOver(text);
}

void PressTab() {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}
