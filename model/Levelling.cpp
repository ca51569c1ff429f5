// SPDX-License-Identifier: GPL-3.0-or-later
#include "Levelling.h"

#include <limits>
#include <optional>

namespace levelling {
namespace {

// Experience sums only meet the 32-bit thresholds in LevelByExp, so
// saturating at the 64-bit ends gives the same level as the exact sum.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    return sum;
}

// Stops a calculation on the error of a failed step.
template <class T> Result<void> StopOn(const Result<T> &failed) {
    return Result<void>::failure(failed.error());
}

// A floating-point step whose result left the extended range fails the way
// the calculation reports it.
Result<Extended> RangeChecked(Extended value) {
    if (value.IsInfinite())
        return Result<Extended>::failure(std::string(kOverflow));
    if (value.IsNaN())
        return Result<Extended>::failure(std::string(kInvalidOperation));
    return value;
}

// round(hours × rate) as a whole amount of experience.
Result<std::int64_t> GainOver(Extended hours, std::int64_t rate) {
    const auto product = RangeChecked(hours * static_cast<Extended>(rate));
    if (!product.ok())
        return Result<std::int64_t>::failure(product.error());
    return RoundHalfEven(product.value());
}

// The seconds of a kill, already known to be a number: 0 or less would divide
// by nothing, so the field takes 10 instead.
void RepairSeconds(Controls &controls) {
    if (StrToInt(controls.Text(Field::seconds_per_mob)).value() <= 0)
        controls.SetText(Field::seconds_per_mob, "10");
}

// Experience per hour from a kill's experience and the seconds field, read
// again after its repair; nothing while the field holds no positive number.
std::optional<std::int64_t> IncomePerMob(std::int32_t perMob, const Controls &controls) {
    const auto seconds = StrToInt(controls.Text(Field::seconds_per_mob));
    if (!seconds.ok() || seconds.value() <= 0)
        return std::nullopt;
    return std::int64_t{perMob} * 3600 / seconds.value();
}

std::string GainLine(std::string_view who, std::int64_t gain, int newLevel, int shownLevel) {
    std::string line(who);
    line += " получит ";
    line += IntToStr(gain);
    line += " опыта";
    if (newLevel != shownLevel) {
        line += " и станет ";
        line += IntToStr(newLevel);
        line += " лвлом";
    }
    return line;
}

} // namespace

Rates ComputeRates(std::int64_t a, const Bonuses &bonuses) {
    Rates rates{a + (a * bonuses.skill * 5) / 100, a};
    if (bonuses.stab) {
        rates.char_rate = a * 2;
        rates.pet_rate *= 2;
    }
    if (bonuses.cook)
        rates.pet_rate += a / 2;
    return rates;
}

void Levelling::FormCreate(Controls &controls, const std::filesystem::path &iniPath) {
    exp_table = LoadLevelTable(iniPath);
    pet_levelChange(controls);
    pet_level_futureChange(controls);
    base_exp_per_hour = 0;
}

void Levelling::FieldChanged(Controls &controls, Field field) {
    switch (field) {
    case Field::pet_level:
        pet_levelChange(controls);
        break;
    case Field::pet_level_future:
        pet_level_futureChange(controls);
        break;
    case Field::char_level:
        char_levelChange(controls);
        break;
    case Field::exp_per_hour:
        exp_per_hourChange(controls);
        break;
    case Field::exp_per_mob:
        exp_per_mobChange(controls);
        break;
    // Fields that only hold text. Named, not defaulted, so that a new field
    // is a switch warning here.
    case Field::pet_exp:
    case Field::pet_exp_future:
    case Field::char_level_exp:
    case Field::hours_of_farm:
    case Field::seconds_per_mob:
        break;
    }
}

bool Levelling::FieldExited(Controls &controls, Field field) {
    switch (field) {
    case Field::pet_level:
        return pet_levelExit(controls);
    case Field::pet_level_future:
        return pet_level_futureExit(controls);
    case Field::char_level:
        return char_levelExit(controls);
    case Field::pet_exp:
    case Field::pet_exp_future:
    case Field::char_level_exp:
    case Field::hours_of_farm:
    case Field::exp_per_hour:
    case Field::exp_per_mob:
    case Field::seconds_per_mob:
        return false;
    }
    return false; // a value outside the enumeration
}

void Levelling::pet_levelChange(Controls &controls) const {
    controls.SetText(Field::pet_exp,
                     IntToStr(exp_table.Threshold(controls.Value(Field::pet_level))));
}

void Levelling::pet_level_futureChange(Controls &controls) const {
    controls.SetText(Field::pet_exp_future,
                     IntToStr(exp_table.Threshold(controls.Value(Field::pet_level_future))));
}

void Levelling::char_levelChange(Controls &controls) const {
    controls.SetText(Field::char_level_exp,
                     IntToStr(exp_table.Threshold(controls.Value(Field::char_level))));
}

bool Levelling::pet_levelExit(Controls &controls) const {
    const std::int64_t current = controls.Value(Field::pet_level);
    // Runs pet_level_futureChange, which shows the new level's threshold.
    if (current >= controls.Value(Field::pet_level_future))
        controls.SetValue(Field::pet_level_future, current + 1);
    return !IsNumber(controls.Text(Field::pet_level));
}

bool Levelling::pet_level_futureExit(Controls &controls) const {
    const std::int64_t desired = controls.Value(Field::pet_level_future);
    // Runs pet_levelChange, which shows the new level's threshold.
    if (controls.Value(Field::pet_level) >= desired)
        controls.SetValue(Field::pet_level, desired - 1);
    return !IsNumber(controls.Text(Field::pet_level_future));
}

