// Bytes in the printer's parameter language read back: which sequences they hold, what each item
// sets, and every byte that cannot be read named with its offset, whether the bytes come at once or
// in pieces.

#include "commands/Decoder.h"
#include "CaseName.h"
#include "WorkedExampleStrings.h"
#include "commands/CommandStrings.h"
#include "commands/Sequences.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

using testcases::PrintTo;
using K = SequenceKind;
using P = ProblemKind;
using S = Setting;

// Concatenates the separate writes a command is made of, so tests decode them as the one byte run
// the printer would receive.
QByteArray joined(const QList<QByteArray> &writes)
{
    QByteArray bytes;
    for (const QByteArray &write : writes)
        bytes += write;
    return bytes;
}

// The test-label and information-page bytes come from the same builders the program writes with,
// so the decoder meets the real byte layout.
const QByteArray kLabel = joined(testLabelWrites("ABC abc 123"));
const QByteArray kInfo = joined(informationPageWrites());
const QByteArray kCalibrate(CalibrationCommand);
const QByteArray kRestart(RestartCommand);

// Everything the program writes, one after the other.
const QByteArray kEverything = examples::FirstMain + kRestart + examples::General + FramingRestore +
                               kRestart + examples::Head + kLabel + kInfo + kCalibrate + examples::SecondMain;

// Just the kind of each sequence, in order, for comparing with a case's expected list.
std::vector<K> kinds(const std::vector<DecodedSequence> &sequences)
{
    std::vector<K> out;
    for (const DecodedSequence &sequence : sequences)
        out.push_back(sequence.kind);
    return out;
}

// The letters of the items that were read, over all sequences.
std::string letters(const std::vector<DecodedSequence> &sequences)
{
    std::string out;
    // An item without a letter shows as an underscore, so it still takes its place in the compared
    // text.
    for (const DecodedSequence &sequence : sequences)
        for (const DecodedItem &item : sequence.items)
            out += item.letter ? item.letter : '_';
    return out;
}

// Everything a reading says, as one text, to compare two readings whole.
std::string dump(const std::vector<DecodedSequence> &sequences)
{
    // Writes each sequence's kind, offset, length and whether it closed, then its items in hex
    // with every value, range and note, then its problems. Two readings are treated as equal when
    // their dumps match, which the piece tests rely on.
    std::string out;
    for (const DecodedSequence &s : sequences) {
        out += std::string(sequenceKindName(s.kind)) + ' ' + std::to_string(s.offset) + '+' +
               std::to_string(s.length) + (s.complete ? " whole\n" : " open\n");
        for (const DecodedItem &item : s.items) {
            out += "  item " + std::to_string(item.offset) + ' ' + item.bytes.toHex().toStdString();
            for (const DecodedValue &v : item.values)
                out += " [" + std::string(v.name) + '=' + v.text.toStdString() + '/' +
                       v.stored.toStdString() +
                       (v.range ? ' ' + v.range->minimum.toStdString() + ".." + v.range->maximum.toStdString()
                                : "") +
                       ' ' + v.note.toStdString() + ']';
            out += '\n';
        }
        for (const DecodeProblem &p : s.problems)
            out += "  problem " + std::string(problemKindName(p.kind)) + ' ' + std::to_string(p.offset) +
                   ' ' + p.bytes.toHex().toStdString() + ' ' + std::to_string(p.length) + '\n';
    }
    return out;
}

// What must hold of any reading: the sequences follow each other without gap or overlap over all
// of the bytes, and every item and problem names bytes that are there, inside its sequence.
void expectEveryByteAccountedFor(const QByteArray &input, const std::vector<DecodedSequence> &sequences)
{
    // next is where the following sequence must begin. Starting it at 0 makes the first sequence
    // begin at the input's first byte.
    std::int64_t next = 0;
    for (const DecodedSequence &s : sequences) {
        ASSERT_EQ(s.offset, next) << dump(sequences);
        // A sequence of no bytes would never move the reading forward, so each one must cover at
        // least one byte.
        ASSERT_GT(s.length, 0) << dump(sequences);
        next = s.offset + s.length;
        for (const DecodedItem &item : s.items) {
            EXPECT_GE(item.offset, s.offset);
            EXPECT_LE(item.offset + item.bytes.size(), next);
            // An item's bytes must be the input's own bytes at its offset, not a rebuilt copy.
            EXPECT_EQ(item.bytes, input.mid(item.offset, item.bytes.size()));
        }
        for (const DecodeProblem &p : s.problems) {
            EXPECT_GE(p.offset, s.offset);
            EXPECT_LE(p.offset + p.length, next);
            // A problem may cover more bytes than it shows: its bytes are at most the first
            // MaxShownBytes of the run, while length counts the whole run.
            EXPECT_EQ(p.bytes, input.mid(p.offset, std::min<std::int64_t>(p.length, MaxShownBytes)));
        }
    }
    // Nothing may be left over after the last sequence. For empty input there are no sequences and
    // next stays 0.
    EXPECT_EQ(next, input.size());
}

