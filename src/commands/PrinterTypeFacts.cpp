/*
 * Builds a type's facts from its profile and answers two questions of them: which head number
 * sends a given width and type code pair again, and what "v" code the default highest speed gives.
 * headCodes holds one entry per head number from 0 to heads.size(), so its index is the head
 * number.
 */
#include "commands/PrinterTypeFacts.h"

#include "commands/AdvancedStrings.h"
#include "storage/Numbers.h"

std::optional<int> PrinterTypeFacts::headNumberFor(std::int64_t width, std::int64_t type) const
{
    const auto hasCodes = [&](int number) {
        // Head numbers past the end of headCodes count as having no codes.
        const auto &codes = number < int(headCodes.size()) ? headCodes[std::size_t(number)] : std::nullopt;
        return codes && codes->width == width && codes->type == type;
    };
    if (heads.isEmpty())
        return hasCodes(0) ? std::optional<int>(0) : std::nullopt;
    // Two heads may share a name; reading the name back selects the last of them.
    for (int i = 0; i < heads.size(); ++i)
        if (hasCodes(i + 1) && hasCodes(listSelection(heads, heads.at(i)) + 1))
            return i + 1;
    return std::nullopt;
}

std::optional<std::int64_t> PrinterTypeFacts::maxSpeedCode() const
{
    const auto speed = tryParseInt(defaults.text(Setting::MaxSpeed));
    if (!speed)
        return std::nullopt;
    // Whole-number division drops any remainder of the speed.
    return *speed / FifthsStep;
}

PrinterTypeFacts printerTypeFacts(const QString &name, const ControlValues &defaults,
                                  const QStringList &heads, const ProfileFile &profile)
{
    PrinterTypeFacts facts{name, defaults, heads, {}};
    for (int number = 0; number <= heads.size(); ++number) {
        const PrintHeadData data = readPrintHeadData(profile, number);
        const auto width = tryParseInt(NormaliseDecimal(data.width));
        const auto type = tryParseInt(data.type);
        // An entry is pushed even when either code fails to parse, keeping each index equal to its
        // head number.
        if (width && type)
            facts.headCodes.push_back(PrinterTypeFacts::HeadCodes{*width, *type});
        else
            facts.headCodes.emplace_back();
    }
    return facts;
}