bool Levelling::char_levelExit(Controls &controls) const {
    return !IsNumber(controls.Text(Field::char_level));
}

void Levelling::exp_per_hourChange(Controls &controls) {
    const auto perHour = StrToInt(controls.Text(Field::exp_per_hour));
    if (perHour.ok())
        base_exp_per_hour = perHour.value();
}

void Levelling::exp_per_mobChange(Controls &controls) {
    const auto perMob = StrToInt(controls.Text(Field::exp_per_mob));
    if (!perMob.ok() || !IsNumber(controls.Text(Field::seconds_per_mob)))
        return;
    RepairSeconds(controls);
    if (const auto income = IncomePerMob(perMob.value(), controls))
        base_exp_per_hour = *income;
}

void Levelling::Normalise(Controls &controls) {
    if (controls.ActivePage(Pages::income) == kPerHourTab) {
        const auto perHour = StrToInt(controls.Text(Field::exp_per_hour));
        if (!perHour.ok())
            return;
        // Runs exp_per_hourChange, which takes up the 0.
        if (perHour.value() <= 0)
            controls.SetText(Field::exp_per_hour, "0");
        // The text may be unchanged and the base still the other tab's income.
        const auto again = StrToInt(controls.Text(Field::exp_per_hour));
        if (again.ok())
            base_exp_per_hour = again.value();
        return;
    }
    if (!IsNumber(controls.Text(Field::exp_per_mob)) ||
        !IsNumber(controls.Text(Field::seconds_per_mob)))
        return;
    RepairSeconds(controls);
    // Runs exp_per_mobChange, which takes up the 0.
    if (StrToInt(controls.Text(Field::exp_per_mob)).value() <= 0)
        controls.SetText(Field::exp_per_mob, "0");
    const auto perMob = StrToInt(controls.Text(Field::exp_per_mob));
    if (!perMob.ok())
        return;
    if (const auto income = IncomePerMob(perMob.value(), controls))
        base_exp_per_hour = *income;
}

Result<void> Levelling::Calculate(Controls &controls) {
    Normalise(controls);

    // One statement per read keeps their order fixed; as arguments it would not be.
    const std::int64_t a = base_exp_per_hour;
    const int skill = controls.SkillIndex();
    const bool stab = controls.Checked(Check::stab);
    const bool cook = controls.Checked(Check::cook);
    const Rates rates = ComputeRates(a, {.skill = skill, .cook = cook, .stab = stab});

    // The farm hours and the pet's gain over them are checked on either tab,
    // so a bad figure fails before the memo is touched.
    const auto hours = StrToFloat(controls.Text(Field::hours_of_farm), m_separator);
    if (!hours.ok())
        return StopOn(hours);
    const auto petGain = GainOver(hours.value(), rates.pet_rate);
    if (!petGain.ok())
        return StopOn(petGain);

    controls.ClearLines();
    if (a <= 0) {
        controls.AddLine(a < 0 ? "Хватит сливаться" : "Вы не получаете опыта");
        return Result<void>::success();
    }
    const auto charHours = controls.ActivePage(Pages::question) == kByLevelsTab
                               ? ReportByLevels(controls, rates.pet_rate)
                               : ReportByTime(controls, hours.value(), petGain.value());
    if (!charHours.ok())
        return StopOn(charHours);
    return ReportCharacter(controls, charHours.value(), rates.char_rate);
}

// The pet's rate, then the hours from the experience typed for the current
// level to that typed for the desired one.
Result<Extended> Levelling::ReportByLevels(Controls &controls, std::int64_t petRate) const {
    controls.AddLine("В час ваш пет будет получать " + IntToStr(petRate) + " опыта");
    const auto future = StrToFloat(controls.Text(Field::pet_exp_future), m_separator);
    if (!future.ok())
        return future;
    const auto current = StrToFloat(controls.Text(Field::pet_exp), m_separator);
    if (!current.ok())
        return current;
    const auto difference = RangeChecked(future.value() - current.value());
    if (!difference.ok())
        return difference;
    const Extended hours = difference.value() / static_cast<Extended>(petRate);
    controls.AddLine("Он прокачается с " + IntToStr(controls.Value(Field::pet_level)) + " до " +
                     IntToStr(controls.Value(Field::pet_level_future)) + " примерно за " +
                     FormatHours(hours, m_separator) + " часов");
    return hours;
}

// The pet's gain over the farm hours and the level it reaches from the
// experience typed for it; the character farms the same hours.
Result<Extended> Levelling::ReportByTime(Controls &controls, Extended hours,
                                         std::int64_t petGain) const {
    controls.AddLine("За время кача:");
    const auto petExp = StrToInt(controls.Text(Field::pet_exp));
    if (!petExp.ok())
        return Result<Extended>::failure(petExp.error());
    const int level = exp_table.LevelByExp(SaturatingAdd(petGain, petExp.value()));
    controls.AddLine(GainLine("Ваш пет", petGain, level, controls.Value(Field::pet_level)));
    return hours;
}

// The character's gain over `hours` and the level it reaches.
Result<void> Levelling::ReportCharacter(Controls &controls, Extended hours,
                                        std::int64_t charRate) const {
    const auto charExp = StrToInt(controls.Text(Field::char_level_exp));
    if (!charExp.ok())
        return StopOn(charExp);
    const auto charGain = GainOver(hours, charRate);
    if (!charGain.ok())
        return StopOn(charGain);
    const int level = exp_table.LevelByExp(SaturatingAdd(charExp.value(), charGain.value()));
    controls.AddLine(
        GainLine("Ваш персонаж", charGain.value(), level, controls.Value(Field::char_level)));
    return Result<void>::success();
}

} // namespace levelling
