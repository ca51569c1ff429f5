// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonkeyDriver.h"

#include "SpinEdit.h"
#include "UiTestSupport.h"
#include "Unit1.h"
#include "Unit2.h"
#include "text/NumberText.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <array>

namespace {

char32_t SystemSeparator() {
    const QList<uint> point = QLocale::system().decimalPoint().toUcs4();
    return point.isEmpty() ? U'.' : char32_t{point.front()};
}

// Texts a user can type or paste: digits, signs, both separators, exponent
// and hexadecimal marks, Latin and Cyrillic letters, blanks, control
// characters, whole numbers at the edges of every range, long digit runs;
// and as often plain numbers, without which few calculations would succeed.
QString HostileText(Rng &rng) {
    static const std::array<const char16_t *, 32> pieces = {
        u"0",      u"1",  u"2",  u"5",    u"7",    u"9",  u"-",    u"+", u".", u",", u"e",
        u"E",      u"x",  u"X",  u"$",    u"a",    u"F",  u"z",    u"Я", u"ж", u"ё", u" ",
        u"\u00A0", u"\t", u"\b", u"\x01", u"\x1b", u"\r", u"\x7f", u"0", u"3", u"1"};
    static const std::array<const char16_t *, 26> whole = {
        u"",           u"1",          u"2",           u"10",        u"149",
        u"150",        u"151",        u"0",           u"-1",        u"-0",
        u"2147483647", u"2147483648", u"-2147483648", u"$7FFFFFFF", u"0x80000000",
        u"$FFFFFFFF",  u"1E4932",     u"1e-4951",     u"9.9E4931",  u"1,5",
        u"1.5",        u" 12",        u"12 ",         u"--1",       u"0x",
        u"1E"};
    switch (rng.Below(8)) {
    case 0:
        return QString::fromUtf16(rng.Pick(whole));
    case 1: { // a very long run of digits, maybe signed
        QString digits = rng.Chance(30) ? QStringLiteral("-") : QString();
        const int length = 11 + rng.Below(rng.Chance(20) ? 400 : 30);
        for (int i = 0; i < length; ++i)
            digits += QChar(u'0' + rng.Below(10));
        return digits;
    }
    case 2:
    case 3:
    case 4: { // a plausible number, so that calculations also get to the end
        QString number = QString::number(rng.Below(rng.Chance(70) ? 200 : 100000));
        if (rng.Chance(20))
            number += QLocale::system().decimalPoint() + QString::number(rng.Below(100));
        return number;
    }
    default: {
        QString text;
        const int length = 1 + rng.Below(8);
        for (int i = 0; i < length; ++i)
            text += QString::fromUtf16(rng.Pick(pieces));
        return text;
    }
    }
}

// One typed character as the keyboard sends it.
std::pair<Qt::Key, QString> KeyFor(QChar c) {
    switch (c.unicode()) {
    case u'\b':
        return {Qt::Key_Backspace, QString(c)};
    case u'\t':
        return {Qt::Key_Tab, QString(c)};
    case u'\r':
        return {Qt::Key_Return, QString(c)};
    case 0x1b:
        return {Qt::Key_Escape, QString(c)};
    case 0x7f:
        return {Qt::Key_Delete, QString(c)};
    default:
        return {c.isPrint() ? static_cast<Qt::Key>(c.toUpper().unicode()) : Qt::Key_unknown,
                QString(c)};
    }
}

struct KeyStroke {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char *name;
};

// Tab twice: leaving a field is where most reactions are.
const std::array<KeyStroke, 21> kKeys = {{
    {Qt::Key_Tab, Qt::NoModifier, "Tab"},
    {Qt::Key_Backtab, Qt::ShiftModifier, "Backtab"},
    {Qt::Key_Tab, Qt::NoModifier, "Tab"},
    {Qt::Key_Up, Qt::NoModifier, "Up"},
    {Qt::Key_Down, Qt::NoModifier, "Down"},
    {Qt::Key_Left, Qt::NoModifier, "Left"},
    {Qt::Key_Right, Qt::NoModifier, "Right"},
    {Qt::Key_Space, Qt::NoModifier, "Space"},
    {Qt::Key_Return, Qt::NoModifier, "Return"},
    {Qt::Key_Escape, Qt::NoModifier, "Escape"},
    {Qt::Key_Home, Qt::NoModifier, "Home"},
    {Qt::Key_End, Qt::NoModifier, "End"},
    {Qt::Key_Backspace, Qt::NoModifier, "Backspace"},
    {Qt::Key_Delete, Qt::NoModifier, "Delete"},
    {Qt::Key_PageUp, Qt::NoModifier, "PageUp"},
    {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
    {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
    {Qt::Key_X, Qt::ControlModifier, "Ctrl+X"},
    {Qt::Key_V, Qt::ControlModifier, "Ctrl+V"},
    {Qt::Key_Tab, Qt::ControlModifier, "Ctrl+Tab"},
    {Qt::Key_PageDown, Qt::ControlModifier, "Ctrl+PageDown"},
}};

} // namespace

Monkey::Monkey(quint64 seed, gui::dialogs::Recorder &dialogs, const std::filesystem::path &table)
    : m_rng(seed), m_dialogs(dialogs), m_table(table), m_checks(dialogs, table, SystemSeparator()) {
    QGuiApplication::clipboard()->clear();
    // The focus has moved and the field left has clamped itself, before
    // anything else the same click does (a spin arrow's step).
    connect(qApp, &QApplication::focusChanged, this, [this] {
        if (m_petLevelLeft)
            LevelFieldLeft();
        m_petLevelLeft = false;
    });
    OpenWindows();
}

Monkey::~Monkey() = default;

void Monkey::Run(int count, bool verbose) {
    for (m_action = 0; m_action < count; ++m_action) {
        RandomAction();
        if (verbose)
            qInfo("%d: %s", m_action, qUtf8Printable(m_trace.constLast()));
        if (QTest::currentTestFailed())
            break;
    }
}

QStringList Monkey::Trace() const {
    QStringList out = m_trace;
    for (const QLineEdit *edit : m_form1->findChildren<QLineEdit *>())
        out << edit->parent()->objectName() + u'.' + edit->objectName() + u'=' +
                   Printable(edit->text());
    out << QStringLiteral("skill=%1 cook=%2 stab=%3 tabs=%4,%5")
               .arg(Child<QComboBox>("skill")->currentIndex())
               .arg(Child<QCheckBox>("cook")->isChecked())
               .arg(Child<QCheckBox>("stab")->isChecked())
               .arg(Child<QTabWidget>("PageControl1")->currentIndex())
               .arg(Child<QTabWidget>("PageControl2")->currentIndex());
    out << QStringLiteral("result=") + Printable(Child<QPlainTextEdit>("result")->toPlainText());
    out << QStringLiteral("dialogs=%1").arg(m_dialogs.Shown().size());
    return out;
}

template <class Widget> Widget *Monkey::Child(const char *name) const {
    return NamedChild<Widget>(*m_form1, name);
}

gui::SpinEdit *Monkey::Spin(const char *name) const {
    return Child<gui::SpinEdit>(name);
}

template <class F> void Monkey::Perform(F &&f) {
    if (QTest::currentTestFailed())
        return;
    m_gesture = {m_dialogs.Shown().size(), {}, {}};
    m_petLevelLeft = false;
    f();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    m_checks.AfterGesture(m_gesture, *m_form1);
}

void Monkey::OpenWindows() {
    m_income.reset();
    m_form1.reset(); // the description window goes with its parent
    m_form1 = std::make_unique<TForm1>(m_table);
    m_form2 = new TForm2(m_form1.get());
    m_form1->SetDescriptionWindow(m_form2);

    // Connected after the window's own reactions, so these see their outcome.
    m_income = std::make_unique<IncomeWitness>(*m_form1);
    auto *button = Child<QPushButton>("Button1");
    auto *report = Child<QPlainTextEdit>("result");
    connect(report, &QPlainTextEdit::textChanged, this, [this] { ++m_reportChanges; });
    connect(button, &QPushButton::pressed, this, [this, report] {
        m_reportChangesAtPress = m_reportChanges;
        m_dialogsAtPress = m_dialogs.Shown().size();
        m_reportAtPress = report->toPlainText();
    });
    connect(button, &QPushButton::clicked, this, [this, report] {
        bool error = false;
        for (std::size_t i = m_dialogsAtPress; i < m_dialogs.Shown().size(); ++i)
            error = error || m_dialogs.Shown()[i].kind == gui::dialogs::ShownDialog::Kind::Error;
        const bool calculated = m_reportChanges != m_reportChangesAtPress || error;
        const PressView view = ViewOf(*m_form1);
        m_gesture.presses.push_back({calculated, m_dialogsAtPress, m_dialogs.Shown().size(),
                                     m_reportAtPress, report->toPlainText(), view,
                                     calculated ? m_income->AtPress(view) : 0});
    });
    for (const char *name : {"pet_level", "pet_level_future"})
        connect(Spin(name), &gui::SpinEdit::exited, this, [this] { m_petLevelLeft = true; });

    m_form1->show();
    Activate();
}

void Monkey::Activate() {
    if (QApplication::activeWindow() == m_form1.get())
        return;
    m_form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form1.get()));
}

