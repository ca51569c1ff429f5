// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonkeyChecks.h"

#include "Levelling.h"
#include "SpinEdit.h"
#include "UiTestSupport.h"
#include "Unit1.h"
#include "text/NumberText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include <limits>

using levelling::Extended;
using levelling::IntToStr;
using levelling::Result;
using levelling::StrToFloat;
using levelling::StrToInt;

namespace {

// The one text a message dialog may carry; AfterGesture compares it character for character.
const QString kWarning = QStringLiteral("Введите пожалуйста число");

std::string Utf8(const QString &text) {
    return text.toStdString();
}

// The income from the per-mob fields, when both hold numbers: a kill's
// experience over the seconds it takes (the window has put 10 in place of a
// number of seconds that is not above 0 by then).
std::optional<std::int64_t> PerMobIncome(const QString &perMob, const QString &seconds) {
    // A failed read or a non-positive divisor gives nullopt, which the callers take as "keep the
    // income already held".
    const auto mob = StrToInt(Utf8(perMob));
    const auto secs = StrToInt(Utf8(seconds));
    if (!mob.ok() || !secs.ok() || secs.value() <= 0)
        return std::nullopt;
    // Widened to 64 bits before multiplying, then divided with truncation toward zero: 100 a mob
    // in 7 seconds is 360000 / 7 = 51428.
    return std::int64_t{mob.value()} * 3600 / secs.value();
}

// A floating-point step that left the extended range, as the report names it.
std::optional<std::string> RangeError(Extended value) {
    if (value.IsInfinite())
        return std::string(levelling::kOverflow);
    if (value.IsNaN())
        return std::string(levelling::kInvalidOperation);
    return std::nullopt;
}

// round(hours × rate) in whole experience, or the error that stops the report.
Result<std::int64_t> Gain(Extended hours, std::int64_t rate) {
    const Extended product = hours * static_cast<Extended>(rate);
    // The range is tested before rounding, so an infinite or NaN product comes back as the error
    // text and never reaches RoundHalfEven.
    if (const auto error = RangeError(product))
        return Result<std::int64_t>::failure(*error);
    return levelling::RoundHalfEven(product);
}

// Sums beyond 64 bits only ever meet the table's 32-bit thresholds, so the
// end of the range stands in for them.
std::int64_t ClampedSum(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    // A plain signed addition would be undefined on overflow. Two numbers overflow only when their
    // signs agree, so the sign of b alone tells which end was passed: max + 1 gives max.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    return sum;
}

// The level is listed only when it differs from the one on screen: 500 gained at level 12 gives
// {500} if 12 is shown and {500, 12} if 10 is shown.
std::vector<std::string> GainFigures(std::int64_t gained, int level, int shownLevel) {
    if (level == shownLevel)
        return {IntToStr(gained)};
    return {IntToStr(gained), IntToStr(level)};
}

} // namespace

// The backslash is escaped as well, so a typed "\x09" can't be mistaken for a tab. The loop goes
// by UTF-16 units: a character outside the basic plane comes out as two escapes.
QString Printable(const QString &text) {
    QString out;
    for (QChar c : text) {
        if (c.isPrint() && c != u'\\')
            out += c;
        else
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    }
    return u'"' + out + u'"';
}

PressView ViewOf(const TForm1 &form) {
    auto text = [&form](const char *name) {
        // The level fields are spin boxes and the rest are line edits, so the spin box is looked
        // for first and the line edit is the fallback.
        if (auto *spin = form.findChild<gui::SpinEdit *>(QString::fromLatin1(name)))
            return spin->text();
        return NamedChild<QLineEdit>(form, name)->text();
    };
    auto value = [&form](const char *name) {
        return NamedChild<gui::SpinEdit>(form, name)->value();
    };
    auto tab = [&form](const char *name) {
        return NamedChild<QTabWidget>(form, name)->currentIndex();
    };
    // The entries follow PressView's declaration order. The first ten are all strings, so swapping
    // two of them would still compile.
    return {text("pet_level"),
            text("pet_exp"),
            text("pet_level_future"),
            text("pet_exp_future"),
            text("char_level"),
            text("char_level_exp"),
            text("hours_of_farm"),
            text("exp_per_hour"),
            text("exp_per_mob"),
            text("seconds_per_mob"),
            value("pet_level"),
            value("pet_level_future"),
            value("char_level"),
            NamedChild<QComboBox>(form, "skill")->currentIndex(),
            NamedChild<QCheckBox>(form, "cook")->isChecked(),
            NamedChild<QCheckBox>(form, "stab")->isChecked(),
            tab("PageControl1"),
            tab("PageControl2")};
}

