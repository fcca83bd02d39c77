#include "ui/SpinEdit.h"

#include "storage/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

TSpinEdit::TSpinEdit(QWidget *parent) : TSpinFloatEdit(parent) {}

bool TSpinEdit::AcceptsChar(QChar key) const
{
    return acceptsTypedChar(key, EditorEnabled(), false);
}

std::optional<double> TSpinEdit::parseText(const QString &text) const
{
    if (const auto value = tryParseInt(text))
        return double(*value);
    return std::nullopt;
}

QString TSpinEdit::formatValue(double value) const
{
    if (std::isnan(value))
        value = MinValue();
    // The field holds a signed 32-bit number; stepping past the type's ends stops there, so the
    // text always reads back.
    const double whole = std::clamp(roundHalfEven(value), double(std::numeric_limits<std::int32_t>::min()),
                                    double(std::numeric_limits<std::int32_t>::max()));
    return QString::number(static_cast<std::int32_t>(whole));
}
