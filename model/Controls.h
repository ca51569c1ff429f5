// SPDX-License-Identifier: GPL-3.0-or-later
// The window as the model sees it: only the control operations it uses.
//
// The model never holds a widget. It reads its inputs from field texts at the
// moment it needs them and writes its answers back through this interface,
// which the real window implements over Qt and the tests over a plain double.
// Both take the spin ranges below and run the model's reactions through
// Levelling::FieldChanged and Levelling::FieldExited, so the double cannot
// drift from the window.
#pragma once

#include "LevelTable.h"

#include <cstdint>
#include <string>

namespace levelling {

// The fields the model reads or writes; names are the controls' names.
enum class Field {
    pet_level, // spin field
    pet_exp,
    pet_level_future, // spin field
    pet_exp_future,
    char_level, // spin field
    char_level_exp,
    hours_of_farm,
    exp_per_hour,
    exp_per_mob,
    seconds_per_mob,
};
inline constexpr Field kFields[] = {
    Field::pet_level,   Field::pet_exp,         Field::pet_level_future, Field::pet_exp_future,
    Field::char_level,  Field::char_level_exp,  Field::hours_of_farm,    Field::exp_per_hour,
    Field::exp_per_mob, Field::seconds_per_mob,
};

// The spin fields and the ranges SetValue clamps them into; the desired pet
// level starts above the lowest level.
struct SpinRange {
    Field field;
    std::int32_t min;
    std::int32_t max;
};
inline constexpr SpinRange kSpinRanges[] = {
    {Field::pet_level, kMinLevel, kMaxLevel},
    {Field::pet_level_future, kMinLevel + 1, kMaxLevel},
    {Field::char_level, kMinLevel, kMaxLevel},
};

enum class Check { cook, stab };

// The two tab sets and the index of each tab.
enum class Pages {
    income,   // how experience comes in
    question, // what the report answers
};
inline constexpr int kPerHourTab = 0;
inline constexpr int kPerMobTab = 1;
inline constexpr int kByLevelsTab = 0;
inline constexpr int kByTimeTab = 1;

class Controls {
  public:
    virtual ~Controls() = default;

    // Field texts are UTF-8. Writing a text that differs from the current one
    // runs the field's change reaction once before returning; writing the same
    // text runs nothing.
    virtual std::string Text(Field field) const = 0;
    virtual void SetText(Field field, const std::string &text) = 0;

    // Spin fields only. Reading converts the text without clamping (a text that
    // is not an integer reads as the field's minimum); writing clamps into the
    // field's range and writes the decimal text through SetText.
    virtual std::int32_t Value(Field field) const = 0;
    virtual void SetValue(Field field, std::int64_t value) = 0;

    // Index of the selected breeding skill item, 0 … 10.
    virtual int SkillIndex() const = 0;
    virtual bool Checked(Check box) const = 0;
    // Index of the page shown, 0 for the first.
    virtual int ActivePage(Pages pages) const = 0;

    // The report memo, used as a list of lines.
    virtual void ClearLines() = 0;
    virtual void AddLine(const std::string &line) = 0;
};

} // namespace levelling
