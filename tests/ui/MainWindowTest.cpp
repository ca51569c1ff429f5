// SPDX-License-Identifier: GPL-3.0-or-later
// The main and description windows driven as a user drives them, over the
// level table in tests/data/ui/exp.ini, where level L begins at
// 100 * (L - 1)^2 experience (level 10 at 8100, level 20 at 36100).
#include "MainWindowFixture.h"
#include "SpinEdit.h"
#include "Unit2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>

using levelling::Field;

namespace {

// Compared character for character with the recorded message box, so a change to the program's
// wording has to be made here too.
const QString kWarning = QStringLiteral("Введите пожалуйста число");

// The by-levels report of a typical request: pet level 10 to 20, 50
// experience per hour, skill 4 (+20 %), stabiliser.
const QStringList kTypicalReport = {
    "В час ваш пет будет получать 120 опыта",
    "Он прокачается с 10 до 20 примерно за 2.3E2 часов",  // 28000 / 120 = 233.3
    "Ваш персонаж получит 23333 опыта и станет 16 лвлом", // 16 begins at 22500
};

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. The tests work through real mouse and key events wherever the order of focus changes
// matters, and use SetText or SetValue only to put a field in a known state. Dialogs are not
// answered by hand: m_dialogs records them, and tests count and inspect the records.
class MainWindowTest : public MainWindowFixture {
    Q_OBJECT

  private slots:
    void startsFromTheLevelTable_data();
    void startsFromTheLevelTable();
    void windowTakesThePanelsSize();
    void textsFitTheirControls();
    void thresholdsFollowTyping_data();
    void thresholdsFollowTyping();
    void changeReactionsRunOnlyOnRealChange();
    void levelsStayApart_data();
    void levelsStayApart();
    void downArrowToTheCurrentLevelPullsItDown();
    void focusReturnDoesNotWarnAgain();
    void openingTheMenuIsNotLeavingAField();
    void buttonPressLeavesTheFieldFirst();
    void pendingWarningHoldsTheButton();
    void tabClickLeavesTheFieldFirst_data();
    void tabClickLeavesTheFieldFirst();
    void typicalRequestByLevels();
    void reportByTime_data();
    void reportByTime();
    void failedCalculationShowsErrorBox_data();
    void failedCalculationShowsErrorBox();
    void decimalSeparatorComesFromTheSystem();
    void descriptionShowsTheSameNoteEachTime();
    void exitMenuClosesTheWindow();