QList<QWidget *> Monkey::Fields() const {
    QList<QWidget *> out;
    for (const char *name : {"pet_level", "pet_level_future", "char_level"})
        out << Spin(name);
    for (const char *name : {"pet_exp", "pet_exp_future", "char_level_exp", "hours_of_farm",
                             "exp_per_hour", "exp_per_mob", "seconds_per_mob"})
        out << Child<QLineEdit>(name);
    return out;
}

QWidget *Monkey::RandomVisibleField() {
    QList<QWidget *> visible;
    for (QWidget *field : Fields())
        if (field->isVisible())
            visible << field;
    return visible[m_rng.Below(static_cast<int>(visible.size()))];
}

// Keys go where the keyboard sends them: an open popup, else the focus of
// the active window. A closed popup does not give the activation back on the
// offscreen platform, as a window manager would.
void Monkey::Key(Qt::Key code, const QString &text, Qt::KeyboardModifiers modifiers) {
    if (!QApplication::activePopupWidget() && !QApplication::activeModalWidget())
        Activate();
    QWidget *target = QApplication::activePopupWidget();
    if (target && target->focusWidget())
        target = target->focusWidget();
    if (!target)
        target = QApplication::focusWidget() ? QApplication::focusWidget() : m_form1.get();
    QTest::sendKeyEvent(QTest::Click, target, code, text, modifiers);
}

