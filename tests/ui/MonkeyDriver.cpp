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

char32_t systemSeparator() {
    const QList<uint> point = QLocale::system().decimalPoint().toUcs4();
    return point.isEmpty() ? U'.' : char32_t{point.front()};
}

// Texts a user can type or paste: digits, signs, both separators, exponent
// and hexadecimal marks, Latin and Cyrillic letters, blanks, control
// characters, whole numbers at the edges of every range, long digit runs;
// and as often plain numbers, without which few calculations would succeed.
QString hostileText(Rng &rng) {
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
    switch (rng.below(8)) {
    case 0:
        return QString::fromUtf16(rng.pick(whole));
    case 1: { // a very long run of digits, maybe signed
        QString digits = rng.chance(30) ? QStringLiteral("-") : QString();
        const int length = 11 + rng.below(rng.chance(20) ? 400 : 30);
        for (int i = 0; i < length; ++i)
            digits += QChar(u'0' + rng.below(10));
        return digits;
    }
    case 2:
    case 3:
    case 4: { // a plausible number, so that calculations also get to the end
        QString number = QString::number(rng.below(rng.chance(70) ? 200 : 100000));
        if (rng.chance(20))
            number += QLocale::system().decimalPoint() + QString::number(rng.below(100));
        return number;
    }
    default: {
        QString text;
        const int length = 1 + rng.below(8);
        for (int i = 0; i < length; ++i)
            text += QString::fromUtf16(rng.pick(pieces));
        return text;
    }
    }
}

// One typed character as the keyboard sends it.
std::pair<Qt::Key, QString> keyFor(QChar c) {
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

Monkey::Monkey(quint64 seed, dialogs::Recorder &dialogs, const std::filesystem::path &table)
    : m_rng(seed), m_dialogs(dialogs), m_table(table), m_checks(dialogs, table, systemSeparator()) {
    QGuiApplication::clipboard()->clear();
    // The focus has moved and the field left has clamped itself, before
    // anything else the same click does (a spin arrow's step).
    connect(qApp, &QApplication::focusChanged, this, [this] {
        if (m_petLevelLeft)
            levelFieldLeft();
        m_petLevelLeft = false;
    });
    openWindows();
}

Monkey::~Monkey() = default;

void Monkey::run(int count, bool verbose) {
    for (m_action = 0; m_action < count; ++m_action) {
        randomAction();
        if (verbose)
            qInfo("%d: %s", m_action, qUtf8Printable(m_trace.constLast()));
        if (QTest::currentTestFailed())
            break;
    }
}

QStringList Monkey::trace() const {
    QStringList out = m_trace;
    for (const QLineEdit *edit : m_form1->findChildren<QLineEdit *>())
        out << edit->parent()->objectName() + u'.' + edit->objectName() + u'=' +
                   printable(edit->text());
    out << QStringLiteral("skill=%1 cook=%2 stab=%3 tabs=%4,%5")
               .arg(child<QComboBox>("skill")->currentIndex())
               .arg(child<QCheckBox>("cook")->isChecked())
               .arg(child<QCheckBox>("stab")->isChecked())
               .arg(child<QTabWidget>("PageControl1")->currentIndex())
               .arg(child<QTabWidget>("PageControl2")->currentIndex());
    out << QStringLiteral("result=") + printable(child<QPlainTextEdit>("result")->toPlainText());
    out << QStringLiteral("dialogs=%1").arg(m_dialogs.shown().size());
    return out;
}

template <class Widget> Widget *Monkey::child(const char *name) const {
    return namedChild<Widget>(*m_form1, name);
}

SpinEdit *Monkey::spin(const char *name) const {
    return child<SpinEdit>(name);
}

template <class F> void Monkey::gesture(F &&f) {
    if (QTest::currentTestFailed())
        return;
    m_gesture = {m_dialogs.shown().size(), {}, {}};
    m_petLevelLeft = false;
    f();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    m_checks.afterGesture(m_gesture, *m_form1);
}

void Monkey::openWindows() {
    m_income.reset();
    m_form1.reset(); // the description window goes with its parent
    m_form1 = std::make_unique<TForm1>(m_table);
    m_form2 = new TForm2(m_form1.get());
    m_form1->SetDescriptionWindow(m_form2);

    // Connected after the window's own reactions, so these see their outcome.
    m_income = std::make_unique<IncomeWitness>(*m_form1);
    auto *button = child<QPushButton>("Button1");
    auto *report = child<QPlainTextEdit>("result");
    connect(report, &QPlainTextEdit::textChanged, this, [this] { ++m_reportChanges; });
    connect(button, &QPushButton::pressed, this, [this, report] {
        m_reportChangesAtPress = m_reportChanges;
        m_dialogsAtPress = m_dialogs.shown().size();
        m_reportAtPress = report->toPlainText();
    });
    connect(button, &QPushButton::clicked, this, [this, report] {
        bool error = false;
        for (std::size_t i = m_dialogsAtPress; i < m_dialogs.shown().size(); ++i)
            error = error || m_dialogs.shown()[i].kind == dialogs::ShownDialog::Kind::Error;
        const bool calculated = m_reportChanges != m_reportChangesAtPress || error;
        const PressView view = viewOf(*m_form1);
        m_gesture.presses.push_back({calculated, m_dialogsAtPress, m_dialogs.shown().size(),
                                     m_reportAtPress, report->toPlainText(), view,
                                     calculated ? m_income->atPress(view) : 0});
    });
    for (const char *name : {"pet_level", "pet_level_future"})
        connect(spin(name), &SpinEdit::exited, this, [this] { m_petLevelLeft = true; });

    m_form1->show();
    activate();
}

void Monkey::activate() {
    if (QApplication::activeWindow() == m_form1.get())
        return;
    m_form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form1.get()));
}