struct KindsCase {
    const char *name;
    QByteArray bytes;
    std::vector<K> kinds;
};

// Each case holds bytes the program writes, and each must decode without a problem into exactly
// these kinds. A string whose items belong to two string kinds, such as the main string's 8B and
// the general string's 70M, reads as MixedString.
const KindsCase kKinds[] = {
    {"main string", examples::FirstMain, {K::MainString}},
    {"general string", examples::General, {K::GeneralString}},
    {"print head string", examples::Head, {K::HeadString}},
    {"restart after a main string", examples::FirstMain + kRestart, {K::MainString, K::Restart}},
    {"framing restore and restart after a general string",
     examples::General + FramingRestore + kRestart,
     {K::GeneralString, K::FramingRestore, K::Restart}},
    {"test label", kLabel, {K::TestLabel}},
    {"information page", kInfo, {K::InformationPage}},
    {"calibration", kCalibrate, {K::Calibration}},
    {"string without items", "%%XCCS00\x1B#w", {K::EmptyString}},
    {"items of two strings in one", "%%XCCS00\x1B#8B\x1B#70M\x1B#w", {K::MixedString}},
    {"everything the program writes in a row",
     kEverything,
     {K::MainString, K::Restart, K::GeneralString, K::FramingRestore, K::Restart, K::HeadString, K::TestLabel,
      K::InformationPage, K::Calibration, K::MainString}},
};

class Kinds : public ::testing::TestWithParam<KindsCase> {};

TEST_P(Kinds, WhatTheProgramWritesReadsBackWhole)
{
    const KindsCase &c = GetParam();
    const auto sequences = decode(c.bytes);
    EXPECT_EQ(kinds(sequences), c.kinds) << dump(sequences);
    // The reading must be whole, and each sequence must also have closed: correct bytes leave
    // nothing open.
    EXPECT_TRUE(decodedWhole(sequences)) << dump(sequences);
    for (const DecodedSequence &s : sequences)
        EXPECT_TRUE(s.complete) << dump(sequences);
    expectEveryByteAccountedFor(c.bytes, sequences);
}

INSTANTIATE_TEST_SUITE_P(Sequences, Kinds, ::testing::ValuesIn(kKinds), ByCaseName());

TEST(Decoder, TestLabelLinesCarryTheText)
{
    // Plain ASCII, an empty text and UTF-8 with multibyte letters each give one label of five
    // lines, every line carrying the text.
    for (const QByteArray &text : {QByteArray("ABC abc 123"), QByteArray(),
                                   QByteArray("Gr\xC3\xBC\xC3\x9F"
                                              "e")}) {
        const QByteArray bytes = joined(testLabelWrites(text));
        const auto sequences = decode(bytes);
        ASSERT_EQ(kinds(sequences), std::vector<K>{K::TestLabel}) << dump(sequences);
        const auto &lines = sequences.front().items;
        ASSERT_EQ(lines.size(), 5u);
        for (const DecodedItem &line : lines) {
            EXPECT_EQ(line.bytes, text);
            // Each line's text ends right before a 0x04 byte, so the item's bytes leave that
            // terminator out.
            EXPECT_EQ(bytes.mid(line.offset + line.bytes.size(), 1), "\x04");
            ASSERT_EQ(line.values.size(), 1);
            EXPECT_EQ(line.values.front().text, QString::fromUtf8(text));
        }
    }
}

// Labels one after another: each line carries its own label's text, also after a label with
// another text or none.
TEST(Decoder, EachLabelOfACaptureCarriesItsOwnText)
{
    // Repeated and changing texts, with an empty one among them, check that a label never takes a
    // line text from the label before it.
    const QByteArray texts[] = {"ABC", "", "ABC", "Zeile 2", "Zeile 2"};
    QByteArray bytes;
    for (const QByteArray &text : texts)
        bytes += joined(testLabelWrites(text));
    const auto sequences = decode(bytes);
    ASSERT_EQ(sequences.size(), std::size(texts)) << dump(sequences);
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        ASSERT_EQ(sequences[i].items.size(), 5u) << i;
        for (const DecodedItem &line : sequences[i].items) {
            EXPECT_EQ(line.bytes, texts[i]) << i;
            ASSERT_EQ(line.values.size(), 1) << i;
            EXPECT_EQ(line.values.front().text, QString::fromLatin1(texts[i])) << i;
        }
    }
}