void Monkey::TypeText(const QString &text) {
    for (QChar c : text) {
        const auto [code, typed] = KeyFor(c);
        Perform([&] { Key(code, typed); });
    }
}

void Monkey::Click(QWidget *widget, QPoint at) {
    Perform([&] { QTest::mouseClick(widget, Qt::LeftButton, {}, at); });
}

// A popup left open is dismissed, as the user would, before the next action.
void Monkey::ClosePopups() {
    for (int i = 0; i < 3 && QApplication::activePopupWidget(); ++i)
        Perform([&] { Key(Qt::Key_Escape); });
    QVERIFY(!QApplication::activePopupWidget());
    // Escape from a menu leaves the menu bar with the keyboard; one more gives
    // it back to the field.
    if (qobject_cast<QMenuBar *>(QApplication::focusWidget()))
        Perform([&] { Key(Qt::Key_Escape); });
    Activate();
}

void Monkey::TypeIntoField() {
    QWidget *field = RandomVisibleField();
    const bool selectAll = m_rng.Chance(70);
    const QString text = HostileText(m_rng);
    Note(QStringLiteral("type %1 into %2%3")
             .arg(Printable(text), field->objectName(),
                  selectAll ? QStringLiteral(" over all") : QString()));
    if (auto *spinField = qobject_cast<QAbstractSpinBox *>(field))
        Click(field, SpinPoint(spinField, QStyle::SC_SpinBoxEditField));
    else
        Click(field);
    if (selectAll)
        Perform([&] { Key(Qt::Key_A, {}, Qt::ControlModifier); });
    TypeText(text);
}

// Pasting takes the text as it is: the only way letters reach a level field.
void Monkey::PasteIntoField() {
    QWidget *field = RandomVisibleField();
    const QString text =
        HostileText(m_rng) + (m_rng.Chance(20) ? QStringLiteral("\n7") : QString());
    Note(QStringLiteral("paste %1 into %2").arg(Printable(text), field->objectName()));
    Click(field,
          qobject_cast<QAbstractSpinBox *>(field)
              ? SpinPoint(static_cast<QAbstractSpinBox *>(field), QStyle::SC_SpinBoxEditField)
              : QPoint());
    QGuiApplication::clipboard()->setText(text);
    Perform([&] { Key(Qt::Key_A, {}, Qt::ControlModifier); });
    Perform([&] { Key(Qt::Key_V, {}, Qt::ControlModifier); });
}

