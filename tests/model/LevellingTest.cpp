// SPDX-License-Identifier: GPL-3.0-or-later
#include "Levelling.h"
#include "FakeControls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace levelling;
using levelling::testing::FakeControls;
using Lines = std::vector<std::string>;

namespace {

// Level L begins at (L - 1)² × 50 experience: 0, 50, 200, … 4050 at 10, 18050 at 20.
// One file per test: ctest runs the tests as parallel processes.
std::filesystem::path WriteSquareTable() {
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const auto path = std::filesystem::path(::testing::TempDir()) / (test + "_exp.ini");
    // The stream is closed by its destructor when the function returns, so the whole table has
    // been written out before FormCreate opens the path.
    std::ofstream out(path, std::ios::binary);
    out << "[level]\n";
    // Level 1 gets 0 and level 150 gets 149² × 50 = 1110050. The entries rise strictly, so an
    // amount from 0 up falls to exactly one level, the last one whose entry it reaches.
    for (int level = 1; level <= kMaxLevel; ++level)
        out << level << '=' << (level - 1) * (level - 1) * 50 << '\n';
    return path;
}

::testing::AssertionResult Completed(const Result<void> &outcome) {
    if (outcome.ok())
        return ::testing::AssertionSuccess();
    // The calculation's own message goes into the failure text, so a test that expected completion
    // also shows why it stopped.
    return ::testing::AssertionFailure() << "stopped on: " << outcome.error();
}

// The error a calculation stopped on.
std::string StoppedOn(const Result<void> &outcome) {
    // A completed outcome holds no error, and asking it for one ends the process. The stand-alone
    // text keeps such a mismatch an ordinary failed comparison.
    return outcome.ok() ? "(completed)" : outcome.error();
}

class LevellingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The expected texts depend on the comma: hours are typed as "2,5" and reported as "4,5",
        // and "1,5" counts as a fraction.
        model.SetDecimalSeparator(U',');
        model.FormCreate(ui, WriteSquareTable());
        // FormCreate fills fields itself. Taking those changes here keeps them out of what a test
        // takes later.
        ui.TakeChanges();
    }

    // Levels and income as the user sets them before pressing the button.
    void ByLevels(int from, int to, const std::string &perHour, int skill, bool stab) {
        // Typing a level also fills its experience field from the table, so a test that wants
        // other amounts must set pet_exp and pet_exp_future after this call. The question tab
        // stays as it was.
        ui.Type(Field::pet_level, std::to_string(from));
        ui.Type(Field::pet_level_future, std::to_string(to));
        ui.incomePage = kPerHourTab;
        ui.Type(Field::exp_per_hour, perHour);
        ui.skill = skill;
        ui.stab = stab;
    }

    // The model must be declared before the form: members are built in order of declaration, and
    // the form is constructed from the model.
    Levelling model;
    FakeControls ui{model};
};

// SetUp has already run FormCreate, so the fields show the entries of level 1 (0) and, for the
// desired level, of level 2 (50). The base is still 0 because nothing has been typed as income.
TEST_F(LevellingTest, FormCreateShowsThresholdsAndStartsWithoutIncome) {
    EXPECT_EQ(ui.Text(Field::pet_exp), "0");
    EXPECT_EQ(ui.Text(Field::pet_exp_future), "50");
    EXPECT_EQ(ui.Text(Field::char_level_exp), "0");
    EXPECT_EQ(model.base_exp_per_hour, 0);

    // A second pair is needed because the fixture's model already holds a table. With no file each
    // threshold is -1, and the fields show that number as it is.
    Levelling bare;
    FakeControls noFile(bare);
    bare.FormCreate(noFile, std::filesystem::path(::testing::TempDir()) / "missing.ini");
    EXPECT_EQ(noFile.Text(Field::pet_exp), "-1");
    EXPECT_EQ(noFile.Text(Field::pet_exp_future), "-1");
}

