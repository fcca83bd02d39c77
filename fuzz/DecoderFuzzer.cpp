// Arbitrary bytes as a capture of the printer's language: read them back whole and in two pieces
// cut where the input says, with and without a printer type, store what they set and write the
// settings file of it. Every byte must belong to exactly one sequence, every item and problem must
// name bytes that are there, the pieces must read as the whole, and the store's values must be
// writable to a settings file.

#include "FuzzSupport.h"
#include "commands/DecodedSettings.h"
#include "commands/Decoder.h"
#include "commands/PrinterStore.h"

#include <QString>
#include <algorithm>

namespace {

// Built once in LLVMFuzzerInitialize and shared by every input.
std::shared_ptr<const PrinterTypeFacts> g_type;

// A type with soft DIP switches, no cutter box and two heads, so the type's paths are taken too.
std::shared_ptr<const PrinterTypeFacts> makeType()
{
    auto type = std::make_shared<PrinterTypeFacts>();
    type->name = QStringLiteral("Fuzz");
    type->defaults.setEnabled(Setting::CutterFitted, false);
    type->defaults.set(Setting::MaxSpeed, {QStringLiteral("150"), -1, false, false});
    type->heads = {QStringLiteral("Wide"), QStringLiteral("Narrow")};
    type->headCodes = {PrinterTypeFacts::HeadCodes{832, 1}, PrinterTypeFacts::HeadCodes{832, 1},
                       PrinterTypeFacts::HeadCodes{448, 2}};
    return type;
}

// Renders sequences as text for failure messages: one line per sequence (kind, offset+length,
// complete), then each item's offset, hex bytes and values, then each problem.
QString dump(const std::vector<DecodedSequence> &sequences)
{
    QString out;
    for (const DecodedSequence &s : sequences) {
        out += QStringLiteral("%1 %2+%3 %4\n")
                   .arg(QLatin1String(sequenceKindName(s.kind)))
                   .arg(s.offset)
                   .arg(s.length)
                   .arg(s.complete);
        for (const DecodedItem &item : s.items) {
            out += QStringLiteral(" item %1 %2").arg(item.offset).arg(QLatin1String(item.bytes.toHex()));
            for (const DecodedValue &v : item.values)
                out += QStringLiteral(" [%1=%2/%3 %4]").arg(QLatin1String(v.name), v.text, v.stored, v.note);
            out += QLatin1Char('\n');
        }
        for (const DecodeProblem &p : s.problems)
            out += QStringLiteral(" problem %1 %2 %3 %4\n")
                       .arg(QLatin1String(problemKindName(p.kind)))
                       .arg(p.offset)
                       .arg(QLatin1String(p.bytes.toHex()))
                       .arg(p.length);
    }
    return out;
}

// Ranges are compared only after both sides agree on whether one is present, so an absent range is
// never dereferenced.
bool same(const DecodedValue &a, const DecodedValue &b)
{
    return a.setting == b.setting && a.name == b.name && a.text == b.text && a.unit == b.unit &&
           a.stored == b.stored && a.range.has_value() == b.range.has_value() &&
           (!a.range || (a.range->minimum == b.range->minimum && a.range->maximum == b.range->maximum)) &&
           a.note == b.note;
}

bool same(const DecodedItem &a, const DecodedItem &b)
{
    // std::equal with both ranges' ends makes lists of different lengths unequal, instead of
    // comparing only a prefix.
    return a.offset == b.offset && a.bytes == b.bytes && a.letter == b.letter && a.number == b.number &&
           std::equal(a.values.begin(), a.values.end(), b.values.begin(), b.values.end(),
                      [](const DecodedValue &x, const DecodedValue &y) { return same(x, y); });
}

bool same(const DecodeProblem &a, const DecodeProblem &b)
{
    return a.offset == b.offset && a.kind == b.kind && a.bytes == b.bytes && a.length == b.length;
}

// The two readings say the same, to the last value.
bool same(const std::vector<DecodedSequence> &a, const std::vector<DecodedSequence> &b)
{
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const DecodedSequence &x, const DecodedSequence &y) {
            return x.kind == y.kind && x.offset == y.offset && x.length == y.length &&
                   x.complete == y.complete &&
                   std::equal(x.items.begin(), x.items.end(), y.items.begin(), y.items.end(),
                              [](const DecodedItem &i, const DecodedItem &j) { return same(i, j); }) &&
                   std::equal(x.problems.begin(), x.problems.end(), y.problems.begin(), y.problems.end(),
                              [](const DecodeProblem &p, const DecodeProblem &q) { return same(p, q); });
        });
}