// Nothing is connected to seconds_per_mob: a change there reaches m_base only with the next change
// of exp_per_mob, or through AtPress.
IncomeWitness::IncomeWitness(TForm1 &form) : m_form(form) {
    connect(NamedChild<QLineEdit>(form, "exp_per_hour"), &QLineEdit::textChanged, this,
            &IncomeWitness::PerHourTyped);
    connect(NamedChild<QLineEdit>(form, "exp_per_mob"), &QLineEdit::textChanged, this,
            &IncomeWitness::PerMobTyped);
}

void IncomeWitness::PerHourTyped() {
    const auto perHour = StrToInt(Utf8(NamedChild<QLineEdit>(m_form, "exp_per_hour")->text()));
    // Text that is no number leaves the last good income: typing "12x" sets 1, then 12, and stays
    // at 12.
    if (perHour.ok())
        m_base = perHour.value();
}

void IncomeWitness::PerMobTyped() {
    if (const auto income = PerMobIncome(NamedChild<QLineEdit>(m_form, "exp_per_mob")->text(),
                                         NamedChild<QLineEdit>(m_form, "seconds_per_mob")->text()))
        m_base = *income;
}

std::int64_t IncomeWitness::AtPress(const PressView &view) {
    // If the visible tab's fields don't parse, m_base passes through unchanged: with 5000 typed
    // per hour, a press on the per-mob tab with letters for the seconds still returns 5000.
    if (view.incomeTab == 0) {
        if (const auto perHour = StrToInt(Utf8(view.perHour)); perHour.ok())
            m_base = perHour.value();
    } else if (const auto income = PerMobIncome(view.perMob, view.seconds)) {
        m_base = *income;
    }
    return m_base;
}

// The order of the steps is part of the expectation. The first failure ends the calculation, so it
// decides which error is due and how many lines stand before it.
ExpectedPress ExpectPress(const PressView &view, std::int64_t base,
                          const levelling::LevelTable &table, char32_t separator) {
    ExpectedPress out;
    // Returns a copy of the outcome as it stands, so lines already added and the cleared flag go
    // along with the error.
    auto fail = [&out](const std::string &message) {
        out.error = QString::fromStdString(gui::dialogs::ErrorBoxText(message));
        return out;
    };
    const levelling::Rates rates =
        levelling::ComputeRates(base, {.skill = view.skill, .cook = view.cook, .stab = view.stab});

    // The hours field is read first, whichever question is asked.
    const auto hours = StrToFloat(Utf8(view.hours), separator);
    if (!hours.ok())
        return fail(hours.error());
    // Worked out even when the question is by levels, whose lines don't use it, and before the
    // income is looked at. A product out of range therefore fails the press in either case, with
    // the old report still in place.
    const auto petGainOverHours = Gain(hours.value(), rates.pet_rate);
    if (!petGainOverHours.ok())
        return fail(petGainOverHours.error());

    // A failure from here on leaves a report of its own lines, and CheckPress compares those
    // instead of asking for the previous text.
    out.reportCleared = true;
    if (base <= 0) {
        out.lines.push_back({base < 0 ? LineKind::Losing : LineKind::NoIncome, {}});
        return out;
    }

    // The hours the character's gain is based on: worked out from the experience difference on the
    // first tab, taken from the hours field on the other.
    Extended t;
    if (view.questionTab == 0) {
        // Added before the experience fields are read, so a bad number in either still leaves this
        // one line.
        out.lines.push_back({LineKind::Rate, {IntToStr(rates.pet_rate)}});
        const auto desired = StrToFloat(Utf8(view.desiredExp), separator);
        if (!desired.ok())
            return fail(desired.error());
        const auto current = StrToFloat(Utf8(view.petExp), separator);
        if (!current.ok())
            return fail(current.error());
        const Extended difference = desired.value() - current.value();
        if (const auto error = RangeError(difference))
            return fail(*error);
        // The sign is kept: 1000 desired less 4000 current at a rate of 1500 is -2 hours, and that
        // value goes on into the character's gain.
        t = difference / static_cast<Extended>(rates.pet_rate);
        out.lines.push_back({LineKind::Hours,
                             {IntToStr(view.petLevelValue), IntToStr(view.desiredLevelValue),
                              levelling::FormatHours(t, separator)}});
    } else {
        out.lines.push_back({LineKind::ByTimeHeader, {}});
        t = hours.value();
        // Read as a whole number here but as a floating-point one in the other branch, so a
        // fraction accepted by the question by levels is an error in this one.
        const auto petExp = StrToInt(Utf8(view.petExp));
        if (!petExp.ok())
            return fail(petExp.error());
        const int level = table.LevelByExp(ClampedSum(petGainOverHours.value(), petExp.value()));
        out.lines.push_back(
            {LineKind::PetGain, GainFigures(petGainOverHours.value(), level, view.petLevelValue)});
    }

    // Read only now, after two lines in both branches, so a bad value here gives an error box
    // beneath a two-line report.
    const auto charExp = StrToInt(Utf8(view.charExp));
    if (!charExp.ok())
        return fail(charExp.error());
    const auto charGain = Gain(t, rates.char_rate);
    if (!charGain.ok())
        return fail(charGain.error());
    const int level = table.LevelByExp(ClampedSum(charExp.value(), charGain.value()));
    out.lines.push_back(
        {LineKind::CharGain, GainFigures(charGain.value(), level, view.charLevelValue)});
    return out;
}

