#pragma once
// What bytes in the printer's parameter language come to when they are read back: the sequences
// they hold, each item with the settings it sets in the windows' units beside its raw code, and
// every byte that could not be read, named with its offset. Plain values, for a command to show
// as text or JSON.

#include "storage/SettingsModel.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

enum class SequenceKind {
    MainString,      // a parameter string of the main window's items
    GeneralString,   // the advanced window's general string
    HeadString,      // the print-head string
    MixedString,     // a parameter string with the items of more than one of them
    EmptyString,     // a parameter string without items
    FramingRestore,  // the items that give the link its framing again, before a restart
    Restart,         // the restart command
    LooseItems,      // items outside any parameter string
    TestLabel,       // the test label's writes
    InformationPage, // the information page's writes
    Calibration,     // the calibration command
    Unknown,         // bytes that are no sequence at all
};

enum class ProblemKind {
    UnknownCode,     // an item letter, a command or bytes the language does not have
    UnknownValue,    // a known item with a value that no setting gives it
    MalformedEscape, // an escape byte that does not begin a whole item
    CutOff,          // a sequence or item that stops before its end
    NonAsciiDigit,   // a digit of another script, which the language does not take
    Overlong,        // a number beyond 64 bits or beyond what its setting holds; an over-long item or text
    NulByte,         // NUL bytes
    MissingHeader,   // items that no header began
};

// Bytes that could not be read.
struct DecodeProblem {
    std::int64_t offset = 0;
    ProblemKind kind = ProblemKind::UnknownCode;
    QByteArray bytes;        // the first MaxShownBytes of them
    std::int64_t length = 0; // how many there were
};
inline constexpr int MaxShownBytes = 64;

// The field values that build the same code: written with the decimals of the rounding's halfway
// points (four for lengths, where a sixteenth of a millimetre lies between two codes), so that an
// even code shows both halfway points and an odd one neither.
struct ValueRange {
    QString minimum;
    QString maximum;
};

// One value an item sets.
struct DecodedValue {
    std::optional<Setting> setting; // none for the print head's codes and the fixed items
    const char *name = nullptr;     // the setting's key, or what the value is
    QString text;                   // in the windows' units ("36.5", "9600", "Even", "on")
    const char *unit = nullptr;     // "mm", "%", ...; null when the value has none
    // The control's text as the settings model holds it: what a settings file holds for a stored
    // setting ("1"/"0" for a box or button), "1"/"0" for the soft DIP box's enabled state, the
    // highest speed's text; empty where the bytes do not say it.
    QString stored;
    std::optional<ValueRange> range; // where several field values give one code
    QString note;                    // what else the reader should know about it
};

struct DecodedItem {
    std::int64_t offset = 0;
    QByteArray bytes;                   // as received
    char letter = 0;                    // the item's letter; 0 for a test label's line
    std::optional<std::int64_t> number; // the value as written, when the item has one
    QList<DecodedValue> values;         // shared between items of the same bytes
};

struct DecodedSequence {
    SequenceKind kind = SequenceKind::Unknown;
    std::int64_t offset = 0;
    std::int64_t length = 0;
    bool complete = false; // it reached its end: a parameter string its closing item
    std::vector<DecodedItem> items;
    std::vector<DecodeProblem> problems;
};

// Words for each kind, the same in text and JSON: "main-string", "unknown-code", ...
const char *sequenceKindName(SequenceKind kind);
const char *problemKindName(ProblemKind kind);

// Whether a sequence sets stored settings: the parameter strings, the framing restore and loose
// items.
bool carriesSettings(SequenceKind kind);
