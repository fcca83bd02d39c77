/*
 * Scans settingRows in order; the group's first ticked row gives the code.
 */
#include "storage/ControlValues.h"

std::optional<int> ControlValues::selectedCode(RadioGroup group) const
{
    for (const SettingRow &row : settingRows())
        if (row.radioGroup == group && checked(row.id))
            return row.radioCode;
    return std::nullopt;
}
