// SPDX-License-Identifier: GPL-3.0-or-later
// A plain stand-in for the main window: field texts in a map, the change
// reactions wired to the model the way the window wires them, and a log of
// every reaction that ran so tests can tell a real change from a rewrite.
#pragma once

#include "Controls.h"
#include "Levelling.h"

#include <algorithm>
#include <map>
#include <string>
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

    std::string Text(Field field) const override { return m_text.at(field); }

    void SetText(Field field, const std::string &text) override {
        if (m_text.at(field) == text)
            return;
        m_text[field] = text;
        m_changes.push_back(field);
        switch (field) {
        case Field::pet_level:
            m_model.pet_levelChange(*this);
            break;
        case Field::pet_level_future:
            m_model.pet_level_futureChange(*this);
            break;
        case Field::char_level:
            m_model.char_levelChange(*this);
            break;
        case Field::exp_per_hour:
            m_model.exp_per_hourChange(*this);
            break;
        case Field::exp_per_mob:
            m_model.exp_per_mobChange(*this);
            break;
        default:
            break;
        }
    }

    std::int32_t Value(Field field) const override {
        const auto value = StrToInt(Text(field));
        return value.ok() ? value.value() : MinValue(field);
    }

    void SetValue(Field field, std::int64_t value) override {
        SetText(field, IntToStr(std::clamp<std::int64_t>(value, MinValue(field), 150)));
    }

    int SkillIndex() const override { return skill; }
    bool Checked(Check box) const override { return box == Check::cook ? cook : stab; }
    int ActivePage(Pages pages) const override {
        return pages == Pages::PageControl1 ? incomePage : questionPage;
    }
    void ClearLines() override { lines.clear(); }
    void AddLine(const std::string &line) override { lines.push_back(line); }

    // Fields whose text changed, in order, since the last call.
    std::vector<Field> TakeChanges() { return std::exchange(m_changes, {}); }

    int skill = 0;
    bool cook = false;
    bool stab = false;
    int incomePage = 1;   // the income tab the window opens on: per mob
    int questionPage = 0; // by levels
    std::vector<std::string> lines;

  private:
    static std::int32_t MinValue(Field field) { return field == Field::pet_level_future ? 2 : 1; }

    Levelling &m_model;
    std::map<Field, std::string> m_text;
    std::vector<Field> m_changes;
};

} // namespace levelling::testing