// Items that differ only between their first and last eight bytes are each read as their own,
// however a reader keeps the readings of the items it has met.
TEST(Decoder, ItemsAlikeAtBothEndsAreReadEachAsItsOwn)
{
    // The two items share their first eight bytes (escape, mark and six zeros) and their last
    // eight, and differ only in the middle.
    const QByteArray sixteen("\x1B#00000000000016F");    // 16 eighths
    const QByteArray moreDigits("\x1B#00000010000016F"); // 10,000,016 eighths
    const auto sequences = decode(QByteArray(CommandHeader) + sixteen + moreDigits + sixteen + CommandClose);
    ASSERT_EQ(sequences.size(), 1u);
    const auto &items = sequences.front().items;
    ASSERT_EQ(items.size(), 4u) << dump(sequences);
    // 16 eighths is 2 mm and 10,000,016 eighths is 1,250,002 mm. The third item must read 2 again,
    // not the second item's value. The fourth item is the close.
    const char *expected[] = {"2", "1250002", "2"};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        ASSERT_FALSE(items[i].values.isEmpty()) << i;
        EXPECT_EQ(items[i].values.front().text, expected[i]) << i;
    }
}

// What one item sets, read without a printer type.
struct Expected {
    // Empty for items that set no window field, such as the head width and the fixed item.
    std::optional<Setting> setting;
    const char *text;
    const char *stored;
    // Null when the value carries no range; otherwise the lowest and highest entered values that
    // would give this same code.
    const char *minimum = nullptr;
    const char *maximum = nullptr;
};

struct ValueCase {
    const char *name;
    const char *item;
    std::vector<Expected> values;
};

const ValueCase kValues[] = {
    {"baud code as a rate", "\x1B#8B", {{S::Baud, "9600", "9600"}}},
    {"framing split in three",
     "\x1B#13C",
     {{S::Parity, "Even", "Even"}, {S::DataBits, "7", "7"}, {S::StopBits, "2", "2"}}},
    {"options with soft DIP switches",
     "\x1B#135D",
     {{S::SoftDip, "on", "1"},
      {S::ThermalTransfer, "direct thermal", "0"},
      {S::LabelMode, "on", "1"},
      {S::LabelPresentSensor, "off", "0"},
      {S::CutterFitted, "off", "0"}}},
    {"options without soft DIP switches",
     "\x1B#20D",
     {{S::SoftDip, "off", "0"}, {S::CutterFitted, "on", "1"}}},
    {"an odd code takes neither halfway point",
     "\x1B#1201F",
     {{S::RewindHigh, "150.125", "150.125", "150.0626", "150.1874"}}},
    {"an even code takes both halfway points",
     "\x1B#162K",
     {{S::RibbonOut, "20.25", "20.25", "20.1875", "20.3125"}}},
    {"a negative length", "\x1B#-12X", {{S::HeadAlignment, "-1.5", "-1.5", "-1.5625", "-1.4375"}}},
    {"a copied number keeps its digits", "\x1B#070H", {{S::HeatSetting, "70", "070"}}},
    {"a percentage as a byte", "\x1B#127s", {{S::LpsThreshold, "50", "50", "50", "50"}}},
    {"the motor current", "\x1B#204m", {{S::MotorCurrent, "80", "80", "80", "80"}}},
    {"the sensor button", "\x1B#6A", {{S::GapSensor, "Gap sensor", "1"}}},
    {"the measurement button", "\x1B#0f", {{S::DontRealign, "Dont realign", "1"}}},
    {"a flag", "\x1B#1L", {{S::AlignLeadingEdge, "on", "1"}}},
    {"a rewinder not fitted", "\x1B#0E", {{S::RewinderFitted, "off", "0"}}},
    {"a rewinder with its roll size",
     "\x1B#1760E",
     {{S::RewindMax, "220", "220", "219.9375", "220.0625"}, {S::RewinderFitted, "on", "1"}}},
    {"the highest speed in fives", "\x1B#30v", {{S::MaxSpeed, "150", "150", "150", "154"}}},
    {"a speed code of 0 stands for both signs", "\x1B#0v", {{S::MaxSpeed, "0", "0", "-4", "4"}}},
    {"an even resistance takes the halves", "\x1B#812r", {{S::Resistance, "812", "812", "811.5", "812.5"}}},
    {"an odd resistance takes neither half", "\x1B#813r", {{S::Resistance, "813", "813", "812.6", "813.4"}}},
    {"the head width", "\x1B#832W", {{std::nullopt, "832", ""}}},
    {"a fixed item", "\x1B#1200x", {{std::nullopt, "1200", ""}}},
};

