/*
 * Carries out the exit checks of whole-number and decimal fields. A text that is no number is
 * replaced by the text held on entry, the value is compared with each limit in turn, and each
 * limit crossed asks one question. The text is then always written back in plain form. Questions
 * go only through the MessDialogFn passed in, so the caller decides how they are shown or
 * answered.
 */
#include "rules/EntryChecks.h"

#include "storage/Numbers.h"

namespace rules {

namespace {

// For example middleOf(-5, 2) is -3 / 2, which truncates to -1, while middleOf(1, 10) gives 5.
std::int32_t middleOf(std::int32_t minValue, std::int32_t maxValue)
{
    // In 64 bits so that wide limits cannot overflow; the division rounds toward zero.
    return static_cast<std::int32_t>((std::int64_t(minValue) + std::int64_t(maxValue)) / 2);
}

} // namespace

bool CheckFloat(const QString &text)
{
    return tryParseDecimal(text).has_value();
}

std::optional<std::int32_t> checkedWholeNumber(const QString &text)
{
    const std::optional<std::int32_t> value = tryParseInt(text);
    // An empty optional never equals 32767, so only a successful reading of exactly 32767 is
    // turned into no value.
    if (value == 32767)
        return std::nullopt;
    return value;
}

void ExitSpinEdit(FieldExit &field, std::int32_t minValue, std::int32_t maxValue,
                  const MessDialogFn &messDialog)
{
    const std::optional<std::int32_t> typed = checkedWholeNumber(field.text);
    std::int32_t v = 0;
    if (!typed) {
        messDialog(msg::NotANumber);
        field.text = field.enteredText;
        // With limits 1 to 10 and an entered text of "abc", the value becomes middleOf(1, 10) = 5.
        v = tryParseInt(field.enteredText).value_or(middleOf(minValue, maxValue));
    } else {
        v = *typed;
    }
    // The maximum check still runs after this one, so a Cancel that restores an entered value
    // above maxValue is asked about again. parseInt on an entered text that is no whole number
    // throws.
    if (v < minValue)
        v = messDialog(msg::BelowMinimum) == msg::LeftButton ? minValue : parseInt(field.enteredText);
    if (v > maxValue)
        v = messDialog(msg::AboveMaximum) == msg::LeftButton ? maxValue : parseInt(field.enteredText);
    field.text = QString::number(v);
}

void ExitSpinFEdit(FieldExit &field, double minValue, double maxValue, const MessDialogFn &messDialog)
{
    if (!CheckFloat(field.text)) {
        messDialog(msg::NotANumber);
        if (!CheckFloat(field.enteredText))
            field.enteredText = formatGeneral((minValue + maxValue) / 2);
        field.text = field.enteredText;
    }
    // Snapping to eighths: 12.30 * 8 = 98.4 rounds to 98, giving 12.25; 0.0625 * 8 = 0.5 rounds to
    // the even 0, giving 0.
    double v = roundHalfEven(parseDecimal(field.text) * 8) / 8;
    // Written as not-at-least so that a NaN value also counts as below the minimum.
    if (!(v >= minValue))
        v = messDialog(msg::BelowMinimum) == msg::LeftButton ? minValue : parseDecimal(field.enteredText);
    if (v > maxValue)
        v = messDialog(msg::AboveMaximum) == msg::LeftButton ? maxValue : parseDecimal(field.enteredText);
    field.text = formatGeneral(v);
}

} // namespace rules
