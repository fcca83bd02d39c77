/*
 * Tests the resistance field's check. edtResistanceEnter reads the selected head's nominal value
 * from the profile, and resistanceWindow sets bounds 15% either side of it. edtResistanceExit
 * checks the typed text against that NominalResistance and asks messages through a callback
 * scripted by ScriptedAnswers.
 */
#include "rules/ResistanceCheck.h"
#include "LocaleGuard.h"
#include "QStringPrinter.h"
#include "ScriptedAnswers.h"
#include "TempProgramDir.h"
#include "storage/Errors.h"
#include "storage/ProfileFile.h"

#include <gtest/gtest.h>

#include <vector>

using rules::NominalResistance;

namespace {

constexpr int OK = ScriptedAnswers::Left;
constexpr int Cancel = ScriptedAnswers::Right;

// The deviation is 15% of the nominal value with halves rounded to even, then subtracted and
// added. For 850, 127.5 gives 128, so the window is 722 to 978. For 750, 112.5 gives 112. The
// bounds are long long, so 2147483647 plus 322122547 does not overflow.
TEST(ResistanceWindow, FifteenPercentEitherSideWithHalvesToEven)
{
    const struct {
        int nominal;
        long long lower, upper;
    } cases[] = {
        {800, 680, 920}, // 120 exactly
        {850, 722, 978}, // 127.5 rounds to 128
        {750, 638, 862}, // 112.5 rounds to 112
        // Where doubles and the extended type disagree about a half:
        {830, 706, 954},    // exactly 124.5, so 124 (doubles: a hair above, 125)
        {1670, 1419, 1921}, // a hair above 250.5, so 251 (doubles: exactly 250.5, 250)
        {210, 179, 241},    // a hair below 31.5, so 31 (doubles: exactly 31.5, 32)
        {0, 0, 0},
        {2147483647, 2147483647LL - 322122547, 2147483647LL + 322122547},
    };
    for (const auto &c : cases) {
        const rules::ResistanceWindow w = rules::resistanceWindow(c.nominal);
        EXPECT_EQ(w.lower, c.lower) << c.nominal;
        EXPECT_EQ(w.upper, c.upper) << c.nominal;
    }
}

struct ExitCase {
    const char *name;
    const char *text;
    int nominal;
    const char *nominalText;
    std::vector<int> answers;
    std::vector<int> asked;
    const char *result;
};

// nominalText is what Cancel restores, and what a text that is no number gives back.
const ExitCase kExits[] = {
    {"above the window, OK", "950", 800, "800", {OK}, {202}, "920"},
    {"above the window, Cancel", "950", 800, "800", {Cancel}, {202}, "800"},
    {"below the window, OK", "600", 800, "800", {OK}, {201}, "680"},
    {"below the window, Cancel", "600", 800, "800", {Cancel}, {201}, "800"},
    {"a word gives the nominal value", "abc", 800, "800", {}, {10}, "800"},
    {"32767 counts as no number", "32767", 800, "800", {}, {10}, "800"},
    {"a decimal is no whole number", "800.5", 800, "800", {}, {10}, "800"},
    {"the window's edges pass", "680", 800, "800", {}, {}, "680"},
    {"the upper edge passes", "920", 800, "800", {}, {}, "920"},
    {"a text within the window stays as typed", " +0700 ", 800, "800", {}, {}, " +0700 "},
    {"a window rounded to even", "979", 850, "850", {OK}, {202}, "978"},
    {"the field's own limits take no part", "2200", 2000, "2000", {}, {}, "2200"},
    {"before any entry the window is 0 to 0", "5", 0, "", {Cancel}, {202}, ""},
    {"before any entry a word leaves an empty text above the window", "abc", 0, "", {OK}, {10, 202}, "0"},
};

// Outside the window, message 201 or 202 is asked: OK gives the bound and Cancel the nominal text.
// A word, 32767 or a decimal asks message 10 and gives the nominal text. A valid text is returned
// untrimmed. With nominal 0 and an empty nominal text, a word asks 10 and then 202, and OK gives
// "0".
TEST(ResistanceCheck, ExitKeepsTheValueWithinTheWindow)
{
    for (const ExitCase &c : kExits) {
        SCOPED_TRACE(c.name);
        ScriptedAnswers user(c.answers);
        const QString result = rules::edtResistanceExit(
            QString::fromLatin1(c.text), NominalResistance{c.nominal, QString::fromLatin1(c.nominalText)},
            user.fn());
        EXPECT_EQ(user.asked(), c.asked);
        EXPECT_EQ(user.unused(), 0);
        EXPECT_EQ(result, QString::fromLatin1(c.result));
    }
}

class ResistanceEntry : public ::testing::TestWithParam<bool> {};

// Head1's "0850" gives 850 with text "850", so the text here is formatted from the number, unlike
// headResistanceText. Head 0 has no key and gives 800. Head2's fraction throws ConversionError.
TEST_P(ResistanceEntry, RecordsTheSelectedHeadsNominalValue)
{
    LocaleGuard guard(GetParam() ? LocaleGuard::decimalComma() : LocaleGuard::decimalPoint());
    TempProgramDir dir;
    dir.write("Type.VLT", "[HEAD RESISTANCE]\nHead1=0850\nHead2=800.5\nHead3=1200\n");
    const ProfileFile profile(dir.path("Type.VLT"));

    const NominalResistance third = rules::edtResistanceEnter(profile, 3);
    EXPECT_EQ(third.ohms, 1200);
    EXPECT_EQ(third.text, "1200");
    const NominalResistance first = rules::edtResistanceEnter(profile, 1);
    EXPECT_EQ(first.ohms, 850);
    EXPECT_EQ(first.text, "850");
    const NominalResistance none = rules::edtResistanceEnter(profile, 0);
    EXPECT_EQ(none.ohms, 800);
    EXPECT_EQ(none.text, "800");
    EXPECT_THROW(rules::edtResistanceEnter(profile, 2), ConversionError);
}

INSTANTIATE_TEST_SUITE_P(Locales, ResistanceEntry, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "DecimalComma" : "DecimalPoint"; });

} // namespace