class Values : public ::testing::TestWithParam<ValueCase> {};

TEST_P(Values, NamedInTheWindowsUnitsBesideTheRawCode)
{
    const ValueCase &c = GetParam();
    const QByteArray bytes = QByteArray(CommandHeader) + c.item + CommandClose;
    const auto sequences = decode(bytes);
    ASSERT_EQ(sequences.size(), 1u);
    ASSERT_TRUE(decodedWhole(sequences)) << dump(sequences);
    const DecodedItem &item = sequences.front().items.front();
    // Offset 8 is the first byte after the eight-byte header %%XCCS00.
    EXPECT_EQ(item.offset, 8);
    EXPECT_EQ(item.bytes, c.item);
    // number is the digits between the escape mark and the letter, read as a whole number.
    EXPECT_EQ(item.number, QByteArray(c.item).mid(2).chopped(1).toLongLong());
    ASSERT_EQ(std::size_t(item.values.size()), c.values.size()) << dump(sequences);
    for (std::size_t i = 0; i < c.values.size(); ++i) {
        const DecodedValue &got = item.values[qsizetype(i)];
        const Expected &want = c.values[i];
        EXPECT_EQ(got.setting, want.setting) << i;
        EXPECT_EQ(got.text, QString::fromUtf8(want.text)) << i;
        EXPECT_EQ(got.stored, QString::fromUtf8(want.stored)) << i;
        // None of these values lies outside its field's limits, so none may carry a note.
        EXPECT_TRUE(got.note.isEmpty()) << got.note.toStdString();
        ASSERT_EQ(got.range.has_value(), want.minimum != nullptr) << i;
        if (want.minimum) {
            EXPECT_EQ(got.range->minimum, QString::fromUtf8(want.minimum));
            EXPECT_EQ(got.range->maximum, QString::fromUtf8(want.maximum));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Items, Values, ::testing::ValuesIn(kValues), ByCaseName());

TEST(Decoder, AValueOutsideTheFieldsLimitsIsReadAndNoted)
{
    // 500 is beyond the heat field's 50 to 200. The value is still read and stored, and a note
    // says so.
    const auto sequences = decode("%%XCCS00\x1B#500H\x1B#w");
    ASSERT_TRUE(decodedWhole(sequences));
    const DecodedValue &heat = sequences.front().items.front().values.front();
    EXPECT_EQ(heat.stored, "500");
    EXPECT_EQ(heat.note, "outside the field's limits 50 to 200");
}

// Bad bytes, each named with its offset, and what is around them still read.
struct Named {
    P kind;
    std::int64_t offset;
    QByteArray bytes;
    std::int64_t length = -1; // -1: the bytes' own length
};

struct BadCase {
    const char *name;
    QByteArray input;
    std::vector<Named> problems;
    const char *letters; // of the items still read, over all sequences
};

const QByteArray kBefore("%%XCCS00\x1B#8B"); // the bad bytes stand at offset 12
// A framing item and the close follow the bad bytes, so the letters BCw show that reading resumed
// after them.
const QByteArray kAfter("\x1B#2C\x1B#w");

// A run of bad bytes is reported once, from where it starts. A malformed escape that stops at a
// blank or a NUL is reported up to that byte, and the following bytes get a problem of their own,
// as in the blank case at offsets 12 and 14. A cut-off item gives two CutOff problems: one for the
// item, and one for the string at the input's end.
const BadCase kBad[] = {
    {"unknown letter", kBefore + "\x1B#5Q" + kAfter, {{P::UnknownCode, 12, "\x1B#5Q"}}, "BCw"},
    {"letter outside ASCII",
     kBefore + "\x1B#5\xC3\xA9" + kAfter,
     {{P::UnknownCode, 12, "\x1B#5\xC3\xA9"}},
     "BCw"},
    {"stray bytes", kBefore + "hello" + kAfter, {{P::UnknownCode, 12, "hello"}}, "BCw"},
    {"a percent sign that begins no header",
     kBefore + "5%%XC!" + kAfter,
     {{P::UnknownCode, 12, "5%%XC!"}},
     "BCw"},
    {"a sensor code no button has", kBefore + "\x1B#3A" + kAfter, {{P::UnknownValue, 12, "\x1B#3A"}}, "BCw"},
    {"a framing code no lists give", kBefore + "\x1B#4C" + kAfter, {{P::UnknownValue, 12, "\x1B#4C"}}, "BCw"},
    {"options without their fixed bit",
     kBefore + "\x1B#16D" + kAfter,
     {{P::UnknownValue, 12, "\x1B#16D"}},
     "BCw"},
    {"soft DIP options without soft DIP switches",
     kBefore + "\x1B#6D" + kAfter,
     {{P::UnknownValue, 12, "\x1B#6D"}},
     "BCw"},
    {"a baud code no rate gives", kBefore + "\x1B#3B" + kAfter, {{P::UnknownValue, 12, "\x1B#3B"}}, "BCw"},
    {"a flag of 2", kBefore + "\x1B#2L" + kAfter, {{P::UnknownValue, 12, "\x1B#2L"}}, "BCw"},
    {"a byte no percentage gives", kBefore + "\x1B#1s" + kAfter, {{P::UnknownValue, 12, "\x1B#1s"}}, "BCw"},
    {"a fixed item changed", kBefore + "\x1B#1201x" + kAfter, {{P::UnknownValue, 12, "\x1B#1201x"}}, "BCw"},
    {"an escape without its mark", kBefore + "\x1BZ1" + kAfter, {{P::MalformedEscape, 12, "\x1BZ1"}}, "BCw"},
    {"an escape at a NUL",
     kBefore + "\x1B" + QByteArray(1, '\0') + kAfter,
     {{P::MalformedEscape, 12, "\x1B"}, {P::NulByte, 13, QByteArray(1, '\0')}},
     "BCw"},
    {"a value without its letter",
     kBefore + "\x1B#12" + kAfter,
     {{P::MalformedEscape, 12, "\x1B#12"}},
     "BCw"},
    {"an item without its value", kBefore + "\x1B#B" + kAfter, {{P::MalformedEscape, 12, "\x1B#B"}}, "BCw"},
    {"a sign without digits", kBefore + "\x1B#-B" + kAfter, {{P::MalformedEscape, 12, "\x1B#-B"}}, "BCw"},
    {"a blank in an item",
     kBefore + "\x1B# 8B" + kAfter,
     {{P::MalformedEscape, 12, "\x1B#"}, {P::UnknownCode, 14, " 8B"}},
     "BCw"},
    {"a closing item with a value", kBefore + "\x1B#5w", {{P::MalformedEscape, 12, "\x1B#5w"}}, "Bw"},
    {"an Arabic-Indic digit",
     kBefore +
         "\x1B#\xD9\xA3"
         "B" +
         kAfter,
     {{P::NonAsciiDigit, 12,
       "\x1B#\xD9\xA3"
       "B"}},
     "BCw"},
    {"a full-width digit after ASCII ones",
     kBefore +
         "\x1B#1\xEF\xBC\x92"
         "B" +
         kAfter,
     {{P::NonAsciiDigit, 12,
       "\x1B#1\xEF\xBC\x92"
       "B"}},
     "BCw"},
    {"a number beyond 64 bits",
     kBefore + "\x1B#99999999999999999999B" + kAfter,
     {{P::Overlong, 12, "\x1B#99999999999999999999B"}},
     "BCw"},
    {"a number beyond the heat field's 32 bits",
     kBefore + "\x1B#3000000000H" + kAfter,
     {{P::Overlong, 12, "\x1B#3000000000H"}},
     "BCw"},
    {"a length beyond what a double holds exactly",
     kBefore + "\x1B#9007199254740993F" + kAfter,
     {{P::Overlong, 12, "\x1B#9007199254740993F"}},
     "BCw"},
    {"an item longer than any the program writes",
     kBefore + "\x1B#" + QByteArray(70, '0') + "8B" + kAfter,
     {{P::Overlong, 12, ("\x1B#" + QByteArray(70, '0') + "8B").left(MaxShownBytes), 74}},
     "BCw"},
    {"NUL bytes", kBefore + QByteArray(3, '\0') + kAfter, {{P::NulByte, 12, QByteArray(3, '\0')}}, "BCw"},
    {"a string cut off", kBefore, {{P::CutOff, 12, ""}}, "B"},
    {"an item cut off", kBefore + "\x1B#1", {{P::CutOff, 12, "\x1B#1"}, {P::CutOff, 15, ""}}, "B"},
    {"a string cut off by the next", kBefore + "%%XCCS00\x1B#w", {{P::CutOff, 12, ""}}, "Bw"},
    {"a string cut off by a restart", kBefore + kRestart, {{P::CutOff, 12, ""}}, "B!"},
    {"a header cut off", "%%XCC", {{P::CutOff, 0, "%%XCC"}}, ""},
    {"a test label cut off", kLabel.left(100) + examples::Head, {{P::CutOff, 100, ""}}, "Whrw"},
    {"a test label with a changed command",
     kLabel.left(20) + "\x1B#8B",
     {{P::CutOff, 20, ""}, {P::MissingHeader, 20, "\x1B#8B"}},
     "B"},
    {"items without a header", "\x1B#8B\x1B#w", {{P::MissingHeader, 0, "\x1B#8B"}}, "Bw"},
};

class BadBytes : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadBytes, AreNamedWithTheirOffsetAndTheRestIsStillRead)
{
    const BadCase &c = GetParam();
    const auto sequences = decode(c.input);
    // The problems of all sequences, in reading order, compared one by one with the case's list.
    std::vector<DecodeProblem> problems;
    for (const DecodedSequence &s : sequences)
        problems.insert(problems.end(), s.problems.begin(), s.problems.end());
    ASSERT_EQ(problems.size(), c.problems.size()) << dump(sequences);
    for (std::size_t i = 0; i < problems.size(); ++i) {
        EXPECT_EQ(problems[i].kind, c.problems[i].kind) << i << '\n' << dump(sequences);
        EXPECT_EQ(problems[i].offset, c.problems[i].offset) << i;
        EXPECT_EQ(problems[i].bytes, c.problems[i].bytes) << i;
        // A case length of -1 stands for the shown bytes' own size; only the overlong item case,
        // at 74 bytes, sets a length of its own.
        EXPECT_EQ(problems[i].length,
                  c.problems[i].length < 0 ? c.problems[i].bytes.size() : c.problems[i].length)
            << i;
    }
    EXPECT_EQ(letters(sequences), c.letters) << dump(sequences);
    // Every one of these inputs must leave the reading not whole.
    EXPECT_FALSE(decodedWhole(sequences));
    expectEveryByteAccountedFor(c.input, sequences);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BadBytes, ::testing::ValuesIn(kBad), ByCaseName());

// The same reading, whatever pieces the bytes come in.
TEST(Decoder, PiecesEndingAnywhereReadAsTheWhole)
{
    // Everything the program writes, then an unknown item, a stray non-ASCII digit, NULs, a half
    // header before a full one, an overlong item, and a label cut off at 60 bytes that only finish
    // can close.
    const QByteArray input = kEverything + "\x1B#5Q" + kBefore + "\xD9\xA3" + QByteArray(2, '\0') +
                             "%%XC%%XCCS00" + "\x1B#99999999999999999999B\x1B#w" + kLabel.left(60);
    const std::string whole = dump(decode(input));
    // Every split point from 0 to the full size, so the first or the second piece may be empty.
    for (qsizetype cut = 0; cut <= input.size(); ++cut) {
        // A fresh reader each round. The second read continues where the first stopped, and finish
        // gives whatever is still open.
        SequenceReader reader;
        auto sequences = reader.read(QByteArrayView(input).first(cut));
        for (DecodedSequence &s : reader.read(QByteArrayView(input).sliced(cut)))
            sequences.push_back(std::move(s));
        for (DecodedSequence &s : reader.finish())
            sequences.push_back(std::move(s));
        ASSERT_EQ(dump(sequences), whole) << "cut at " << cut;
    }
    SequenceReader reader;
    std::vector<DecodedSequence> sequences;
    // One byte per read is the finest split, so every state of the reader must survive between
    // calls.
    for (const char c : input)
        for (DecodedSequence &s : reader.read(QByteArrayView(&c, 1)))
            sequences.push_back(std::move(s));
    for (DecodedSequence &s : reader.finish())
        sequences.push_back(std::move(s));
    EXPECT_EQ(dump(sequences), whole);
    // offset counts all the bytes fed to the reader across reads.
    EXPECT_EQ(reader.offset(), input.size());
}

// A sequence is given as soon as its last byte is in, not when the next one begins.
TEST(Decoder, EachSequenceComesAsItEnds)
{
    SequenceReader reader;
    // All but the last byte of the main string gives nothing yet, because its close is not
    // complete.
    EXPECT_TRUE(reader.read(examples::FirstMain.chopped(1)).empty());
    EXPECT_EQ(kinds(reader.read(examples::FirstMain.right(1))), std::vector<K>{K::MainString});
    // Restart and calibration each come out of their own read, complete, without waiting for more
    // bytes.
    EXPECT_EQ(kinds(reader.read(kRestart)), std::vector<K>{K::Restart});
    EXPECT_EQ(kinds(reader.read(kCalibrate)), std::vector<K>{K::Calibration});
    // Every sequence has already been given, so finish has nothing left.
    EXPECT_TRUE(reader.finish().empty());
}

// Random bytes rich in the language's own: no crash, and every byte is accounted for.
TEST(Decoder, AnyBytesAreAccountedFor)
{
    // The explicit length 39 keeps every byte of the literal. Repeated escape and mark bytes are
    // drawn more often than the rest.
    const QByteArray alphabet("\x1B\x1B#####%%XCS0123456789-!wABCDfsW\x04\x80\xD9\xA3\xEF\xBC\x92", 39);
    // A fixed seed makes every run see the same 2000 inputs, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        QByteArray input;
        const int size = int(random() % 200);
        for (int i = 0; i < size; ++i)
            input += random() % 8 == 0 ? char(random()) : alphabet.at(int(random() % alphabet.size()));
        // In about a quarter of rounds a tail of kEverything is inserted at a random place, so
        // real sequences meet random bytes on either side.
        if (random() % 4 == 0)
            input.insert(int(random() % (input.size() + 1)),
                         kEverything.mid(int(random() % kEverything.size())));
        const auto sequences = decode(input);
        expectEveryByteAccountedFor(input, sequences);
        // Stops at the first failing input and prints it in hex, instead of reporting many rounds.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "input " << input.toHex().toStdString();
            return;
        }
    }
}

