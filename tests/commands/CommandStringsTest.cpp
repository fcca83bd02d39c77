/*
 * Checks buildMainString, which turns a MainSettingsSnapshot into the main string, and the number
 * helpers it uses. MMToSysUnits turns millimetre lengths into eighths, rounding halves to even,
 * and copiedWholeNumber sends a text as typed after trimming it. Two worked examples are compared
 * byte for byte under both decimal separators. The other tests change a few fields of firstExample
 * and look for the one item that should change, located by the items around it. Any text that is
 * no number must stop the build with ConversionError.
 */
#include "CaseName.h"
#include "LocaleGuard.h"
#include "commands/CommandStrings.h"
#include "storage/Errors.h"
#include "storage/Numbers.h"

#include <gtest/gtest.h>

namespace {

using testcases::PrintTo;

// The values a fresh start gives when no file holds a key.
MainSettingsSnapshot firstExample()
{
    MainSettingsSnapshot s;
    s.sensorCode = 0;
    // Baud is sent as the rate divided by 1200, so 9600 gives 8B.
    s.baud = "9600";
    s.parityIndex = 0;
    s.dataBitsIndex = 1;
    s.stopBitsIndex = 0;
    s.softDipEnabled = false;
    s.thermalTransfer = s.labelMode = s.labelPresentSensor = true;
    s.cutterEnabled = s.cutterTicked = true;
    // Lengths go out in eighths: rewindHigh 170 gives 1360F, rewindFull 180 gives 1440G, ribbonLow
    // 36.0 gives 288J and ribbonOut 32.5 gives 260K.
    s.rewindHigh = "170";
    s.rewindFull = "180";
    s.heatSetting = "100";
    s.ribbonLow = localDecimal("36.0");
    s.ribbonOut = localDecimal("32.5");
    s.alignLeadingEdge = false;
    s.printSpeed = "70";
    s.measurementCode = 42;
    // The threshold percentage becomes a byte, so 100 gives 255s.
    s.lpsThreshold = "100";
    return s;
}

MainSettingsSnapshot secondExample()
{
    MainSettingsSnapshot s;
    s.sensorCode = 6;
    s.baud = "19200";
    // Even parity, seven data bits and two stop bits give the framing code 13C, from the table in
    // SerialFramingCombinations.
    s.parityIndex = 2;
    s.dataBitsIndex = 0;
    s.stopBitsIndex = 1;
    s.softDipEnabled = true;
    s.thermalTransfer = false;
    s.labelMode = true;
    s.labelPresentSensor = false;
    s.cutterEnabled = true;
    s.cutterTicked = false;
    // 150.125 mm is exactly 1201 eighths, an odd code. ribbonOut 20.1875 is 161.5 eighths and
    // rounds to the even 162K.
    s.rewindHigh = localDecimal("150.125");
    s.rewindFull = "160";
    s.heatSetting = "120";
    s.ribbonLow = "30";
    s.ribbonOut = localDecimal("20.1875");
    s.alignLeadingEdge = true;
    s.printSpeed = "100";
    s.measurementCode = 0;
    s.lpsThreshold = "50";
    return s;
}

class MainString : public ::testing::TestWithParam<bool> {
protected:
    LocaleGuard guard{GetParam() ? LocaleGuard::decimalComma() : LocaleGuard::decimalPoint()};
};

TEST_P(MainString, WorkedExamplesAreByteExact)
{
    const QByteArray first = buildMainString(firstExample());
    EXPECT_EQ(first, QByteArray("%%XCCS00\x1B#0A\x1B#8B\x1B#2C\x1B#20D\x1B#1360F\x1B#1440G\x1B#100H\x1B#288J"
                                "\x1B#260K\x1B#0L\x1B#70S\x1B#42f\x1B#255s\x1B#w"));
    EXPECT_EQ(first.size(), 80);
    EXPECT_EQ(buildMainString(secondExample()),
              QByteArray("%%XCCS00\x1B#6A\x1B#16B\x1B#13C\x1B#135D\x1B#1201F\x1B#1280G\x1B#120H\x1B#240J"
                         "\x1B#162K\x1B#1L\x1B#100S\x1B#0f\x1B#127s\x1B#w"));
}

TEST_P(MainString, LengthsGoInEighthsHalvesToEven)
{
    const struct {
        const char *mm;
        const char *units;
    } cases[] = {{"20.0625", "160"}, {"20.1875", "162"}, {"0.0625", "0"}, {"0.1875", "2"},
                 {"-3", "-24"},      {" 36.5 ", "292"},  {"0", "0"},      {"-1.5", "-12"}};
    // Halves go to the even neighbour: 20.0625 is 160.5 eighths and gives 160, and 0.1875 is 1.5
    // and gives 2. Blanks around the number are trimmed.
    for (const auto &c : cases)
        EXPECT_EQ(MMToSysUnits(localDecimal(c.mm)), QString::fromLatin1(c.units)) << c.mm;
    // A text with an exponent or a second point is refused, as are letters and an empty text.
    for (const char *bad : {"abc", "", "1e3", "36.0.0"})
        EXPECT_THROW(MMToSysUnits(localDecimal(bad)), ConversionError) << bad;
}

INSTANTIATE_TEST_SUITE_P(Locales, MainString, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "DecimalComma" : "DecimalPoint"; });

