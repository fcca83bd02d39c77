/*
 * Reads one item of the parameter language, its letter and its number, into the values it sets,
 * each in the windows' units beside the text a settings file would hold for it. A letter table,
 * built once on first use, gives each letter its settings, the general string's fixed items and
 * the string the letter belongs to. readItem checks the letter and number against that table, then
 * goes by the coding of the letter's first setting to the helper for option bits, framing lists,
 * spool sizes, percent bytes, speeds, lengths or plain numbers. Where several field values build
 * one code, the range is found through the builder's own conversion. A printer type, when given,
 * adds notes and decides what is stored, and nameHead uses it to name the print head.
 */
#include "commands/ItemReading.h"

#include "commands/AdvancedStrings.h"
#include "commands/CommandStrings.h"
#include "storage/Numbers.h"

#include <array>
#include <limits>

namespace {

using S = Setting;
using i64 = std::int64_t;

// Bounds of a signed 32-bit field: numbers outside them are Overlong for the head codes, integer
// spins and rounded items, and they limit the percents that are tried.
constexpr i64 Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr i64 Int32Max = std::numeric_limits<std::int32_t>::max();
// A length beyond this many eighths loses digits in a double, so no settings file gives it back.
constexpr i64 MaxExactEighths = i64(1) << 53;
// Keeps (2 * code + 1) * half inside 64 bits in roundingRange: for lengths half is 625, and 2^50 *
// 625 is about 7e17.
constexpr i64 MaxRangedCode = i64(1) << 49;

// An item the general string sends as it stands.
struct FixedItem {
    char letter;
    i64 value;
};

// The settings behind each letter, in the order of Setting, the fixed items, and the string each
// letter belongs to.
struct LetterTable {
    // Indexed by the letter's byte; several settings share one letter where a framing item adds up
    // lists or a radio group picks a button.
    std::array<std::vector<Setting>, 128> settings;
    std::vector<FixedItem> fixed;
    // Letters that no row or fixed item claims keep the value-initialized entry.
    std::array<PrinterString, 128> strings{};