// The experience follows each edit of a level, before the field is left. With the square table
// level 15 gives 14² × 50 = 9800 and level 3 gives 2² × 50 = 200.
TEST_F(LevellingTest, LevelFieldsShowTheirThresholdsWhileTyping) {
    ui.Type(Field::pet_level, "");
    EXPECT_EQ(ui.Text(Field::pet_exp), "0"); // empty reads as level 1
    ui.Type(Field::pet_level, "1");
    EXPECT_EQ(ui.Text(Field::pet_exp), "0");
    ui.Type(Field::pet_level, "15");
    EXPECT_EQ(ui.Text(Field::pet_exp), "9800");
    ui.Type(Field::pet_level_future, "");
    EXPECT_EQ(ui.Text(Field::pet_exp_future), "50"); // empty reads as level 2
    // Out of range while typing: the nearest level's threshold.
    ui.Type(Field::pet_level_future, "1500");
    // 1500 is taken as level 150, whose entry is 149² × 50. The typed level itself is not
    // corrected here.
    EXPECT_EQ(ui.Text(Field::pet_exp_future), "1110050");
    ui.Type(Field::char_level, "0");
    EXPECT_EQ(ui.Text(Field::char_level_exp), "0");
    ui.Type(Field::char_level, "3");
    EXPECT_EQ(ui.Text(Field::char_level_exp), "200");
}

// The two texts typed, the field that is then left, both texts afterwards, and whether leaving
// asks for a warning.
struct CouplingCase {
    const char *name;
    const char *current;
    const char *desired;
    Field left;
    const char *currentAfter;
    const char *desiredAfter;
    bool warn;
};

// The field being left wins and the other one gives way. Leaving the desired level 5 with 10 as
// current sets current to 5 - 1 = 4, but not below 1. Leaving the current level 150 with 20 as
// desired sets desired to 150, the upper limit. A pair already in order stays untouched. Text that
// is no number warns and is kept, yet still counts as level 1 for current or level 2 for desired.
TEST_F(LevellingTest, LeavingALevelFieldKeepsThePetLevelsApart) {
    const CouplingCase cases[] = {
        {"desired typed below current", "10", "5", Field::pet_level_future, "4", "5", false},
        {"current typed at 150", "150", "20", Field::pet_level, "150", "150", false},
        {"desired typed as 1", "5", "1", Field::pet_level_future, "1", "1", false},
        {"current already below", "3", "9", Field::pet_level, "3", "9", false},
        {"empty current reads 1", "", "2", Field::pet_level, "", "2", true},
        {"empty desired pulls current to 1", "10", "", Field::pet_level_future, "1", "", true},
        {"letters in current", "abc", "7", Field::pet_level, "abc", "7", true},
        {"huge current does not overflow", "2147483647", "5", Field::pet_level, "2147483647", "150",
         false},
        {"lowest desired does not overflow", "5", "-2147483648", Field::pet_level_future, "1",
         "-2147483648", false},
    };
    // The cases share one form. Both level fields are typed anew each time, so no case depends on
    // the result of the one before.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ui.Type(Field::pet_level, c.current);
        ui.Type(Field::pet_level_future, c.desired);
        const bool warn = ui.Leave(c.left);
        EXPECT_EQ(ui.Text(Field::pet_level), c.currentAfter);
        EXPECT_EQ(ui.Text(Field::pet_level_future), c.desiredAfter);
        EXPECT_EQ(warn, c.warn);
    }
    // The character's level has no partner to adjust. Only text that is no number warns; 200 is
    // beyond the table but is a number, so it passes.
    ui.Type(Field::char_level, "x");
    EXPECT_TRUE(ui.Leave(Field::char_level));
    ui.Type(Field::char_level, "200");
    EXPECT_FALSE(ui.Leave(Field::char_level));
    EXPECT_FALSE(ui.Leave(Field::exp_per_hour)); // no reaction, no warning
}

// The base changes only when the typed text and whatever it is combined with are numbers;
// otherwise the last value stays. The per-mob income is worked out when exp_per_mob is typed, as
// experience × 3600 div seconds.
TEST_F(LevellingTest, IncomeFieldsTakeUpNumbersOnly) {
    ui.Type(Field::exp_per_hour, "-50");
    EXPECT_EQ(model.base_exp_per_hour, -50);
    ui.Type(Field::exp_per_hour, "5x");
    EXPECT_EQ(model.base_exp_per_hour, -50);

    ui.Type(Field::seconds_per_mob, "7");
    EXPECT_EQ(model.base_exp_per_hour, -50); // the seconds alone change nothing
    ui.Type(Field::exp_per_mob, "1");
    EXPECT_EQ(model.base_exp_per_hour, 514); // 3600 div 7, truncated

    // Zero seconds would be a division by zero. The reaction of exp_per_mob replaces them by 10
    // and then computes 2 × 3600 / 10 = 720. Typing the seconds alone leaves the 0 in place.
    ui.Type(Field::seconds_per_mob, "0");
    ui.Type(Field::exp_per_mob, "2");
    EXPECT_EQ(ui.Text(Field::seconds_per_mob), "10");
    EXPECT_EQ(model.base_exp_per_hour, 720);

    ui.Type(Field::seconds_per_mob, "abc");
    ui.Type(Field::exp_per_mob, "3");
    EXPECT_EQ(model.base_exp_per_hour, 720);

    ui.Type(Field::exp_per_mob, "-3");
    EXPECT_EQ(model.base_exp_per_hour, 720); // seconds still letters
    // Negative seconds are replaced by 10 as well, while negative experience is kept during
    // typing: -2 × 360 = -720.
    ui.Type(Field::seconds_per_mob, "-4");
    ui.Type(Field::exp_per_mob, "-2");
    EXPECT_EQ(ui.Text(Field::seconds_per_mob), "10");
    EXPECT_EQ(model.base_exp_per_hour, -720);
}