TEST(MainStringItems, MissingSensorAndMeasurementItemsAreLeftOut)
{
    MainSettingsSnapshot s = firstExample();
    // Without a sensor code the A item is left out, so the string opens with the baud item.
    // Without a measurement code the f item goes too, leaving the speed item right before the
    // threshold.
    s.sensorCode.reset();
    s.measurementCode.reset();
    const QByteArray out = buildMainString(s);
    EXPECT_TRUE(out.startsWith("%%XCCS00\x1B#8B"));
    EXPECT_TRUE(out.contains("\x1B#70S\x1B#255s\x1B#w"));
}

struct OptionsCase {
    const char *name;
    bool softDip, thermal, labelMode, lps, cutterEnabled, cutterTicked;
    const char *item;
};

const OptionsCase kOptions[] = {
    {"soft DIP off ignores the three boxes", false, false, false, false, true, false, "\x1B#4D"},
    {"soft DIP off with cutter", false, false, true, true, true, true, "\x1B#20D"},
    {"soft DIP on with design ticks", true, true, true, true, true, false, "\x1B#142D"},
    {"soft DIP on with design ticks and cutter", true, true, true, true, true, true, "\x1B#158D"},
    {"soft DIP on nothing ticked", true, false, false, false, true, false, "\x1B#133D"},
    {"disabled ticked cutter adds nothing", false, true, true, true, false, true, "\x1B#4D"},
};

class MainStringOptions : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(MainStringOptions, OptionBits)
{
    const OptionsCase &c = GetParam();
    MainSettingsSnapshot s = firstExample();
    s.softDipEnabled = c.softDip;
    s.thermalTransfer = c.thermal;
    s.labelMode = c.labelMode;
    s.labelPresentSensor = c.lps;
    // The cutter adds 16 to the options code only when it is both enabled and ticked: 4 becomes
    // 20, and 142 becomes 158.
    s.cutterEnabled = c.cutterEnabled;
    s.cutterTicked = c.cutterTicked;
    // The options item sits between framing 2C and rewind-high 1360F, so matching the three
    // together checks its exact value.
    EXPECT_TRUE(buildMainString(s).contains(QByteArray("\x1B#2C") + c.item + "\x1B#1360F"));
}

INSTANTIATE_TEST_SUITE_P(Cases, MainStringOptions, ::testing::ValuesIn(kOptions), ByCaseName());

TEST(MainStringItems, SerialFramingCombinations)
{
    // parity rows No/Odd/Even; columns 7/1, 7/2, 8/1, 8/2.
    const int expected[3][4] = {{0, 1, 2, 3}, {8, 9, 10, 11}, {12, 13, 14, 15}};
    for (int parity = 0; parity < 3; ++parity)
        for (int col = 0; col < 4; ++col) {
            MainSettingsSnapshot s = firstExample();
            s.parityIndex = parity;
            // col runs from 0 to 3 over data bits (col / 2) and stop bits (col % 2), so col 3
            // means 8 data bits with 2 stop bits.
            s.dataBitsIndex = col / 2;
            s.stopBitsIndex = col % 2;
            EXPECT_TRUE(buildMainString(s).contains("\x1B#" + QByteArray::number(expected[parity][col]) + "C\x1B#"))
                << parity << "/" << col;
        }
    MainSettingsSnapshot none = firstExample();
    // No selection in any of the three lists sends 0C instead of failing.
    none.parityIndex = none.dataBitsIndex = none.stopBitsIndex = -1;
    EXPECT_TRUE(buildMainString(none).contains("\x1B#8B\x1B#0C\x1B#"));
}

