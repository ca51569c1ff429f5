// SPDX-License-Identifier: GPL-3.0-or-later
// The level fields' control: value without clamping, clamped writes, change
// signals only on real changes, key filtering, stepping, and leaving.
#include "SpinEdit.h"
#include "UiTestSupport.h"

#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <memory>

// Exercises gui::SpinEdit in a real, active window by direct writes, synthetic keys, mouse presses
// and focus changes, and judges it by its text, its value and the signals it sends. Qt Test runs
// init before and cleanup after every test function and every data row, so each starts with fresh
// fields, range 1 to 150, value 10, focus on m_spin. A _data function fills the table its namesake
// fetches row by row. The neighbouring fields exist so that focus can leave m_spin or come to it.
class SpinEditTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void valueReadsTheTextUnclamped_data();
    void valueReadsTheTextUnclamped();
    void setValueClamps_data();
    void setValueClamps();
    void textChangedOnlyOnRealChange();
    void typingIsFilteredPerKey_data();
    void typingIsFilteredPerKey();
    void pasteIsTakenAsItIs();
    void enterDoesNotReachTheDialog();
    void keysStepByOne_data();
    void keysStepByOne();
    void arrowClickLeavesThePreviousFieldFirst();
    void holdingAnArrowRepeats();
    void leavingRunsExitThenClamps_data();
    void leavingRunsExitThenClamps();

  private:
    // Owns the fields below: adding them to its layout makes them its children. The raw pointers
    // dangle from cleanup until the next init.
    std::unique_ptr<QWidget> m_window;
    gui::SpinEdit *m_first = nullptr;
    gui::SpinEdit *m_spin = nullptr;
    QLineEdit *m_other = nullptr;
    ModalWatchdog m_watchdog;
};

void SpinEditTest::init() {
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    m_first = new gui::SpinEdit;
    m_spin = new gui::SpinEdit;
    m_other = new QLineEdit;
    for (gui::SpinEdit *spin : {m_first, m_spin}) {
        spin->setMinValue(1);
        spin->setMaxValue(150);
        spin->setValue(10);
        layout->addWidget(spin);
    }
    layout->addWidget(m_other);
    m_window->show();
    m_window->activateWindow();
    // A widget has keyboard focus only while its window is active, so the focus check below and
    // the tests' key clicks depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_spin->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(m_spin->hasFocus());
}

void SpinEditTest::cleanup() {
    m_window.reset();
}

// Numbers outside 1 to 150 come back as written, while text that is no number gives the minimum
// set in init, 1. So "0" reads 0 but "" reads 1.
void SpinEditTest::valueReadsTheTextUnclamped_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("in range") << "42" << 42;
    QTest::newRow("above the maximum") << "200" << 200;
    QTest::newRow("below the minimum") << "0" << 0;
    QTest::newRow("negative") << "-7" << -7;
    QTest::newRow("hexadecimal") << "$A" << 10;
    QTest::newRow("empty reads the minimum") << "" << 1;
    QTest::newRow("a lone sign reads the minimum") << "-" << 1;
    QTest::newRow("trailing blank reads the minimum") << "5 " << 1;
}

void SpinEditTest::valueReadsTheTextUnclamped() {
    QFETCH(QString, text);
    QFETCH(int, value);
    m_spin->SetText(text);
    QCOMPARE(m_spin->value(), value);
    // Reading must not rewrite the field: "200" still stands there afterwards.
    QCOMPARE(m_spin->text(), text);
}

