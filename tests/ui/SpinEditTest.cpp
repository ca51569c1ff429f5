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
    std::unique_ptr<QWidget> m_window;
    SpinEdit *m_first = nullptr;
    SpinEdit *m_spin = nullptr;
    QLineEdit *m_other = nullptr;
    ModalWatchdog m_watchdog;
};

void SpinEditTest::init() {
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    m_first = new SpinEdit;
    m_spin = new SpinEdit;
    m_other = new QLineEdit;
    for (SpinEdit *spin : {m_first, m_spin}) {
        spin->setMinValue(1);
        spin->setMaxValue(150);
        spin->setValue(10);
        layout->addWidget(spin);
    }
    layout->addWidget(m_other);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_spin->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(m_spin->hasFocus());
}

void SpinEditTest::cleanup() {
    m_window.reset();
}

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
    m_spin->setText(text);
    QCOMPARE(m_spin->value(), value);
    QCOMPARE(m_spin->text(), text);
}

void SpinEditTest::setValueClamps_data() {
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

void SpinEditTest::textChangedOnlyOnRealChange() {
    QSignalSpy changed(m_spin, &SpinEdit::textChanged);
    m_spin->setText("10");
    m_spin->setValue(10);
    m_spin->setValue(10'000); // 150
    m_spin->setValue(151);    // 150 again
    QCOMPARE(changed.count(), 1);
    m_spin->setText("abc");
    QCOMPARE(changed.count(), 2);

    typeOver("12");
    QCOMPARE(m_spin->text(), "12");
    QCOMPARE(changed.count(), 4); // one per keystroke
}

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
    m_spin->setDecimalSeparator(separator);
    typeOver(QString());
    QCOMPARE(m_spin->text(), QString());
    QTest::keyClicks(m_spin, typed);
    QCOMPARE(m_spin->text(), text);
}

void SpinEditTest::pasteIsTakenAsItIs() {
    QGuiApplication::clipboard()->setText("x9");
    QSignalSpy changed(m_spin, &SpinEdit::textChanged);
    QTest::keyClick(m_spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_spin, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_spin->text(), "x9");
    QCOMPARE(changed.count(), 1);

    QTest::keyClick(m_spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_spin, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(m_spin->text(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), "x9");
}

void SpinEditTest::enterDoesNotReachTheDialog() {
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *spin = new SpinEdit;
    auto *ok = new QPushButton("OK");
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
    QTest::newRow("up with control held")
        << "10" << int{Qt::Key_Up} << int{Qt::ControlModifier} << "11";
    QTest::newRow("up at the maximum") << "150" << int{Qt::Key_Up} << none << "150";
    QTest::newRow("down at the minimum") << "1" << int{Qt::Key_Down} << none << "1";
    QTest::newRow("up from a non-number") << "abc" << int{Qt::Key_Up} << none << "2";
    QTest::newRow("down from above the range") << "200" << int{Qt::Key_Down} << none << "150";
    QTest::newRow("page up does nothing") << "10" << int{Qt::Key_PageUp} << none << "10";
    QTest::newRow("page down does nothing") << "10" << int{Qt::Key_PageDown} << none << "10";
}

void SpinEditTest::keysStepByOne() {
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    m_spin->setText(start);
    QTest::keyClick(m_spin, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_spin->text(), text);
}

void SpinEditTest::arrowClickLeavesThePreviousFieldFirst() {
    m_first->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(m_first->hasFocus());
    QString textWhenLeft;
    connect(m_first, &SpinEdit::exited, this, [&] { textWhenLeft = m_spin->text(); });

    QTest::mouseClick(m_spin, Qt::LeftButton, {}, spinPoint(m_spin, QStyle::SC_SpinBoxUp));
    QCOMPARE(textWhenLeft, "10");
    QCOMPARE(m_spin->text(), "11");
    QVERIFY(m_spin->hasFocus());

    QTest::mouseClick(m_spin, Qt::LeftButton, {}, spinPoint(m_spin, QStyle::SC_SpinBoxDown));
    QTest::mouseClick(m_spin, Qt::LeftButton, {}, spinPoint(m_spin, QStyle::SC_SpinBoxDown));
    QCOMPARE(m_spin->text(), "9");
}

void SpinEditTest::holdingAnArrowRepeats() {
    QElapsedTimer clock;
    QList<qint64> steps;
    connect(m_spin, &SpinEdit::textChanged, this, [&] { steps.append(clock.elapsed()); });
    clock.start();
    QTest::mousePress(m_spin, Qt::LeftButton, {}, spinPoint(m_spin, QStyle::SC_SpinBoxUp));
    QTest::qWait(1000);
    QTest::mouseRelease(m_spin, Qt::LeftButton, {}, spinPoint(m_spin, QStyle::SC_SpinBoxUp));
    const int count = int(steps.size());
    QTest::qWait(300);
    QCOMPARE(int(steps.size()), count); // stops on release

    // One step on the press, the first repeat after 400 ms (not the 500 ms of
    // Qt's styles), then one every 100 ms (not 150). Timers may fire a little
    // early or late, so the bounds leave some room on both sides.
    QVERIFY2(count >= 4, qPrintable(QString::number(count)));
    QVERIFY2(steps[0] < 100, qPrintable(QString::number(steps[0])));
    const qint64 threshold = steps[1] - steps[0];
    QVERIFY2(threshold >= 360 && threshold < 480, qPrintable(QString::number(threshold)));
    qint64 shortest = steps[2] - steps[1];
    for (int i = 3; i < count; ++i)
        shortest = std::min(shortest, steps[i] - steps[i - 1]);
    QVERIFY2(shortest >= 85 && shortest < 140, qPrintable(QString::number(shortest)));
    QCOMPARE(m_spin->text(), QString::number(10 + count));
}

void SpinEditTest::leavingRunsExitThenClamps_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("exits");
    QTest::addColumn<QString>("text");
    QTest::newRow("tab clamps above") << "200" << int{Qt::TabFocusReason} << true << "150";
    QTest::newRow("backtab clamps below") << "0" << int{Qt::BacktabFocusReason} << true << "1";
    QTest::newRow("mouse") << "200" << int{Qt::MouseFocusReason} << true << "150";
    QTest::newRow("shortcut") << "200" << int{Qt::ShortcutFocusReason} << true << "150";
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
    m_spin->setText(start);
    QStringList textsWhenLeft;
    connect(m_spin, &SpinEdit::exited, this, [&] { textsWhenLeft << m_spin->text(); });

    m_other->setFocus(Qt::FocusReason(reason));
    QVERIFY(m_other->hasFocus());
    QCOMPARE(textsWhenLeft, exits ? QStringList{start} : QStringList{});
    QCOMPARE(m_spin->text(), text);
}

UI_TEST_MAIN(SpinEditTest)
#include "SpinEditTest.moc"