  private:
    // Controls are looked up by object name, so renaming one in a form breaks the tests that use
    // it.
    gui::SpinEdit *Spin(const char *name) const { return Child<gui::SpinEdit>(name); }
    QLineEdit *Edit(const char *name) const { return Child<QLineEdit>(name); }
    QStringList ReportLines() const;
    void ClickButton() { QTest::mouseClick(Child<QPushButton>("Button1"), Qt::LeftButton); }
    void ClickTab(const char *tabs, int index);
    void ClickMenuBar(const char *action);
    void enterTypicalRequest();
    void ExpectWarningAndFocusBack(QWidget *field);
};

// Splitting an empty string would give a list holding one empty string, so an empty report is
// turned into an empty list. Tests can then compare with QStringList{} to say that nothing was
// written.
QStringList MainWindowTest::ReportLines() const {
    const QString text = Child<QPlainTextEdit>("result")->toPlainText();
    return text.isEmpty() ? QStringList{} : text.split(u'\n');
}

// For clicks that must succeed in switching the page. A failed check here returns only from this
// helper: the calling test is marked as failed but runs on.
void MainWindowTest::ClickTab(const char *tabs, int index) {
    QTabBar *bar = Child<QTabWidget>(tabs)->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QCOMPARE(Child<QTabWidget>(tabs)->currentIndex(), index);
}

// An entry is found by its own object name or by that of the menu it opens: "N6" is a plain action
// in the bar, while "N1" names a drop-down menu, whose bar entry is reached through
// candidate->menu().
void MainWindowTest::ClickMenuBar(const char *action) {
    auto *bar = Child<QMenuBar>("menu");
    QAction *item = nullptr;
    for (QAction *candidate : bar->actions())
        if (candidate->objectName() == QLatin1String(action) ||
            (candidate->menu() && candidate->menu()->objectName() == QLatin1String(action)))
            item = candidate;
    // Stops before the next line would use a null action.
    QVERIFY(item);
    PointAndClick(bar, bar->actionGeometry(item).center());
}

// A typical request up to the button: levels 10 and 20, 50 per hour on
// the per-hour tab, skill 4 chosen with the keyboard, stabiliser ticked.
void MainWindowTest::enterTypicalRequest() {
    // Tab is what makes the field being left run its exit reaction; typing alone does not.
    Retype(Spin("pet_level"), "10");
    PressTab();
    // The per-hour field is on the first page of this group, so that page has to be in front
    // before anything can be typed there.
    ClickTab("PageControl1", 0);
    Retype(Edit("exp_per_hour"), "50");
    Retype(Spin("pet_level_future"), "20");
    PressTab();
    auto *skill = Child<QComboBox>("skill");
    // Confirms that Tab went from the desired level to the skill box, the widget the arrow keys
    // below are meant for.
    QVERIFY(skill->hasFocus());
    // Each Down moves the choice by one, so four presses reach index 4 only because the box starts
    // at index 0.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(skill, Qt::Key_Down);
    QCOMPARE(skill->currentIndex(), 4);
    QTest::mouseClick(Child<QCheckBox>("stab"), Qt::LeftButton);
    QVERIFY(Child<QCheckBox>("stab")->isChecked());
}

// Waits for the warning, since it is queued rather than shown during the event that caused it,
// then for the focus to return to the field. It expects exactly one recorded dialog, so it must
// follow the first warning of a test; any dialog recorded before makes it fail.
void MainWindowTest::ExpectWarningAndFocusBack(QWidget *field) {
    QTRY_COMPARE(m_dialogs->Shown().size(), size_t{1});
    const gui::dialogs::ShownDialog &shown = m_dialogs->Shown().front();
    QCOMPARE(shown.kind, gui::dialogs::ShownDialog::Kind::Message);
    QCOMPARE(shown.caption, gui::dialogs::kApplicationTitle);
    QCOMPARE(shown.text, kWarning);
    // The warning is a plain message without an icon; a failed calculation is told apart by its
    // Error kind and Critical icon.
    QCOMPARE(shown.icon, QMessageBox::NoIcon);
    QTRY_COMPARE(QApplication::focusWidget(), field);
}

// The window starts with pet level 1 and desired level 2, which the table puts at 0 and 100.
// Without a table both thresholds read -1.
void MainWindowTest::startsFromTheLevelTable_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("petExp");
    QTest::addColumn<QString>("futureExp");
    QTest::newRow("table beside the program") << "exp.ini"
                                              << "0"
                                              << "100";
    QTest::newRow("no table") << "missing.ini"
                              << "-1"
                              << "-1";
}

void MainWindowTest::startsFromTheLevelTable() {
    QFETCH(QString, table);
    QFETCH(QString, petExp);
    QFETCH(QString, futureExp);
    // Destroys the fixture's window before the next one is built. Assigning the new window
    // directly would construct it while the old one was still alive.
    m_form1.reset();
    m_form1 = std::make_unique<TForm1>(kTable.parent_path() / table.toStdString());
    QCOMPARE(Edit("pet_exp")->text(), petExp);
    QCOMPARE(Edit("pet_exp_future")->text(), futureExp);
    QCOMPARE(Edit("char_level_exp")->text(), "0");
    QCOMPARE(Child<QComboBox>("skill")->currentIndex(), 0);
    QCOMPARE(ReportLines(), QStringList{});

    // Nothing was calculated yet: no income.
    m_form1->show();
    m_form1->activateWindow();
    // Qt reports a focus widget only inside the active window, so the click waits for activation.
    QVERIFY(QTest::qWaitForWindowActive(m_form1.get()));
    ClickButton();
    QCOMPARE(ReportLines(), QStringList{"Вы не получаете опыта"});
}

