// SPDX-License-Identifier: GPL-3.0-or-later
// What the monkey checks after every key and click (MonkeyDriver.h does the
// keys and clicks). The central check is the calculation: each press of
// "Рассчитать" is calculated again here from the fields the window shows,
// with the model's public pieces (ComputeRates, the level table, the number
// conversions), and the report's figures, its number of lines and any error
// box must be those. The report's wording is the model's; here a line's words
// only have to stay the same from one press to the next.
#pragma once

#include "Dialogs.h"
#include "LevelTable.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class TForm1;

// Every input of a calculation as the window showed it when the press ended.
struct PressView {
    QString petLevel, petExp, desiredLevel, desiredExp, charLevel, charExp, hours, perHour, perMob,
        seconds;
    // The level fields' values (their texts read without clamping).
    std::int32_t petLevelValue, desiredLevelValue, charLevelValue;
    int skill;
    bool cook, stab;
    int incomeTab;   // 0 per hour, 1 per mob
    int questionTab; // 0 by levels, 1 by time
};

PressView ViewOf(const TForm1 &form);

// The income per hour the calculation starts from. It is not always on the
// screen: each income field takes the income up while the user types a number
// into it, and a press takes the visible tab's income when its fields hold
// numbers. Anything else keeps the income given last, even on the hidden tab.
class IncomeWitness : public QObject {
  public:
    // Connect after the window's own reactions, so a repaired field is seen.
    explicit IncomeWitness(TForm1 &form);

    // The income of a press that calculated; the visible tab's income then
    // holds from here on.
    std::int64_t AtPress(const PressView &view);

  private:
    void PerHourTyped();
    void PerMobTyped();

    TForm1 &m_form;
    std::int64_t m_base = 0; // nothing was given at the start
};

enum class LineKind { NoIncome, Losing, Rate, Hours, ByTimeHeader, PetGain, CharGain };

struct ExpectedLine {
    LineKind kind;
    std::vector<std::string> figures;
};

// A calculation's outcome: the report's lines, or, when it failed, the error
// box's text and the lines written before it (none if it failed before the
// report was cleared, which then stays as it was).
struct ExpectedPress {
    std::vector<ExpectedLine> lines;
    bool reportCleared = false;
    std::optional<QString> error;
};

ExpectedPress ExpectPress(const PressView &view, std::int64_t base,
                          const levelling::LevelTable &table, char32_t separator);

// Each kind of line keeps its words from press to press, and no two kinds
// share their words.
class ReportWording {
  public:
    // Why `lines` are not `expected` (figures, count, words), or empty.
    QString Fault(const QStringList &lines, const std::vector<ExpectedLine> &expected);

  private:
    struct Wording {
        LineKind kind;
        std::size_t figures;
        QString words;
    };
    std::vector<Wording> m_seen;
};

// A text with its control characters shown readably, for traces and failures.
QString Printable(const QString &text);

// The figures of a report line: its blank-separated words that hold a digit.
std::vector<std::string> FiguresOf(const QString &line);

// One click of the button, seen when the click's reactions ended.
struct Press {
    // The report changed or an error box came; otherwise a level field's
    // pending warning held the press.
    bool calculated;
    std::size_t dialogsAtPress, dialogsAtClick;
    QString reportBefore, reportAfter;
    PressView view;
    std::int64_t base; // the income it must have used, when it calculated
};

// What the driver saw of one key or click.
struct Gesture {
    std::size_t firstDialog; // dialogs shown before it
    std::vector<Press> presses;
    // Set when a pet level field was left with the levels not apart.
    QString levelsTogether;
};

// How often each outcome came up, so a run that stopped reaching one shows.
struct Tally {
    int reports = 0, noIncome = 0, errorBoxes = 0, heldPresses = 0, warnings = 0, descriptions = 0,
        reopenings = 0;
};

// What must hold after every key and click:
// - no window but ours is modal;
// - each press of the button either calculated exactly what ExpectPress
//   says (the report, or the error box with the lines written before it), or
//   was held by a level field's pending warning, which then came instead;
// - every error box belongs to a calculation, every message is the level
//   warning and leaves the focus in a level field that holds no number;
// - the pet levels were apart right after a pet level field was left;
// - the read-only threshold beside the desired level is that level's.
class MonkeyChecks {
  public:
    MonkeyChecks(const gui::dialogs::Recorder &dialogs, const std::filesystem::path &table,
                 char32_t separator);

    // Fails the running test on the first rule broken.
    void AfterGesture(const Gesture &gesture, const TForm1 &form);

    Tally &Counts() { return m_tally; }

  private:
    void CheckPress(const Press &press);

    const gui::dialogs::Recorder &m_dialogs;
    levelling::LevelTable m_table;
    char32_t m_separator;
    ReportWording m_wording;
    Tally m_tally;
};
