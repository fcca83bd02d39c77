#pragma once
// The check of the print-head resistance field against the selected head's nominal resistance.

#include "rules/MessDialog.h"

#include <QString>
#include <cstdint>

class ProfileFile;

namespace rules {

// NominalResistance and NominalResistanceText: recorded when the resistance field is entered; 0 and the
// empty text before any entry succeeded.
struct NominalResistance {
    std::int32_t ohms = 0;
    QString text;
};

// edtResistanceEnter: the nominal resistance of head headNumber, with its decimal text. Throws
// ConversionError when the profile's value is no whole number; the caller then keeps the values of
// the previous entry.
NominalResistance edtResistanceEnter(const ProfileFile &profile, int headNumber);

// The accepted range, nominal ± 15%: the tolerance nominal / 100 * 15 is computed in extended
// precision and rounded to a whole number, halves to even (800: 680 to 920; 850: 722 to 978).
struct ResistanceWindow {
    std::int64_t lower = 0;
    std::int64_t upper = 0;
};
ResistanceWindow resistanceWindow(std::int32_t nominalOhms);

// edtResistanceExit: the text the field ends with.
// 1. A text that is no whole number, or is 32767: message 10; the text becomes nominal.text.
// 2. The value r is then the text as a whole number (32767 when it is none).
// 3. r below the window: message 201; OK gives the lower bound, Cancel nominal.text.
// 4. r above the window (the same r): message 202; OK gives the upper bound, Cancel nominal.text.
// A text inside the window stays as typed. The field's own limits take no part.
QString edtResistanceExit(const QString &text, const NominalResistance &nominal,
                          const MessDialogFn &messDialog);

} // namespace rules