// Equal minimum and maximum sizes keep the user from resizing the window. The height is the
// panel's 289 plus whatever the menu bar takes in the current style, so the bar's height is
// measured and not written down.
void MainWindowTest::windowTakesThePanelsSize() {
    const QSize panel = Child<QFrame>("Panel1")->size();
    QCOMPARE(panel, QSize(417, 289));
    const QSize expected(panel.width(), panel.height() + Child<QMenuBar>("menu")->height());
    QCOMPARE(m_form1->size(), expected);
    QCOMPARE(m_form1->minimumSize(), expected);
    QCOMPARE(m_form1->maximumSize(), expected);
    QCOMPARE(m_form1->windowTitle(), gui::dialogs::kApplicationTitle);
}

// Compares the room each control has with what its text needs in the current font and style.
// Controls have fixed places, so a longer text or a wider font would be cut off instead of pushing
// the layout apart.
void MainWindowTest::textsFitTheirControls() {
    m_form2->show(); // laid out, not modal
    QVERIFY(QTest::qWaitForWindowExposed(m_form2));
    // The casts give both forms one pointer type, which the braced list needs for its element type
    // to be deduced.
    for (QWidget *form : {static_cast<QWidget *>(m_form1.get()), static_cast<QWidget *>(m_form2)}) {
        for (QWidget *control : form->findChildren<QWidget *>()) {
            QSize needed, room = control->size();
            if (auto *label = qobject_cast<QLabel *>(control)) {
                needed = label->sizeHint();
            } else if (auto *box = qobject_cast<QCheckBox *>(control)) {
                // The text beside the tick mark.
                QStyleOptionButton option;
                option.initFrom(box);
                option.text = box->text();
                // The whole check box is wider than the space for its text, so the style is asked
                // for the contents rectangle, which leaves out the tick mark.
                room =
                    box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).size();
                needed = box->fontMetrics().size(Qt::TextSingleLine, box->text());
            } else if (qobject_cast<QPushButton *>(control) || qobject_cast<QComboBox *>(control)) {
                // Only the width counts for buttons and combo boxes: a needed height of 0 always
                // passes the check below.
                needed = QSize(control->sizeHint().width(), 0);
            } else {
                // Other widgets, such as edit fields and containers, have no fixed caption to cut
                // off.
                continue;
            }
            QVERIFY2(
                needed.width() <= room.width() && needed.height() <= room.height(),
                qPrintable(control->objectName() + ": needs " + QString::number(needed.width()) +
                           "x" + QString::number(needed.height()) + ", has " +
                           QString::number(room.width()) + "x" + QString::number(room.height())));
        }
    }
    for (const char *tabs : {"PageControl1", "PageControl2"}) {
        auto *pages = Child<QTabWidget>(tabs);
        // A tab bar wider than its widget would have to scroll or shorten its tabs.
        QVERIFY2(pages->tabBar()->sizeHint().width() <= pages->width(), tabs);
    }
    auto *memo = m_form2->findChild<QPlainTextEdit *>("Memo1");
    QVERIFY(memo);
    QCOMPARE(memo->document()->lineCount(), memo->document()->blockCount()); // nothing wrapped
    // A scroll range of 0 means the whole note is visible at once.
    QCOMPARE(memo->verticalScrollBar()->maximum(), 0);
    m_form2->hide();
}