    LetterTable()
    {
        // Rows come in the order of Setting, so each letter's list keeps that order and its front
        // is the setting whose coding readItem goes by.
        for (const SettingRow &row : settingRows())
            if (const char letter = printerLetter(row.id)) {
                settings[std::size_t(letter)].push_back(row.id);
                strings[std::size_t(letter)] = printerItem(row.id).string;
            }
        const qsizetype start = qstrlen(ItemStart);
        for (const char *item : GeneralFixedItems) {
            const QByteArray bytes(item);
            // The item's last byte is its letter, and the bytes between ItemStart and that letter
            // are its number.
            fixed.push_back({bytes.back(), bytes.mid(start, bytes.size() - start - 1).toLongLong()});
            strings[std::size_t(bytes.back())] = PrinterString::General;
        }
        // Set after the rows and fixed items, so the head string wins for these two letters
        // whatever was assigned before.
        strings[std::size_t(HeadWidthLetter)] = strings[std::size_t(HeadTypeLetter)] = PrinterString::Head;
    }
};

const LetterTable &letters()
{
    // Built once, on the first call; a static local's initialization runs once even when several
    // threads call at the same time.
    static const LetterTable table;
    return table;
}

// CommandClose begins with ItemStart, so skipping that prefix points at the close item's letter.
const char *const CloseLetter = CommandClose + qstrlen(ItemStart);

const char *settingName(Setting setting)
{
    // Soft DIP and the highest speed get names of their own; every other setting is named by its
    // key, or by its control where the row has no key.
    switch (setting) {
    case S::SoftDip:
        return "Soft DIP switches";
    case S::MaxSpeed:
        return "Max Speed"; // as the profile names it
    default:
        break;
    }
    const SettingRow &row = settingRow(setting);
    return row.key ? row.key : row.control;
}

const char *groupName(RadioGroup group)
{
    // Any group other than LabelSensor gets the measurement name.
    return group == RadioGroup::LabelSensor ? "Label sensor" : "Label measurement";
}

DecodedValue value(Setting setting, const QString &text, const QString &stored)
{
    // Name and unit come from the setting's rows; text is what is shown and stored is what a
    // settings file holds, and the two differ for boxes and buttons.
    DecodedValue v;
    v.setting = setting;
    v.name = settingName(setting);
    v.text = text;
    v.unit = printerItem(setting).unit;
    v.stored = stored;
    return v;
}

QString onOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QString plainNumber(double number)
{
    // Fifteen significant digits let limits print without binary noise, so 0.1 comes out as 0.1,
    // and trailing zeros are dropped.
    return QString::number(number, 'g', 15);
}

// A value the entry checks would not let into the field; a settings file can still hold it.
QString limitsNote(Setting setting, double number)
{
    const SettingRow &row = settingRow(setting);
    // A row whose minimum equals its maximum is taken as having no limits and never gets a note.
    if (row.minimum == row.maximum || (number >= row.minimum && number <= row.maximum))
        return {};
    return QStringLiteral("outside the field's limits %1 to %2")
        .arg(plainNumber(row.minimum), plainNumber(row.maximum));
}

QString typeNote(const PrinterTypeFacts &type, const QString &what)
{
    return QStringLiteral("%1 %2").arg(type.name, what);
}

ItemReading problem(ProblemKind kind)
{
    ItemReading reading;
    reading.problem = kind;
    return reading;
}

ItemReading readingOf(QList<DecodedValue> values)
{
    ItemReading reading;
    reading.values = std::move(values);
    return reading;
}

QString fixedPoint(i64 scaled, int decimals)
{
    if (decimals == 0)
        return QString::number(scaled);
    i64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const bool negative = scaled < 0;
    // The magnitude is taken unsigned so that the lowest 64-bit value negates without overflow.
    // Example: 365000 with 4 decimals gives the fraction 5000, trimmed to 5, and the whole part
    // 36, so 36.5; -5 with 1 decimal gives -0.5.
    const std::uint64_t magnitude = negative ? 0 - std::uint64_t(scaled) : std::uint64_t(scaled);
    QString fraction =
        QString::number(magnitude % std::uint64_t(scale)).rightJustified(decimals, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString text = negative ? QStringLiteral("-") : QString();
    text += QString::number(magnitude / std::uint64_t(scale));
    if (!fraction.isEmpty())
        text += QLatin1Char('.') + fraction;
    return text;
}

// The field values that a rounding to whole units, halves to even, turns into `code`, written
// with `places` decimals, where `perUnit` of the field's units make one unit of the code and a
// halfway point, (code +- 1/2) / perUnit, needs exactly `places` decimals: an even code takes both
// halfway points, an odd one neither. builds says what the builder itself makes of a value.
template <typename Builds>
std::optional<ValueRange> roundingRange(i64 code, i64 perUnit, int places, const Builds &builds)
{
    // Far beyond any field's limits the bounds would not fit the arithmetic below.
    if (code > MaxRangedCode || code < -MaxRangedCode)
        return std::nullopt;
    i64 scale = 1;
    for (int i = 0; i < places; ++i)
        scale *= 10;
    // Exact for the callers here: 10000 / 16 = 625 for lengths and 10 / 2 = 5 for rounded whole
    // numbers.
    const i64 half = scale / (2 * perUnit); // half a code unit, in steps of the last decimal
    const bool even = code % 2 == 0;
    // Example for the length code 292: half is 625, so an even code gives 364375 to 365625, that
    // is 36.4375 to 36.5625 mm with both halfway points included; the odd code 293 gives 36.5626
    // to 36.6874.
    i64 low = (2 * code - 1) * half + (even ? 0 : 1);
    i64 high = (2 * code + 1) * half - (even ? 0 : 1);
    // Where a double cannot hold the bounds exactly, the builder's arithmetic has the last word.
    for (int i = 0; i < 4 && low <= high && !builds(double(low) / double(scale)); ++i)
        ++low;
    for (int i = 0; i < 4 && high >= low && !builds(double(high) / double(scale)); ++i)
        --high;
    // Four nudges from each end may still leave the builder disagreeing, or the bounds may cross;
    // in either case no range is given.
    if (low > high || !builds(double(low) / double(scale)) || !builds(double(high) / double(scale)))
        return std::nullopt;
    return ValueRange{fixedPoint(low, places), fixedPoint(high, places)};
}

// Lengths: a sixteenth of a millimetre, the halfway point between two codes, has four decimals.
std::optional<ValueRange> eighthsRange(i64 eighths)
{
    // The builder's conversion to eighths must give back the code for each bound.
    return roundingRange(eighths, 8, 4, [&](double mm) { return sysUnitsOf(mm) == eighths; });
}

// A decimal rounded to a whole number: its halfway points have one decimal.
std::optional<ValueRange> roundedRange(i64 whole)
{
    // Example: 3 is odd and spans 2.6 to 3.4; 4 is even and spans 3.5 to 4.5, since both of its
    // halfway points round to it.
    return roundingRange(whole, 1, 1, [&](double value) { return roundHalfEven(value) == double(whole); });
}

ItemReading framing(const std::vector<Setting> &settings, i64 code)
{
    // Each list adds the code of its selected entry; try every choice of entries.
    std::vector<int> pick(settings.size(), 0);
    // Counts through the lists like an odometer, the first list fastest, and returns the first
    // combination whose codes add up to the item's number; where two combinations give the same
    // sum, the earlier one wins.
    for (;;) {
        i64 sum = 0;
        for (std::size_t i = 0; i < settings.size(); ++i)
            sum += printerItem(settings[i]).entryCodes[std::size_t(pick[i])];
        if (sum == code) {
            QList<DecodedValue> values;
            for (std::size_t i = 0; i < settings.size(); ++i) {
                const QString entry =
                    QString::fromLatin1(settingRow(settings[i]).entries[std::size_t(pick[i])]);
                values.push_back(value(settings[i], entry, entry));
            }
            return readingOf(std::move(values));
        }
        std::size_t i = 0;
        // A list that wraps back to its first entry carries into the next list; when the last list
        // wraps, every combination has been tried and the code is unknown.
        while (i < settings.size() && ++pick[i] == int(printerItem(settings[i]).entryCodes.size()))
            pick[i++] = 0;
        if (i == settings.size())
            return problem(ProblemKind::UnknownValue);
    }
}

// The options item: the soft DIP switches' three boxes count only while the type has them.
ItemReading options(i64 code, const PrinterTypeFacts *type)
{
    constexpr S SoftBoxes[] = {S::ThermalTransfer, S::LabelMode, S::LabelPresentSensor};
    // The always-set bit must be present; a negative code, or one without that bit, is no options
    // value.
    if (code < 0 || (code & OptionsAlwaysSet) == 0)
        return problem(ProblemKind::UnknownValue);
    const i64 rest = code - OptionsAlwaysSet;
    const bool softDip = rest & printerItem(S::SoftDip).bit;
    // The three soft boxes' bits count as known only while the soft DIP bit is set, so any of them
    // without it makes the code unknown.
    i64 known = printerItem(S::SoftDip).bit | printerItem(S::CutterFitted).bit;
    if (softDip)
        for (S box : SoftBoxes)
            known |= printerItem(box).bit;
    if (rest & ~known)
        return problem(ProblemKind::UnknownValue);

    QList<DecodedValue> values;
    DecodedValue soft = value(S::SoftDip, onOff(softDip), flagText(softDip));
    // The type note appears only when the soft DIP state differs from the type's default enabled
    // state.
    if (type && type->defaults.enabled(S::SoftDip) != softDip)
        soft.note = typeNote(*type, softDip ? QStringLiteral("has no soft DIP switches")
                                            : QStringLiteral("takes these options as soft DIP switches"));
    values.push_back(soft);
    if (softDip)
        for (S box : SoftBoxes) {
            const PrinterItem &item = printerItem(box);
            // For a box marked bitWhenClear, a clear bit means ticked.
            const bool ticked = bool(rest & item.bit) != item.bitWhenClear;
            const QString text = box != S::ThermalTransfer ? onOff(ticked)
                                 : ticked                  ? QStringLiteral("thermal transfer")
                                                           : QStringLiteral("direct thermal");
            values.push_back(value(box, text, flagText(ticked)));
        }
    const bool cutter = rest & printerItem(S::CutterFitted).bit;
    // Without a type, the cutter box is taken to exist. With a type that lacks it, a clear bit
    // leaves stored empty and a set bit is stored, with a note in both cases.
    const bool cutterBox = !type || type->defaults.enabled(S::CutterFitted);
    DecodedValue fitted =
        value(S::CutterFitted, onOff(cutter), cutter || cutterBox ? flagText(cutter) : QString());
    if (!cutterBox)
        fitted.note = typeNote(*type, cutter ? QStringLiteral("has no cutter box and sends no cutter")
                                             : QStringLiteral("has no cutter box: not carried"));
    values.push_back(fitted);
    return readingOf(std::move(values));
}

DecodedValue length(Setting setting, i64 eighths)
{
    const QString text = eighthsText(eighths);
    DecodedValue v = value(setting, text, text);
    v.range = eighthsRange(eighths);
    v.note = limitsNote(setting, double(eighths) / 8);
    return v;
}

// A spool size goes out as 0 for a unit that is not fitted, or a field the type does not have.
ItemReading spool(Setting setting, i64 eighths, const PrinterTypeFacts *type)
{
    // Each spool size's printer item names the unit box the size depends on; only Eighths items
    // that have that entry reach this function.
    const Setting unit = *printerItem(setting).onlyWhenTicked;
    const bool field = !type || type->defaults.enabled(setting);
    // Zero means the unit is not fitted when the type has the field; when the type lacks the
    // field, zero is all it can send and stores nothing.
    if (eighths == 0) {
        if (field)
            return readingOf({value(unit, onOff(false), flagText(false))});
        DecodedValue size = value(setting, QStringLiteral("0"), QString());
        size.note = typeNote(*type, QStringLiteral("has no such field and sends 0: not carried"));
        return readingOf({size});
    }
    DecodedValue size = length(setting, eighths);
    if (!field)
        size.note = typeNote(*type, QStringLiteral("has no such field and sends 0 instead"));
    // A size other than zero also says the unit is fitted.
    return readingOf({size, value(unit, onOff(true), flagText(true))});
}

std::optional<ValueRange> percentRange(i64 byte)
{
    std::optional<i64> low, high;
    // Searches from one below to two above byte * 100 / 255 for the percents that percentByte
    // turns into this byte, keeping the first as low and the last as high; byte 128 tries 49 to
    // 52.
    for (i64 p = byte * 100 / 255 - 1; p <= byte * 100 / 255 + 2; ++p)
        if (p >= Int32Min && p <= Int32Max && percentByte(p) == byte) {
            low = low ? *low : p;
            high = p;
        }
    if (!low)
        return std::nullopt;
    return ValueRange{QString::number(*low), QString::number(*high)};
}

ItemReading percent(Setting setting, i64 byte)
{
    // A byte that no 32-bit percent could give is Overlong rather than unknown.
    if (byte > percentByte(Int32Max) || byte < percentByte(Int32Min))
        return problem(ProblemKind::Overlong);
    const auto range = percentRange(byte);
    if (!range)
        return problem(ProblemKind::UnknownValue);
    // The lowest percent that builds the byte is shown and stored.
    DecodedValue v = value(setting, range->minimum, range->minimum);
    v.range = range;
    v.note = limitsNote(setting, range->minimum.toDouble());
    return readingOf({v});
}

ItemReading maxSpeed(i64 code, const PrinterTypeFacts *type)
{
    // Keeps code * FifthsStep inside a 32-bit field.
    if (code > Int32Max / FifthsStep || code < Int32Min / FifthsStep)
        return problem(ProblemKind::Overlong);
    // Division drops the fraction toward zero, so 0 stands for -4 to 4.
    const i64 low = code > 0 ? code * FifthsStep : code * FifthsStep - (FifthsStep - 1);
    const i64 high = code < 0 ? code * FifthsStep : code * FifthsStep + (FifthsStep - 1);
    const QString speed = QString::number(code * FifthsStep);
    DecodedValue v = value(S::MaxSpeed, speed, speed);
    v.range = ValueRange{QString::number(low), QString::number(high)};
    // Noted only when the code differs from the one the type's own highest speed gives.
    if (type && type->maxSpeedCode() != code)
        v.note = typeNote(
            *type, QStringLiteral("has the highest speed %1 mm/s").arg(type->defaults.text(S::MaxSpeed)));
    return readingOf({v});
}

// For the head codes and fixed items, which have no setting: only a name, the number and perhaps a
// unit, with stored left empty.
DecodedValue codeValue(const char *name, i64 number, const char *unit = nullptr)
{
    DecodedValue v;
    v.name = name;
    v.text = QString::number(number);
    v.unit = unit;
    return v;
}

} // namespace

QString eighthsText(std::int64_t eighths)
{
    static const char *const Fractions[] = {"", ".125", ".25", ".375", ".5", ".625", ".75", ".875"};
    // Example: 292 gives 36 and the fraction .5, so 36.5; -3 gives -0.375. The unsigned magnitude
    // also lets the lowest 64-bit value through.
    const std::uint64_t magnitude = eighths < 0 ? 0 - std::uint64_t(eighths) : std::uint64_t(eighths);
    QString text = eighths < 0 ? QStringLiteral("-") : QString();
    text += QString::number(magnitude / 8);
    text += QLatin1String(Fractions[magnitude % 8]);
    return text;
}

bool knownItemLetter(char letter)
{
    // The close letter and '!' are known to the language, though readItem reads no setting from
    // them.
    if (letter == *CloseLetter || letter == '!' || letter == HeadWidthLetter || letter == HeadTypeLetter)
        return true;
    const auto &table = letters();
    // A byte above 127 arrives as a negative char; this test keeps such a letter from indexing the
    // table.
    if (letter > 0 && !table.settings[std::size_t(letter)].empty())
        return true;
    for (const FixedItem &fixed : table.fixed)
        if (fixed.letter == letter)
            return true;
    return false;
}

const std::array<PrinterString, 128> &itemStrings()
{
    return letters().strings;
}

ItemReading readItem(char letter, const ItemNumber &number, const PrinterTypeFacts *type)
{
    // Unknown letters, and the close letter and '!', which carry no setting, are UnknownCode.
    if (letter <= 0 || !knownItemLetter(letter) || letter == *CloseLetter || letter == '!')
        return problem(ProblemKind::UnknownCode);
    // An item with no number is a broken escape; one whose number does not fit is Overlong.
    if (!number.present)
        return problem(ProblemKind::MalformedEscape);
    if (!number.fits)
        return problem(ProblemKind::Overlong);
    const i64 n = number.value;
    const auto &table = letters();

    // A fixed item takes only the one value the general string sends.
    for (const FixedItem &fixed : table.fixed)
        if (fixed.letter == letter) {
            if (n != fixed.value)
                return problem(ProblemKind::UnknownValue);
            return readingOf({codeValue("Fixed item", n)});
        }
    if (letter == HeadWidthLetter || letter == HeadTypeLetter) {
        // The builder reads both from the profile as 32-bit whole numbers.
        if (n < Int32Min || n > Int32Max)
            return problem(ProblemKind::Overlong);
        return readingOf(
            {letter == HeadWidthLetter ? codeValue("Head width", n, "dots") : codeValue("Head type", n)});
    }

    const std::vector<Setting> &settings = table.settings[std::size_t(letter)];
    const Setting first = settings.front();
    const PrinterItem &item = printerItem(first);
    // The letter's first setting decides how its number is read.
    switch (item.coding) {
    case PrinterCoding::RadioCode:
        for (Setting button : settings)
            if (settingRow(button).radioCode == n) {
                DecodedValue v = value(button, QLatin1String(settingRow(button).key), flagText(true));
                v.name = groupName(settingRow(button).radioGroup);
                return readingOf({v});
            }
        return problem(ProblemKind::UnknownValue);
    case PrinterCoding::Flag:
        if (n != 0 && n != 1)
            return problem(ProblemKind::UnknownValue);
        return readingOf({value(first, onOff(n == 1), flagText(n == 1))});
    case PrinterCoding::Bits:
        // Bit items with entry codes are framing lists that add up to the number; the one without
        // entry codes is the options item.
        return item.entryCodes.empty() ? options(n, type) : framing(settings, n);
    case PrinterCoding::Eighths:
        if (n > MaxExactEighths || n < -MaxExactEighths)
            return problem(ProblemKind::Overlong);
        // A size that depends on a unit box goes through spool, which may add that box's state.
        return item.onlyWhenTicked ? spool(first, n, type) : readingOf({length(first, n)});
    case PrinterCoding::Copied: {
        // An integer spin holds a signed 32-bit number; the digits go back as they were written.
        if (n < Int32Min || n > Int32Max)
            return problem(ProblemKind::Overlong);
        // Stored holds the item's digits exactly as written, while text is the number as parsed.
        DecodedValue v = value(first, QString::number(n), QString::fromLatin1(number.written));
        v.note = limitsNote(first, double(n));
        return readingOf({v});
    }
    case PrinterCoding::PercentByte:
        return percent(first, n);
    case PrinterCoding::Rounded: {
        if (n < Int32Min || n > Int32Max)
            return problem(ProblemKind::Overlong);
        DecodedValue v = value(first, QString::number(n), QString::number(n));
        v.range = roundedRange(n);
        v.note = limitsNote(first, double(n));
        return readingOf({v});
    }
    case PrinterCoding::BaudCode:
        // The first list entry whose value divided by BaudCodeStep equals the number is taken.
        for (const QString &entry : listEntries(settingRow(first)))
            if (entry.toLongLong() / BaudCodeStep == n)
                return readingOf({value(first, entry, entry)});
        return problem(ProblemKind::UnknownValue);
    case PrinterCoding::Fifths:
        return maxSpeed(n, type);
    case PrinterCoding::None:
        break;
    }
    // Reached for a letter whose first setting has no printer coding.
    return problem(ProblemKind::UnknownCode);
}

void nameHead(DecodedItem &typeItem, std::int64_t width, std::int64_t headType, const PrinterTypeFacts &type)
{
    // With no head for this width and type, each of the type item's values gets a note; head 0
    // names nothing; any other number is a 1-based index into the type's head list.
    const std::optional<int> number = type.headNumberFor(width, headType);
    if (!number) {
        for (DecodedValue &code : typeItem.values)
            code.note = typeNote(
                type, QStringLiteral("has no head of width %1 and type %2").arg(width).arg(headType));
        return;
    }
    if (*number == 0)
        return; // a type without a head list sends head 0's codes, and a file names no head
    const QString head = type.heads.at(*number - 1);
    typeItem.values.push_back(value(S::PrintHeadType, head, head));
}