QList<QWidget *> Monkey::fields() const {
    QList<QWidget *> out;
    for (const char *name : {"pet_level", "pet_level_future", "char_level"})
        out << spin(name);
    for (const char *name : {"pet_exp", "pet_exp_future", "char_level_exp", "hours_of_farm",
                             "exp_per_hour", "exp_per_mob", "seconds_per_mob"})
        out << child<QLineEdit>(name);
    return out;
}

QWidget *Monkey::randomVisibleField() {
    QList<QWidget *> visible;
    for (QWidget *field : fields())
        if (field->isVisible())
            visible << field;
    return visible[m_rng.below(static_cast<int>(visible.size()))];
}

// Keys go where the keyboard sends them: an open popup, else the focus of
// the active window. A closed popup does not give the activation back on the
// offscreen platform, as a window manager would.
void Monkey::key(Qt::Key code, const QString &text, Qt::KeyboardModifiers modifiers) {
    if (!QApplication::activePopupWidget() && !QApplication::activeModalWidget())
        activate();
    QWidget *target = QApplication::activePopupWidget();
    if (target && target->focusWidget())
        target = target->focusWidget();
    if (!target)
        target = QApplication::focusWidget() ? QApplication::focusWidget() : m_form1.get();
    QTest::sendKeyEvent(QTest::Click, target, code, text, modifiers);
}

void Monkey::typeText(const QString &text) {
    for (QChar c : text) {
        const auto [code, typed] = keyFor(c);
        gesture([&] { key(code, typed); });
    }
}

void Monkey::click(QWidget *widget, QPoint at) {
    gesture([&] { QTest::mouseClick(widget, Qt::LeftButton, {}, at); });
}

// A popup left open is dismissed, as the user would, before the next action.
void Monkey::closePopups() {
    for (int i = 0; i < 3 && QApplication::activePopupWidget(); ++i)
        gesture([&] { key(Qt::Key_Escape); });
    QVERIFY(!QApplication::activePopupWidget());
    // Escape from a menu leaves the menu bar with the keyboard; one more gives
    // it back to the field.
    if (qobject_cast<QMenuBar *>(QApplication::focusWidget()))
        gesture([&] { key(Qt::Key_Escape); });
    activate();
}

void Monkey::typeIntoField() {
    QWidget *field = randomVisibleField();
    const bool selectAll = m_rng.chance(70);
    const QString text = hostileText(m_rng);
    note(QStringLiteral("type %1 into %2%3")
             .arg(printable(text), field->objectName(),
                  selectAll ? QStringLiteral(" over all") : QString()));
    if (auto *spinField = qobject_cast<QAbstractSpinBox *>(field))
        click(field, spinPoint(spinField, QStyle::SC_SpinBoxEditField));
    else
        click(field);
    if (selectAll)
        gesture([&] { key(Qt::Key_A, {}, Qt::ControlModifier); });
    typeText(text);
}