// 2147483647 × 3600 needs 43 bits, so the product has to be formed in 64 bits, not in the 32 bits
// of the typed number.
TEST_F(LevellingTest, LargeIncomesNeverWrap) {
    ui.Type(Field::seconds_per_mob, "1");
    ui.Type(Field::exp_per_mob, "2147483647");
    EXPECT_EQ(model.base_exp_per_hour, 7730941129200);
    ui.Type(Field::exp_per_hour, "2147483647");
    EXPECT_EQ(model.base_exp_per_hour, 2147483647);
}

// Calculate's first step, Normalise, seen in the fields and the base.
TEST_F(LevellingTest, CalculateFirstRepairsTheVisibleIncomeTab) {
    ui.incomePage = kPerHourTab;
    ui.Type(Field::exp_per_hour, "-50");
    // Drops the change recorded by typing, so that the list checked below holds only what
    // Calculate wrote.
    ui.TakeChanges();
    ASSERT_TRUE(Completed(model.Calculate(ui)));
    EXPECT_EQ(ui.Text(Field::exp_per_hour), "0");
    EXPECT_EQ(model.base_exp_per_hour, 0);
    ASSERT_TRUE(Completed(model.Calculate(ui))); // "0" over "0" runs no reaction
    // Two runs leave one entry: the first replaced "-50" by "0", the second found nothing to
    // repair.
    EXPECT_EQ(ui.TakeChanges(), std::vector<Field>{Field::exp_per_hour});

    ui.incomePage = kPerMobTab;
    // The order matters. With letters in the seconds, typing the experience cannot update the
    // base, and typing "0" afterwards does not either. The base is therefore still 0 when
    // Calculate starts, and the 360 can only come from the repair to 10 seconds: 1 × 3600 / 10.
    ui.Type(Field::seconds_per_mob, "abc");
    ui.Type(Field::exp_per_mob, "1");
    ui.Type(Field::seconds_per_mob, "0");
    ASSERT_TRUE(Completed(model.Calculate(ui)));
    EXPECT_EQ(ui.Text(Field::seconds_per_mob), "10");
    EXPECT_EQ(model.base_exp_per_hour, 360);

    ui.Type(Field::exp_per_mob, "-9");
    ASSERT_TRUE(Completed(model.Calculate(ui)));
    EXPECT_EQ(ui.Text(Field::exp_per_mob), "0");
    EXPECT_EQ(model.base_exp_per_hour, 0);

    // Letters on the visible tab: the base stays whatever was stored last.
    ui.Type(Field::exp_per_hour, "77");
    // The per-mob tab is still the visible one. Its seconds cannot be read, so the 77 stored by
    // the hidden per-hour field survives.
    ui.Type(Field::seconds_per_mob, "abc");
    ASSERT_TRUE(Completed(model.Calculate(ui)));
    EXPECT_EQ(model.base_exp_per_hour, 77);
}

TEST_F(LevellingTest, ThePerHourTabDecidesTheBaseEvenAfterTypingOnTheOther) {
    ui.incomePage = kPerHourTab;
    ui.Type(Field::exp_per_hour, "50");
    ui.incomePage = kPerMobTab;
    ui.Type(Field::seconds_per_mob, "10");
    ui.Type(Field::exp_per_mob, "3"); // 1080 an hour, taken up while typing
    ui.incomePage = kPerHourTab;
    ASSERT_TRUE(Completed(model.Calculate(ui)));
    EXPECT_EQ(ui.lines[0], "В час ваш пет будет получать 50 опыта");
    EXPECT_EQ(model.base_exp_per_hour, 50);
}

