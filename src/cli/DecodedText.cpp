/*
 * Turns decoded sequences into a readable listing, into one-line summaries and into JSON objects.
 * sequenceText sets a sequence's items and problems under a heading in byte order, while
 * sequenceLine packs the same things into a single line. SequenceJson keeps the object built for
 * each distinct run of item bytes, so bytes that repeat are converted once and each use adds only
 * its own offset. problemCount adds up problems across sequences for the decode command's counts.
 */
#include "cli/DecodedText.h"

#include "cli/ByteViews.h"

#include <QJsonArray>
#include <QStringList>

namespace cli {

namespace {

QString words(const char *name)
{
    // Dashes become spaces, so a name such as "label-length" reads as "label length".
    return QString::fromLatin1(name).replace(QLatin1Char('-'), QLatin1Char(' '));
}

QString withUnit(const QString &text, const char *unit)
{
    // A null unit leaves the text unchanged. For example, "50" with "%" gives "50%", and "170"
    // with "mm" gives "170 mm".
    if (!unit)
        return text;
    // A percentage sits on its number; other units stand apart.
    return QString::fromLatin1(unit) == QLatin1String("%") ? text + QLatin1Char('%')
                                                           : text + QLatin1Char(' ') + QLatin1String(unit);
}

// "Label length 170 mm (169.9375 to 170.0625 mm)"
QString valueText(const DecodedValue &value)
{
    // For example, this gives "Label length = 170 mm (from 169.9375 to 170.0625 mm)", where only
    // the maximum carries the unit; a range whose ends are equal is not shown.
    QString text = QLatin1String(value.name) + QStringLiteral(" = ") + withUnit(value.text, value.unit);
    if (value.range && value.range->minimum != value.range->maximum)
        text += QStringLiteral(" (from %1 to %2)")
                    .arg(value.range->minimum, withUnit(value.range->maximum, value.unit));
    if (!value.note.isEmpty())
        text += QStringLiteral(" [") + value.note + QLatin1Char(']');
    return text;
}

QString valuesText(const DecodedItem &item)
{
    QStringList parts;
    for (const DecodedValue &value : item.values)
        parts << valueText(value);
    return parts.join(QStringLiteral(", "));
}

QString heading(const DecodedSequence &sequence)
{
    // For example, this gives "<kind words> at 120, 14 bytes, not whole"; the last part is added
    // only for an incomplete sequence.
    return QStringLiteral("%1 at %2, %3 bytes%4")
        .arg(words(sequenceKindName(sequence.kind)))
        .arg(sequence.offset)
        .arg(sequence.length)
        .arg(sequence.complete ? QString() : QStringLiteral(", not whole"));
}

QJsonObject valueJson(const DecodedValue &value)
{
    QJsonObject object{{QStringLiteral("name"), QLatin1String(value.name)},
                       {QStringLiteral("value"), value.text}};
    // The settings row's key is used, or the value's own name where the row has no key.
    if (value.setting)
        object.insert(
            QStringLiteral("setting"),
            QLatin1String(settingRow(*value.setting).key ? settingRow(*value.setting).key : value.name));
    // Unit, stored value, range and note appear only when present, so a reader must treat each as
    // optional.
    if (value.unit)
        object.insert(QStringLiteral("unit"), QLatin1String(value.unit));
    if (!value.stored.isEmpty())
        object.insert(QStringLiteral("stored"), value.stored);
    if (value.range)
        object.insert(QStringLiteral("range"),
                      QJsonObject{{QStringLiteral("minimum"), value.range->minimum},
                                  {QStringLiteral("maximum"), value.range->maximum}});
    if (!value.note.isEmpty())
        object.insert(QStringLiteral("note"), value.note);
    return object;
}

} // namespace

QString problemText(const DecodeProblem &problem)
{
    QString text =
        QStringLiteral("offset %1: %2").arg(problem.offset).arg(words(problemKindName(problem.kind)));
    // The bytes held are shown readably, and a longer true length is added after them. For
    // example, 16 bytes held of a 300-byte part end with "... (300 bytes)".
    if (!problem.bytes.isEmpty())
        text += QLatin1Char(' ') + readableBytes(problem.bytes);
    if (problem.length > problem.bytes.size())
        text += QStringLiteral("... (%1 bytes)").arg(problem.length);
    return text;
}

QString sequenceText(const DecodedSequence &sequence)
{
    // Items and problems interleave by offset, as they stand in the bytes.
    struct Line {
        std::int64_t offset;
        QString text;
    };
    std::vector<Line> lines;
    for (const DecodedItem &item : sequence.items) {
        const QString values = valuesText(item);
        // arg(offset, 8) right-aligns the offset in eight columns so the byte columns line up.
        lines.push_back(
            {item.offset, QStringLiteral("%1  %2%3")
                              .arg(item.offset, 8)
                              .arg(readableBytes(item.bytes))
                              .arg(values.isEmpty() ? QString() : QStringLiteral("  ") + values)});
    }
    for (const DecodeProblem &problem : sequence.problems)
        lines.push_back({problem.offset,
                         QStringLiteral("%1  problem: %2").arg(problem.offset, 8).arg(problemText(problem))});
    // Items are pushed before problems, so the stable sort keeps an item ahead of a problem at the
    // same offset.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line &a, const Line &b) { return a.offset < b.offset; });
    QString text = heading(sequence) + QLatin1Char('\n');
    for (const Line &line : lines)
        text += line.text + QLatin1Char('\n');
    return text;
}

QString sequenceLine(const DecodedSequence &sequence)
{
    QStringList parts;
    for (const DecodedItem &item : sequence.items) {
        const QString values = valuesText(item);
        // Items without values are left out of the one-line summary, though the heading still
        // counts their bytes in the length.
        if (!values.isEmpty())
            parts << values;
    }
    QString line = heading(sequence);
    if (!parts.isEmpty())
        line += QStringLiteral(": ") + parts.join(QStringLiteral("; "));
    for (const DecodeProblem &problem : sequence.problems)
        line += QStringLiteral("; problem at ") + problemText(problem);
    return line;
}

QJsonObject SequenceJson::item(const DecodedItem &item)
{
    // Bounded: a capture of many different items starts the store afresh rather than growing it.
    constexpr qsizetype MostKept = 4096;
    // The cache is keyed by the item's raw bytes alone; the offset is added afterwards by
    // operator() to a copy, since the same bytes can stand at many offsets.
    if (const auto kept = m_items.constFind(item.bytes); kept != m_items.constEnd())
        return *kept;
    QJsonObject object{{QStringLiteral("bytes"), readableBytes(item.bytes)},
                       {QStringLiteral("hex"), QString::fromLatin1(item.bytes.toHex())}};
    if (item.letter)
        object.insert(QStringLiteral("letter"), QString(QLatin1Char(item.letter)));
    if (item.number)
        object.insert(QStringLiteral("number"), qint64(*item.number));
    QJsonArray values;
    for (const DecodedValue &value : item.values)
        values.append(valueJson(value));
    object.insert(QStringLiteral("values"), values);
    // The store is cleared before inserting, so it never holds more than 4096 objects; the first
    // item after a clear starts the store at one.
    if (m_items.size() >= MostKept)
        m_items.clear();
    m_items.insert(item.bytes, object);
    return object;
}

QJsonObject SequenceJson::operator()(const DecodedSequence &sequence)
{
    QJsonArray items;
    for (const DecodedItem &decoded : sequence.items) {
        // This is a copy of the stored object, so inserting this use's offset leaves the cached
        // entry without one.
        QJsonObject object = item(decoded);
        object.insert(QStringLiteral("offset"), qint64(decoded.offset));
        items.append(object);
    }
    QJsonArray problems;
    for (const DecodeProblem &problem : sequence.problems)
        problems.append(QJsonObject{{QStringLiteral("offset"), qint64(problem.offset)},
                                    {QStringLiteral("kind"), QLatin1String(problemKindName(problem.kind))},
                                    {QStringLiteral("bytes"), readableBytes(problem.bytes)},
                                    {QStringLiteral("hex"), QString::fromLatin1(problem.bytes.toHex())},
                                    {QStringLiteral("length"), qint64(problem.length)}});
    return {{QStringLiteral("sequence"), QLatin1String(sequenceKindName(sequence.kind))},
            {QStringLiteral("offset"), qint64(sequence.offset)},
            {QStringLiteral("length"), qint64(sequence.length)},
            {QStringLiteral("complete"), sequence.complete},
            {QStringLiteral("items"), items},
            {QStringLiteral("problems"), problems}};
}

qsizetype problemCount(const std::vector<DecodedSequence> &sequences)
{
    // The sum covers only problems inside the sequences; the decode command adds it to its count
    // piece by piece.
    qsizetype count = 0;
    for (const DecodedSequence &sequence : sequences)
        count += qsizetype(sequence.problems.size());
    return count;
}

} // namespace cli
