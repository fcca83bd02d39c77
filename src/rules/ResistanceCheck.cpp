#include "rules/ResistanceCheck.h"

#include "rules/EntryChecks.h"
#include "rules/PrintHeads.h"
#include "storage/Numbers.h"

#include <cmath>

namespace rules {

NominalResistance edtResistanceEnter(const ProfileFile &profile, int headNumber)
{
    const std::int32_t ohms = HeadNominalResistance(profile, headNumber);
    return {ohms, QString::number(ohms)};
}

ResistanceWindow resistanceWindow(std::int32_t nominalOhms)
{
    // The order (divide, then multiply) and the 64-bit mantissa decide which tolerances land on a
    // half: 830 gives exactly 124.5 (124), where doubles would give a hair above it (125).
    // nearbyint rounds halves to even under the default rounding mode, which the program keeps.
    const long double tolerance = std::nearbyint(static_cast<long double>(nominalOhms) / 100 * 15);
    const auto t = static_cast<std::int64_t>(tolerance);
    return {nominalOhms - t, nominalOhms + t};
}

QString edtResistanceExit(const QString &text, const NominalResistance &nominal,
                          const MessDialogFn &messDialog)
{
    const ResistanceWindow window = resistanceWindow(nominal.ohms);
    QString result = text;
    if (!checkedWholeNumber(result)) {
        messDialog(msg::NotANumber);
        result = nominal.text;
    }
    // What stands in the field now reads as 32767 when it is no whole number (an empty nominal text).
    const std::int32_t r = tryParseInt(result).value_or(32767);
    if (r < window.lower)
        result =
            messDialog(msg::BelowMinimum) == msg::LeftButton ? QString::number(window.lower) : nominal.text;
    if (r > window.upper)
        result =
            messDialog(msg::AboveMaximum) == msg::LeftButton ? QString::number(window.upper) : nominal.text;
    return result;
}

} // namespace rules
