#pragma once
// Decoded bytes shown to a person or a script: each sequence as lines of text (every item with
// the settings it sets, its raw code and offset, every unreadable byte named), as one line for a
// played printer's log, or as a JSON object. decode and listen show sequences the same way.

#include "commands/Decoding.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

namespace cli {

// "offset 12: unknown code <ESC>#5Q" (with the whole length where only the first bytes are shown).
QString problemText(const DecodeProblem &problem);

// A heading line for the sequence, then one line per item and per problem, in offset order.
QString sequenceText(const DecodedSequence &sequence);

// The whole sequence on one line: its kind, offset and length, what it sets, and its problems.
QString sequenceLine(const DecodedSequence &sequence);

// Sequences as JSON objects. A capture repeats the same items over and over, so what the items met
// lately come to is kept and reused; one object serves the bytes of one printer type.
class SequenceJson {
public:
    QJsonObject operator()(const DecodedSequence &sequence);

private:
    QJsonObject item(const DecodedItem &item); // all but its offset
    QHash<QByteArray, QJsonObject> m_items;
};

// How many problems the sequences hold.
qsizetype problemCount(const std::vector<DecodedSequence> &sequences);

} // namespace cli
