/*
 * Checks the number helpers against both decimal-point and decimal-comma locales, set by
 * LocaleGuard for each run: parsing and formatting decimals, normalising separators, parsing
 * 32-bit whole numbers and rounding halves to even. Each expected text is written with a point and
 * passed through localDecimal, which puts it in the locale's form, so one table serves both
 * locales.
 */
#include "storage/Numbers.h"
#include "LocaleGuard.h"
#include "storage/Errors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct DecimalCase {
    const char *text;
    bool valid;
    double value;
};

// Leading and trailing spaces are allowed, as are a missing whole or fraction part, but exponents,
// inf and nan are refused.
const DecimalCase kDecimals[] = {
    {"36.5", true, 36.5},     {" 36.5 ", true, 36.5}, {"-3", true, -3},  {"+2.25", true, 2.25},
    {"0.0625", true, 0.0625}, {"5.", true, 5},        {".5", true, 0.5}, {"", false, 0},
    {"abc", false, 0},        {"1.2.3", false, 0},    {"1e3", false, 0}, {"inf", false, 0},
    {"nan", false, 0},        {"-", false, 0},        {".", false, 0},   {"3 5", false, 0},
    {"\x1B", false, 0},
};

class Decimals : public ::testing::TestWithParam<bool> {};

TEST_P(Decimals, ParseTheSameUnderBothLocales)
{
    LocaleGuard guard(GetParam() ? LocaleGuard::decimalComma() : LocaleGuard::decimalPoint());
    for (const DecimalCase &c : kDecimals) {
        auto v = tryParseDecimal(localDecimal(c.text));
        EXPECT_EQ(v.has_value(), c.valid) << c.text;
        // The value is compared only when parsing succeeded, so a wrong accept still fails on
        // has_value alone.
        if (v && c.valid) {
            EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
        }
    }
    // The other separator is a thousands separator or a typo: refused.
    const QString other = GetParam() ? QStringLiteral("1.5") : QStringLiteral("1,5");
    EXPECT_FALSE(tryParseDecimal(other).has_value());
    EXPECT_FALSE(tryParseDecimal(GetParam() ? QStringLiteral("1.000,5") : QStringLiteral("1,000.5")));
    EXPECT_THROW(parseDecimal(QStringLiteral("x")), ConversionError);
}

TEST_P(Decimals, FormatInGeneralForm)
{
    LocaleGuard guard(GetParam() ? LocaleGuard::decimalComma() : LocaleGuard::decimalPoint());
    // General form shows up to 15 significant digits: 0.1 + 0.2 prints as 0.3 and 2/3 as fifteen
    // 6s ending in 7, while 1e15, needing a sixteenth digit, and 0.000001 switch to exponent form.
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {18.625, "18.625"},
        {190, "190"},
        {0.5, "0.5"},
        {46.5, "46.5"},
        {-0.5, "-0.5"},
        {0, "0"},
        {36.0, "36"},
        {0.1 + 0.2, "0.3"},
        {1234567.125, "1234567.125"},
        {0.00001, "0.00001"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {0.000001, "1E-06"},
        {2.0 / 3.0, "0.666666666666667"},
        {-1.5, "-1.5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatGeneral(c.value), localDecimal(c.text)) << c.text;
    // What the program writes, it reads back.
    EXPECT_DOUBLE_EQ(parseDecimal(formatGeneral(36.125)), 36.125);
}

TEST_P(Decimals, NormaliseBothSeparatorsToTheLocalOne)
{
    LocaleGuard guard(GetParam() ? LocaleGuard::decimalComma() : LocaleGuard::decimalPoint());
    const QChar sep = GetParam() ? QLatin1Char(',') : QLatin1Char('.');
    EXPECT_EQ(LocalDecimalSeparator(), sep);
    EXPECT_EQ(NormaliseDecimal("36.5"), QString("36") + sep + "5");
    EXPECT_EQ(NormaliseDecimal("36,5"), QString("36") + sep + "5");
    // Every point and comma is replaced, even in text that is no number.
    EXPECT_EQ(NormaliseDecimal("a.b,c"), QString("a") + sep + "b" + sep + "c");
    EXPECT_EQ(NormaliseDecimal(""), "");
}

INSTANTIATE_TEST_SUITE_P(Locales, Decimals, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "DecimalComma" : "DecimalPoint"; });

TEST(WholeNumbers, ParseSignedThirtyTwoBit)
{
    // Leading zeros are read as decimal, not octal, and spaces are trimmed.
    EXPECT_EQ(tryParseInt(" 070 "), 70);
    EXPECT_EQ(tryParseInt("-5"), -5);
    EXPECT_EQ(tryParseInt("+5"), 5);
    EXPECT_EQ(tryParseInt("2147483647"), 2147483647);
    // One past the largest 32-bit value is refused rather than wrapped.
    EXPECT_FALSE(tryParseInt("2147483648"));
    EXPECT_FALSE(tryParseInt("12.5"));
    EXPECT_FALSE(tryParseInt(""));
    EXPECT_FALSE(tryParseInt("1 2"));
    EXPECT_FALSE(tryParseInt("0x10"));
    EXPECT_THROW(parseInt("abc"), ConversionError);
}

TEST(Rounding, HalvesGoToEven)
{
    // Ties go to the even neighbour on both signs; 2.4 checks that a value that is not a tie
    // rounds normally.
    const double cases[][2] = {{160.5, 160}, {161.5, 162}, {-2.5, -2}, {-3.5, -4},
                               {0.5, 0},     {1.5, 2},     {2.4, 2}};
    for (const auto &c : cases)
        EXPECT_EQ(roundHalfEven(c[0]), c[1]) << c[0];
}

} // namespace
