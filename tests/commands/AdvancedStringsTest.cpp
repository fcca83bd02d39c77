/*
 * Checks the two byte strings built from advanced settings. buildAdvancedString turns an
 * AdvancedSettingsSnapshot into a general string whose items come in a fixed order.
 * buildPrintHeadString joins a head width and type, read by readPrintHeadData from a profile, with
 * a resistance text. Each row starts from designValues, whose string is kDesignString, and changes
 * a few settings, so designStringWith can name the expected bytes by swapping the one item that
 * should differ. Lengths go out in eighths of a millimetre with halves rounded to even, and texts
 * that are no number must throw ConversionError.
 */
#include "commands/AdvancedStrings.h"
#include "CaseName.h"
#include "LocaleGuard.h"
#include "TempProgramDir.h"
#include "storage/Errors.h"
#include "storage/ProfileFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

using testcases::PrintTo;

// The values a fresh start gives when neither the current-state file nor the profile holds a key.
AdvancedSettingsSnapshot designValues()
{
    AdvancedSettingsSnapshot s;
    // rewindMax 220 mm becomes the item 1760E in kDesignString (220 × 8 eighths), and ribbonMax
    // 100 likewise becomes 800I.
    s.rewindMax = "220";
    s.rewindMaxEnabled = s.rewinderFitted = true;
    s.ribbonMax = "100";
    s.ribbonMaxEnabled = s.transferFitted = true;
    s.measurement = "70";
    s.noPrintOverRun = true;
    s.headAlignment = "0";
    s.autoAdvanceDistance = "2";
    s.standardAdvance = "0";
    s.defaultCache = "20";
    s.extraCache = "0";
    // Sensor offset 64 and cutter offset 20 become 512d and 160k, and tearbarOffset 18 becomes
    // 144t, all multiplied by eight.
    s.sensorOffset = "64";
    s.cutterOffset = "20";
    // Motor current is a percentage scaled to a byte, so 80 gives 204m; maxSpeed 150 is sent
    // divided by five, as 30v.
    s.motorCurrent = "80";
    s.tearbarOffset = "18";
    s.maxSpeed = "150";
    return s;
}

// The bytes buildAdvancedString must give for designValues: 96 in all, from the opening %%XCCS00
// to the closing w item.
const QByteArray kDesignString("%%XCCS00\x1B#1760E\x1B#800I\x1B#70M\x1B#1O\x1B#0X\x1B#16a\x1B#0b\x1B#20c"
                               "\x1B#0e\x1B#512d\x1B#160k\x1B#204m\x1B#144t\x1B#30v\x1B#1200x\x1B#16g\x1B#w");

// The design string with one item exchanged for another.
QByteArray designStringWith(const char *item, const char *replacement)
{
    QByteArray out = kDesignString;
    // Only the first occurrence is swapped, which is enough because every item letter appears once
    // in the design string.
    const qsizetype at = out.indexOf(item);
    // An item that is not found returns a message instead of bytes, so the comparison fails and
    // shows which item was missing.
    if (at < 0)
        return "item not in the design string: " + QByteArray(item);
    return out.replace(at, qsizetype(qstrlen(item)), replacement);
}

class AdvancedStrings : public ::testing::TestWithParam<bool> {
protected:
    // The parameter sets the locale for the whole test: false gives a decimal point and true a
    // decimal comma, so each fractional text is checked under both.
    LocaleGuard guard{GetParam() ? LocaleGuard::decimalComma() : LocaleGuard::decimalPoint()};
};

TEST_P(AdvancedStrings, WorkedExamplesAreByteExact)
{
    const QByteArray general = buildAdvancedString(designValues());
    EXPECT_EQ(general, kDesignString);
    EXPECT_EQ(general.size(), 96);

    TempProgramDir dir;
    // A profile without head sections, so readPrintHeadData falls back to width 832 and type 1 for
    // head 1.
    dir.write("plain.VLT", "[Printer]\nName=Plain\n");
    EXPECT_EQ(buildPrintHeadString(readPrintHeadData(ProfileFile(dir.path("plain.VLT")), 1), "800"),
              QByteArray("%%XCCS00\x1B#832W\x1B#1h\x1B#800r\x1B#w"));
}

TEST_P(AdvancedStrings, FractionalLengthsAndResistanceUseTheLocaleSeparator)
{
    AdvancedSettingsSnapshot s = designValues();
    // -1.5 mm is -12 eighths, so the item 0X becomes -12X.
    s.headAlignment = localDecimal("-1.5");
    s.sensorOffset = localDecimal("64.0625"); // 512.5 eighths: to the even 512
    s.cutterOffset = localDecimal("20.1875"); // 161.5 eighths: to the even 162
    EXPECT_EQ(buildAdvancedString(s),
              designStringWith("\x1B#0X", "\x1B#-12X").replace("\x1B#160k", "\x1B#162k"));

    // A default-built PrintHeadData gives the same width 832 and type 1 as a profile with no head
    // entries.
    const PrintHeadData head;
    // Resistance also rounds halves to even: 812.5 goes down to 812, and 813.5 goes up to 814.
    EXPECT_EQ(buildPrintHeadString(head, localDecimal("812.5")),
              QByteArray("%%XCCS00\x1B#832W\x1B#1h\x1B#812r\x1B#w"));
    EXPECT_EQ(buildPrintHeadString(head, localDecimal("813.5")),
              QByteArray("%%XCCS00\x1B#832W\x1B#1h\x1B#814r\x1B#w"));
}

