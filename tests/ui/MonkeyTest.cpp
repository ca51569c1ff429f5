// SPDX-License-Identifier: GPL-3.0-or-later
// Seeded random use of the main window, as a careless user would: hostile
// texts typed and pasted into every field, clicks, Tab and arrow keys, spin
// arrows, both page controls, the skill list, the check boxes, the menu, the
// description window and the button. After every single key or click the
// window must still be sound (see Monkey::checkGesture).
//
// MONKEY_ACTIONS (default 5000) and MONKEY_SEED (default: a fresh one) set
// the run; the seed is printed so a failure can be replayed. MONKEY_VERBOSE=1
// prints each action before it runs, for a crash.
//
// Level table: tests/data/ui/exp.ini, where level L begins at 100 * (L - 1)^2.
#include "Application.h"
#include "Dialogs.h"
#include "NumberText.h"
#include "SpinEdit.h"
#include "UiTestSupport.h"
#include "Unit1.h"
#include "Unit2.h"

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
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <random>

namespace {

const QString kWarning = QStringLiteral("Введите пожалуйста число");
const std::filesystem::path kTable = UI_TEST_DATA "/exp.ini";

// Exceptions that reached the event dispatch; the model answers errors as
// values, so this stays empty.
QStringList g_escaped;

// Catches what would otherwise end the run, so the failure names the action.
class GuardedApplication : public Application {
  public:
    using Application::Application;

    bool notify(QObject *receiver, QEvent *event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &error) {
            g_escaped << QString::fromUtf8(error.what());
        } catch (...) {
            g_escaped << QStringLiteral("an exception that is no std::exception");
        }
        return false;
    }
};

// Keys a widget ignores are normal here; the offscreen platform's notes too.
QtMessageHandler g_previousHandler = nullptr;
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type == QtWarningMsg && (message.contains(QLatin1String("not accepted by receiving")) ||
                                 message.startsWith(QLatin1String("This plugin does not support"))))
        return;
    g_previousHandler(type, context, message);
}