// A word is kept whole, with any punctuation attached: "12)" is the figure "12)", not "12". Empty
// words from doubled blanks hold no digit and drop out.
std::vector<std::string> FiguresOf(const QString &line) {
    std::vector<std::string> figures;
    for (const QString &word : line.split(u' '))
        if (std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); }))
            figures.push_back(Utf8(word));
    return figures;
}

QString ReportWording::Fault(const QStringList &lines, const std::vector<ExpectedLine> &expected) {
    // Has to come first: the loop indexes lines by the positions of expected.
    if (static_cast<std::size_t>(lines.size()) != expected.size())
        return QStringLiteral("%1 lines where %2 were due").arg(lines.size()).arg(expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const QString &line = lines[static_cast<qsizetype>(i)];
        const std::vector<std::string> figures = FiguresOf(line);
        if (figures != expected[i].figures) {
            QStringList due;
            for (const std::string &figure : expected[i].figures)
                due << QString::fromStdString(figure);
            return QStringLiteral("line %1 has other figures than %2")
                .arg(i + 1)
                .arg(due.join(u' '));
        }
        // Figures become "#", so that "gained 500" and "gained 7" both reduce to "gained # " and
        // can be compared between presses.
        QString words;
        for (const QString &word : line.split(u' '))
            words += (FiguresOf(word).empty() ? word : QStringLiteral("#")) + u' ';
        // The number of figures is part of the identity: a gain line with a level and one without
        // are separate wordings, and may not share their words.
        const Wording wording{expected[i].kind, figures.size(), words};
        bool known = false;
        for (const Wording &seen : m_seen) {
            const bool sameKind = seen.kind == wording.kind && seen.figures == wording.figures;
            if (sameKind && seen.words != wording.words)
                return QStringLiteral("line %1 is worded otherwise than before: %2")
                    .arg(i + 1)
                    .arg(seen.words);
            if (!sameKind && seen.words == wording.words)
                return QStringLiteral("line %1 has the words of another kind of line").arg(i + 1);
            known = known || sameKind;
        }
        // The first sighting is accepted as it is and becomes the reference for later presses. The
        // list lives as long as the checks, so it also spans reopened windows.
        if (!known)
            m_seen.push_back(wording);
    }
    return {};
}

// The recorder is held by reference and must outlive this object; the level table is loaded once,
// here.
MonkeyChecks::MonkeyChecks(const gui::dialogs::Recorder &dialogs,
                           const std::filesystem::path &table, char32_t separator)
    : m_dialogs(dialogs), m_table(levelling::LoadLevelTable(table)), m_separator(separator) {}