void Monkey::PressKey() {
    const KeyStroke &stroke = m_rng.Pick(kKeys);
    QWidget *focus = QApplication::focusWidget();
    Note(QStringLiteral("%1 in %2")
             .arg(QLatin1String(stroke.name), focus ? focus->objectName() : QStringLiteral("-")));
    const QString text = stroke.key == Qt::Key_Space ? QStringLiteral(" ") : QString();
    Perform([&] { Key(stroke.key, text, stroke.modifiers); });
}

void Monkey::ClickSpinArrow() {
    QList<gui::SpinEdit *> visible;
    for (const char *name : {"pet_level", "pet_level_future", "char_level"})
        if (Spin(name)->isVisible())
            visible << Spin(name);
    gui::SpinEdit *field = visible[m_rng.Below(static_cast<int>(visible.size()))];
    const bool up = m_rng.Chance(50);
    const int times = 1 + m_rng.Below(3);
    Note(QStringLiteral("%1 arrow of %2, %3 times")
             .arg(up ? QStringLiteral("up") : QStringLiteral("down"), field->objectName())
             .arg(times));
    for (int i = 0; i < times; ++i)
        Click(field, SpinPoint(field, up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown));
}

void Monkey::SwitchTab() {
    auto *pages = Child<QTabWidget>(m_rng.Chance(50) ? "PageControl1" : "PageControl2");
    const int index = m_rng.Below(2);
    Note(QStringLiteral("tab %1 of %2").arg(index).arg(pages->objectName()));
    QTabBar *bar = pages->tabBar();
    const int before = pages->currentIndex();
    const std::size_t dialogs = m_dialogs.Shown().size();
    Click(bar, bar->tabRect(index).center());
    // The click takes the focus first: leaving a level field with a bad
    // number only warns, and the page stays.
    const bool warned = m_dialogs.Shown().size() != dialogs;
    QCOMPARE(pages->currentIndex(), warned ? before : index);
}

// Through the open list with the keyboard (the list ignores a mouse release
// that comes right after it opened), or with the arrows on the closed box.
void Monkey::ChooseSkill() {
    auto *skill = Child<QComboBox>("skill");
    const int steps = m_rng.Below(12);
    const bool down = m_rng.Chance(60);
    const bool throughList = m_rng.Chance(50);
    const bool confirm = m_rng.Chance(80);
    Note(QStringLiteral("skill %1 %2 %3 steps%4")
             .arg(throughList ? QStringLiteral("list") : QStringLiteral("arrows"),
                  down ? QStringLiteral("down") : QStringLiteral("up"))
             .arg(steps)
             .arg(throughList && !confirm ? QStringLiteral(", cancelled") : QString()));
    const int before = skill->currentIndex();
    bool arrowsOnSkill = true;
    Click(skill);
    if (throughList) {
        QVERIFY(skill->view()->isVisible());
        for (int i = 0; i < steps; ++i)
            Perform([&] { Key(down ? Qt::Key_Down : Qt::Key_Up); });
        Perform([&] { Key(confirm ? Qt::Key_Return : Qt::Key_Escape); });
        QVERIFY(!skill->view()->isVisible());
    } else {
        Perform([&] { Key(Qt::Key_Escape); }); // the click opened the list
        // A level field's warning on leaving it took the focus back there.
        arrowsOnSkill = skill->hasFocus();
        for (int i = 0; i < steps; ++i)
            Perform([&] { Key(down ? Qt::Key_Down : Qt::Key_Up); });
    }
    // Both ways move one item a step, and stop at either end.
    const int expected = (throughList && !confirm) || !arrowsOnSkill
                             ? before
                             : std::clamp(before + (down ? steps : -steps), 0, skill->count() - 1);
    QCOMPARE(skill->currentIndex(), expected);
}

void Monkey::ToggleCheckBox() {
    auto *box = Child<QCheckBox>(m_rng.Chance(50) ? "cook" : "stab");
    Note(QStringLiteral("click %1").arg(box->objectName()));
    const bool before = box->isChecked();
    Click(box);
    QCOMPARE(box->isChecked(), !before);
}