// Pasting takes the text as it is: the only way letters reach a level field.
void Monkey::pasteIntoField() {
    QWidget *field = randomVisibleField();
    const QString text =
        hostileText(m_rng) + (m_rng.chance(20) ? QStringLiteral("\n7") : QString());
    note(QStringLiteral("paste %1 into %2").arg(printable(text), field->objectName()));
    click(field,
          qobject_cast<QAbstractSpinBox *>(field)
              ? spinPoint(static_cast<QAbstractSpinBox *>(field), QStyle::SC_SpinBoxEditField)
              : QPoint());
    QGuiApplication::clipboard()->setText(text);
    gesture([&] { key(Qt::Key_A, {}, Qt::ControlModifier); });
    gesture([&] { key(Qt::Key_V, {}, Qt::ControlModifier); });
}

void Monkey::pressKey() {
    const KeyStroke &stroke = m_rng.pick(kKeys);
    QWidget *focus = QApplication::focusWidget();
    note(QStringLiteral("%1 in %2")
             .arg(QLatin1String(stroke.name), focus ? focus->objectName() : QStringLiteral("-")));
    const QString text = stroke.key == Qt::Key_Space ? QStringLiteral(" ") : QString();
    gesture([&] { key(stroke.key, text, stroke.modifiers); });
}

void Monkey::clickSpinArrow() {
    QList<SpinEdit *> visible;
    for (const char *name : {"pet_level", "pet_level_future", "char_level"})
        if (spin(name)->isVisible())
            visible << spin(name);
    SpinEdit *field = visible[m_rng.below(static_cast<int>(visible.size()))];
    const bool up = m_rng.chance(50);
    const int times = 1 + m_rng.below(3);
    note(QStringLiteral("%1 arrow of %2, %3 times")
             .arg(up ? QStringLiteral("up") : QStringLiteral("down"), field->objectName())
             .arg(times));
    for (int i = 0; i < times; ++i)
        click(field, spinPoint(field, up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown));
}

void Monkey::switchTab() {
    auto *pages = child<QTabWidget>(m_rng.chance(50) ? "PageControl1" : "PageControl2");
    const int index = m_rng.below(2);
    note(QStringLiteral("tab %1 of %2").arg(index).arg(pages->objectName()));
    QTabBar *bar = pages->tabBar();
    const int before = pages->currentIndex();
    const std::size_t dialogs = m_dialogs.shown().size();
    click(bar, bar->tabRect(index).center());
    // The click takes the focus first: leaving a level field with a bad
    // number only warns, and the page stays.
    const bool warned = m_dialogs.shown().size() != dialogs;
    QCOMPARE(pages->currentIndex(), warned ? before : index);
}

// Through the open list with the keyboard (the list ignores a mouse release
// that comes right after it opened), or with the arrows on the closed box.
void Monkey::chooseSkill() {
    auto *skill = child<QComboBox>("skill");
    const int steps = m_rng.below(12);
    const bool down = m_rng.chance(60);
    const bool throughList = m_rng.chance(50);
    const bool confirm = m_rng.chance(80);
    note(QStringLiteral("skill %1 %2 %3 steps%4")
             .arg(throughList ? QStringLiteral("list") : QStringLiteral("arrows"),
                  down ? QStringLiteral("down") : QStringLiteral("up"))
             .arg(steps)
             .arg(throughList && !confirm ? QStringLiteral(", cancelled") : QString()));
    const int before = skill->currentIndex();
    bool arrowsOnSkill = true;
    click(skill);
    if (throughList) {
        QVERIFY(skill->view()->isVisible());
        for (int i = 0; i < steps; ++i)
            gesture([&] { key(down ? Qt::Key_Down : Qt::Key_Up); });
        gesture([&] { key(confirm ? Qt::Key_Return : Qt::Key_Escape); });
        QVERIFY(!skill->view()->isVisible());
    } else {
        gesture([&] { key(Qt::Key_Escape); }); // the click opened the list
        // A level field's warning on leaving it took the focus back there.
        arrowsOnSkill = skill->hasFocus();
        for (int i = 0; i < steps; ++i)
            gesture([&] { key(down ? Qt::Key_Down : Qt::Key_Up); });
    }
    // Both ways move one item a step, and stop at either end.
    const int expected = (throughList && !confirm) || !arrowsOnSkill
                             ? before
                             : std::clamp(before + (down ? steps : -steps), 0, skill->count() - 1);
    QCOMPARE(skill->currentIndex(), expected);
}