// The hourly income with its bonuses, and the expected hourly rates of the pet and of the
// character.
struct RatesCase {
    const char *name;
    std::int64_t a;
    int skill;
    bool stab;
    bool cook;
    std::int64_t pet;
    std::int64_t character;
};

// The pet gets the income plus 5 % per skill point, doubled by the stabiliser, plus half the plain
// income for the cookie. For 100 with skill 4 and both bonuses that is (100 + 20) × 2 + 50 = 290.
// The character gets only the doubling, 200. Each bonus is truncated on its own: 3 with skill 10
// and the cookie gives 3 + 1 + 1 = 5.
TEST(ComputeRates, AppliesSkillStabiliserAndCookie) {
    const RatesCase cases[] = {
        {"no bonus", 50, 0, false, false, 50, 50},
        {"skill bonus truncated", 7, 1, false, false, 7, 7},
        {"skill and stabiliser", 50, 4, true, false, 120, 100},
        {"everything", 100, 4, true, true, 290, 200},
        {"cookie only", 3, 10, false, true, 5, 3},
        {"cookie not doubled", 10, 0, true, true, 25, 20},
        {"negative truncates toward zero", -7, 3, false, true, -11, -7},
        {"beyond 32 bits", 7730941129200, 10, true, true, 27058293952200, 15461882258400},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Rates rates = ComputeRates(c.a, {.skill = c.skill, .cook = c.cook, .stab = c.stab});
        EXPECT_EQ(rates.pet_rate, c.pet);
        EXPECT_EQ(rates.char_rate, c.character);
    }
}

TEST_F(LevellingTest, NoIncomeAndNegativeIncomeGiveOneLine) {
    // A report from an earlier run must be replaced, not added to.
    ui.lines = {"old"};
    EXPECT_TRUE(Completed(model.Calculate(ui)));
    EXPECT_EQ(ui.lines, Lines{"Вы не получаете опыта"});

    ui.incomePage = kPerHourTab;
    // A negative base reaches the report only this way: -50 is stored, then letters replace the
    // text, so Normalise has no number to repair to 0.
    ui.Type(Field::exp_per_hour, "-50");
    ui.Type(Field::exp_per_hour, "abc");
    EXPECT_TRUE(Completed(model.Calculate(ui)));
    EXPECT_EQ(ui.lines, Lines{"Хватит сливаться"});
}

TEST_F(LevellingTest, ByLevelsReportsTheRateTheHoursAndTheCharactersGain) {
    // The character's 11667 lies between 15² × 50 = 11250 and 16² × 50 = 12800, hence level 16.
    // Its gain is rounded from the unrounded hours, not from the 1,2E2 shown.
    ByLevels(10, 20, "50", 4, true);
    EXPECT_EQ(ui.Text(Field::pet_exp), "4050");
    EXPECT_EQ(ui.Text(Field::pet_exp_future), "18050");
    EXPECT_TRUE(Completed(model.Calculate(ui)));
    // (18050 - 4050) / 120 = 116.67 hours; the character earns 100 an hour.
    EXPECT_EQ(ui.lines, (Lines{"В час ваш пет будет получать 120 опыта",
                               "Он прокачается с 10 до 20 примерно за 1,2E2 часов",
                               "Ваш персонаж получит 11667 опыта и станет 16 лвлом"}));
}

TEST_F(LevellingTest, ByLevelsReportsHoursWithTwoDigits) {
    ByLevels(5, 6, "50", 4, true);
    // Set after ByLevels, whose typing filled in the table's amounts. 540 / 120 = 4,5 hours, and
    // the character's 450 is exactly where level 4 begins, so reaching a threshold counts as
    // having the level.
    ui.SetText(Field::pet_exp, "100");
    ui.SetText(Field::pet_exp_future, "640");
    ASSERT_TRUE(Completed(model.Calculate(ui)));
    EXPECT_EQ(ui.lines, (Lines{"В час ваш пет будет получать 120 опыта",
                               "Он прокачается с 5 до 6 примерно за 4,5 часов",
                               "Ваш персонаж получит 450 опыта и станет 4 лвлом"}));

    ui.SetText(Field::pet_exp_future, "30100"); // 250 hours
    ASSERT_TRUE(Completed(model.Calculate(ui)));
    EXPECT_EQ(ui.lines[1], "Он прокачается с 5 до 6 примерно за 2,5E2 часов");

    // The desired amount lies below the current one: -60 / 120 = -0,5 hours, and -50 for the
    // character. Its 9950 stays below level 16, which begins at 11250, so the line names no new
    // level.
    ui.SetText(Field::pet_exp, "100,5"); // a fraction is fine here
    ui.SetText(Field::pet_exp_future, "40,5");
    ui.Type(Field::char_level, "15");
    ui.SetText(Field::char_level_exp, "10000");
    ASSERT_TRUE(Completed(model.Calculate(ui)));
    EXPECT_EQ(ui.lines, (Lines{"В час ваш пет будет получать 120 опыта",
                               "Он прокачается с 5 до 6 примерно за -0,5 часов",
                               "Ваш персонаж получит -50 опыта"}));
}