TEST(Decoder, AStringLongerThanAnyTheProgramWritesEndsAtTheBound)
{
    QByteArray input(CommandHeader);
    // Each 8B item is four bytes, so the bound falls at offset 8 + 4 × MaxSequenceEntries.
    for (int i = 0; i < MaxSequenceEntries + 10; ++i)
        input += "\x1B#8B";
    input += CommandClose;
    const auto sequences = decode(input);
    // The string stops at the bound with an Overlong problem and stays open. The 10 items beyond
    // the bound and the close read on as loose items, 11 in all.
    ASSERT_EQ(kinds(sequences), (std::vector<K>{K::MainString, K::LooseItems})) << dump(sequences);
    const DecodedSequence &first = sequences.front();
    EXPECT_EQ(first.items.size(), std::size_t(MaxSequenceEntries));
    EXPECT_FALSE(first.complete);
    ASSERT_EQ(first.problems.size(), 1u);
    EXPECT_EQ(first.problems.front().kind, P::Overlong);
    EXPECT_EQ(first.problems.front().offset, 8 + 4 * MaxSequenceEntries);
    EXPECT_EQ(sequences.back().items.size(), 11u);
    expectEveryByteAccountedFor(input, sequences);
}

TEST(Decoder, ATestLabelTextLongerThanTheBoundEndsTheLabel)
{
    // One byte more than MaxTextBytes: the label reports an Overlong run of MaxTextBytes and is
    // then cut off, and the remaining bytes form at least one further sequence.
    const QByteArray input = joined(testLabelWrites(QByteArray(MaxTextBytes + 1, 'x')));
    const auto sequences = decode(input);
    ASSERT_GE(sequences.size(), 2u);
    const DecodedSequence &label = sequences.front();
    EXPECT_EQ(label.kind, K::TestLabel);
    EXPECT_FALSE(label.complete);
    ASSERT_EQ(label.problems.size(), 2u) << dump(sequences);
    EXPECT_EQ(label.problems[0].kind, P::Overlong);
    EXPECT_EQ(label.problems[0].length, MaxTextBytes);
    EXPECT_EQ(label.problems[1].kind, P::CutOff);
    expectEveryByteAccountedFor(input, sequences);
}

