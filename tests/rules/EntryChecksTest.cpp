/*
 * Tests the checks run when an integer or decimal field is left. ExitSpinEdit and ExitSpinFEdit
 * take a FieldExit with the typed text and an entered text used as a fallback, the limits, and a
 * callback that shows a message by number and returns the user's answer. ScriptedAnswers supplies
 * the answers in order and records the messages asked. Each case checks the messages, that every
 * answer was used, the resulting text and the entered text afterwards. Every test runs under both
 * a decimal-point and a decimal-comma locale.
 */
#include "rules/EntryChecks.h"
#include "LocaleGuard.h"
#include "QStringPrinter.h"
#include "ScriptedAnswers.h"
#include "storage/Errors.h"

#include <gtest/gtest.h>

#include <vector>

using rules::FieldExit;

namespace {

// The answer codes ScriptedAnswers returns for the two choices a message offers.
constexpr int OK = ScriptedAnswers::Left;
constexpr int Cancel = ScriptedAnswers::Right;

class EntryChecks : public ::testing::TestWithParam<bool> {
protected:
    // The guard sets the locale for the lifetime of each test, as chosen by the bool parameter.
    LocaleGuard guard{GetParam() ? LocaleGuard::decimalComma() : LocaleGuard::decimalPoint()};
};

// answers are given in order, asked lists the message numbers expected in order, and result is the
// field's text afterwards.
struct IntegerCase {
    const char *name;
    const char *text, *entered;
    int minValue, maxValue;
    std::vector<int> answers;
    std::vector<int> asked;
    const char *result;
};

// edtPrintSpeed (10 to 300) unless the limits say otherwise.
const IntegerCase kIntegers[] = {
    {"a word gives back the entered text", "abc", "70", 10, 300, {}, {10}, "70"},
    {"below the minimum, OK", "5", "70", 10, 300, {OK}, {201}, "10"},
    {"below the minimum, Cancel", "5", "70", 10, 300, {Cancel}, {201}, "70"},
    {"above the maximum, OK", "400", "70", 10, 300, {OK}, {202}, "300"},
    {"above the maximum, Cancel", "400", "70", 10, 300, {Cancel}, {202}, "70"},
    {"32767 counts as no number", "32767", "70", 10, 300, {}, {10}, "70"},
    {"32767 counts as no number within the limits too", "32767", "70", 0, 40000, {}, {10}, "70"},
    {"a decimal point is no whole number", "12.5", "70", 10, 300, {}, {10}, "70"},
    {"a decimal comma is no whole number", "12,5", "70", 10, 300, {}, {10}, "70"},
    {"beyond 32 bits is no whole number", "2147483648", "70", 10, 300, {}, {10}, "70"},
    {"an empty text is no whole number", "", "70", 10, 300, {}, {10}, "70"},
    {"neither text a number gives the middle", "abc", "xyz", 10, 300, {}, {10}, "155"},
    {"middle of the motor current", "", "", 40, 100, {}, {10}, "70"},
    {"middle rounds toward zero", "abc", "xyz", -5, 0, {}, {10}, "-2"},
    {"middle of the widest limits", "abc", "xyz", -2147483647 - 1, 2147483647, {}, {10}, "0"},
    {"plain form: blanks and leading zero", " 070 ", "70", 10, 300, {}, {}, "70"},
    {"plain form: plus sign", "+80", "70", 10, 300, {}, {}, "80"},
    {"the limits pass", "10", "70", 10, 300, {}, {}, "10"},
    {"the upper limit passes", "300", "70", 10, 300, {}, {}, "300"},
    {"Cancel below gives an entered text above", "5", "400", 10, 300, {Cancel, OK}, {201, 202}, "300"},
    {"Cancel below and above", "5", "400", 10, 300, {Cancel, Cancel}, {201, 202}, "400"},
    {"an entered text out of range is checked after message 10", "abc", "5", 10, 300, {OK}, {10, 201}, "10"},
    {"an entered 32767 is a number", "abc", "32767", 10, 300, {OK}, {10, 202}, "300"},
    {"the entered text may be no number", "80", "abc", 10, 300, {}, {}, "80"},
};

// A text that is not a plain 32-bit whole number asks message 10 and falls back to the entered
// text. This covers a word, a decimal, an empty text, 2147483648 and 32767, even when 32767 lies
// within the limits. If the entered text is no number either, the middle of the limits is used,
// rounded toward zero: 10 and 300 give 155, and -5 and 0 give -2.
TEST_P(EntryChecks, IntegerFieldExit)
{
    // A value below the minimum asks message 201 and one above the maximum asks 202. OK sets the
    // limit, and Cancel falls back to the entered text, which is then checked in turn. So "5" with
    // entered "400" asks 201, then 202, and OK gives "300".
    for (const IntegerCase &c : kIntegers) {
        SCOPED_TRACE(c.name);
        // FieldExit is changed in place. The integer check may rewrite text but never enteredText.
        FieldExit field{QString::fromLatin1(c.text), QString::fromLatin1(c.entered)};
        ScriptedAnswers user(c.answers);
        rules::ExitSpinEdit(field, c.minValue, c.maxValue, user.fn());
        EXPECT_EQ(user.asked(), c.asked);
        // unused() of 0 means every scripted answer was consumed, so no expected message was
        // skipped.
        EXPECT_EQ(user.unused(), 0);
        EXPECT_EQ(field.text, QString::fromLatin1(c.result));
        EXPECT_EQ(field.enteredText, QString::fromLatin1(c.entered));
    }
}

// When Cancel falls back to an entered text that is no number, the call throws ConversionError.
// Only one message is asked, and the typed text stays in the field.
TEST_P(EntryChecks, IntegerCancelWithoutAnEnteredNumberFailsKeepingTheTypedText)
{
    for (const char *typed : {"5", "400"}) {
        FieldExit field{QString::fromLatin1(typed), QStringLiteral("abc")};
        ScriptedAnswers user{Cancel};
        EXPECT_THROW(rules::ExitSpinEdit(field, 10, 300, user.fn()), ConversionError) << typed;
        EXPECT_EQ(field.text, QString::fromLatin1(typed));
        EXPECT_EQ(user.asked().size(), 1u);
    }
}

// enteredAfter exists because the decimal check can overwrite enteredText, as it does with the
// middle of the limits.
struct DecimalCase {
    const char *name;
    const char *text, *entered; // "." stands for the locale's separator
    double minValue, maxValue;
    std::vector<int> answers;
    std::vector<int> asked;
    const char *result;
    const char *enteredAfter;
};

// edtRibbonLow (18.5 to 90) unless the limits say otherwise.
const DecimalCase kDecimals[] = {
    {"snaps down to an eighth", "36.06", "36", 18.5, 90, {}, {}, "36", "36"},
    {"a half eighth rounds to the even one below", "36.0625", "36", 18.5, 90, {}, {}, "36", "36"},
    {"a half eighth rounds to the even one above", "36.1875", "36", 18.5, 90, {}, {}, "36.25", "36"},
    {"plain form drops a zero fraction", "36.0", "36", 18.5, 90, {}, {}, "36", "36"},
    {"plain form drops blanks and plus", " +36.5 ", "36", 18.5, 90, {}, {}, "36.5", "36"},
    {"snapped below the minimum, OK", "12.3", "36", 18.5, 90, {OK}, {201}, "18.5", "36"},
    {"Cancel gives the entered value unsnapped", "12.3", "40.1", 18.5, 90, {Cancel}, {201}, "40.1", "40.1"},
    {"above the maximum, OK", "95", "36", 18.5, 90, {OK}, {202}, "90", "36"},
    {"above the maximum, Cancel", "95", "36", 18.5, 90, {Cancel}, {202}, "36", "36"},
    {"snapped onto the maximum passes", "90.0625", "36", 18.5, 90, {}, {}, "90", "36"},
    {"snapped above the maximum", "90.1875", "36", 18.5, 90, {OK}, {202}, "90", "36"},
    {"the minimum passes", "18.5", "36", 18.5, 90, {}, {}, "18.5", "36"},
    {"a word gives back the entered text", "abc", "36.5", 18.5, 90, {}, {10}, "36.5", "36.5"},
    {"an exponent is no number", "1e3", "36.5", 18.5, 90, {}, {10}, "36.5", "36.5"},
    {"an entered text is snapped too", "abc", "36.06", 18.5, 90, {}, {10}, "36", "36.06"},
    {"neither text a number gives the middle", "abc", "xyz", 0, 30, {}, {10}, "15", "15"},
    {"the middle replaces the entered text", "abc", "xyz", 0.01, 0.05, {Cancel}, {10, 201}, "0.03", "0.03"},
    {"head alignment below its minimum, OK", "-3.1", "0", -3, 3, {OK}, {201}, "-3", "0"},
    {"head alignment below its minimum, Cancel", "-3.1", "0.5", -3, 3, {Cancel}, {201}, "0.5", "0.5"},
    {"a negative value snapped to zero", "-0.05", "1", -3, 3, {}, {}, "0", "1"},
    {"Cancel below gives an entered text above", "12", "95", 18.5, 90, {Cancel, OK}, {201, 202}, "90", "95"},
    {"the entered text may be no number", "40", "abc", 18.5, 90, {}, {}, "40", "abc"},
};

// Values snap to the nearest eighth, with exact halves going to the even eighth. 36.0625 lies
// midway between 36 (288 eighths) and 36.125 and gives 36, while 36.1875 gives 36.25 (290
// eighths). The limits are checked after snapping, so 90.0625 passes as 90 while 90.1875 becomes
// 90.25 and asks 202.
TEST_P(EntryChecks, DecimalFieldExit)
{
    // Cancel returns the entered text unsnapped (40.1). When neither text is a number, the middle
    // replaces both: 0.01 to 0.05 gives 0.03, which snaps to 0, asks 201, and Cancel leaves 0.03.
    for (const DecimalCase &c : kDecimals) {
        SCOPED_TRACE(c.name);
        FieldExit field{localDecimal(c.text), localDecimal(c.entered)};
        ScriptedAnswers user(c.answers);
        rules::ExitSpinFEdit(field, c.minValue, c.maxValue, user.fn());
        EXPECT_EQ(user.asked(), c.asked);
        EXPECT_EQ(user.unused(), 0);
        EXPECT_EQ(field.text, localDecimal(c.result));
        EXPECT_EQ(field.enteredText, localDecimal(c.enteredAfter));
    }
}

// Only the current locale's separator is accepted. CheckFloat rejects the other mark, so the field
// asks message 10 and falls back to the entered "40".
TEST_P(EntryChecks, DecimalFieldTakesOnlyTheLocalesSeparator)
{
    const QString other = GetParam() ? QStringLiteral("36.5") : QStringLiteral("36,5");
    EXPECT_FALSE(rules::CheckFloat(other));
    EXPECT_TRUE(rules::CheckFloat(localDecimal("36.5")));
    FieldExit field{other, QStringLiteral("40")};
    ScriptedAnswers user;
    rules::ExitSpinFEdit(field, 18.5, 90, user.fn());
    EXPECT_EQ(user.asked(), std::vector<int>{10});
    EXPECT_EQ(field.text, "40");
}

// Same as the integer case: with no numeric entered text, Cancel throws and leaves the typed text
// in place.
TEST_P(EntryChecks, DecimalCancelWithoutAnEnteredNumberFailsKeepingTheTypedText)
{
    for (const char *typed : {"12", "95"}) {
        FieldExit field{QString::fromLatin1(typed), QStringLiteral("abc")};
        ScriptedAnswers user{Cancel};
        EXPECT_THROW(rules::ExitSpinFEdit(field, 18.5, 90, user.fn()), ConversionError) << typed;
        EXPECT_EQ(field.text, QString::fromLatin1(typed));
        EXPECT_EQ(user.asked().size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, EntryChecks, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "DecimalComma" : "DecimalPoint"; });

} // namespace
