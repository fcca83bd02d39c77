/*
 * Turns decoded sequences into the store's last known values. take ignores incomplete sequences
 * and kinds that carry no settings, clears each radio group a whole main string leaves out,
 * records the head codes and writes every value through set, which keeps one "1" per radio group.
 * Whether anything changed is found by comparing copies taken before.
 */
#include "commands/PrinterStore.h"

#include "commands/AdvancedStrings.h"

#include <algorithm>

namespace {

// A main string as the builder writes it: every item that is always sent is there. Only the
// radio groups' items are left out, and only when no button of the group is selected.
bool wholeMainString(const DecodedSequence &sequence)
{
    // An incomplete sequence cannot show which items the builder left out, so it is never whole.
    if (sequence.kind != SequenceKind::MainString || !sequence.complete)
        return false;
    for (const SettingRow &row : settingRows()) {
        const PrinterItem &item = printerItem(row.id);
        // Only always-sent items of the main string are checked; radio items may be absent, and
        // items of other strings do not belong here.
        if (item.string != PrinterString::Main || item.coding == PrinterCoding::RadioCode)
            continue;
        if (std::none_of(sequence.items.begin(), sequence.items.end(),
                         [&](const DecodedItem &decoded) { return decoded.letter == item.letter; }))
            return false;
    }
    return true;
}

bool hasLetter(const DecodedSequence &sequence, char letter)
{
    return std::any_of(sequence.items.begin(), sequence.items.end(),
                       [&](const DecodedItem &decoded) { return decoded.letter == letter; });
}

} // namespace

void PrinterStore::set(Setting setting, const QString &text)
{
    const RadioGroup group = settingRow(setting).radioGroup;
    // A "1" for a radio button first puts "0" in every row of its group, itself included, and the
    // next line then writes its "1", so a group holds at most one "1"; a "0" leaves the other
    // buttons as they are.
    if (group != RadioGroup::None && text == QLatin1String("1"))
        for (const SettingRow &row : settingRows())
            if (row.radioGroup == group)
                m_values[std::size_t(row.id)] = QStringLiteral("0");
    m_values[std::size_t(setting)] = text;
}

bool PrinterStore::take(const DecodedSequence &sequence)
{
    if (!sequence.complete || !carriesSettings(sequence.kind))
        return false;
    // Copies kept to compare at the end, so a sequence that only repeats stored values reports no
    // change.
    const auto before = m_values;
    const auto width = m_headWidth;
    const auto type = m_headType;
    // Only a whole main string proves a group was left out because none of its buttons was
    // selected; then every button of that group is stored as "0". A partial string missing the
    // letter proves nothing.
    if (wholeMainString(sequence))
        for (RadioGroup group : {RadioGroup::LabelSensor, RadioGroup::LabelMeasurement})
            if (!hasLetter(sequence, printerLetter(group)))
                for (const SettingRow &row : settingRows())
                    if (row.radioGroup == group)
                        m_values[std::size_t(row.id)] = QStringLiteral("0");
    for (const DecodedItem &item : sequence.items) {
        // An item without a number leaves the previous code in place.
        if (item.letter == HeadWidthLetter && item.number)
            m_headWidth = item.number;
        if (item.letter == HeadTypeLetter && item.number)
            m_headType = item.number;
        for (const DecodedValue &value : item.values)
            if (value.setting && !value.stored.isEmpty())
                set(*value.setting, value.stored);
    }
    return before != m_values || width != m_headWidth || type != m_headType;
}