TEST(MainStringItems, BaudAndThresholdScale)
{
    // Every rate is divided by 1200, so 115200 gives 96.
    const std::pair<const char *, const char *> bauds[] = {{"1200", "1"},   {"2400", "2"},   {"4800", "4"},
                                                           {"9600", "8"},   {"19200", "16"}, {"38400", "32"},
                                                           {"57600", "48"}, {"115200", "96"}};
    for (auto [baud, value] : bauds) {
        MainSettingsSnapshot s = firstExample();
        s.baud = baud;
        EXPECT_TRUE(buildMainString(s).contains(QByteArray("\x1B#") + value + "B")) << baud;
    }
    // The percentage is scaled to 255 and the fraction is dropped: 50 gives 127.5, sent as 127,
    // and 1 gives 2.55, sent as 2.
    const std::pair<const char *, const char *> thresholds[] = {{"100", "255"}, {"50", "127"}, {"1", "2"}, {"0", "0"}};
    for (auto [p, value] : thresholds) {
        MainSettingsSnapshot s = firstExample();
        s.lpsThreshold = p;
        // The threshold is the last item before the closing w.
        EXPECT_TRUE(buildMainString(s).endsWith(QByteArray("\x1B#") + value + "s\x1B#w")) << p;
    }
}

TEST(MainStringItems, HeatAndSpeedCopyTheTrimmedText)
{
    // Blanks and control characters around the digits go, DEL among them; inside they stay and
    // stop the build.
    const struct {
        const char *heat;
        const char *speed;
        const char *heatItem;
        const char *speedItem;
    } cases[] = {
        {" 070 ", "\t95\r", "\x1B#070H", "\x1B#95S"},
        {"100\x7F", "70\x7F", "\x1B#100H", "\x1B#70S"},
        {"\x7F\x7F" "120", "\x7F\x01 80\x7F\n", "\x1B#120H", "\x1B#80S"},
    };
    for (const auto &c : cases) {
        // Percent-encoding keeps the control bytes readable in the failure message.
        SCOPED_TRACE(QByteArray(c.heat).toPercentEncoding().toStdString());
        MainSettingsSnapshot s = firstExample();
        s.heatSetting = QString::fromLatin1(c.heat);
        s.printSpeed = QString::fromLatin1(c.speed);
        const QByteArray out = buildMainString(s);
        EXPECT_TRUE(out.contains(c.heatItem)) << out.toPercentEncoding().toStdString();
        EXPECT_TRUE(out.contains(c.speedItem)) << out.toPercentEncoding().toStdString();
    }
}

TEST(CopiedWholeNumber, ADelInsideTheDigitsIsRefused)
{
    // DEL is trimmed only at the ends. Inside the digits it stays and makes the text no number,
    // and a lone DEL trims to nothing, which is refused as empty.
    EXPECT_THROW(copiedWholeNumber(QStringLiteral("7\x7F" "0")), ConversionError);
    EXPECT_THROW(copiedWholeNumber(QStringLiteral("\x7F")), ConversionError);
}

TEST(MainStringItems, TextsThatAreNoNumbersStopTheBuild)
{
    const struct {
        const char *name;
        void (*spoil)(MainSettingsSnapshot &);
    } cases[] = {
        {"command hidden in heat", [](MainSettingsSnapshot &s) { s.heatSetting = "100\x1B#!!"; }},
        {"letters in speed", [](MainSettingsSnapshot &s) { s.printSpeed = "7O"; }},
        {"empty heat", [](MainSettingsSnapshot &s) { s.heatSetting = "  "; }},
        {"plus sign in speed", [](MainSettingsSnapshot &s) { s.printSpeed = "+70"; }},
        {"ribbon low no number", [](MainSettingsSnapshot &s) { s.ribbonLow = "abc"; }},
        {"rewind full empty", [](MainSettingsSnapshot &s) { s.rewindFull = ""; }},
        {"threshold decimal", [](MainSettingsSnapshot &s) { s.lpsThreshold = "12.5"; }},
        {"no baud selected", [](MainSettingsSnapshot &s) { s.baud = ""; }},
    };
    for (const auto &c : cases) {
        MainSettingsSnapshot s = firstExample();
        // Each case spoils one field of an otherwise valid snapshot, so the throw can only come
        // from that field.
        c.spoil(s);
        EXPECT_THROW(buildMainString(s), ConversionError) << c.name;
    }
}

} // namespace