// Each row has one threshold more than typed characters. For "200" the field reads 1 when emptied,
// then 2, 20 and finally 150, the top of the range, giving 0, 100, 36100 and 100 * 149^2 =
// 2220100. The desired level has a minimum of 2, so its emptied field shows 100 and not 0.
void MainWindowTest::thresholdsFollowTyping_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("shownIn");
    // Once the field is emptied (it then reads its minimum), then after each
    // typed character.
    QTest::addColumn<QStringList>("thresholds");
    const QByteArray pet("pet_level"), future("pet_level_future");
    QTest::newRow("pet level") << pet << "15" << QByteArray("pet_exp")
                               << QStringList{"0", "0", "19600"};
    QTest::newRow("pet level above the range")
        << pet << "200" << QByteArray("pet_exp") << QStringList{"0", "100", "36100", "2220100"};
    QTest::newRow("pet level below the range")
        << pet << "-3" << QByteArray("pet_exp") << QStringList{"0", "0", "0"};
    QTest::newRow("desired level")
        << future << "30" << QByteArray("pet_exp_future") << QStringList{"100", "400", "84100"};
    QTest::newRow("character level") << QByteArray("char_level") << "7"
                                     << QByteArray("char_level_exp") << QStringList{"0", "3600"};
}

void MainWindowTest::thresholdsFollowTyping() {
    QFETCH(QByteArray, field);
    QFETCH(QString, typed);
    QFETCH(QByteArray, shownIn);
    QFETCH(QStringList, thresholds);
    // A new window already shows 0 and 100, the values expected for emptied fields. Starting from
    // other levels makes a missing update visible in the first reading.
    m_form1->SetText(Field::pet_level, "3");
    m_form1->SetText(Field::pet_level_future, "5");
    m_form1->SetText(Field::char_level, "3");
    gui::SpinEdit *typedInto = Spin(field.constData());
    Retype(typedInto, QString());
    QStringList shown{Edit(shownIn.constData())->text()};
    for (QChar c : typed) {
        QTest::keyClicks(typedInto, QString(c));
        shown << Edit(shownIn.constData())->text();
    }
    QCOMPARE(shown, thresholds);
    // Passing through empty or half-typed text is allowed while typing; only leaving the field can
    // bring a warning.
    QCOMPARE(m_dialogs->Shown().size(), size_t{0});
}

// Setting a level rewrites the experience beside it, which would destroy an exact figure the user
// typed. The level already reads 1, so neither "1" nor 0, which is clamped to 1, may touch the
// 777; level 3 is a real change and replaces it with 100 * 2^2 = 400.
void MainWindowTest::changeReactionsRunOnlyOnRealChange() {
    Retype(Edit("pet_exp"), "777"); // the pet's exact experience
    m_form1->SetText(Field::pet_level, "1");
    m_form1->SetValue(Field::pet_level, 0); // clamps to the same "1"
    QCOMPARE(Edit("pet_exp")->text(), "777");
    m_form1->SetValue(Field::pet_level, 3);
    QCOMPARE(Edit("pet_exp")->text(), "400");
}

// Every row starts from levels 10 and 20. The field being left keeps its value, clamped to its
// range, and the other one moves: a desired 5 pulls the current level to 4, a current 20 pushes
// the desired level to 21. At the top there is no room above 150, so both levels may be 150.
void MainWindowTest::levelsStayApart_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("desired");
    QTest::addColumn<bool>("warned");
    const QByteArray pet("pet_level"), future("pet_level_future");
    QTest::newRow("desired below current") << future << "5"
                                           << "4"
                                           << "5" << false;
    QTest::newRow("desired at the bottom") << future << "1"
                                           << "1"
                                           << "2" << false;
    QTest::newRow("current equal to desired") << pet << "20"
                                              << "20"
                                              << "21" << false;
    QTest::newRow("current at the top") << pet << "150"
                                        << "150"
                                        << "150" << false;
    QTest::newRow("current above the range") << pet << "200"
                                             << "150"
                                             << "150" << false;
    QTest::newRow("current emptied") << pet << ""
                                     << ""
                                     << "20" << true;
    QTest::newRow("current half typed") << pet << "1-"
                                        << "1-"
                                        << "20" << true;
    // An emptied field still counts as its minimum, here 2, so the current level drops to 1
    // although the warning comes as well. An emptied current level counts as 1, which is already
    // below 20, so in that row nothing else moves.
    QTest::newRow("desired emptied") << future << ""
                                     << "1"
                                     << "" << true;
    QTest::newRow("character level emptied") << QByteArray("char_level") << ""
                                             << "10"
                                             << "20" << true;
}

