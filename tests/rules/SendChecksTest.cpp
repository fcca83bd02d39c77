// The check of a whole set of settings before a string is built: which fields each string carries,
// the limits they are held to, and what the fields' own exit checks would ask and correct.

#include "rules/SendChecks.h"
#include "CaseName.h"
#include "LocaleGuard.h"
#include "QStringPrinter.h"
#include "TempProgramDir.h"
#include "rules/SettingsValues.h"
#include "storage/Errors.h"
#include "storage/Messages.h"
#include "storage/ProfileFile.h"

#include <gtest/gtest.h>

namespace {

using S = Setting;
using testcases::PrintTo;

// The values the windows would hold for a settings section under a profile with the given text.
ControlValues valuesOf(const TempProgramDir &dir, const QByteArray &section, const QByteArray &profile = {})
{
    // Each call rewrites both files in the same folder, so a test that calls it twice reads only
    // the latest texts. The section goes under [Alpha], and the profile text follows a [Printer]
    // section naming Alpha, which ties the printer to that settings section.
    dir.write("settings.CFG", "[Alpha]\n" + section);
    dir.write("type.VLT", "[Printer]\nName=Alpha\n" + profile);
    return rules::settingsValues(ProfileFile(dir.path("settings.CFG")), "Alpha", ProfileFile(dir.path("type.VLT")));
}

// With empty settings and an empty profile, each string's field list is compared whole and in
// order. The reported-file test below depends on that order.
TEST(SendChecks, EachStringCarriesItsOwnFieldsInTheModelsOrder)
{
    TempProgramDir dir;
    const ControlValues defaults = valuesOf(dir, "");
    EXPECT_EQ(rules::sentFields(rules::SentString::Main, defaults),
              (std::vector<Setting>{S::RibbonLow, S::RibbonOut, S::RewindHigh, S::RewindFull, S::HeatSetting,
                                    S::PrintSpeed, S::LpsThreshold}));
    EXPECT_EQ(rules::sentFields(rules::SentString::Advanced, defaults),
              (std::vector<Setting>{S::SensorOffset, S::Measurement, S::MotorCurrent, S::RibbonMax, S::RewindMax,
                                    S::AutoAdvanceDistance, S::ExtraCache, S::TearbarOffset, S::DefaultCache,
                                    S::StandardAdvance, S::HeadAlignment, S::CutterOffset}));
    EXPECT_EQ(rules::sentFields(rules::SentString::Head, defaults), std::vector<Setting>{S::Resistance});
}

TEST(SendChecks, ALargestRollThatDoesNotGoOutIsNotChecked)
{
    TempProgramDir dir;
    const auto carries = [](const ControlValues &values, Setting setting) {
        const std::vector<Setting> fields = rules::sentFields(rules::SentString::Advanced, values);
        return std::find(fields.begin(), fields.end(), setting) != fields.end();
    };
    // With neither unit fitted, the unreadable "abc" and the oversized 9999 are never looked at.
    // Both fields are left out of the string, so no problem is reported for them.
    const ControlValues noUnits =
        valuesOf(dir, "Thermal transfer fitted=0\nInternal rewinder fitted=0\nRibbon max=abc\nRewind max=9999\n");
    EXPECT_FALSE(carries(noUnits, S::RibbonMax));
    EXPECT_FALSE(carries(noUnits, S::RewindMax));
    EXPECT_TRUE(rules::sendProblems(rules::SentString::Advanced, noUnits, ProfileFile(dir.path("type.VLT"))).empty());
    // A ruled-off edtRibbonMax in the profile's DISPLAY section drops only the ribbon's largest
    // roll; the rewind's largest roll stays in the string.
    const ControlValues ruledOff = valuesOf(dir, "Ribbon max=abc\n", "[DISPLAY]\nedtRibbonMax=0\n");
    EXPECT_FALSE(carries(ruledOff, S::RibbonMax));
    EXPECT_TRUE(carries(ruledOff, S::RewindMax));
}

// Each row is one derived limit: the settings text to load, the field whose limits are read, and
// the minimum and maximum expected.
struct LimitsCase {
    const char *name;
    const char *section;
    Setting setting;
    double minimum, maximum;
};

// A derived maximum is the largest roll less 10, floored at 0. Ribbon max 100 gives 90, Rewind max
// 150 gives 140, and 100.5 gives 90.5. Rewind max 5 gives 0 even though that field's minimum is
// 30. A largest roll that is no number leaves the model's own maximum of 190. Minima stay the
// field's own.
const LimitsCase kLimits[] = {
    {"a field's own limits", "", S::HeatSetting, 50, 200},
    {"ribbon diameters follow the largest ribbon", "Ribbon max=100\n", S::RibbonOut, 15, 90},
    {"rewind diameters follow the largest rewind roll", "Rewind max=150\n", S::RewindHigh, 20, 140},
    {"a small largest roll gives 0", "Rewind max=5\n", S::RewindFull, 30, 0},
    {"a largest roll that is no number keeps the model's maximum", "Ribbon max=abc\n", S::RibbonLow, 18.5, 190},
    {"the largest roll is read as a decimal", "Ribbon max=100.5\n", S::RibbonLow, 18.5, 90.5},
};

class SendLimits : public ::testing::TestWithParam<LimitsCase> {};

TEST_P(SendLimits, AreTheWindowsLimits)
{
    const LimitsCase &c = GetParam();
    TempProgramDir dir;
    const rules::FieldLimits limits = rules::fieldLimits(c.setting, valuesOf(dir, c.section));
    EXPECT_EQ(limits.minimum, c.minimum);
    EXPECT_EQ(limits.maximum, c.maximum);
}

INSTANTIATE_TEST_SUITE_P(Table, SendLimits, ::testing::ValuesIn(kLimits), ByCaseName());

// Each row is one single-field check: the text as typed, the limits it is held to, the message
// expected (0 for none) and the text OK would put in its place.
struct FieldCase {
    const char *name;
    Setting setting;
    QString text;
    rules::FieldLimits limits;
    int message; // 0: no problem
    const char *correction;
};

// Built from 2047 nines, this text is reported as no number rather than as above the maximum.
const QString kNines(2047, QLatin1Char('9'));

// Text that is no number is corrected to the middle of the limits: heat 50..200 gives 125,
// threshold 0..100 gives 50, advance 0..30 gives 15. The 32767 row is the exception and gets the
// maximum, 300. A value outside the limits is corrected to the limit it crossed. Leading zeros and
// a trailing ".0" pass unchanged within the limits.
const FieldCase kFields[] = {
    {"a heat setting of 2047 nines is no number", S::HeatSetting, kNines, {50, 200}, msg::NotANumber, "125"},
    {"a speed of -75 with many zeros is below the minimum", S::PrintSpeed, "-0000000000000000000000075", {10, 300},
     msg::BelowMinimum, "10"},
    {"a speed with leading zeros within the limits passes as written", S::PrintSpeed, "0075", {10, 300}, 0, ""},
    {"a word in a whole-number field", S::LpsThreshold, "abc", {0, 100}, msg::NotANumber, "50"},
    {"32767 counts as no number and then as above the maximum", S::PrintSpeed, "32767", {10, 300},
     msg::NotANumber, "300"},
    {"above a whole-number maximum", S::MotorCurrent, "101", {40, 100}, msg::AboveMaximum, "100"},
    {"the limits themselves pass", S::HeatSetting, "200", {50, 200}, 0, ""},
    {"a length snapped below its minimum", S::RibbonLow, "12.3", {18.5, 90}, msg::BelowMinimum, "18.5"},
    {"a length above a derived maximum", S::RibbonLow, "95", {18.5, 90}, msg::AboveMaximum, "90"},
    {"a length that snaps onto its maximum passes", S::RibbonLow, "90.0625", {18.5, 90}, 0, ""},
    {"a length that is no number gets the middle", S::AutoAdvanceDistance, "abc", {0, 30}, msg::NotANumber,
     "15"},
    {"a negative length below its minimum", S::HeadAlignment, "-3.1", {-3, 3}, msg::BelowMinimum, "-3"},
    {"a length within the limits keeps its written form", S::RibbonLow, "36.0", {18.5, 90}, 0, ""},
};

class SendField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(SendField, IsCheckedAsLeavingTheFieldWouldCheckIt)
{
    const FieldCase &c = GetParam();
    const std::optional<rules::SendProblem> problem = rules::checkSentField(c.setting, c.text, c.limits);
    if (c.message == 0) {
        // The streamed message is evaluated only when the expectation fails, which is exactly when
        // problem holds a value.
        EXPECT_FALSE(problem) << problem->message;
        return;
    }
    // ASSERT ends the test here, since every check below reads fields of the problem.
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->setting, c.setting);
    EXPECT_EQ(problem->message, c.message);
    // found keeps the text exactly as typed, leading zeros included, not a reformatted number.
    EXPECT_EQ(problem->found, c.text);
    EXPECT_EQ(problem->limits.minimum, c.limits.minimum);
    EXPECT_EQ(problem->limits.maximum, c.limits.maximum);
    EXPECT_EQ(problem->correction, QString::fromLatin1(c.correction));
}

