#pragma once
// The checks a number field of the settings windows makes when the keyboard focus leaves it: the
// text must be a number within the field's limits, and a length is snapped to eighths of a
// millimetre.
//
// Marking a window changed is left to the field: the caller writes FieldExit::text back into it, and
// ChangedValue runs only when that is a real change (QLineEdit::textChanged). So "36.0" rewritten as
// "36", or "050" as "50", marks the window; a text already in its plain form marks nothing.

#include "rules/MessDialog.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace rules {

// One number field at the moment the focus leaves it.
struct FieldExit {
    // In: the field's text. Out: the text the field ends with. When a check throws, the text the
    // field holds at that moment (the typed one, or EnteredText after message 10).
    QString text;
    // In: EnteredText, the text the field held when the focus entered it. Out: EnteredText after the
    // check; the decimal check replaces it by the middle of the limits when neither text is a number.
    QString enteredText;
};

// CheckFloat: the text is a decimal number written with the locale's separator.
bool CheckFloat(const QString &text);

// The whole-number reading of the checks (tryParseInt), which also refuses 32767: the checks mark a
// failed conversion with that value, so a typed 32767 counts as no number.
std::optional<std::int32_t> checkedWholeNumber(const QString &text);

// Whole-number field (signed 32 bits, limits minValue to maxValue):
// 1. A text that is no whole number (tryParseInt), or is 32767: message 10; the text becomes
//    EnteredText, whose value is taken, or, when it is no whole number either, the middle of the
//    limits, rounded toward zero.
// 2. Below minValue: message 201; OK gives minValue, Cancel EnteredText's value.
// 3. Then above maxValue: message 202; OK gives maxValue, Cancel EnteredText's value.
// 4. The text becomes the value in decimal, also when nothing was asked.
// Cancel while EnteredText is no whole number throws ConversionError.
void ExitSpinEdit(FieldExit &field, std::int32_t minValue, std::int32_t maxValue,
                  const MessDialogFn &messDialog);

// Decimal field (limits minValue to maxValue):
// 1. A text that fails CheckFloat: message 10; when EnteredText fails too, EnteredText becomes the
//    middle of the limits in the general number form; the text becomes EnteredText.
// 2. The value is snapped to the nearest eighth, halves to even.
// 3. Not at least minValue: message 201; OK gives minValue, Cancel EnteredText's value (not snapped).
// 4. Then above maxValue: message 202; OK gives maxValue, Cancel EnteredText's value.
// 5. The text becomes the value in the general number form with the locale's separator.
// Cancel while EnteredText is no number throws ConversionError.
void ExitSpinFEdit(FieldExit &field, double minValue, double maxValue, const MessDialogFn &messDialog);

} // namespace rules