void MainWindowTest::levelsStayApart() {
    QFETCH(QByteArray, field);
    QFETCH(QString, typed);
    QFETCH(QString, current);
    QFETCH(QString, desired);
    QFETCH(bool, warned);
    m_form1->SetText(Field::pet_level, "10");
    m_form1->SetText(Field::pet_level_future, "20");
    gui::SpinEdit *left = Spin(field.constData());
    Retype(left, typed);
    PressTab();

    if (warned) {
        ExpectWarningAndFocusBack(left);
    } else {
        QCoreApplication::processEvents(); // the warning would be queued
        QCOMPARE(m_dialogs->Shown().size(), size_t{0});
        // Shows that Tab really left the field, without which the absence of a warning would prove
        // nothing.
        QVERIFY(QApplication::focusWidget() != left);
    }
    QCOMPARE(Spin("pet_level")->text(), current);
    QCOMPARE(Spin("pet_level_future")->text(), desired);
}

// The arrow stops at the field's own minimum and not at the current level, so two clicks take 12
// to 10, equal to the current level. The levels are set apart only on leaving: the current one
// becomes 9, with its threshold at 100 * 8^2 = 6400.
void MainWindowTest::downArrowToTheCurrentLevelPullsItDown() {
    m_form1->SetText(Field::pet_level, "10");
    m_form1->SetText(Field::pet_level_future, "12");
    gui::SpinEdit *future = Spin("pet_level_future");
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(future, Qt::LeftButton, {}, SpinPoint(future, QStyle::SC_SpinBoxDown));
    QCOMPARE(future->text(), "10");
    QCOMPARE(Spin("pet_level")->text(), "10"); // nothing before leaving
    PressTab();
    QCOMPARE(Spin("pet_level")->text(), "9");
    QCOMPARE(Edit("pet_exp")->text(), "6400");
}

void MainWindowTest::focusReturnDoesNotWarnAgain() {
    // Both level fields empty: leaving one for the other warns once, and the
    // focus coming back does not make the other warn in turn.
    m_form1->SetText(Field::pet_level, "");
    m_form1->SetText(Field::pet_level_future, "");
    // The focus is in the current level at this point, so the click leaves an empty field.
    // Returning the focus then takes it out of the desired level, which is empty too and must stay
    // silent.
    ClickInto(Spin("pet_level_future"));
    ExpectWarningAndFocusBack(Spin("pet_level"));
    // Lets a second queued warning appear, if there is one, before the dialogs are counted.
    QCoreApplication::processEvents();
    QCOMPARE(m_dialogs->Shown().size(), size_t{1});
    QCOMPARE(QApplication::focusWidget(), Spin("pet_level"));
}

void MainWindowTest::openingTheMenuIsNotLeavingAField() {
    Retype(Spin("pet_level"), "");
    auto *menu = Child<QMenu>("N1");
    ClickMenuBar("N1");
    QTRY_VERIFY(menu->isVisible());
    // A click beside the open menu (which has the mouse) closes it.
    auto *panel = Child<QFrame>("Panel1");
    // An open menu receives all mouse events, so the point on the panel is converted to the menu's
    // coordinates. It lies near the right edge of the 417 by 289 panel, away from the menu.
    PointAndClick(menu, menu->mapFromGlobal(panel->mapToGlobal(QPoint(412, 200))));
    QTRY_VERIFY(!menu->isVisible());
    m_form1->activateWindow(); // the offscreen platform does not give it back
    QVERIFY(QTest::qWaitForWindowActive(m_form1.get()));
    QCOMPARE(QApplication::focusWidget(), Spin("pet_level"));
    QCoreApplication::processEvents();
    QCOMPARE(m_dialogs->Shown().size(), size_t{0});

    PressTab(); // really leaving it still warns
    ExpectWarningAndFocusBack(Spin("pet_level"));
}

