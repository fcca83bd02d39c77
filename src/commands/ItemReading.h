#pragma once
// What one item of a parameter string sets: the settings behind its letter, each with its value in
// the windows' units, read with the settings model's printer items and the builders' own
// conversions; or why it cannot be read.

#include "commands/Decoding.h"
#include "commands/PrinterTypeFacts.h"

#include <QByteArrayView>
#include <array>
#include <cstdint>
#include <optional>

// The value of an item as written: an optional "-" and ASCII digits.
struct ItemNumber {
    bool present = false;   // the item has a value at all
    bool fits = true;       // it is within a signed 64-bit whole number
    std::int64_t value = 0; // when it fits
    QByteArrayView written; // the sign and digits as they stand
};

struct ItemReading {
    QList<DecodedValue> values;
    std::optional<ProblemKind> problem; // set when the item cannot be read
};

// Whether the language has an item with this letter; the closing item's and the restart's letters
// count.
bool knownItemLetter(char letter);

// The command string whose builder writes each item, by its letter's value; None for the closing
// item and for letters the language does not have.
const std::array<PrinterString, 128> &itemStrings();

// The item with this letter and value; type, when known, says what depends on the printer type.
ItemReading readItem(char letter, const ItemNumber &number, const PrinterTypeFacts *type);

// The print head of a print-head string, from its width and type codes and the type's heads: a
// value for the head list, or a note that the type has no such head. Added to the type's item.
void nameHead(DecodedItem &typeItem, std::int64_t width, std::int64_t headType, const PrinterTypeFacts &type);

// Millimetres of a whole number of eighths, exactly: "150.125", "-1.5".
QString eighthsText(std::int64_t eighths);