TEST(Decoder, AMillionDigitsAreOneOverlongItem)
{
    // The bad item is the escape, the mark, a million digits and the letter: 1,000,003 bytes in
    // one problem, while the items around it are still read.
    const QByteArray input = kBefore + "\x1B#" + QByteArray(1000000, '7') + "B" + kAfter;
    const auto sequences = decode(input);
    ASSERT_EQ(sequences.size(), 1u);
    ASSERT_EQ(sequences.front().problems.size(), 1u);
    const DecodeProblem &p = sequences.front().problems.front();
    EXPECT_EQ(p.kind, P::Overlong);
    EXPECT_EQ(p.length, 1000003);
    EXPECT_EQ(letters(sequences), "BCw");
}

// A printer type says what the bytes alone cannot: which head the codes stand for, and what the
// type could not have sent.
class WithType : public ::testing::Test {
protected:
    // Passed to each decode call, which reads the type's facts for its notes and head names.
    std::shared_ptr<PrinterTypeFacts> type = std::make_shared<PrinterTypeFacts>();
    void SetUp() override
    {
        type->name = "Narrow";
        // This type has no soft DIP switches, no cutter box and no rewind field, and its highest
        // speed is 100.
        type->defaults.setEnabled(S::SoftDip, false);
        type->defaults.setEnabled(S::CutterFitted, false);
        type->defaults.setEnabled(S::RewindMax, false);
        type->defaults.set(S::MaxSpeed, {"100", -1, false, false});
        // The head names, and the width-and-type codes that head items are matched against.
        type->heads = {"Wide", "Slim"};
        type->headCodes = {PrinterTypeFacts::HeadCodes{832, 1}, PrinterTypeFacts::HeadCodes{448, 1},
                           PrinterTypeFacts::HeadCodes{384, 2}};
    }
    const DecodedItem &only(const char *item)
    {
        // The reading is kept in m_read so that the returned item stays valid. The next call to
        // only replaces it, and the earlier reference with it.
        m_read = decode(QByteArray(CommandHeader) + item + CommandClose, type);
        EXPECT_TRUE(decodedWhole(m_read)) << dump(m_read);
        return m_read.front().items.front();
    }
    std::vector<DecodedSequence> m_read;
};