// The desired level is still being edited when the button is pressed. The press must first run the
// exit reaction, which pulls the current level from 10 to 4, and only then calculate. The pet thus
// needs 1600 - 900 = 700 experience, and the character's 700 lies between 400 and 900, which is
// level 3.
void MainWindowTest::buttonPressLeavesTheFieldFirst() {
    m_form1->SetText(Field::pet_level, "10");
    m_form1->SetText(Field::pet_level_future, "20");
    ClickTab("PageControl1", 0);
    Retype(Edit("exp_per_hour"), "50");
    Retype(Spin("pet_level_future"), "5");
    ClickButton();
    QCOMPARE(ReportLines(), (QStringList{
                                "В час ваш пет будет получать 50 опыта",
                                "Он прокачается с 4 до 5 примерно за 14 часов", // 700 / 50
                                "Ваш персонаж получит 700 опыта и станет 3 лвлом",
                            }));
}

// A click on a tab takes the focus, so the field being left runs its exit
// reaction before the page switches; a warning due keeps the page.
void MainWindowTest::tabClickLeavesTheFieldFirst_data() {
    // The current level after the click shows whether the exit reaction ran: a desired 5 gives 4,
    // and an emptied desired level counts as 2 and gives 1. Where the current level itself holds
    // an unfinished text, that text stays.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("tabs");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<QString>("petLevel"); // after the click

    QTest::newRow("desired level below the current one, on the page left")
        << "pet_level_future"
        << "5"
        << "PageControl2" << false << "4";
    QTest::newRow("current level above the range, other group's tabs")
        << "pet_level"
        << "200"
        << "PageControl1" << false << "150";
    QTest::newRow("emptied desired level, on the page left") << "pet_level_future"
                                                             << ""
                                                             << "PageControl2" << true << "1";
    QTest::newRow("emptied character level") << "char_level"
                                             << ""
                                             << "PageControl1" << true << "10";
    QTest::newRow("sign alone in the current level") << "pet_level"
                                                     << "-"
                                                     << "PageControl2" << true << "-";
}

void MainWindowTest::tabClickLeavesTheFieldFirst() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, tabs);
    QFETCH(bool, warned);
    QFETCH(QString, petLevel);
    m_form1->SetText(Field::pet_level, "10");
    m_form1->SetText(Field::pet_level_future, "20");
    auto *pages = Child<QTabWidget>(qPrintable(tabs));
    const int before = pages->currentIndex();
    // Each group has two pages, so this is the index of the one not in front.
    const int other = 1 - before;
    Retype(Spin(qPrintable(field)), typed);

    // ClickTab is not used here because it requires the page to change, and a due warning keeps
    // the old page.
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {},
                      pages->tabBar()->tabRect(other).center());
    // Read straight after the click, without waiting: the exit reaction belongs to the click
    // itself, and only the warning comes later.
    QCOMPARE(Spin("pet_level")->text(), petLevel);
    if (warned) {
        ExpectWarningAndFocusBack(Spin(qPrintable(field)));
        QCOMPARE(pages->currentIndex(), before);
        // The wrong text is left in the field for the user to correct.
        QCOMPARE(Spin(qPrintable(field))->text(), typed);
    } else {
        QCOMPARE(m_dialogs->Shown().size(), size_t{0});
        QCOMPARE(pages->currentIndex(), other);
        QCOMPARE(QApplication::focusWidget(), pages->tabBar());
    }
}