void Monkey::ClickButton() {
    Note(QStringLiteral("click Button1"));
    Click(Child<QPushButton>("Button1"));
}

void Monkey::ClickReport() {
    Note(QStringLiteral("click result"));
    Click(Child<QPlainTextEdit>("result")->viewport());
}

// The modal description window: the test answers it from inside its loop
// with a few keys, which must not change the note, and Escape.
void Monkey::OpenDescription() {
    std::vector<KeyStroke> keys;
    for (int i = m_rng.Below(4); i > 0; --i)
        keys.push_back(m_rng.Pick(kKeys));
    Note(QStringLiteral("description, %1 keys").arg(keys.size()));
    bool answered = false;
    QTimer answerer;
    answerer.callOnTimeout(this, [&] {
        if (answered || QApplication::activeModalWidget() != m_form2)
            return;
        // The keyboard is the dialog's once it is the active window.
        if (QApplication::activeWindow() != m_form2) {
            m_form2->activateWindow();
            return;
        }
        answered = true;
        auto *memo = m_form2->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
        const QString text = memo->toPlainText();
        for (const KeyStroke &stroke : keys)
            if (stroke.key != Qt::Key_Escape && stroke.key != Qt::Key_Return)
                Key(stroke.key, {}, stroke.modifiers);
        QCOMPARE(memo->toPlainText(), text);
        Key(Qt::Key_Escape);
    });
    answerer.start(0);
    auto *bar = Child<QMenuBar>("menu");
    QAction *item = Child<QAction>("N6");
    Perform([&] { PointAndClick(bar, bar->actionGeometry(item).center()); });
    QVERIFY2(answered, "the description window was not shown modally");
    ++m_checks.Counts().descriptions;
    QVERIFY(!m_form2->isVisible());
    Activate();
}

// The menu opened and left, or now and then its exit chosen: the window
// closes, and a fresh pair takes its place as if the program started again.
void Monkey::OpenMenu() {
    const bool exit = m_rng.Chance(10);
    const int moves = m_rng.Below(3);
    Note(exit ? QStringLiteral("menu, exit") : QStringLiteral("menu, %1 moves").arg(moves));
    auto *bar = Child<QMenuBar>("menu");
    auto *menu = Child<QMenu>("N1");
    Perform([&] { PointAndClick(bar, bar->actionGeometry(menu->menuAction()).center()); });
    QVERIFY(menu->isVisible());
    if (exit) {
        QAction *item = Child<QAction>("N2");
        Perform([&] { PointAndClick(menu, menu->actionGeometry(item).center()); });
        QVERIFY(!m_form1->isVisible());
        ++m_checks.Counts().reopenings;
        OpenWindows();
        return;
    }
    for (int i = 0; i < moves; ++i)
        Perform([&] { Key(m_rng.Chance(50) ? Qt::Key_Down : Qt::Key_Up); });
    ClosePopups();
}

void Monkey::RandomAction() {
    const int roll = m_rng.Below(100);
    if (roll < 30)
        TypeIntoField();
    else if (roll < 36)
        PasteIntoField();
    else if (roll < 56)
        PressKey();
    else if (roll < 64)
        ClickSpinArrow();
    else if (roll < 72)
        SwitchTab();
    else if (roll < 77)
        ChooseSkill();
    else if (roll < 83)
        ToggleCheckBox();
    else if (roll < 95)
        ClickButton();
    else if (roll < 97)
        ClickReport();
    else if (roll < 98)
        OpenDescription();
    else
        OpenMenu();
    ClosePopups();
}

// Right after the user left a pet level field, the desired level is above the
// current one whenever both hold levels, or both are at the top.
void Monkey::LevelFieldLeft() {
    gui::SpinEdit *current = Spin("pet_level");
    gui::SpinEdit *desired = Spin("pet_level_future");
    auto level = [](gui::SpinEdit *field) {
        return levelling::IsNumber(field->text().toStdString()) ? field->value() : 0;
    };
    const int now = level(current), wanted = level(desired);
    if (now < 1 || now > 150 || wanted < 1 || wanted > 150)
        return;
    if (wanted <= now && !(now == 150 && wanted == 150))
        m_gesture.levelsTogether = QStringLiteral("left with current %1, desired %2")
                                       .arg(Printable(current->text()), Printable(desired->text()));
}
