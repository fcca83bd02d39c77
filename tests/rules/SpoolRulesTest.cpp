/*
 * Tests the checks on the four ribbon and rewind diameters. RibbonAndRewindCheck asks numbered
 * messages in a fixed order through a ScriptedAnswers callback, corrects a field on Yes and
 * records that in settingsChanged. RibbonAndRewindDoubleCheck turns fitted units and display rules
 * into enabled states for twelve controls, and diameterMaximum and RibbonRewindLimits derive
 * maxima from the largest rolls. Most tests run under both decimal separators through LocaleGuard,
 * and text that is no number throws ConversionError.
 */
#include "rules/SpoolRules.h"
#include "LocaleGuard.h"
#include "QStringPrinter.h"
#include "ScriptedAnswers.h"
#include "TempProgramDir.h"
#include "rules/DisplayRules.h"
#include "storage/Errors.h"
#include "storage/ProfileFile.h"

#include <gtest/gtest.h>

#include <vector>

using rules::SpoolCheck;

namespace {

constexpr int Yes = ScriptedAnswers::Left;
constexpr int No = ScriptedAnswers::Right;

struct Diameters {
    const char *ribbonLow, *ribbonOut, *rewindHigh, *rewindFull; // "." for the locale's separator
};

struct CheckCase {
    const char *name;
    Diameters before;
    double ribbonLowMax, rewindFullMax;
    bool transferFitted, rewinderFitted;
    std::vector<int> answers;
    std::vector<int> asked;
    Diameters after;
    // In the table, result is true only in rows where no message was asked. changed is true
    // exactly in rows with at least one Yes.
    bool result;
    bool changed;
};

// Columns: the diameters before (ribbon low, ribbon out, rewind high, rewind full), the maxima of
// ribbon low and rewind full, the two fitted ticks, the answers, the messages asked, the diameters
// after, the result and whether anything was corrected.
// clang-format off
const CheckCase kChecks[] = {
    {"ribbon low above its maximum, Yes",
     {"95", "40", "170", "180"}, 90, 210, true, true, {Yes}, {112},
     {"90", "40", "170", "180"}, false, true},
    {"ribbon low above its maximum, No keeps it and compares the uncorrected value",
     {"95", "93", "170", "180"}, 90, 210, true, true, {No}, {112},
     {"95", "93", "170", "180"}, false, false},
    {"ribbon out above ribbon low",
     {"50", "60", "170", "180"}, 90, 210, true, true, {Yes}, {113},
     {"50", "46.5", "170", "180"}, false, true},
    {"ribbon out compared with the corrected ribbon low",
     {"95", "93", "170", "180"}, 90, 210, true, true, {Yes, Yes}, {112, 113},
     {"90", "86.5", "170", "180"}, false, true},
    {"rewind high above rewind full",
     {"36", "32.5", "185", "180"}, 90, 210, true, true, {Yes}, {111},
     {"36", "32.5", "170", "180"}, false, true},
    {"rewind maximum lowered to 140 chains both rewind messages",
     {"36", "32.5", "170", "180"}, 90, 140, true, true, {Yes, Yes}, {110, 111},
     {"36", "32.5", "130", "140"}, false, true},
    {"No to the rewind maximum leaves the pair in order",
     {"36", "32.5", "170", "180"}, 90, 140, true, true, {No}, {110},
     {"36", "32.5", "170", "180"}, false, false},
    {"Yes to the rewind maximum, No to the pair",
     {"36", "32.5", "170", "180"}, 90, 140, true, true, {Yes, No}, {110, 111},
     {"36", "32.5", "170", "140"}, false, true},
    {"all four in their fixed order",
     {"95", "93", "215", "220"}, 90, 210, true, true, {Yes, Yes, Yes, Yes}, {112, 113, 110, 111},
     {"90", "86.5", "200", "210"}, false, true},
    {"equal values pass",
     {"90", "90", "210", "210"}, 90, 210, true, true, {}, {},
     {"90", "90", "210", "210"}, true, false},
    {"a hair above the maximum counts",
     {"90.125", "40", "170", "180"}, 90, 210, true, true, {No}, {112},
     {"90.125", "40", "170", "180"}, false, false},
    {"no ribbon unit: the ribbon is not read at all",
     {"abc", "x", "170", "180"}, 90, 210, false, true, {}, {},
     {"abc", "x", "170", "180"}, true, false},
    {"no rewinder: the rewind is not read at all",
     {"36", "32.5", "", "?"}, 90, 210, true, false, {}, {},
     {"36", "32.5", "", "?"}, true, false},
    {"minima are not looked at",
     {"10", "12", "170", "180"}, 90, 210, true, true, {Yes}, {113},
     {"10", "6.5", "170", "180"}, false, true},
    {"a largest roll below 10 leaves a maximum of 0",
     {"36", "32.5", "20", "30"}, 90, 0, true, true, {Yes, Yes}, {110, 111},
     {"36", "32.5", "-10", "0"}, false, true},
    {"fractional corrections",
     {"36.5", "36.625", "170", "180.5"}, 90, 180.25, true, true, {Yes, Yes}, {113, 110},
     {"36.5", "33", "170", "180.25"}, false, true},
};
// clang-format on

class SpoolChecks : public ::testing::TestWithParam<bool> {};

// Message 112 asks when ribbon low exceeds its maximum, and Yes sets it to the maximum. 113 asks
// when ribbon out exceeds ribbon low, and Yes sets it 3.5 below (50 gives 46.5, 90 gives 86.5).
// 110 asks when rewind full exceeds its maximum, and Yes sets it to the maximum. 111 asks when
// rewind high exceeds rewind full, and Yes sets it 10 below (180 gives 170, 0 gives -10). Equal
// values pass, and minima are never checked.
TEST_P(SpoolChecks, AskInOrderAndCorrectOnYes)
{
    // Every row runs under a point and a comma locale. localDecimal turns the table's "." into the
    // locale's separator, so the same rows hold for both.
    LocaleGuard guard(GetParam() ? LocaleGuard::decimalComma() : LocaleGuard::decimalPoint());
    for (const CheckCase &c : kChecks) {
        SCOPED_TRACE(c.name);
        // A fresh SpoolCheck per row keeps corrections and settingsChanged from carrying into the
        // next row.
        SpoolCheck spool;
        spool.ribbonLow = localDecimal(c.before.ribbonLow);
        spool.ribbonOut = localDecimal(c.before.ribbonOut);
        spool.rewindHigh = localDecimal(c.before.rewindHigh);
        spool.rewindFull = localDecimal(c.before.rewindFull);
        spool.ribbonLowMax = c.ribbonLowMax;
        spool.rewindFullMax = c.rewindFullMax;
        spool.transferFitted = c.transferFitted;
        spool.rewinderFitted = c.rewinderFitted;
        // Answers are used in the order messages are asked. A message with no answer left fails
        // the row, and asked() lists every message number in order.
        ScriptedAnswers user(c.answers);
        EXPECT_EQ(rules::RibbonAndRewindCheck(spool, user.fn()), c.result);
        EXPECT_EQ(user.asked(), c.asked);
        EXPECT_EQ(spool.ribbonLow, localDecimal(c.after.ribbonLow));
        EXPECT_EQ(spool.ribbonOut, localDecimal(c.after.ribbonOut));
        EXPECT_EQ(spool.rewindHigh, localDecimal(c.after.rewindHigh));
        EXPECT_EQ(spool.rewindFull, localDecimal(c.after.rewindFull));
        EXPECT_EQ(spool.settingsChanged, c.changed);
    }
}

TEST_P(SpoolChecks, TheOtherSeparatorIsNoNumber)
{
    LocaleGuard guard(GetParam() ? LocaleGuard::decimalComma() : LocaleGuard::decimalPoint());
    // Each locale gets ribbon low written with the other separator, so reading it throws.
    SpoolCheck spool{GetParam() ? "36.5" : "36,5", "32", "170", "180", 90, 210, true, true, false};
    ScriptedAnswers user;
    EXPECT_THROW(rules::RibbonAndRewindCheck(spool, user.fn()), ConversionError);
}

INSTANTIATE_TEST_SUITE_P(Locales, SpoolChecks, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "DecimalComma" : "DecimalPoint"; });