TEST_F(LevellingTest, ByTimeReportsGainsAndLevels) {
    ui.questionPage = kByTimeTab;
    ui.incomePage = kPerHourTab;
    ui.Type(Field::exp_per_hour, "1");
    // Gains are rounded with ties to the even number: 2,5 gives 2 here, and 3,5 gives 4 below.
    ui.Type(Field::hours_of_farm, "2,5");
    ASSERT_TRUE(Completed(model.Calculate(ui)));
    EXPECT_EQ(ui.lines,
              (Lines{"За время кача:", "Ваш пет получит 2 опыта", "Ваш персонаж получит 2 опыта"}));
    ui.Type(Field::hours_of_farm, "3,5");
    ASSERT_TRUE(Completed(model.Calculate(ui)));
    EXPECT_EQ(ui.lines[1], "Ваш пет получит 4 опыта");

    // Level 10 begins at 4050, level 11 at 5000.
    ui.Type(Field::exp_per_hour, "500");
    // This also sets the pet's experience to 4050. One hour brings it to 4550, short of level 11,
    // and two hours to 5050, past it.
    ui.Type(Field::pet_level, "10");
    ui.Type(Field::hours_of_farm, "1");
    ASSERT_TRUE(Completed(model.Calculate(ui)));
    EXPECT_EQ(ui.lines[1], "Ваш пет получит 500 опыта");
    ui.Type(Field::hours_of_farm, "2");
    ASSERT_TRUE(Completed(model.Calculate(ui)));
    EXPECT_EQ(ui.lines, (Lines{"За время кача:", "Ваш пет получит 1000 опыта и станет 11 лвлом",
                               "Ваш персонаж получит 1000 опыта и станет 5 лвлом"}));

    // The typed experience decides, not the level field: beyond the threshold
    // the long form appears even for a small gain.
    ui.SetText(Field::pet_exp, "6000");
    ui.Type(Field::hours_of_farm, "0,002");
    ASSERT_TRUE(Completed(model.Calculate(ui)));
    EXPECT_EQ(ui.lines[1], "Ваш пет получит 1 опыта и станет 11 лвлом");
}

// Twice 2147483647 does not fit 32 bits, and it is far above the last threshold, so both lines end
// at level 150.
TEST_F(LevellingTest, ByTimeGainsBeyond32BitsStayExact) {
    ui.questionPage = kByTimeTab;
    ui.incomePage = kPerHourTab;
    ui.Type(Field::exp_per_hour, "2147483647");
    ui.Type(Field::hours_of_farm, "2");
    ASSERT_TRUE(Completed(model.Calculate(ui)));
    EXPECT_EQ(ui.lines,
              (Lines{"За время кача:", "Ваш пет получит 4294967294 опыта и станет 150 лвлом",
                     "Ваш персонаж получит 4294967294 опыта и станет 150 лвлом"}));

    ui.incomePage = kPerMobTab;
    ui.Type(Field::seconds_per_mob, "1");
    ui.Type(Field::exp_per_mob, "1000000");
    ui.questionPage = kByLevelsTab;
    ASSERT_TRUE(Completed(model.Calculate(ui)));
    EXPECT_EQ(ui.lines[0], "В час ваш пет будет получать 3600000000 опыта");
}

TEST_F(LevellingTest, SumsAtThe64BitEdgeSaturateInsteadOfWrapping) {
    ui.questionPage = kByTimeTab;
    ui.incomePage = kPerHourTab;
    // (2^31 - 1) × (2^32 + 2) = 2^63 - 2: one below the largest 64-bit gain.
    ui.Type(Field::exp_per_hour, "2147483647");
    ui.Type(Field::hours_of_farm, "4294967298");
    // The gain alone still fits, but adding these 5 passes the 64-bit limit. A wrapped sum would
    // be negative and could not give level 150.
    ui.SetText(Field::pet_exp, "5");
    ui.SetText(Field::char_level_exp, "5");
    ASSERT_TRUE(Completed(model.Calculate(ui)));
    EXPECT_EQ(
        ui.lines,
        (Lines{"За время кача:", "Ваш пет получит 9223372036854775806 опыта и станет 150 лвлом",
               "Ваш персонаж получит 9223372036854775806 опыта и станет 150 лвлом"}));
}