// The income is filled in, so a click that got through would write a report. The empty report
// shows that the due warning stopped the calculation.
void MainWindowTest::pendingWarningHoldsTheButton() {
    ClickTab("PageControl1", 0);
    Retype(Edit("exp_per_hour"), "50");
    Retype(Spin("pet_level"), "");
    ClickButton();
    ExpectWarningAndFocusBack(Spin("pet_level"));
    QCOMPARE(ReportLines(), QStringList{});
}

void MainWindowTest::typicalRequestByLevels() {
    enterTypicalRequest();
    QCOMPARE(Edit("pet_exp")->text(), "8100");
    QCOMPARE(Edit("pet_exp_future")->text(), "36100");
    ClickButton();
    QCOMPARE(ReportLines(), kTypicalReport);
    QCOMPARE(m_dialogs->Shown().size(), size_t{0});
}

// The typical request earns the pet 120 and the character 100 experience an hour. The pet starts
// at 8100, so 3 hours take it to 8460, still level 10, and its line names no level; 20 hours take
// it to 10500, past the start of level 11.
void MainWindowTest::reportByTime_data() {
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QStringList>("report");
    QTest::newRow("pet stays at its level")
        << "3"
        << QStringList{
               "За время кача:",
               "Ваш пет получит 360 опыта",                       // 8460 < 10000
               "Ваш персонаж получит 300 опыта и станет 2 лвлом", // 100 <= 300 < 400
           };
    QTest::newRow("pet reaches the next level")
        << "20"
        << QStringList{
               "За время кача:",
               "Ваш пет получит 2400 опыта и станет 11 лвлом",     // 10000 <= 10500
               "Ваш персонаж получит 2000 опыта и станет 5 лвлом", // 1600 <= 2000 < 2500
           };
}

void MainWindowTest::reportByTime() {
    QFETCH(QString, hours);
    QFETCH(QStringList, report);
    enterTypicalRequest();
    // The page in front decides the kind of report: the second one asks for hours, the first for a
    // desired level.
    ClickTab("PageControl2", 1);
    Retype(Edit("hours_of_farm"), hours);
    ClickButton();
    QCOMPARE(ReportLines(), report);
}

// The rows pin the order of the calculation. A negative income is set to 0 first, then the hours
// are converted, and only after that is the old report replaced. Bad hours therefore leave the
// earlier report standing, even when the income was already repaired, while bad pet experience is
// met after the new rate line has been written.
void MainWindowTest::failedCalculationShowsErrorBox_data() {
    QTest::addColumn<QString>("perHour");
    QTest::addColumn<QString>("petExp");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("report");
    QTest::addColumn<QString>("perHourAfter");
    const QString badHours = "'abc' is not a valid floating point value.";
    QTest::newRow("hours refused, report kept") << "50"
                                                << "8100"
                                                << "abc" << badHours << kTypicalReport << "50";
    QTest::newRow("income repaired before the refusal")
        << "-5"
        << "8100"
        << "abc" << badHours << kTypicalReport << "0";
    QTest::newRow("experience refused after the rate line")
        << "50"
        << "x"
        << "0"
        << "'x' is not a valid floating point value." << QStringList{kTypicalReport.front()}
        << "50";
}

void MainWindowTest::failedCalculationShowsErrorBox() {
    QFETCH(QString, perHour);
    QFETCH(QString, petExp);
    QFETCH(QString, hours);
    QFETCH(QString, error);
    QFETCH(QStringList, report);
    QFETCH(QString, perHourAfter);
    enterTypicalRequest();
    // Fills the report first, so that a kept report can be told from one that was cleared.
    ClickButton();
    QCOMPARE(ReportLines(), kTypicalReport);

    Retype(Edit("exp_per_hour"), perHour);
    Retype(Edit("pet_exp"), petExp);
    ClickTab("PageControl2", 1);
    Retype(Edit("hours_of_farm"), hours);
    // Goes back to the by-levels page: the hours are converted even when their page is not in
    // front, so "abc" still causes the error.
    ClickTab("PageControl2", 0);
    ClickButton();

    // No waiting is needed, as the error box is recorded before the click returns.
    QCOMPARE(m_dialogs->Shown().size(), size_t{1});
    const gui::dialogs::ShownDialog &shown = m_dialogs->Shown().front();
    QCOMPARE(shown.kind, gui::dialogs::ShownDialog::Kind::Error);
    QCOMPARE(shown.caption, gui::dialogs::kApplicationTitle);
    QCOMPARE(shown.text, error);
    QCOMPARE(shown.icon, QMessageBox::Critical);
    QCOMPARE(ReportLines(), report);
    QCOMPARE(Edit("exp_per_hour")->text(), perHourAfter);
    QVERIFY(m_form1->isVisible());
}

