// SPDX-License-Identifier: GPL-3.0-or-later
// The window as the model sees it: only the control operations it uses.
//
// The model never holds a widget. It reads its inputs from field texts at the
// moment it needs them and writes its answers back through this interface,
// which the real window implements over Qt and the tests over a plain double.
#pragma once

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

enum class Check { cook, stab };

enum class Pages { PageControl1, PageControl2 };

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
