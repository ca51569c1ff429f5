// SPDX-License-Identifier: GPL-3.0-or-later
// The levelling model: the program-wide state and every reaction that
// computes something.
//
// Data flow: FormCreate fills `exp_table` from "exp.ini" once. The window
// hands every change of a field's text to FieldChanged and every exit from a
// field to FieldExited, which run that field's reaction: the income fields'
// reactions keep `base_exp_per_hour` current while the user types; the level
// fields' reactions show thresholds and keep the current and desired pet
// levels apart. Calculate repairs the income fields (Normalise), applies the
// bonuses (Rates) and writes the report into the memo: the pet's part by
// levels or by time, then the character's part. Inputs are read from the
// window through Controls at the moment they are needed.
//
// All experience arithmetic is carried in 64 bits, so no income, gain or sum
// ever wraps; hours are extended values.
#pragma once

#include "Controls.h"
#include "LevelTable.h"
#include "Result.h"
#include "text/NumberText.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace levelling {

// Experience per hour after bonuses.
struct Rates {
    std::int64_t pet_rate;
    std::int64_t char_rate;
};

// The bonuses that apply: the breeding skill level (0 … 10, +5 % each), the
// cookie and the stabiliser (the check boxes, in Check's order).
struct Bonuses {
    int skill = 0;
    bool cook = false;
    bool stab = false;
};

// Base `a` and the bonuses: the skill adds its percentage of the base, the
// stabiliser doubles the pet's and the character's rates, the cookie adds
// half the bare base to the pet after the doubling.
Rates ComputeRates(std::int64_t a, const Bonuses &bonuses);

class Levelling {
  public:
    LevelTable exp_table;
    std::int64_t base_exp_per_hour = 0;

    // The user's decimal separator, for every decimal read or written.
    char32_t DecimalSeparator() const { return m_separator; }
    void SetDecimalSeparator(char32_t separator) { m_separator = separator; }

    // Loads the table, shows the thresholds of both pet levels, zeroes the base.
    void FormCreate(Controls &controls, const std::filesystem::path &iniPath);

    // The window calls these for every change of a field's text and for every
    // time the user leaves a field; each runs the reaction of that field (the
    // private members below), if it has one. FieldExited answers what that
    // reaction answers (false for a field without one).
    void FieldChanged(Controls &controls, Field field);
    bool FieldExited(Controls &controls, Field field);

    // The whole calculation into the report memo. On a refused conversion or a
    // failed floating-point operation it stops where it stands and fails with
    // the error's message; what was done before stays done.
    Result<void> Calculate(Controls &controls);

  private:
    // Level fields: show the threshold of the chosen level beside it.
    void pet_levelChange(Controls &controls) const;
    void pet_level_futureChange(Controls &controls) const;
    void char_levelChange(Controls &controls) const;

    // Leaving a level field: keep the desired pet level above the current one.
    // The answer is true when the field does not hold a number, so the window
    // must warn and return the focus to it.
    bool pet_levelExit(Controls &controls) const;
    bool pet_level_futureExit(Controls &controls) const;
    bool char_levelExit(Controls &controls) const;

    // Income fields: take the typed income up when it is a number.
    void exp_per_hourChange(Controls &controls);
    void exp_per_mobChange(Controls &controls);

    // Calculate's steps. Normalise repairs the visible income tab's fields and
    // recomputes the base. The pet's part by levels or by time writes its lines
    // and answers the hours the character farms; the character's part adds its
    // gain. Each stops on the first error, keeping the lines already written.
    void Normalise(Controls &controls);
    Result<Extended> ReportByLevels(Controls &controls, std::int64_t petRate) const;
    Result<Extended> ReportByTime(Controls &controls, Extended hours, std::int64_t petGain) const;
    Result<void> ReportCharacter(Controls &controls, Extended hours, std::int64_t charRate) const;

    char32_t m_separator = U'.';
};

} // namespace levelling
