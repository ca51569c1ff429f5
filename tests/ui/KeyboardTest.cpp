// SPDX-License-Identifier: GPL-3.0-or-later
// The main window without a mouse: Enter on the button, F10 and Alt for the
// menu, the skill list's open list, the focus coming back after the
// description window, and the window's title-bar buttons.
#include "MainWindowFixture.h"
#include "SpinEdit.h"
#include "Unit2.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

class KeyboardTest : public MainWindowFixture {
    Q_OBJECT

  private slots:
    void keysPressTheFocusedButton_data();
    void keysPressTheFocusedButton();
    void enterInAFieldCalculatesNothing();
    void menuKeysEnterTheMenuBar_data();
    void menuKeysEnterTheMenuBar();
    void skillListOpensOnTheBoxsItem();
    void descriptionGivesTheFocusBack_data();
    void descriptionGivesTheFocusBack();
    void fixedWindowOffersNoMaximise();

  private:
    QString Report() const { return Child<QPlainTextEdit>("result")->toPlainText(); }
    void TabTo(QWidget *target);
    // A key where the keyboard sends it: to an open list or menu, else to the
    // focus.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
};

void KeyboardTest::Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget *popup = QApplication::activePopupWidget();
    QWidget *target = popup && popup->focusWidget() ? popup->focusWidget() : popup;
    QTest::keyClick(target ? target : QApplication::focusWidget(), key, modifiers);
}

// Tabs forward until `target` has the focus, as a keyboard user does.
void KeyboardTest::TabTo(QWidget *target) {
    for (int presses = 0; presses < 20 && QApplication::focusWidget() != target; ++presses)
        PressTab();
    QCOMPARE(QApplication::focusWidget(), target);
}

void KeyboardTest::keysPressTheFocusedButton_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
}

void KeyboardTest::keysPressTheFocusedButton() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // 60 a mob every 10 seconds: 21600 an hour.
    Retype(Child<QLineEdit>("exp_per_mob"), "60");
    auto *button = Child<QPushButton>("Button1");
    TabTo(button);
    QVERIFY(Report().isEmpty());

    QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(Report().section(u'\n', 0, 0), "В час ваш пет будет получать 21600 опыта");
    QCOMPARE(QApplication::focusWidget(), button);
    QCOMPARE(m_dialogs->Shown().size(), size_t{0});
}

void KeyboardTest::enterInAFieldCalculatesNothing() {
    Retype(Child<QLineEdit>("exp_per_mob"), "60");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(Report().isEmpty());
}

void KeyboardTest::menuKeysEnterTheMenuBar_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("menuOpens");
    QTest::newRow("F10 opens the first menu") << int(Qt::Key_F10) << true;
    QTest::newRow("Alt highlights the first menu") << int(Qt::Key_Alt) << false;
}

void KeyboardTest::menuKeysEnterTheMenuBar() {
    QFETCH(int, key);
    QFETCH(bool, menuOpens);
    // A field the user would be warned about on leaving it: entering the menu
    // is not leaving it.
    TypeOver("");
    auto *bar = Child<QMenuBar>("menu");
    auto *menu = Child<QMenu>("N1");

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

    QTRY_COMPARE(bar->activeAction(), menu->menuAction());
    QTRY_COMPARE(menu->isVisible(), menuOpens);
    if (menuOpens) {
        // Down and Return choose "Выйти" from the open menu.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!m_form1->isVisible());
    }
    QCOMPARE(m_dialogs->Shown().size(), size_t{0});
}

// A walk through the open list cancelled with Escape changes nothing, and
// the list opens again on the box's item, not where the walk stopped; Return
// there keeps that item.
void KeyboardTest::skillListOpensOnTheBoxsItem() {
    auto *skill = Child<QComboBox>("skill");
    TabTo(skill);
    for (int i = 0; i < 3; ++i)
        Press(Qt::Key_Down);
    QCOMPARE(skill->currentIndex(), 3);

    for (int opening = 0; opening < 2; ++opening) {
        Press(Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(skill->view()->isVisible());
        QCOMPARE(skill->view()->currentIndex().row(), 3);
        for (int i = 0; i < 4; ++i)
            Press(Qt::Key_Down);
        QCOMPARE(skill->view()->currentIndex().row(), 7);
        Press(Qt::Key_Escape);
        QTRY_VERIFY(!skill->view()->isVisible());
        QCOMPARE(skill->currentIndex(), 3);
    }
    Press(Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(skill->view()->isVisible());
    Press(Qt::Key_Return);
    QTRY_VERIFY(!skill->view()->isVisible());
    QCOMPARE(skill->currentIndex(), 3);
    QCOMPARE(QApplication::focusWidget(), skill);
}

void KeyboardTest::descriptionGivesTheFocusBack_data() {
    // The key that enters the menu, or none for a click in the menu bar.
    QTest::addColumn<int>("menuKey");
    QTest::newRow("chosen with Alt, Right and Return") << int(Qt::Key_Alt);
    QTest::newRow("chosen with F10, Right and Return") << int(Qt::Key_F10);
    QTest::newRow("clicked in the menu bar") << 0;
}

void KeyboardTest::descriptionGivesTheFocusBack() {
    QFETCH(int, menuKey);
    auto *field = Child<gui::SpinEdit>("pet_level_future");
    ClickInto(field);
    QTRY_COMPARE(QApplication::focusWidget(), field);

    bool shown = false;
    QTimer closer;
    closer.callOnTimeout(this, [&] {
        if (QApplication::activeModalWidget() != m_form2)
            return;
        shown = true;
        QTest::keyClick(m_form2, Qt::Key_Escape);
    });
    closer.start(10);
    auto *bar = Child<QMenuBar>("menu");
    if (menuKey) {
        Press(Qt::Key(menuKey));
        QTRY_VERIFY(bar->activeAction());
        Press(Qt::Key_Right);
        QTRY_COMPARE(bar->activeAction(), Child<QAction>("N6"));
        QCOMPARE(QApplication::focusWidget(), bar);
        Press(Qt::Key_Return);
    } else {
        PointAndClick(bar, bar->actionGeometry(Child<QAction>("N6")).center());
    }
    QTRY_VERIFY(shown);
    QVERIFY(!m_form2->isVisible());

    // The window is made active again by the program itself, as neither the
    // offscreen platform nor a bare X server does it, and only inside the
    // active window is the focus told to a screen reader.
    QTRY_VERIFY(m_form1->isActiveWindow());
    QTRY_COMPARE(QApplication::focusWidget(), field);
    PressTab();
    QCOMPARE(QApplication::focusWidget(), Child<QWidget>("skill"));
    QCOMPARE(m_dialogs->Shown().size(), size_t{0});
}

void KeyboardTest::fixedWindowOffersNoMaximise() {
    QCOMPARE(m_form1->minimumSize(), m_form1->maximumSize());
    const Qt::WindowFlags flags = m_form1->windowFlags();
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowTitleHint);
}

UI_TEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