INSTANTIATE_TEST_SUITE_P(Locales, AdvancedStrings, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "DecimalComma" : "DecimalPoint"; });

// ---------------------------------------------------------------------------------------------

struct GeneralCase {
    const char *name;
    // Changes a copy of the design snapshot. designItem is the item it replaces, and item is the
    // bytes that should stand there instead.
    std::function<void(AdvancedSettingsSnapshot &)> change;
    const char *designItem;
    const char *item; // nullptr: the build fails with ConversionError
};

const GeneralCase kGeneral[] = {
    {"rewinder not fitted sends 0 and ignores the text",
     [](auto &s) {
         // With the rewinder not fitted the text is never read, so a text that is no number still
         // gives 0E instead of throwing.
         s.rewinderFitted = false;
         s.rewindMax = "not a number";
     },
     "\x1B#1760E", "\x1B#0E"},
    {"rewind field disabled by the printer type sends 0",
     [](auto &s) {
         s.rewindMaxEnabled = false;
         // An empty text is no number either; only the disabled field keeps it from being read.
         s.rewindMax = "";
     },
     "\x1B#1760E", "\x1B#0E"},
    {"rewind field enabled and fitted reads its text", [](auto &s) { s.rewindMax = "x"; }, "", nullptr},
    {"transfer not fitted sends 0 and ignores the text",
     [](auto &s) {
         s.transferFitted = false;
         s.ribbonMax = "?";
     },
     "\x1B#800I", "\x1B#0I"},
    {"ribbon field disabled sends 0",
     [](auto &s) {
         s.ribbonMaxEnabled = false;
         s.ribbonMax = "?";
     },
     "\x1B#800I", "\x1B#0I"},
    {"overrun box unticked", [](auto &s) { s.noPrintOverRun = false; }, "\x1B#1O", "\x1B#0O"},
    {"head alignment may be negative", [](auto &s) { s.headAlignment = "-3"; }, "\x1B#0X", "\x1B#-24X"},
    {"maximum speed 152 drops the fraction", [](auto &s) { s.maxSpeed = "152"; }, "\x1B#30v", "\x1B#30v"},
    {"maximum speed 4 gives 0", [](auto &s) { s.maxSpeed = "4"; }, "\x1B#30v", "\x1B#0v"},
    {"maximum speed must be whole", [](auto &s) { s.maxSpeed = "150.0"; }, "", nullptr},
    {"empty maximum speed fails", [](auto &s) { s.maxSpeed = ""; }, "", nullptr},
    {"motor current 40", [](auto &s) { s.motorCurrent = "40"; }, "\x1B#204m", "\x1B#102m"},
    {"motor current 100", [](auto &s) { s.motorCurrent = "100"; }, "\x1B#204m", "\x1B#255m"},
    {"motor current must be whole", [](auto &s) { s.motorCurrent = "80.5"; }, "", nullptr},
    {"length that is no number fails", [](auto &s) { s.tearbarOffset = "18mm"; }, "", nullptr},
    {"measurement is trimmed of blanks and controls", [](auto &s) { s.measurement = " \t70\r\n"; },
     "\x1B#70M", "\x1B#70M"},
    {"cache text is copied, not rewritten", [](auto &s) { s.defaultCache = "0020"; }, "\x1B#20c",
     "\x1B#0020c"},
    {"negative extra cache is copied", [](auto &s) { s.extraCache = "-4"; }, "\x1B#0e", "\x1B#-4e"},
    {"measurement carrying a command is refused", [](auto &s) { s.measurement = "70\x1B#!!"; }, "", nullptr},
    {"measurement with a letter is refused", [](auto &s) { s.measurement = "7O"; }, "", nullptr},
    {"measurement with a plus sign is refused", [](auto &s) { s.measurement = "+70"; }, "", nullptr},
    {"empty default cache is refused", [](auto &s) { s.defaultCache = " "; }, "", nullptr},
    {"fractional extra cache is refused", [](auto &s) { s.extraCache = "1.5"; }, "", nullptr},
    {"lone minus is refused", [](auto &s) { s.extraCache = "-"; }, "", nullptr},
};

class AdvancedStringRows : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(AdvancedStringRows, ChangeOneItemOrFail)
{
    const GeneralCase &c = GetParam();
    AdvancedSettingsSnapshot s = designValues();
    // Each case changes only its own fields, so the rest of the string must stay exactly the
    // design string.
    c.change(s);
    // A case with no item means the changed text is not a valid number, and the build must refuse
    // it rather than produce bytes.
    if (!c.item) {
        EXPECT_THROW(buildAdvancedString(s), ConversionError);
        return;
    }
    EXPECT_EQ(buildAdvancedString(s), designStringWith(c.designItem, c.item));
}

