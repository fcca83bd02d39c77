#pragma once
// The checks a send meets, without a window: each question the windows would ask is noted with
// the value found, the limits and what answering OK (or Yes) would make of it, instead of being
// asked.

#include "rules/SendChecks.h"
#include "storage/ControlValues.h"

#include <QString>
#include <vector>

class ProfileFile;

namespace cli {

struct Finding {
    Setting setting = Setting::HeatSetting;
    int message = 0;    // the window's message number
    QString found;      // the value as it was
    double minimum = 0; // the limits it was checked against
    double maximum = 0;
    bool hasMinimum = true; // the spool rules check a maximum alone
    QString correction; // the value answering OK or Yes gives
};

struct CheckResult {
    std::vector<Finding> findings;
    ControlValues corrected; // the values with every correction made
};

// The entry checks of the fields the strings carry (the advanced and head strings first, since
// the largest rolls set the diameters' limits), then, with spool, the spool rules the main window's
// Apply runs first. Each check sees the corrections of the ones before it, as in the windows, where
// a corrected field is what the next check reads. Throws ConversionError where a value a rule must
// read is no number and the windows would stop with the error box.
CheckResult checkSettings(const ControlValues &values, const ProfileFile &profile,
                          const std::vector<rules::SentString> &strings, bool spool);

} // namespace cli

#include <QJsonObject>

namespace cli {

// A finding in words: the key and the value found, the message the window would show, the limits
// and the correction ("made" once --fix has made it).
QString describeFinding(const Finding &finding, bool fixed);
QJsonObject findingObject(const Finding &finding, bool fixed);

} // namespace cli