TEST(SpoolCheck, CorrectedValuesPassTheNextCheck)
{
    // edtRibbonMax 100 gives the ribbon diameters a maximum of 90; the first apply stops, the next passes.
    const rules::SpoolMaxima maxima = rules::RibbonRewindLimits("100", "220");
    SpoolCheck spool{"95", "40", "170", "180", maxima.ribbon, maxima.rewind, true, true, false};
    ScriptedAnswers first{Yes};
    // Yes sets ribbon low to 90, yet the run returns false because a message was asked. The second
    // run finds every value within range, asks nothing and returns true.
    EXPECT_FALSE(rules::RibbonAndRewindCheck(spool, first.fn()));
    EXPECT_EQ(first.asked(), std::vector<int>{112});
    ScriptedAnswers second;
    EXPECT_TRUE(rules::RibbonAndRewindCheck(spool, second.fn()));
    EXPECT_TRUE(second.asked().empty());
}

TEST(SpoolCheck, TextThatIsNoNumberStopsAtItsFieldKeepingEarlierCorrections)
{
    {
        // Ribbon low is read first, so "abc" throws before any message is asked.
        SpoolCheck spool{"abc", "40", "170", "180", 90, 210, true, true, false};
        ScriptedAnswers user;
        EXPECT_THROW(rules::RibbonAndRewindCheck(spool, user.fn()), ConversionError);
        EXPECT_TRUE(user.asked().empty());
    }
    {
        // Ribbon low 95 is asked about and corrected to 90 first. The empty ribbon out then
        // throws, and both the correction and settingsChanged remain.
        SpoolCheck spool{"95", "", "170", "180", 90, 210, true, true, false};
        ScriptedAnswers user{Yes};
        EXPECT_THROW(rules::RibbonAndRewindCheck(spool, user.fn()), ConversionError);
        EXPECT_EQ(user.asked(), std::vector<int>{112});
        EXPECT_EQ(spool.ribbonLow, "90");
        EXPECT_TRUE(spool.settingsChanged);
    }
    {
        // The ribbon pair is settled first (60 above 50 becomes 46.5), and only then does the
        // rewind text "high" throw.
        SpoolCheck spool{"50", "60", "high", "180", 90, 210, true, true, false};
        ScriptedAnswers user{Yes};
        EXPECT_THROW(rules::RibbonAndRewindCheck(spool, user.fn()), ConversionError);
        EXPECT_EQ(user.asked(), std::vector<int>{113});
        EXPECT_EQ(spool.ribbonOut, "46.5");
    }
}