INSTANTIATE_TEST_SUITE_P(Table, SendField, ::testing::ValuesIn(kFields), ByCaseName());

TEST(SendChecks, CorrectionsAreWrittenInTheLocalesForm)
{
    // Under the comma locale "12,3" reads as a number below 18.5. The correction is written
    // "18,5", and "36,5" within 18.5..90 passes.
    LocaleGuard comma(LocaleGuard::decimalComma());
    const auto problem = rules::checkSentField(S::RibbonLow, "12,3", {18.5, 90});
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->correction, "18,5");
    EXPECT_FALSE(rules::checkSentField(S::RibbonLow, "36,5", {18.5, 90}));
}

TEST(SendChecks, TheResistanceIsHeldToItsHeadsNominalWindow)
{
    // The window is the nominal plus and minus 15 per cent, so 800 gives 680..920. A value outside
    // is corrected to the limit it crossed; text that is no number is corrected to the nominal's
    // own text "800".
    const rules::NominalResistance nominal{800, "800"};
    struct {
        const char *text;
        int message;
        const char *correction;
    } cases[] = {
        {"950", msg::AboveMaximum, "920"},
        {"600", msg::BelowMinimum, "680"},
        {"abc", msg::NotANumber, "800"},
        {"920", 0, ""},
        {"0850", 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto problem = rules::checkSentResistance(c.text, nominal);
        // Checking presence first keeps the loop from reading an absent problem or overlooking one
        // that should not exist.
        ASSERT_EQ(problem.has_value(), c.message != 0);
        if (!problem)
            continue;
        EXPECT_EQ(problem->setting, S::Resistance);
        EXPECT_EQ(problem->message, c.message);
        EXPECT_EQ(problem->limits.minimum, 680);
        EXPECT_EQ(problem->limits.maximum, 920);
        EXPECT_EQ(problem->correction, QString::fromLatin1(c.correction));
    }
}

// The settings file of the report: nothing of it may reach the printer, and the main string's two
// fields are reported in the model's order, each with the question and the correction OK gives.
TEST(SendChecks, TheReportedSettingsFileIsRefusedFieldByField)
{
    TempProgramDir dir;
    // The heat setting is the 2047 nines and the speed a negative with many zeros; every other
    // field keeps its default.
    const ControlValues values =
        valuesOf(dir, "Heat Setting=" + kNines.toLatin1() + "\nPrint Speed=-0000000000000000000000075\n");
    const ProfileFile profile(dir.path("type.VLT"));
    const std::vector<rules::SendProblem> problems = rules::sendProblems(rules::SentString::Main, values, profile);
    // There are exactly two problems, in the model's order: heat setting before print speed, as in
    // the Main list of the first test.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].setting, S::HeatSetting);
    EXPECT_EQ(problems[0].message, msg::NotANumber);
    EXPECT_EQ(problems[0].correction, "125");
    EXPECT_EQ(problems[1].setting, S::PrintSpeed);
    EXPECT_EQ(problems[1].message, msg::BelowMinimum);
    EXPECT_EQ(problems[1].found, "-0000000000000000000000075");
    EXPECT_EQ(problems[1].correction, "10");
    // The same values raise nothing on the other two strings, since neither carries these fields.
    EXPECT_TRUE(rules::sendProblems(rules::SentString::Advanced, values, profile).empty());
    EXPECT_TRUE(rules::sendProblems(rules::SentString::Head, values, profile).empty());
}

TEST(SendChecks, TheHeadStringChecksAgainstTheSelectedHead)
{
    TempProgramDir dir;
    // The profile names two heads but gives a nominal resistance only for the second, so the
    // selected head decides the window.
    const QByteArray heads = "[NUMBER]\nHEAD=2\n[HEAD NAME]\nHead1=A\nHead2=B\n[HEAD RESISTANCE]\nHead2=1200\n";
    const ControlValues second = valuesOf(dir, "Print head type=B\nResistance=1000\n", heads);
    const auto problems = rules::sendProblems(rules::SentString::Head, second, ProfileFile(dir.path("type.VLT")));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].message, msg::BelowMinimum);
    // Head B's nominal 1200 less 15 per cent gives 1020, so a resistance of 1000 is below the
    // minimum and corrected to 1020.
    EXPECT_EQ(problems[0].limits.minimum, 1020);
    EXPECT_EQ(problems[0].correction, "1020");
    const ControlValues first = valuesOf(dir, "Print head type=A\nResistance=800\n", heads);
    EXPECT_TRUE(rules::sendProblems(rules::SentString::Head, first, ProfileFile(dir.path("type.VLT"))).empty());
}

TEST(SendChecks, AHeadWhoseNominalResistanceIsNoWholeNumberCannotBeChecked)
{
    TempProgramDir dir;
    // 800.5 cannot be read as a whole number, so the head check throws ConversionError instead of
    // reporting a problem.
    const ControlValues values = valuesOf(dir, "", "[HEAD RESISTANCE]\nHead1=800.5\n");
    EXPECT_THROW(rules::sendProblems(rules::SentString::Head, values, ProfileFile(dir.path("type.VLT"))),
                 ConversionError);
}

} // namespace