void Monkey::toggleCheckBox() {
    auto *box = child<QCheckBox>(m_rng.chance(50) ? "cook" : "stab");
    note(QStringLiteral("click %1").arg(box->objectName()));
    const bool before = box->isChecked();
    click(box);
    QCOMPARE(box->isChecked(), !before);
}

void Monkey::clickButton() {
    note(QStringLiteral("click Button1"));
    click(child<QPushButton>("Button1"));
}

void Monkey::clickReport() {
    note(QStringLiteral("click result"));
    click(child<QPlainTextEdit>("result")->viewport());
}

// The modal description window: the test answers it from inside its loop
// with a few keys, which must not change the note, and Escape.
void Monkey::openDescription() {
    std::vector<KeyStroke> keys;
    for (int i = m_rng.below(4); i > 0; --i)
        keys.push_back(m_rng.pick(kKeys));
    note(QStringLiteral("description, %1 keys").arg(keys.size()));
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
                key(stroke.key, {}, stroke.modifiers);
        QCOMPARE(memo->toPlainText(), text);
        key(Qt::Key_Escape);
    });
    answerer.start(0);
    auto *bar = child<QMenuBar>("menu");
    QAction *item = child<QAction>("N6");
    click(bar, bar->actionGeometry(item).center());
    QVERIFY2(answered, "the description window was not shown modally");
    ++m_checks.tally().descriptions;
    QVERIFY(!m_form2->isVisible());
    activate();
}

// The menu opened and left, or now and then its exit chosen: the window
// closes, and a fresh pair takes its place as if the program started again.
void Monkey::openMenu() {
    const bool exit = m_rng.chance(10);
    const int moves = m_rng.below(3);
    note(exit ? QStringLiteral("menu, exit") : QStringLiteral("menu, %1 moves").arg(moves));
    auto *bar = child<QMenuBar>("menu");
    auto *menu = child<QMenu>("N1");
    click(bar, bar->actionGeometry(menu->menuAction()).center());
    QVERIFY(menu->isVisible());
    if (exit) {
        QAction *item = child<QAction>("N2");
        click(menu, menu->actionGeometry(item).center());
        QVERIFY(!m_form1->isVisible());
        ++m_checks.tally().reopenings;
        openWindows();
        return;
    }
    for (int i = 0; i < moves; ++i)
        gesture([&] { key(m_rng.chance(50) ? Qt::Key_Down : Qt::Key_Up); });
    closePopups();
}

void Monkey::randomAction() {
    const int roll = m_rng.below(100);
    if (roll < 30)
        typeIntoField();
    else if (roll < 36)
        pasteIntoField();
    else if (roll < 56)
        pressKey();
    else if (roll < 64)
        clickSpinArrow();
    else if (roll < 72)
        switchTab();
    else if (roll < 77)
        chooseSkill();
    else if (roll < 83)
        toggleCheckBox();
    else if (roll < 95)
        clickButton();
    else if (roll < 97)
        clickReport();
    else if (roll < 98)
        openDescription();
    else
        openMenu();
    closePopups();
}

// Right after the user left a pet level field, the desired level is above the
// current one whenever both hold levels, or both are at the top.
void Monkey::levelFieldLeft() {
    SpinEdit *current = spin("pet_level");
    SpinEdit *desired = spin("pet_level_future");
    auto level = [](SpinEdit *field) {
        return levelling::IsNumber(field->text().toStdString()) ? field->value() : 0;
    };
    const int now = level(current), wanted = level(desired);
    if (now < 1 || now > 150 || wanted < 1 || wanted > 150)
        return;
    if (wanted <= now && !(now == 150 && wanted == 150))
        m_gesture.levelsTogether = QStringLiteral("left with current %1, desired %2")
                                       .arg(printable(current->text()), printable(desired->text()));
}