int environmentNumber(const char *name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

quint64 seedFromEnvironment() {
    bool ok = false;
    const quint64 seed = qEnvironmentVariable("MONKEY_SEED").toULongLong(&ok);
    return ok ? seed : QRandomGenerator::system()->generate64();
}

// Control characters shown readably in the trace.
QString printable(const QString &text) {
    QString out;
    for (QChar c : text) {
        if (c.isPrint() && c != u'\\')
            out += c;
        else
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    }
    return u'"' + out + u'"';
}

// The same numbers on every machine: std distributions are not portable.
class Rng {
  public:
    explicit Rng(quint64 seed) : m_engine(seed) {}
    int below(int n) { return static_cast<int>(m_engine() % static_cast<quint64>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <class List> const auto &pick(const List &list) {
        return list[static_cast<std::size_t>(below(static_cast<int>(std::size(list))))];
    }

  private:
    std::mt19937_64 m_engine;
};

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

// The report's line forms; a successful calculation writes one of the
// complete shapes, a failed one may leave the first lines of a shape.
struct ReportRules {
    QRegularExpression rate{QStringLiteral("^В час ваш пет будет получать [1-9]\\d* опыта$")};
    QRegularExpression hours;
    QRegularExpression header{QStringLiteral("^За время кача:$")};
    QRegularExpression petGain{
        QStringLiteral("^Ваш пет получит -?\\d+ опыта(?: и станет (\\d+) лвлом)?$")};
    QRegularExpression charGain{
        QStringLiteral("^Ваш персонаж получит -?\\d+ опыта(?: и станет (\\d+) лвлом)?$")};
    QRegularExpression error{QStringLiteral("^(?:'.*' is not a valid (?:integer|floating point) "
                                            "value|Floating point overflow|Invalid floating "
                                            "point operation)\\.$"),
                             QRegularExpression::DotMatchesEverythingOption};

    ReportRules() {
        const QString separator = QRegularExpression::escape(QLocale::system().decimalPoint());
        hours.setPattern(QStringLiteral("^Он прокачается с (-?\\d+) до (-?\\d+) примерно за "
                                        "-?(?:0|\\d(?:%1\\d)?E-?\\d+|0%1\\d+|\\d+(?:%1\\d+)?) "
                                        "часов$")
                             .arg(separator));
    }
};

// The field values a report line must agree with, read when the press ended.
struct Levels {
    int pet, future, character;
};

// Why `lines` is not a report of the shape asked for, or empty when it is.
QString reportFault(const ReportRules &rules, const QStringList &lines, const Levels &levels,
                    bool complete) {
    auto gainFault = [](const QRegularExpressionMatch &match, int shown) -> QString {
        if (!match.hasMatch())
            return QStringLiteral("not a gain line");
        if (match.captured(1).isEmpty())
            return {};
        const int level = match.captured(1).toInt();
        if (level < 0 || level > 150 || level == shown)
            return QStringLiteral("new level %1 beside level %2").arg(level).arg(shown);
        return {};
    };
    if (complete && lines.size() == 1 &&
        (lines[0] == QStringLiteral("Хватит сливаться") ||
         lines[0] == QStringLiteral("Вы не получаете опыта")))
        return {};
    if (lines.isEmpty() || lines.size() > 3 || (complete && lines.size() != 3))
        return QStringLiteral("%1 lines").arg(lines.size());
    if (rules.rate.match(lines[0]).hasMatch()) {
        if (lines.size() > 1) {
            const auto hours = rules.hours.match(lines[1]);
            if (!hours.hasMatch())
                return QStringLiteral("line 2 is no hours line");
            if (hours.captured(1).toInt() != levels.pet ||
                hours.captured(2).toInt() != levels.future)
                return QStringLiteral("levels in the hours line are not the fields' values");
        }
    } else if (lines[0] == QStringLiteral("За время кача:")) {
        if (lines.size() > 1) {
            const QString fault = gainFault(rules.petGain.match(lines[1]), levels.pet);
            if (!fault.isEmpty())
                return QStringLiteral("line 2: ") + fault;
        }
    } else {
        return QStringLiteral("line 1 is of no known form");
    }
    if (lines.size() == 3) {
        const QString fault = gainFault(rules.charGain.match(lines[2]), levels.character);
        if (!fault.isEmpty())
            return QStringLiteral("line 3: ") + fault;
    }
    return {};
}

} // namespace

// Drives one pair of windows with one seed and checks after each gesture.
class Monkey : public QObject {
  public:
    Monkey(quint64 seed, dialogs::Recorder &dialogs) : m_rng(seed), m_dialogs(dialogs) {
        QGuiApplication::clipboard()->clear();
        // The focus has moved and the field left has clamped itself, before
        // anything else the same click does (a spin arrow's step).
        connect(qApp, &QApplication::focusChanged, this, [this] {
            if (m_petLevelLeft)
                checkLevelsApart();
            m_petLevelLeft = false;
        });
        openWindows();
    }

    // Runs `count` actions; stops at the first failure.
    void run(int count, bool verbose) {
        for (m_action = 0; m_action < count; ++m_action) {
            randomAction();
            if (verbose)
                qInfo("%d: %s", m_action, qUtf8Printable(m_trace.constLast()));
            if (QTest::currentTestFailed())
                break;
        }
    }

    // The actions taken, then what every field, box and the report show.
    QStringList trace() const {
        QStringList out = m_trace;
        for (const QLineEdit *edit : m_form1->findChildren<QLineEdit *>())
            out << edit->parent()->objectName() + u'.' + edit->objectName() + u'=' +
                       printable(edit->text());
        out << QStringLiteral("skill=%1 cook=%2 stab=%3 pages=%4,%5")
                   .arg(child<QComboBox>("skill")->currentIndex())
                   .arg(child<QCheckBox>("cook")->isChecked())
                   .arg(child<QCheckBox>("stab")->isChecked())
                   .arg(child<QTabWidget>("PageControl1")->currentIndex())
                   .arg(child<QTabWidget>("PageControl2")->currentIndex());
        out << QStringLiteral("result=") +
                   printable(child<QPlainTextEdit>("result")->toPlainText());
        out << QStringLiteral("dialogs=%1").arg(m_dialogs.shown().size());
        return out;
    }

    int action() const { return m_action; }

    // How often each outcome came up, so a run that stopped reaching one shows.
    struct Tally {
        int reports = 0, noIncome = 0, errorBoxes = 0, heldPresses = 0, warnings = 0,
            descriptions = 0, reopenings = 0;
    };
    const Tally &tally() const { return m_tally; }

  private:
    template <class Widget> Widget *child(const char *name) const {
        return namedChild<Widget>(*m_form1, name);
    }
    SpinEdit *spin(const char *name) const { return child<SpinEdit>(name); }

    void openWindows();
    void randomAction();
    void note(const QString &what) { m_trace << what; }

    // Every key and click goes through here: it runs, the queued reactions
    // (a level field's warning) follow, and the window is checked.
    template <class F> void gesture(F &&f) {
        if (QTest::currentTestFailed())
            return;
        m_gestureDialogs = m_dialogs.shown().size();
        m_presses.clear();
        m_petLevelLeft = false;
        m_levelsTogether.clear();
        f();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        checkGesture();
    }
    void checkGesture();
    void checkLevelsApart();

    void key(Qt::Key key, const QString &text = {}, Qt::KeyboardModifiers modifiers = {});
    void typeText(const QString &text);
    void click(QWidget *widget, QPoint at = {});
    void closePopups();
    void activate();

    void typeIntoField();
    void pasteIntoField();
    void pressKey();
    void clickSpinArrow();
    void switchTab();
    void chooseSkill();
    void toggleCheckBox();
    void clickButton();
    void clickReport();
    void openDescription();
    void openMenu();

    QWidget *randomVisibleField();
    QList<QWidget *> fields() const;

    struct Press {
        bool calculated;
        std::size_t errors;
        std::size_t dialogsAtClick;
        QString memoBefore, memoAfter;
        Levels levels;
    };

    Rng m_rng;
    dialogs::Recorder &m_dialogs;
    std::unique_ptr<TForm1> m_form1;
    TForm2 *m_form2 = nullptr;
    ReportRules m_rules;
    QStringList m_trace;
    int m_action = 0;
    Tally m_tally;

    std::size_t m_gestureDialogs = 0;
    std::vector<Press> m_presses;
    bool m_petLevelLeft = false;
    QString m_levelsTogether;
    std::size_t m_memoChanges = 0;
    std::size_t m_memoChangesAtPress = 0;
    std::size_t m_dialogsAtPress = 0;
    QString m_memoAtPress;
};

void Monkey::openWindows() {
    m_form1.reset(); // the description window goes with its parent
    m_form1 = std::make_unique<TForm1>(kTable);
    m_form2 = new TForm2(m_form1.get());
    m_form1->SetDescriptionWindow(m_form2);

    // Connected after the window's own reactions, so these see their outcome.
    auto *button = child<QPushButton>("Button1");
    auto *memo = child<QPlainTextEdit>("result");
    connect(memo, &QPlainTextEdit::textChanged, this, [this] { ++m_memoChanges; });
    connect(button, &QPushButton::pressed, this, [this, memo] {
        m_memoChangesAtPress = m_memoChanges;
        m_dialogsAtPress = m_dialogs.shown().size();
        m_memoAtPress = memo->toPlainText();
    });
    connect(button, &QPushButton::clicked, this, [this, memo] {
        std::size_t errors = 0;
        for (std::size_t i = m_dialogsAtPress; i < m_dialogs.shown().size(); ++i)
            errors += m_dialogs.shown()[i].kind == dialogs::ShownDialog::Kind::Error;
        m_presses.push_back({m_memoChanges != m_memoChangesAtPress || errors > 0,
                             errors,
                             m_dialogs.shown().size(),
                             m_memoAtPress,
                             memo->toPlainText(),
                             {spin("pet_level")->value(), spin("pet_level_future")->value(),
                              spin("char_level")->value()}});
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
    click(bar, bar->tabRect(index).center());
    QCOMPARE(pages->currentIndex(), index);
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
    ++m_tally.descriptions;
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
        ++m_tally.reopenings;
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

// What must hold after every key and click:
// - nothing escaped the event dispatch, and no window but ours is modal;
// - each press of the button either calculated, ending in a complete report
//   or in an error box (with at most the first lines of a report), or was
//   held by a level field's pending warning, which then came instead;
// - every error box belongs to a calculation, every message is the level
//   warning and leaves the focus in a level field that holds no number;
// - the pet levels were apart right after a pet level field was left;
// - the read-only threshold beside the desired level is that level's.
void Monkey::checkGesture() {
    QVERIFY2(g_escaped.isEmpty(), qPrintable(g_escaped.join(u'\n')));
    QVERIFY(!QApplication::activeModalWidget());

    const auto &shown = m_dialogs.shown();
    auto messagesFrom = [&](std::size_t first) {
        std::size_t count = 0;
        for (std::size_t i = first; i < shown.size(); ++i)
            count += shown[i].kind == dialogs::ShownDialog::Kind::Message;
        return count;
    };
    std::size_t errors = 0;
    for (std::size_t i = m_gestureDialogs; i < shown.size(); ++i) {
        const dialogs::ShownDialog &dialog = shown[i];
        QCOMPARE(dialog.caption, dialogs::kApplicationTitle);
        if (dialog.kind == dialogs::ShownDialog::Kind::Message) {
            QCOMPARE(dialog.text, kWarning);
            QCOMPARE(dialog.icon, QMessageBox::NoIcon);
        } else {
            ++errors;
            QVERIFY2(m_rules.error.match(dialog.text).hasMatch(), qPrintable(dialog.text));
            QCOMPARE(dialog.icon, QMessageBox::Critical);
        }
    }
    const std::size_t messages = messagesFrom(m_gestureDialogs);
    QVERIFY2(messages <= 1, "one leave warned more than once");

    std::size_t pressErrors = 0;
    for (const Press &press : m_presses) {
        const QStringList lines =
            press.memoAfter.isEmpty() ? QStringList{} : press.memoAfter.split(u'\n');
        if (press.calculated) {
            QVERIFY2(messagesFrom(press.dialogsAtClick) == 0,
                     "the button calculated while a level warning was pending");
            QVERIFY2(press.errors <= 1, "one calculation showed several error boxes");
            const bool failed = press.errors == 1;
            if (!failed || press.memoAfter != press.memoBefore) {
                const QString fault = reportFault(m_rules, lines, press.levels, !failed);
                QVERIFY2(fault.isEmpty(), qPrintable(fault + u'\n' + press.memoAfter));
            }
        } else {
            QVERIFY2(messagesFrom(press.dialogsAtClick) == 1,
                     "the button neither calculated nor warned");
            QCOMPARE(press.memoAfter, press.memoBefore);
        }
        pressErrors += press.errors;
        ++(!press.calculated   ? m_tally.heldPresses
           : press.errors      ? m_tally.errorBoxes
           : lines.size() == 3 ? m_tally.reports
                               : m_tally.noIncome);
    }
    m_tally.warnings += static_cast<int>(messages);
    QVERIFY2(errors == pressErrors, "an error box came from no calculation");

    if (messages == 1) {
        auto *field = qobject_cast<SpinEdit *>(QApplication::focusWidget());
        QVERIFY2(field && field->window() == m_form1.get(),
                 "the focus did not go back to the level field");
        QVERIFY2(!levelling::IsNumber(field->text().toStdString()),
                 qPrintable(QStringLiteral("warned about ") + printable(field->text())));
    }

    QVERIFY2(m_levelsTogether.isEmpty(), qPrintable(m_levelsTogether));

    SpinEdit *desired = spin("pet_level_future");
    const std::int64_t shownLevel = desired->value();
    if (shownLevel >= 1 && shownLevel <= 150)
        QCOMPARE(child<QLineEdit>("pet_exp_future")->text(),
                 QString::number(100 * (shownLevel - 1) * (shownLevel - 1)));
}

// Right after the user left a pet level field, the desired level is above the
// current one whenever both hold levels, or both are at the top.
void Monkey::checkLevelsApart() {
    SpinEdit *current = spin("pet_level");
    SpinEdit *desired = spin("pet_level_future");
    auto level = [](SpinEdit *field) {
        return levelling::IsNumber(field->text().toStdString()) ? field->value() : 0;
    };
    const int now = level(current), wanted = level(desired);
    if (now < 1 || now > 150 || wanted < 1 || wanted > 150)
        return;
    if (wanted <= now && !(now == 150 && wanted == 150))
        m_levelsTogether = QStringLiteral("left with current %1, desired %2")
                               .arg(printable(current->text()), printable(desired->text()));
}

class MonkeyTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void randomUseKeepsTheWindowSound();
    void sameSeedReplaysTheSameRun();

  private:
    std::unique_ptr<dialogs::Recorder> m_dialogs;
    std::unique_ptr<Monkey> m_monkey;
    quint64 m_seed = 0;
    ModalWatchdog m_watchdog;
};

void MonkeyTest::initTestCase() {
    g_previousHandler = qInstallMessageHandler(quietHandler);
}

void MonkeyTest::cleanupTestCase() {
    qInstallMessageHandler(g_previousHandler);
}

void MonkeyTest::init() {
    m_seed = seedFromEnvironment();
    m_dialogs = std::make_unique<dialogs::Recorder>();
    g_escaped.clear();
}

// A failure names the seed and the actions that led to it.
void MonkeyTest::cleanup() {
    if (QTest::currentTestFailed() && m_monkey) {
        const QStringList trace = m_monkey->trace();
        qInfo("seed %llu failed at action %d; the last actions:", m_seed, m_monkey->action());
        for (qsizetype i = std::max<qsizetype>(0, m_monkey->action() - 15);
             i <= m_monkey->action() && i < trace.size(); ++i)
            qInfo("  %lld: %s", static_cast<long long>(i), qUtf8Printable(trace[i]));
    }
    m_monkey.reset();
    m_dialogs.reset();
}

void MonkeyTest::randomUseKeepsTheWindowSound() {
    const int actions = environmentNumber("MONKEY_ACTIONS", 5000);
    qInfo("%d actions; replay with MONKEY_SEED=%llu MONKEY_ACTIONS=%d", actions, m_seed, actions);
    m_monkey = std::make_unique<Monkey>(m_seed, *m_dialogs);
    m_monkey->run(actions, qEnvironmentVariableIsSet("MONKEY_VERBOSE"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_monkey->action(), actions);

    const Monkey::Tally &tally = m_monkey->tally();
    qInfo("presses: %d reports, %d without income, %d error boxes, %d held by a warning; "
          "%d warnings, %d descriptions, %d restarts",
          tally.reports, tally.noIncome, tally.errorBoxes, tally.heldPresses, tally.warnings,
          tally.descriptions, tally.reopenings);
    if (actions >= 5000) { // long enough to reach every outcome
        QVERIFY(tally.reports > 0);
        QVERIFY(tally.noIncome > 0);
        QVERIFY(tally.errorBoxes > 0);
        QVERIFY(tally.heldPresses > 0);
        QVERIFY(tally.warnings > 0);
        QVERIFY(tally.descriptions > 0);
        QVERIFY(tally.reopenings > 0);
    }
}

void MonkeyTest::sameSeedReplaysTheSameRun() {
    qInfo("replay with MONKEY_SEED=%llu", m_seed);
    QStringList traces[2];
    for (QStringList &trace : traces) {
        m_dialogs->clear();
        m_monkey.reset();
        m_monkey = std::make_unique<Monkey>(m_seed, *m_dialogs);
        m_monkey->run(300, false);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(m_monkey->action(), 300);
        trace = m_monkey->trace();
    }
    QCOMPARE(traces[1], traces[0]);
}

int main(int argc, char *argv[]) {
    GuardedApplication app(argc, argv);
    MonkeyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MonkeyTest.moc"