void SpinEditTest::setValueClamps_data() {
    // The column is qint64 because the last two rows do not fit in 32 bits; the braces give each
    // value exactly the column's type, which Qt Test requires.
    QTest::addColumn<qint64>("written");
    QTest::addColumn<QString>("text");
    QTest::newRow("in range") << qint64{42} << "42";
    QTest::newRow("one above the maximum") << qint64{151} << "150";
    QTest::newRow("zero") << qint64{0} << "1";
    QTest::newRow("beyond 32 bits") << qint64{5'000'000'000} << "150";
    QTest::newRow("far below") << qint64{-5'000'000'000} << "1";
}

void SpinEditTest::setValueClamps() {
    QFETCH(qint64, written);
    QFETCH(QString, text);
    m_spin->setValue(written);
    QCOMPARE(m_spin->text(), text);
}

// The field starts at "10", so the first two writes change nothing. 10'000 is clamped to 150 and
// counts once; 151 gives 150 again and adds nothing.
void SpinEditTest::textChangedOnlyOnRealChange() {
    QSignalSpy changed(m_spin, &gui::SpinEdit::textChanged);
    m_spin->SetText("10");
    m_spin->setValue(10);
    m_spin->setValue(10'000); // 150
    m_spin->setValue(151);    // 150 again
    QCOMPARE(changed.count(), 1);
    m_spin->SetText("abc");
    QCOMPARE(changed.count(), 2);

    // Two keys bring the count from 2 to 4: replacing "abc" by "1" must count as one change, not
    // as a deletion plus an insertion.
    TypeOver("12");
    QCOMPARE(m_spin->text(), "12");
    QCOMPARE(changed.count(), 4); // one per keystroke
}

// The filter judges one character at a time, not the whole text, so "-+7" and "1.5" get through
// although neither is a whole number. Nor does the range limit typing: ten digits stay as typed.
void SpinEditTest::typingIsFilteredPerKey_data() {
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::newRow("digits") << "."
                            << "1234567890"
                            << "1234567890";
    QTest::newRow("signs") << "."
                           << "-+7"
                           << "-+7";
    // Letters are refused even where they are hexadecimal digits, though "$A" set by the program
    // reads as 10.
    QTest::newRow("letters refused") << "."
                                     << "1a2B"
                                     << "12";
    QTest::newRow("blank refused") << "."
                                   << " 7"
                                   << "7";
    QTest::newRow("full stop as separator") << "."
                                            << "1.5"
                                            << "1.5";
    QTest::newRow("comma refused beside a full stop") << "."
                                                      << "1,5"
                                                      << "15";
    QTest::newRow("comma as separator") << ","
                                        << "1,5"
                                        << "1,5";
    QTest::newRow("full stop refused beside a comma") << ","
                                                      << "1.5"
                                                      << "15";
}

void SpinEditTest::typingIsFilteredPerKey() {
    QFETCH(QString, separator);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    m_spin->SetDecimalSeparator(separator);
    // Without emptying the field first, the "10" from init would mix with the typed keys and spoil
    // the comparison.
    TypeOver(QString());
    QCOMPARE(m_spin->text(), QString());
    QTest::keyClicks(m_spin, typed);
    QCOMPARE(m_spin->text(), text);
}

// Pasting passes by the key filter: the "x" that typing would refuse gets in. Code that reads the
// field must therefore expect text that is no number.
void SpinEditTest::pasteIsTakenAsItIs() {
    QGuiApplication::clipboard()->setText("x9");
    QSignalSpy changed(m_spin, &gui::SpinEdit::textChanged);
    QTest::keyClick(m_spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_spin, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_spin->text(), "x9");
    // Pasting over the selected "10" is a single change.
    QCOMPARE(changed.count(), 1);

    QTest::keyClick(m_spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_spin, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(m_spin->text(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), "x9");
}

void SpinEditTest::enterDoesNotReachTheDialog() {
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *spin = new gui::SpinEdit;
    auto *ok = new QPushButton("OK");
    // With a default button, an Enter the field let through would click OK, accept the dialog and
    // close it.
    ok->setDefault(true);
    layout->addWidget(spin);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    spin->setFocus(Qt::OtherFocusReason);

    QTest::keyClick(spin, Qt::Key_Return);
    QTest::keyClick(spin, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(dialog.isVisible());
    // A dialog's result is Rejected from the start, so this alone proves little; the visibility
    // check above shows that nothing closed it.
    QCOMPARE(dialog.result(), int{QDialog::Rejected});
}

void SpinEditTest::keysStepByOne_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    const int none = Qt::NoModifier;
    QTest::newRow("up") << "10" << int{Qt::Key_Up} << none << "11";
    QTest::newRow("down") << "10" << int{Qt::Key_Down} << none << "9";
    // A Qt spin box by default steps by ten with Control held; this field must still step by one.
    QTest::newRow("up with control held")
        << "10" << int{Qt::Key_Up} << int{Qt::ControlModifier} << "11";
    QTest::newRow("up at the maximum") << "150" << int{Qt::Key_Up} << none << "150";
    QTest::newRow("down at the minimum") << "1" << int{Qt::Key_Down} << none << "1";
    // "abc" reads as the minimum, 1, and one step up gives 2.
    QTest::newRow("up from a non-number") << "abc" << int{Qt::Key_Up} << none << "2";
    // The step starts from the unclamped value: 200 - 1 = 199, which is then clamped to 150.
    QTest::newRow("down from above the range") << "200" << int{Qt::Key_Down} << none << "150";
    QTest::newRow("page up does nothing") << "10" << int{Qt::Key_PageUp} << none << "10";
    QTest::newRow("page down does nothing") << "10" << int{Qt::Key_PageDown} << none << "10";
}

void SpinEditTest::keysStepByOne() {
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    // SetText keeps a start such as "200" or "abc" as it is; setValue would clamp 200 to 150, and
    // the step down would then end at 149.
    m_spin->SetText(start);
    QTest::keyClick(m_spin, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_spin->text(), text);
}

void SpinEditTest::arrowClickLeavesThePreviousFieldFirst() {
    m_first->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(m_first->hasFocus());
    QString textWhenLeft;
    // Records what m_spin shows at the moment m_first is left. "10" proves that the exit handler
    // ran before the arrow's step; "11" would mean the step came first.
    connect(m_first, &gui::SpinEdit::exited, this, [&] { textWhenLeft = m_spin->text(); });

    QTest::mouseClick(m_spin, Qt::LeftButton, {}, SpinPoint(m_spin, QStyle::SC_SpinBoxUp));
    QCOMPARE(textWhenLeft, "10");
    QCOMPARE(m_spin->text(), "11");
    QVERIFY(m_spin->hasFocus());

    QTest::mouseClick(m_spin, Qt::LeftButton, {}, SpinPoint(m_spin, QStyle::SC_SpinBoxDown));
    QTest::mouseClick(m_spin, Qt::LeftButton, {}, SpinPoint(m_spin, QStyle::SC_SpinBoxDown));
    QCOMPARE(m_spin->text(), "9");
}

// The repeat's timing is the form style's; the test checks that setting and
// that holding really repeats, not how punctual the timers are.
void SpinEditTest::holdingAnArrowRepeats() {
    const QStyle *style = m_spin->style();
    // In milliseconds: the first repeat comes 400 after the press, the following ones 100 apart.
    QCOMPARE(style->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, m_spin), 400);
    QCOMPARE(style->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, m_spin), 100);

    const QPoint up = SpinPoint(m_spin, QStyle::SC_SpinBoxUp);
    QTest::mousePress(m_spin, Qt::LeftButton, {}, up);
    QCOMPARE(m_spin->text(), "11"); // one step on the press
    // Polls while events are processed, so a slow machine only takes longer. Any value above 11
    // needs at least one repeat after the press's own step.
    QTRY_VERIFY(m_spin->value() > 11);
    QTest::mouseRelease(m_spin, Qt::LeftButton, {}, up);
    // How many repeats have run by now varies, so the text is remembered instead of compared with
    // a fixed number.
    const QString released = m_spin->text();

    // Stopped on release: holding the other field until its first repeat
    // (after the threshold, several of this field's repeats later) leaves
    // this one as it was.
    const QPoint down = SpinPoint(m_first, QStyle::SC_SpinBoxDown);
    QTest::mousePress(m_first, Qt::LeftButton, {}, down);
    // The press itself takes m_first from 10 to 9, so only a repeat can bring it below 9.
    QTRY_VERIFY(m_first->value() < 9);
    QTest::mouseRelease(m_first, Qt::LeftButton, {}, down);
    QCOMPARE(m_spin->text(), released);
}

// Ways a user leaves the field (Tab, Backtab, mouse, shortcut) send exited and clamp. Focus lost
// to a menu, another window or the program's own call does neither, so "200" stays.
void SpinEditTest::leavingRunsExitThenClamps_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("exits");
    QTest::addColumn<QString>("text");
    QTest::newRow("tab clamps above") << "200" << int{Qt::TabFocusReason} << true << "150";
    QTest::newRow("backtab clamps below") << "0" << int{Qt::BacktabFocusReason} << true << "1";
    QTest::newRow("mouse") << "200" << int{Qt::MouseFocusReason} << true << "150";
    QTest::newRow("shortcut") << "200" << int{Qt::ShortcutFocusReason} << true << "150";
    // Leaving clamps numbers only: "abc" still sends exited but is not replaced by the minimum.
    QTest::newRow("non-number stays") << "abc" << int{Qt::TabFocusReason} << true << "abc";
    QTest::newRow("menu popup") << "200" << int{Qt::PopupFocusReason} << false << "200";
    QTest::newRow("menu bar") << "200" << int{Qt::MenuBarFocusReason} << false << "200";
    QTest::newRow("other window") << "200" << int{Qt::ActiveWindowFocusReason} << false << "200";
    QTest::newRow("program's own") << "200" << int{Qt::OtherFocusReason} << false << "200";
}

void SpinEditTest::leavingRunsExitThenClamps() {
    QFETCH(QString, start);
    QFETCH(int, reason);
    QFETCH(bool, exits);
    QFETCH(QString, text);
    m_spin->SetText(start);
    // A list, so that a second exited signal would fail the comparison too.
    QStringList textsWhenLeft;
    connect(m_spin, &gui::SpinEdit::exited, this, [&] { textsWhenLeft << m_spin->text(); });

    m_other->setFocus(Qt::FocusReason(reason));
    QVERIFY(m_other->hasFocus());
    // The handler must see the text before clamping: for "200" it records "200", and only
    // afterwards does the field show "150".
    QCOMPARE(textsWhenLeft, exits ? QStringList{start} : QStringList{});
    QCOMPARE(m_spin->text(), text);
}

UI_TEST_MAIN(SpinEditTest)
#include "SpinEditTest.moc"
