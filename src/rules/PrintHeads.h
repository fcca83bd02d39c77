#pragma once
// A printer type's print heads, from the "NUMBER", "HEAD NAME" and "HEAD RESISTANCE" sections of its
// profile.

#include <QString>
#include <QStringList>
#include <cstdint>

class ProfileFile;

namespace rules {

// The head list holds at most this many entries. A real printer type has a handful of heads; a
// larger "NUMBER"/"HEAD" is a slip in the profile, and a list of thousands of entries would be
// slow to fill and useless to pick from. Heads above the bound are left out.
inline constexpr int MaxHeadCount = 1000;

// "Head" followed by headNumber in decimal: the key of one head in the head sections.
QString headKey(int headNumber);

// The entries of the print-head list: "NUMBER"/"HEAD" (whole number, default 1, capped at
// MaxHeadCount) names, each "HEAD NAME"/"Head<n>" with default " " (one blank); a key present with
// an empty value gives an empty entry. A count of 0 or below gives no entries.
QStringList readHeadList(const ProfileFile &profile);

// The text a pick of head headNumber puts into the resistance field: "HEAD RESISTANCE"/"Head<n>", default
// "800", through NormaliseDecimal, whether or not it is a whole number.
QString headResistanceText(const ProfileFile &profile, int headNumber);

// The nominal resistance in ohms of head headNumber: headResistanceText as a whole number. Throws
// ConversionError when it is not one ("800.5").
std::int32_t HeadNominalResistance(const ProfileFile &profile, int headNumber);

} // namespace rules