// Each sequence must start where the previous one ended (the first at 0) and be non-empty, so
// together they tile the input with no gap or overlap. With 10 bytes, 0+4 then 4+6 passes, while
// 0+4 then 5+5 fails.
void checkAccounted(const QByteArray &input, const std::vector<DecodedSequence> &sequences)
{
    std::int64_t next = 0;
    for (const DecodedSequence &s : sequences) {
        if (s.offset != next || s.length <= 0)
            fail("the sequences do not follow each other over every byte", dump(sequences));
        next = s.offset + s.length;
        // An item must lie inside its own sequence, and its bytes must equal the input at its
        // offset.
        for (const DecodedItem &item : s.items)
            if (item.offset < s.offset || item.offset + item.bytes.size() > next ||
                item.bytes != input.mid(item.offset, item.bytes.size()))
                fail("an item names bytes that are not there", dump(sequences));
        // A problem may cover more bytes than it keeps: only its first MaxShownBytes are compared
        // with the input.
        for (const DecodeProblem &p : s.problems)
            if (p.offset < s.offset || p.offset + p.length > next ||
                p.bytes != input.mid(p.offset, std::min<std::int64_t>(p.length, MaxShownBytes)))
                fail("a problem names bytes that are not there", dump(sequences));
    }
    // This also catches an empty list for non-empty input; empty input with no sequences passes.
    if (next != input.size())
        fail("bytes at the end belong to no sequence", dump(sequences));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    g_type = makeType();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    // Every input is read twice, once without a type (null pointer) and once with the fuzz type,
    // so both paths are checked.
    for (const auto &type : {std::shared_ptr<const PrinterTypeFacts>(), g_type}) {
        const std::vector<DecodedSequence> whole = decode(input, type);
        checkAccounted(input, whole);

        // Two pieces, cut where the first byte says.
        const qsizetype cut = input.isEmpty() ? 0 : qsizetype(std::uint8_t(input.at(0))) * input.size() / 256;
        // The cut scales the first byte over the input: 128 with 10 bytes gives 128*10/256 = 5,
        // and 255 gives 9. For non-empty input the second piece is therefore never empty. One
        // reader takes both pieces, then finish() returns whatever an unfinished sequence held;
        // together they must equal the whole reading.
        SequenceReader reader(type);
        std::vector<DecodedSequence> pieces = reader.read(QByteArrayView(input).first(cut));
        for (DecodedSequence &s : reader.read(QByteArrayView(input).sliced(cut)))
            pieces.push_back(std::move(s));
        for (DecodedSequence &s : reader.finish())
            pieces.push_back(std::move(s));
        if (!same(pieces, whole))
            fail("two pieces read otherwise than the whole",
                 dump(whole) + QStringLiteral("---\n") + dump(pieces));

        // The store and settings-file checks run only with a type, since settingsFromStore takes
        // one.
        if (!type)
            continue;
        PrinterStore store;
        // Every sequence of the whole reading goes into the store, in input order.
        for (const DecodedSequence &s : whole)
            store.take(s);
        // An exception from building or writing the settings becomes a fuzz failure carrying its
        // message.
        try {
            const SettingsFromBytes settings = settingsFromStore(store, *g_type);
            if (settingsFileContents(settings).isEmpty())
                fail("an empty settings file");
        } catch (const std::exception &error) {
            fail("what the bytes set could not be written", QString::fromLocal8Bit(error.what()));
        }
    }
    return 0;
}