TEST_F(WithType, TheHeadIsNamedFromItsCodes)
{
    // Width 384 with type 2 is among the type's codes, so the type item gets a second value naming
    // the head.
    const auto sequences = decode(QByteArray("%%XCCS00\x1B#384W\x1B#2h\x1B#1000r\x1B#w"), type);
    const DecodedItem &headType = sequences.front().items.at(1);
    ASSERT_EQ(headType.values.size(), 2) << dump(sequences);
    EXPECT_EQ(headType.values[1].setting, S::PrintHeadType);
    EXPECT_EQ(headType.values[1].stored, "Slim");

    // Width 384 with type 1 matches no code, so the item gets no head value, only a note.
    const auto unknown = decode(QByteArray("%%XCCS00\x1B#384W\x1B#1h\x1B#1000r\x1B#w"), type);
    const DecodedItem &other = unknown.front().items.at(1);
    ASSERT_EQ(other.values.size(), 1);
    EXPECT_EQ(other.values[0].note, "Narrow has no head of width 384 and type 1");
}

TEST_F(WithType, WhatTheTypeCouldNotHaveSentIsNoted)
{
    // 132D carries the soft DIP option, 20D the cutter, 800E a rewind size and 31v a speed above
    // 100 mm/s. This type could have sent none of them.
    EXPECT_EQ(only("\x1B#132D").values.front().note, "Narrow has no soft DIP switches");
    EXPECT_EQ(only("\x1B#20D").values.back().note, "Narrow has no cutter box and sends no cutter");
    EXPECT_EQ(only("\x1B#800E").values.front().note, "Narrow has no such field and sends 0 instead");
    EXPECT_EQ(only("\x1B#31v").values.front().note, "Narrow has the highest speed 100 mm/s");
}

TEST_F(WithType, WhatTheTypeDecidesIsNotCarried)
{
    // The type decides the cutter, so 4D still yields a CutterFitted value, but with nothing
    // stored.
    const DecodedItem &options = only("\x1B#4D");
    EXPECT_EQ(options.values.back().setting, S::CutterFitted);
    EXPECT_EQ(options.values.back().stored, "");
    // Without a type, 0E reads as the rewinder not fitted. With this type it is only the rewind
    // field's value, stored empty.
    const DecodedItem &rewind = only("\x1B#0E");
    ASSERT_EQ(rewind.values.size(), 1);
    EXPECT_EQ(rewind.values.front().setting, S::RewindMax);
    EXPECT_EQ(rewind.values.front().stored, "");
    // 20v is 100 mm/s, the type's own highest speed, so there is no note.
    EXPECT_TRUE(only("\x1B#20v").values.front().note.isEmpty());
}

} // namespace