INSTANTIATE_TEST_SUITE_P(Rows, AdvancedStringRows, ::testing::ValuesIn(kGeneral), ByCaseName());

// ---------------------------------------------------------------------------------------------

struct HeadCase {
    const char *name;
    const char *profile; // nullptr: no profile file at all
    // 0 stands for nothing selected, which reads the Head0 entries. A number beyond the profile's
    // entries falls back to 832 and 1.
    int headNumber;
    const char *resistance;
    const char *expected; // nullptr: ConversionError
};

// Head2's width is written as 0832 so that a case can show the leading zero is dropped: widths are
// parsed as numbers, not copied like cache texts.
const char kTwoHeads[] = "[HEAD WIDTH]\nHead1=640\nHead2=0832\n"
                         "[HEAD TYPE]\nHead1=3\nHead2=7\n";

const HeadCase kHeads[] = {
    {"no profile file gives the defaults", nullptr, 1, "800", "%%XCCS00\x1B#832W\x1B#1h\x1B#800r\x1B#w"},
    {"nothing selected reads Head0 and gets the defaults", kTwoHeads, 0, "800",
     "%%XCCS00\x1B#832W\x1B#1h\x1B#800r\x1B#w"},
    {"Head0 entries serve nothing selected", "[HEAD WIDTH]\nHead0=576\n[HEAD TYPE]\nHead0=2\n", 0, "810",
     "%%XCCS00\x1B#576W\x1B#2h\x1B#810r\x1B#w"},
    {"first head", kTwoHeads, 1, "1200", "%%XCCS00\x1B#640W\x1B#3h\x1B#1200r\x1B#w"},
    {"leading zero of a width is not copied", kTwoHeads, 2, "800", "%%XCCS00\x1B#832W\x1B#7h\x1B#800r\x1B#w"},
    {"head beyond the profile's entries gets the defaults", kTwoHeads, 3, "800",
     "%%XCCS00\x1B#832W\x1B#1h\x1B#800r\x1B#w"},
    {"names match regardless of case", "[head width]\nHEAD1=704\n[Head Type]\nhead1=4\n", 1, "800",
     "%%XCCS00\x1B#704W\x1B#4h\x1B#800r\x1B#w"},
    {"fractional width fails", "[HEAD WIDTH]\nHead1=832.5\n", 1, "800", nullptr},
    {"fractional width with a comma fails", "[HEAD WIDTH]\nHead1=832,5\n", 1, "800", nullptr},
    {"width with a zero fraction fails too", "[HEAD WIDTH]\nHead1=832.0\n", 1, "800", nullptr},
    {"empty width is no number", "[HEAD WIDTH]\nHead1=\n", 1, "800", nullptr},
    {"type must be whole", "[HEAD TYPE]\nHead1=1.0\n", 1, "800", nullptr},
    {"resistance must be a number", nullptr, 1, "eight hundred", nullptr},
};

class PrintHeadString : public ::testing::TestWithParam<HeadCase> {};

TEST_P(PrintHeadString, TakesWidthAndTypeFromTheProfile)
{
    const HeadCase &c = GetParam();
    TempProgramDir dir;
    if (c.profile)
        dir.write("type.VLT", c.profile);
    // Reading and building both run inside the lambda, so EXPECT_THROW accepts a ConversionError
    // from either step. A bad width or type in the profile therefore fails the same way as a bad
    // resistance.
    auto build = [&] {
        return buildPrintHeadString(readPrintHeadData(ProfileFile(dir.path("type.VLT")), c.headNumber),
                                    QString::fromLatin1(c.resistance));
    };
    if (!c.expected) {
        EXPECT_THROW(build(), ConversionError);
        return;
    }
    EXPECT_EQ(build(), QByteArray(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Heads, PrintHeadString, ::testing::ValuesIn(kHeads), ByCaseName());

TEST(PrintHeadString, ProfileIsReadAfreshOnEveryCall)
{
    TempProgramDir dir;
    dir.write("type.VLT", "[HEAD WIDTH]\nHead1=640\n");
    EXPECT_EQ(readPrintHeadData(ProfileFile(dir.path("type.VLT")), 1).width, QStringLiteral("640"));
    // The same path is rewritten with another width and a type. A fresh ProfileFile must see the
    // new contents, not the 640 from the first read.
    dir.write("type.VLT", "[HEAD WIDTH]\nHead1=1280\n[HEAD TYPE]\nHead1=5\n");
    const PrintHeadData head = readPrintHeadData(ProfileFile(dir.path("type.VLT")), 1);
    EXPECT_EQ(head.width, QStringLiteral("1280"));
    EXPECT_EQ(head.type, QStringLiteral("5"));
}

} // namespace