// The twelve controls of the four diameter fields, by field.
const char *const kRibbonLow[] = {"edtRibbonLow", "lblRibbonLow", "lblmm1"};
const char *const kRibbonOut[] = {"edtRibbonOut", "lblRibbonOut", "lblmm2"};
const char *const kRewindHigh[] = {"edtRewindHigh", "lblRewindHigh", "lblmm4"};
const char *const kRewindFull[] = {"edtRewindFull", "lblRewindFull", "lblmm5"};

// Requires exactly twelve states, and for each field its edit box, label and unit label all
// sharing that field's enabled state.
void expectFields(const QHash<QString, bool> &states, bool ribbonLow, bool ribbonOut, bool rewindHigh,
                  bool rewindFull)
{
    EXPECT_EQ(states.size(), 12);
    const struct {
        const char *const *controls;
        bool enabled;
    } fields[] = {{kRibbonLow, ribbonLow},
                  {kRibbonOut, ribbonOut},
                  {kRewindHigh, rewindHigh},
                  {kRewindFull, rewindFull}};
    for (const auto &f : fields)
        for (int i = 0; i < 3; ++i) {
            const QString control = QString::fromLatin1(f.controls[i]);
            ASSERT_TRUE(states.contains(control)) << f.controls[i];
            EXPECT_EQ(states.value(control), f.enabled) << f.controls[i];
        }
}

struct DoubleCheckCase {
    const char *name;
    rules::SpoolFieldRules rules;
    bool ribbonLow, ribbonOut, rewindHigh, rewindFull;
};

// Starts from the default rules, in which every field is allowed, and applies one change, so each
// row differs from the default in a single flag.
rules::SpoolFieldRules with(void (*change)(rules::SpoolFieldRules &))
{
    rules::SpoolFieldRules r;
    change(r);
    return r;
}

