#pragma once
// Number reading and writing in the user's locale, as every field and file of the program needs it.

#include <QChar>
#include <QString>
#include <cstdint>
#include <optional>

// The character the program's number formatting puts between whole and fractional digits.
QChar LocalDecimalSeparator();

// Every "." and "," becomes the locale's separator; nothing else changes.
QString NormaliseDecimal(const QString &text);

// A decimal written with the locale's separator: optional blanks, optional sign, digits with at
// most one separator. Thousands separators, exponents and words such as "inf" are refused.
std::optional<double> tryParseDecimal(const QString &text);
double parseDecimal(const QString &text); // throws ConversionError

// A signed 32-bit whole number: optional blanks, optional sign, digits.
std::optional<std::int32_t> tryParseInt(const QString &text);
std::int32_t parseInt(const QString &text); // throws ConversionError

// Nearest whole number, halves to the even neighbour.
double roundHalfEven(double value);

// The program's general number form: up to 15 significant digits, no trailing zeros, the
// locale's separator, fixed notation unless the value needs more than 15 whole digits or is
// below 0.00001.
QString formatGeneral(double value);