TEST_F(LevellingTest, BadHoursFailBeforeTheMemoOnEitherTab) {
    ui.lines = {"previous report"};
    ui.incomePage = kPerHourTab;
    ui.Type(Field::exp_per_hour, "-5");
    ui.Type(Field::hours_of_farm, "abc");
    // The hours are read on both tabs, though the by-levels report does not show them, and before
    // the old report is cleared.
    for (int page : {kByLevelsTab, kByTimeTab}) {
        ui.questionPage = page;
        EXPECT_EQ(StoppedOn(model.Calculate(ui)), "'abc' is not a valid floating point value");
        EXPECT_EQ(ui.lines, Lines{"previous report"});
        // Normalise already ran: the field keeps its repair, the base its value.
        EXPECT_EQ(ui.Text(Field::exp_per_hour), "0");
        EXPECT_EQ(model.base_exp_per_hour, 0);
    }
}

// Calculate writes each line before it reads the fields for the next one, so the report shows how
// far it came.
TEST_F(LevellingTest, FailuresMidwayKeepTheLinesAlreadyWritten) {
    ByLevels(5, 6, "50", 4, true);
    ui.SetText(Field::pet_exp, "lots");
    EXPECT_EQ(StoppedOn(model.Calculate(ui)), "'lots' is not a valid floating point value");
    EXPECT_EQ(ui.lines, Lines{"В час ваш пет будет получать 120 опыта"});

    ui.questionPage = kByTimeTab;
    // The by-time tab adds whole numbers, so a fraction that the by-levels tab accepts stops it.
    ui.SetText(Field::pet_exp, "1,5"); // decimal here is refused by the integer rule
    EXPECT_EQ(StoppedOn(model.Calculate(ui)), "'1,5' is not a valid integer value");
    EXPECT_EQ(ui.lines, Lines{"За время кача:"});

    // The pet now reads 800 + 120 = 920, below level 6 at 1250, and gets its short line. The
    // character's empty field then stops the run.
    ui.SetText(Field::pet_exp, "800");
    ui.SetText(Field::char_level_exp, "");
    ui.Type(Field::hours_of_farm, "1");
    EXPECT_EQ(StoppedOn(model.Calculate(ui)), "'' is not a valid integer value");
    EXPECT_EQ(ui.lines, (Lines{"За время кача:", "Ваш пет получит 120 опыта"}));

    // Amounts that each fit but whose difference does not: no hours line.
    ui.questionPage = kByLevelsTab;
    ui.SetText(Field::pet_exp, "-1E4932");
    ui.SetText(Field::pet_exp_future, "1E4932");
    EXPECT_EQ(StoppedOn(model.Calculate(ui)), "Floating point overflow");
    EXPECT_EQ(ui.lines, Lines{"В час ваш пет будет получать 120 опыта"});
}

TEST_F(LevellingTest, ProductsBeyondTheRangesFail) {
    ui.incomePage = kPerHourTab;
    ui.Type(Field::exp_per_hour, "120");
    ui.lines = {"kept"};
    // The product of hours and rate is formed and rounded before the report is cleared, so "kept"
    // survives both failures. 1E20 hours overflow only the rounding to 64 bits; 1E4932 hours
    // already overflow the multiplication.
    ui.Type(Field::hours_of_farm, "1E20"); // beyond 64 bits
    EXPECT_EQ(StoppedOn(model.Calculate(ui)), "Invalid floating point operation");
    ui.Type(Field::hours_of_farm, "1E4932"); // beyond the extended range
    EXPECT_EQ(StoppedOn(model.Calculate(ui)), "Floating point overflow");
    EXPECT_EQ(ui.lines, Lines{"kept"});

    // The character's hours on the by-levels tab are computed, and can be huge.
    ui.Type(Field::hours_of_farm, "0");
    // Zero hours let the first product pass. The distance of about 1E30 then gives hours that can
    // be written but a character's gain that cannot be rounded to 64 bits, so the run stops after
    // two lines.
    ui.SetText(Field::pet_exp, "-1E30");
    EXPECT_EQ(StoppedOn(model.Calculate(ui)), "Invalid floating point operation");
    EXPECT_EQ(ui.lines.size(), 2u);
}

} // namespace