// The QtTest macros return from the function they stand in, so the first failure skips the
// remaining checks and counts. The dialogs are only complete once the gesture's events have been
// processed.
void MonkeyChecks::AfterGesture(const Gesture &gesture, const TForm1 &form) {
    QVERIFY(!QApplication::activeModalWidget());

    const auto &shown = m_dialogs.Shown();
    // Counts from an index to the end of the list as it is now, so dialogs that came after a click
    // are included.
    auto countFrom = [&shown](std::size_t first, gui::dialogs::ShownDialog::Kind kind) {
        std::size_t count = 0;
        for (std::size_t i = first; i < shown.size(); ++i)
            count += shown[i].kind == kind;
        return count;
    };
    using Kind = gui::dialogs::ShownDialog::Kind;
    for (std::size_t i = gesture.firstDialog; i < shown.size(); ++i) {
        QCOMPARE(shown[i].caption, gui::dialogs::kApplicationTitle);
        if (shown[i].kind == Kind::Message) {
            QCOMPARE(shown[i].text, kWarning);
            QCOMPARE(shown[i].icon, QMessageBox::NoIcon);
        } else {
            QCOMPARE(shown[i].icon, QMessageBox::Critical);
        }
    }
    const std::size_t messages = countFrom(gesture.firstDialog, Kind::Message);
    QVERIFY2(messages <= 1, "one leave warned more than once");

    std::size_t pressErrors = 0;
    for (const Press &press : gesture.presses) {
        if (press.calculated) {
            // The level warning appears after the click's reactions have ended, so it is looked
            // for from dialogsAtClick on: none may follow a calculation, and exactly one must
            // follow a held press.
            QVERIFY2(countFrom(press.dialogsAtClick, Kind::Message) == 0,
                     "the button calculated while a level warning was pending");
            CheckPress(press);
            // A failed macro inside CheckPress leaves only CheckPress, so the failure has to be
            // asked for here.
            if (QTest::currentTestFailed())
                return;
        } else {
            QVERIFY2(countFrom(press.dialogsAtClick, Kind::Message) == 1,
                     "the button neither calculated nor warned");
            QCOMPARE(press.reportAfter, press.reportBefore);
            ++m_tally.heldPresses;
        }
        // The difference leaves the error boxes shown between press and click. With one at index 3
        // and the marks at 3 and 4, that is 1 - 0 = 1.
        pressErrors += countFrom(press.dialogsAtPress, Kind::Error) -
                       countFrom(press.dialogsAtClick, Kind::Error);
    }
    m_tally.warnings += static_cast<int>(messages);
    QVERIFY2(countFrom(gesture.firstDialog, Kind::Error) == pressErrors,
             "an error box came from no calculation");

    if (messages == 1) {
        auto *field = qobject_cast<gui::SpinEdit *>(QApplication::focusWidget());
        QVERIFY2(field && field->window() == &form, "the focus did not go back to the level field");
        QVERIFY2(!levelling::IsNumber(Utf8(field->text())),
                 qPrintable(QStringLiteral("warned about ") + Printable(field->text())));
    }

    QVERIFY2(gesture.levelsTogether.isEmpty(), qPrintable(gesture.levelsTogether));

    const std::int32_t desired = NamedChild<gui::SpinEdit>(form, "pet_level_future")->value();
    // Outside the level range no threshold is looked up, and the field beside it goes unchecked.
    if (desired >= levelling::kMinLevel && desired <= levelling::kMaxLevel)
        QCOMPARE(NamedChild<QLineEdit>(form, "pet_exp_future")->text(),
                 QString::fromStdString(IntToStr(m_table.Threshold(desired))));
}

void MonkeyChecks::CheckPress(const Press &press) {
    const ExpectedPress expected = ExpectPress(press.view, press.base, m_table, m_separator);
    const auto &shown = m_dialogs.Shown();
    std::vector<QString> errors;
    for (std::size_t i = press.dialogsAtPress; i < press.dialogsAtClick; ++i)
        if (shown[i].kind == gui::dialogs::ShownDialog::Kind::Error)
            errors.push_back(shown[i].text);
    const QString context =
        QStringLiteral("\nincome %1; report:\n%2").arg(press.base).arg(press.reportAfter);

    if (expected.error) {
        QVERIFY2(errors.size() == 1,
                 qPrintable(QStringLiteral("no error box for ") + *expected.error + context));
        QCOMPARE(errors.front(), *expected.error);
        ++m_tally.errorBoxes;
    } else {
        // The message may be built even when the check holds, so it must not call front() on an
        // empty vector.
        QVERIFY2(errors.empty(),
                 qPrintable(QStringLiteral("an error box: ") +
                            (errors.empty() ? QString() : errors.front()) + context));
        // Without an error the report has either the single no-income or losing line, or three
        // lines, so the size tells the two outcomes apart.
        ++(expected.lines.size() == 1 ? m_tally.noIncome : m_tally.reports);
    }
    if (!expected.reportCleared) {
        QCOMPARE(press.reportAfter, press.reportBefore);
        return;
    }
    // Splitting an empty string gives one empty entry, which would count as a line.
    const QStringList lines =
        press.reportAfter.isEmpty() ? QStringList{} : press.reportAfter.split(u'\n');
    // Also reached after an error that followed the clearing, so the lines of a partial report are
    // checked too.
    const QString fault = m_wording.Fault(lines, expected.lines);
    QVERIFY2(fault.isEmpty(), qPrintable(fault + context));
}
