// SPDX-License-Identifier: GPL-3.0-or-later
// A plain stand-in for the main window: field texts in a map, the model's
// reactions and the spin ranges taken from the same places the window takes
// them (Controls.h, Levelling::FieldChanged and FieldExited), and a log of
// every change of a text so tests can tell a real change from a rewrite.
#pragma once

#include "Controls.h"
#include "Levelling.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace levelling::testing {

class FakeControls : public Controls {
  public:
    explicit FakeControls(Levelling &model) : m_model(model) {
        m_text = {
            {Field::pet_level, "1"},        {Field::pet_exp, ""},
            {Field::pet_level_future, "2"}, {Field::pet_exp_future, ""},
            {Field::char_level, "1"},       {Field::char_level_exp, "0"},
            {Field::hours_of_farm, "0"},    {Field::exp_per_hour, "0"},
            {Field::exp_per_mob, "0"},      {Field::seconds_per_mob, "10"},
        };
    }

    // What the user types: the change reaction runs for each edit.
    void Type(Field field, const std::string &text) { SetText(field, text); }
    // The user moves the focus out of a field; true when the window would warn.
    bool Leave(Field field) { return m_model.FieldExited(*this, field); }

    std::string Text(Field field) const override { return m_text.at(field); }

    void SetText(Field field, const std::string &text) override {
        if (m_text.at(field) == text)
            return;
        m_text[field] = text;
        m_changes.push_back(field);
        m_model.FieldChanged(*this, field);
    }

    std::int32_t Value(Field field) const override {
        const auto value = StrToInt(Text(field));
        return value.ok() ? value.value() : Range(field).min;
    }

    void SetValue(Field field, std::int64_t value) override {
        const SpinRange range = Range(field);
        SetText(field, IntToStr(std::clamp<std::int64_t>(value, range.min, range.max)));
    }

    int SkillIndex() const override { return skill; }
    bool Checked(Check box) const override {
        switch (box) {
        case Check::cook:
            return cook;
        case Check::stab:
            return stab;
        }
        throw std::logic_error("a check box outside the enumeration");
    }
    int ActivePage(Pages pages) const override {
        return pages == Pages::income ? incomePage : questionPage;
    }
    void ClearLines() override { lines.clear(); }
    void AddLine(const std::string &line) override { lines.push_back(line); }

    // Fields whose text changed, in order, since the last call.
    std::vector<Field> TakeChanges() { return std::exchange(m_changes, {}); }

    int skill = 0;
    bool cook = false;
    bool stab = false;
    int incomePage = kPerMobTab; // the tab the window opens on
    int questionPage = kByLevelsTab;
    std::vector<std::string> lines;

  private:
    static SpinRange Range(Field field) {
        for (const SpinRange &range : kSpinRanges)
            if (range.field == field)
                return range;
        throw std::logic_error("not a spin field");
    }

    Levelling &m_model;
    std::map<Field, std::string> m_text;
    std::vector<Field> m_changes;
};

} // namespace levelling::testing