// A ribbon field is enabled only when the ribbon unit is fitted, ribbonMax is allowed and its own
// rule allows it; rewind fields depend likewise on the rewinder and rewindMax. Ruling off a
// maximum disables both fields of its pair, while ruling off one field disables only that field.
const DoubleCheckCase kDoubleChecks[] = {
    {"everything allowed", {}, true, true, true, true},
    {"no ribbon unit", with([](rules::SpoolFieldRules &r) { r.transferFitted = false; }), false, false, true,
     true},
    {"no rewinder", with([](rules::SpoolFieldRules &r) { r.rewinderFitted = false; }), true, true, false,
     false},
    {"ribbon max ruled off, unit fitted", with([](rules::SpoolFieldRules &r) { r.ribbonMax = false; }), false,
     false, true, true},
    {"rewind max ruled off", with([](rules::SpoolFieldRules &r) { r.rewindMax = false; }), true, true, false,
     false},
    {"ribbon low ruled off, unit fitted", with([](rules::SpoolFieldRules &r) { r.ribbonLow = false; }), false,
     true, true, true},
    {"ribbon out ruled off", with([](rules::SpoolFieldRules &r) { r.ribbonOut = false; }), true, false, true,
     true},
    {"rewind high ruled off", with([](rules::SpoolFieldRules &r) { r.rewindHigh = false; }), true, true,
     false, true},
    {"rewind full ruled off", with([](rules::SpoolFieldRules &r) { r.rewindFull = false; }), true, true, true,
     false},
};

TEST(SpoolDoubleCheck, EnablesAFieldWhenItsRuleItsLargestRollRuleAndItsUnitAllow)
{
    for (const DoubleCheckCase &c : kDoubleChecks) {
        SCOPED_TRACE(c.name);
        expectFields(rules::RibbonAndRewindDoubleCheck(c.rules), c.ribbonLow, c.ribbonOut, c.rewindHigh,
                     c.rewindFull);
    }
}

TEST(SpoolDoubleCheck, TakesTheRulesFromTheProfile)
{
    TempProgramDir dir;
    // edtRibbonLow=0 rules off ribbon low. edtRewindMax=0 rules off both rewind fields through
    // their maximum. Ribbon out has no entry and stays enabled.
    dir.write("Type.VLT", "[DISPLAY]\nedtRibbonLow=0\nedtRewindMax=0\n");
    const rules::DisplayStates states = rules::readDisplayRules(ProfileFile(dir.path("Type.VLT")));
    // A ribbon unit is fitted, yet the ruled-off ribbon low field stays disabled.
    expectFields(rules::RibbonAndRewindDoubleCheck(rules::spoolFieldRules(states, true, true)), false, true,
                 false, false);
    // Without a ribbon unit, ribbon out goes off as well, leaving all four fields disabled.
    expectFields(rules::RibbonAndRewindDoubleCheck(rules::spoolFieldRules(states, false, true)), false, false,
                 false, false);
}

class SpoolLimits : public ::testing::TestWithParam<bool> {};

TEST_P(SpoolLimits, DeriveMaximaFromTheLargestRolls)
{
    LocaleGuard guard(GetParam() ? LocaleGuard::decimalComma() : LocaleGuard::decimalPoint());
    const struct {
        const char *largestRoll;
        double maximum;
    } cases[] = {{"100", 90},   {"220", 210}, {"150", 140}, {"30", 20},
                 {"10.5", 0.5}, {"10", 0},    {"5", 0},     {"-3", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(rules::diameterMaximum(localDecimal(c.largestRoll)), c.maximum) << c.largestRoll;
    // Exponent form, empty text and a trailing unit are not read as numbers and throw
    // ConversionError.
    for (const char *bad : {"abc", "", "1e2", "10 mm"})
        EXPECT_THROW(rules::diameterMaximum(QString::fromLatin1(bad)), ConversionError) << bad;

    // The same rule applies to each roll: 100 gives 90 for the ribbon and 150.5 gives 140.5 for
    // the rewind. Either text failing to read throws.
    const rules::SpoolMaxima maxima = rules::RibbonRewindLimits(localDecimal("100"), localDecimal("150.5"));
    EXPECT_EQ(maxima.ribbon, 90);
    EXPECT_EQ(maxima.rewind, 140.5);
    EXPECT_THROW(rules::RibbonRewindLimits("wide", "220"), ConversionError);
    EXPECT_THROW(rules::RibbonRewindLimits("100", "wide"), ConversionError);
}

INSTANTIATE_TEST_SUITE_P(Locales, SpoolLimits, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "DecimalComma" : "DecimalPoint"; });

} // namespace
