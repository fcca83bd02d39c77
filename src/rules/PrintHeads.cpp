/*
 * Reads a printer type's print-head data from its profile, keyed "Head<n>" with heads numbered
 * from 1. It gives the names for the head list, and each head's resistance both as normalised text
 * and as a whole number.
 */
#include "rules/PrintHeads.h"

#include "storage/Numbers.h"
#include "storage/ProfileFile.h"

#include <algorithm>

namespace rules {

QString headKey(int headNumber)
{
    return QStringLiteral("Head") + QString::number(headNumber);
}

QStringList readHeadList(const ProfileFile &profile)
{
    const int count =
        tryParseInt(profile.readString(QStringLiteral("NUMBER"), QStringLiteral("HEAD"), QString()))
            .value_or(1);
    QStringList heads;
    // A count of 0 or below runs no iterations; a count of 5000 lists 1000 heads.
    const int listed = std::min(count, MaxHeadCount);
    for (int n = 1; n <= listed; ++n)
        heads << profile.readString(QStringLiteral("HEAD NAME"), headKey(n), QStringLiteral(" "));
    return heads;
}

QString headResistanceText(const ProfileFile &profile, int headNumber)
{
    return NormaliseDecimal(
        profile.readString(QStringLiteral("HEAD RESISTANCE"), headKey(headNumber), QStringLiteral("800")));
}

std::int32_t HeadNominalResistance(const ProfileFile &profile, int headNumber)
{
    // parseInt throws ConversionError when the normalised text is not a whole number.
    return parseInt(headResistanceText(profile, headNumber));
}

} // namespace rules