// Runs under the pinned locale and again under a comma locale.
void MainWindowTest::decimalSeparatorComesFromTheSystem() {
    const QString separator = QLocale::system().decimalPoint();
    enterTypicalRequest();
    ClickButton();
    // The 233.3 hours are written with two significant digits, hence the exponent. value(1) gives
    // an empty string if the line is absent, so the comparison fails instead of reading past the
    // end.
    QCOMPARE(ReportLines().value(1),
             "Он прокачается с 10 до 20 примерно за 2" + separator + "3E2 часов");

    ClickTab("PageControl2", 1);
    Retype(Edit("hours_of_farm"), "2" + separator + "5");
    ClickButton();
    QCOMPARE(ReportLines().value(1), "Ваш пет получит 300 опыта"); // 2.5 h at 120 an hour

    // The level field lets the separator be typed, and the text stays as typed while the field has
    // the focus.
    Retype(Spin("pet_level"), "1" + separator);
    QCOMPARE(Spin("pet_level")->text(), "1" + separator);
}

void MainWindowTest::descriptionShowsTheSameNoteEachTime() {
    // A field the user would be warned about when leaving it: the modal
    // window taking the focus is not leaving it.
    Retype(Spin("pet_level"), "");

    QStringList notes;
    for (int opening = 0; opening < 2; ++opening) {
        // The click below does not return until the description window closes, so the timer must
        // be running before it. It fires inside the modal window's event loop and does nothing
        // until that window is the active modal one.
        QTimer closer;
        closer.callOnTimeout(this, [&] {
            if (QApplication::activeModalWidget() != m_form2)
                return;
            notes << m_form2->findChild<QPlainTextEdit *>("Memo1")->toPlainText();
            QCOMPARE(m_form2->windowTitle(), "Описание");
            m_form2->close();
        });
        closer.start(10);
        ClickMenuBar("N6");
        QCOMPARE(notes.size(), opening + 1); // it was shown modally, and returned when closed
        QVERIFY(!m_form2->isVisible());
        m_form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form1.get()));
    }
    QVERIFY(notes[0].startsWith("  Спасибо, что пользуетесь моей софтиной.\n"));
    // Opening the window again must neither add to the note nor lose any of it.
    QCOMPARE(notes[1], notes[0]);
    QCOMPARE(m_dialogs->Shown().size(), size_t{0});
}

void MainWindowTest::exitMenuClosesTheWindow() {
    auto *menu = Child<QMenu>("N1");
    ClickMenuBar("N1");
    QTRY_VERIFY(menu->isVisible());
    // value(0) gives null for an empty menu, which the next line catches.
    QAction *exit = menu->actions().value(0);
    QVERIFY(exit);
    QCOMPARE(exit->objectName(), "N2");
    PointAndClick(menu, menu->actionGeometry(exit).center());
    // The window may close only after the click has been handled, so its disappearance is waited
    // for.
    QTRY_VERIFY(!m_form1->isVisible());
    QCOMPARE(m_dialogs->Shown().size(), size_t{0});
}

// The test class is declared in a .cpp file, so the code moc generates for it has to be included
// at the end of the same file.
UI_TEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
