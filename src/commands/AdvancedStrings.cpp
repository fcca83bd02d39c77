/*
 * Builds the advanced window's two printer command strings from a picture of its controls and from
 * the printer type's profile. Values are first copied into a snapshot or a PrintHeadData. Each
 * builder then turns them into items, each a value and a letter after the shared header, appended
 * in a fixed order before the close. Lengths go out in system units through MMToSysUnits, whole
 * numbers are copied or divided as they stand, and any text that cannot be converted throws
 * ConversionError before a string is returned.
 */
#include "commands/AdvancedStrings.h"

#include "commands/CommandStrings.h"
#include "storage/Errors.h"
#include "storage/Numbers.h"
#include "storage/ProfileFile.h"

#include <cmath>

namespace {

QByteArray number(qlonglong value)
{
    return QByteArray::number(value);
}

QByteArray sysUnits(const QString &millimetres)
{
    return MMToSysUnits(millimetres).toLatin1();
}

// A spool size goes out only for a unit the printer has and the printer type lets the user set.
QByteArray spoolItem(bool fieldEnabled, bool unitFitted, const QString &millimetres, char letter)
{
    // Both must hold for the text to be converted; otherwise "0" goes out, and a bad text in that
    // field cannot throw.
    return commandItem(fieldEnabled && unitFitted ? sysUnits(millimetres) : QByteArray("0"), letter);
}

} // namespace

QByteArray buildAdvancedString(const AdvancedSettingsSnapshot &s)
{
    using S = Setting;
    QByteArray out(CommandHeader);
    out += spoolItem(s.rewindMaxEnabled, s.rewinderFitted, s.rewindMax, printerLetter(S::RewindMax));
    out += spoolItem(s.ribbonMaxEnabled, s.transferFitted, s.ribbonMax, printerLetter(S::RibbonMax));
    out += commandItem(copiedWholeNumber(s.measurement), printerLetter(S::Measurement));
    out += commandItem(s.noPrintOverRun ? "1" : "0", printerLetter(S::NoPrintOverRun));
    out += commandItem(sysUnits(s.headAlignment), printerLetter(S::HeadAlignment));
    out += commandItem(sysUnits(s.autoAdvanceDistance), printerLetter(S::AutoAdvanceDistance));
    out += commandItem(sysUnits(s.standardAdvance), printerLetter(S::StandardAdvance));
    out += commandItem(copiedWholeNumber(s.defaultCache), printerLetter(S::DefaultCache));
    out += commandItem(copiedWholeNumber(s.extraCache), printerLetter(S::ExtraCache));
    out += commandItem(sysUnits(s.sensorOffset), printerLetter(S::SensorOffset));
    out += commandItem(sysUnits(s.cutterOffset), printerLetter(S::CutterOffset));
    // A motor current of 50 percent goes out as 127 (50 × 255 / 100, rounded down).
    out += commandItem(percentToByte(s.motorCurrent), printerLetter(S::MotorCurrent));
    out += commandItem(sysUnits(s.tearbarOffset), printerLetter(S::TearbarOffset));
    // Integer division counts the speed in steps of FifthsStep, and any remainder is dropped.
    out += commandItem(number(parseInt(s.maxSpeed) / FifthsStep), printerLetter(S::MaxSpeed));
    // The fixed items go out exactly as written, after the settings and before the close.
    for (const char *fixed : GeneralFixedItems)
        out += fixed;
    out += CommandClose;
    return out;
}

PrintHeadData readPrintHeadData(const ProfileFile &profile, int headNumber)
{
    const QString key = QStringLiteral("Head") + QString::number(headNumber);
    const PrintHeadData defaults;
    PrintHeadData head;
    head.width = profile.readString(QStringLiteral("HEAD WIDTH"), key, defaults.width);
    head.type = profile.readString(QStringLiteral("HEAD TYPE"), key, defaults.type);
    return head;
}

QByteArray buildPrintHeadString(const PrintHeadData &head, const QString &resistance)
{
    QByteArray out(CommandHeader);
    out += commandItem(number(parseInt(NormaliseDecimal(head.width))), HeadWidthLetter);
    out += commandItem(number(parseInt(head.type)), HeadTypeLetter);
    // Halves round to even, so 12.5 ohms goes out as 12 and 13.5 as 14.
    const double ohms = roundHalfEven(parseDecimal(resistance));
    // The negated comparison makes a NaN fail as well, and the bound keeps the value inside the
    // 64-bit range before the cast.
    if (!(std::fabs(ohms) < 9.2e18))
        throw ConversionError(QStringLiteral("'%1' is out of range").arg(resistance));
    out += commandItem(number(qlonglong(ohms)), printerLetter(Setting::Resistance));
    out += CommandClose;
    return out;
}

AdvancedSettingsSnapshot advancedSnapshot(const ControlValues &c)
{
    using S = Setting;
    AdvancedSettingsSnapshot s;
    s.rewindMax = c.text(S::RewindMax);
    s.rewindMaxEnabled = c.enabled(S::RewindMax);
    // The rewinder's tick is read from the control that RewindMax's printer item names as its
    // condition, so that item must name one.
    s.rewinderFitted = c.checked(*printerItem(S::RewindMax).onlyWhenTicked);
    s.ribbonMax = c.text(S::RibbonMax);
    s.ribbonMaxEnabled = c.enabled(S::RibbonMax);
    s.transferFitted = c.checked(*printerItem(S::RibbonMax).onlyWhenTicked);
    s.measurement = c.text(S::Measurement);
    s.noPrintOverRun = c.checked(S::NoPrintOverRun);
    s.headAlignment = c.text(S::HeadAlignment);
    s.autoAdvanceDistance = c.text(S::AutoAdvanceDistance);
    s.standardAdvance = c.text(S::StandardAdvance);
    s.defaultCache = c.text(S::DefaultCache);
    s.extraCache = c.text(S::ExtraCache);
    s.sensorOffset = c.text(S::SensorOffset);
    s.cutterOffset = c.text(S::CutterOffset);
    s.motorCurrent = c.text(S::MotorCurrent);
    s.tearbarOffset = c.text(S::TearbarOffset);
    s.maxSpeed = c.text(S::MaxSpeed);
    return s;
}

QByteArray advancedString(const ControlValues &controls)
{
    return buildAdvancedString(advancedSnapshot(controls));
}

QByteArray printHeadString(const ControlValues &controls, const ProfileFile &profile)
{
    return buildPrintHeadString(readPrintHeadData(profile, controls.index(Setting::PrintHeadType) + 1),
                                controls.text(Setting::Resistance));
}
