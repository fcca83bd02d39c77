/*
 * Reads and writes decimal numbers with the separator that QLocale's default formatting produces.
 * Text is checked and rewritten into C form by decimalToCForm, then converted by std::from_chars,
 * which takes no locale into account. The throwing parsers wrap the optional ones and raise
 * ConversionError. formatGeneral goes the other way: snprintf gives fifteen significant digits in
 * exponent form, which are then laid out again in fixed or E notation.
 */
#include "storage/Numbers.h"

#include "storage/Blanks.h"
#include "storage/Errors.h"

#include <QLocale>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// Checks the shape "[sign]digits[sep digits]" and returns it in C form ("-12.5"), or nothing.
std::optional<std::string> decimalToCForm(const QString &text, QChar separator, bool allowSeparator)
{
    // Surrounding blanks are dropped, so " 12 " is read as "12".
    const QString t = trimBlanks(text);
    std::string out;
    qsizetype i = 0;
    // A '+' is accepted but not copied, because std::from_chars refuses a leading '+'.
    if (i < t.size() && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-'))) {
        if (t.at(i) == QLatin1Char('-'))
            out.push_back('-');
        ++i;
    }
    bool digits = false, separatorSeen = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            out.push_back(char(c.unicode()));
            digits = true;
        } else if (allowSeparator && c == separator && !separatorSeen) {
            out.push_back('.');
            separatorSeen = true;
        } else {
            return std::nullopt;
        }
    }
    // A bare sign such as "-" has no digits and is refused.
    if (!digits)
        return std::nullopt;
    return out;
}

template <typename Int>
std::optional<Int> parseWhole(const QString &text)
{
    // With no separator allowed, any character other than a digit refuses the text.
    auto form = decimalToCForm(text, QChar(), false);
    if (!form)
        return std::nullopt;
    Int value{};
    const char *first = form->data();
    const char *last = form->data() + form->size();
    auto [ptr, ec] = std::from_chars(first, last, value);
    // A value outside the type's range, such as "3000000000" for int32, gives an error code and so
    // nothing.
    if (ec != std::errc() || ptr != last)
        return std::nullopt;
    return value;
}

} // namespace

QChar LocalDecimalSeparator()
{
    // Formats 1.1 with one decimal, as "1.1" or "1,1", and takes the character between the digits;
    // '.' is used if the output is shorter.
    const QString one = QLocale().toString(1.1, 'f', 1);
    return one.size() >= 2 ? one.at(1) : QLatin1Char('.');
}

QString NormaliseDecimal(const QString &text)
{
    // With ',' as separator, "1.234,5" becomes "1,234,5", which tryParseDecimal then refuses for
    // its second separator.
    QString result = text;
    const QChar separator = LocalDecimalSeparator();
    for (QChar &c : result)
        if (c == QLatin1Char('.') || c == QLatin1Char(','))
            c = separator;
    return result;
}

std::optional<double> tryParseDecimal(const QString &text)
{
    auto form = decimalToCForm(text, LocalDecimalSeparator(), true);
    if (!form)
        return std::nullopt;
    double value = 0;
    const char *first = form->data();
    const char *last = form->data() + form->size();
    auto [ptr, ec] = std::from_chars(first, last, value);
    // A value too large for a double, such as a run of 400 digits, is refused.
    if (ec != std::errc() || ptr != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double parseDecimal(const QString &text)
{
    if (auto v = tryParseDecimal(text))
        return *v;
    throw ConversionError(QStringLiteral("'%1' is not a valid number").arg(text));
}

std::optional<std::int32_t> tryParseInt(const QString &text) { return parseWhole<std::int32_t>(text); }

std::int32_t parseInt(const QString &text)
{
    if (auto v = tryParseInt(text))
        return *v;
    throw ConversionError(QStringLiteral("'%1' is not a valid whole number").arg(text));
}

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -0.5 gives -0. The caller's
// rounding mode is put back afterwards.
double roundHalfEven(double value)
{
    // nearbyint follows the current rounding mode; make sure it is the default one.
    const int mode = std::fegetround();
    if (mode != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    if (mode != FE_TONEAREST)
        std::fesetround(mode);
    return r;
}

QString formatGeneral(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");

    // Fifteen significant digits, rounded by the C library from the exact binary value.
    char buffer[64];
    // One digit before the point and fourteen after: 1234.5 gives "1.23450000000000e+03".
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    std::string s(buffer);
    const bool negative = s.front() == '-';
    if (negative)
        s.erase(0, 1);
    const auto ePos = s.find('e');
    // For that example the exponent is 3.
    const int exponent = std::atoi(s.c_str() + ePos + 1);
    std::string digits;
    // The digits without the point, "123450000000000", lose trailing zeros below and become
    // "12345".
    for (std::size_t i = 0; i < ePos; ++i)
        if (s[i] != '.')
            digits.push_back(s[i]);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    const QChar separator = LocalDecimalSeparator();
    QString out;
    if (negative)
        out += QLatin1Char('-');
    // E notation for exponents of 15 or more, or below -5: 1e15 gives "1E+15" and 0.000001 gives
    // "1E-06".
    if (exponent >= 15 || exponent < -5) {
        out += QLatin1Char(digits[0]);
        if (digits.size() > 1) {
            out += separator;
            out += QString::fromLatin1(digits.c_str() + 1);
        }
        out += QLatin1Char('E');
        out += exponent < 0 ? QLatin1Char('-') : QLatin1Char('+');
        out += QString::number(std::abs(exponent)).rightJustified(2, QLatin1Char('0'));
        return out;
    }
    // 0.00123 has exponent -3 and digits "123": "0", the separator, two zeros, "123".
    if (exponent < 0) {
        out += QLatin1Char('0');
        out += separator;
        out += QString(-exponent - 1, QLatin1Char('0'));
        out += QString::fromLatin1(digits.c_str());
        return out;
    }
    // Exponent plus one digits go before the separator: 1234.5 gives "1234" and "5", and 1200
    // (digits "12") gets two zeros added.
    const std::size_t whole = std::size_t(exponent) + 1;
    if (digits.size() <= whole) {
        out += QString::fromLatin1(digits.c_str());
        out += QString(int(whole - digits.size()), QLatin1Char('0'));
    } else {
        out += QString::fromLatin1(digits.substr(0, whole).c_str());
        out += separator;
        out += QString::fromLatin1(digits.substr(whole).c_str());
    }
    return out;
}
