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
    return commandItem(fieldEnabled && unitFitted ? sysUnits(millimetres) : QByteArray("0"), letter);
}

} // namespace

QByteArray buildAdvancedString(const AdvancedSettingsSnapshot &s)
{
    QByteArray out(CommandHeader);
    out += spoolItem(s.rewindMaxEnabled, s.rewinderFitted, s.rewindMax, 'E');
    out += spoolItem(s.ribbonMaxEnabled, s.transferFitted, s.ribbonMax, 'I');
    out += commandItem(copiedWholeNumber(s.measurement), 'M');
    out += commandItem(s.noPrintOverRun ? "1" : "0", 'O');
    out += commandItem(sysUnits(s.headAlignment), 'X');
    out += commandItem(sysUnits(s.autoAdvanceDistance), 'a');
    out += commandItem(sysUnits(s.standardAdvance), 'b');
    out += commandItem(copiedWholeNumber(s.defaultCache), 'c');
    out += commandItem(copiedWholeNumber(s.extraCache), 'e');
    out += commandItem(sysUnits(s.sensorOffset), 'd');
    out += commandItem(sysUnits(s.cutterOffset), 'k');
    out += commandItem(percentToByte(s.motorCurrent), 'm');
    out += commandItem(sysUnits(s.tearbarOffset), 't');
    out += commandItem(number(parseInt(s.maxSpeed) / 5), 'v');
    // Sent as they stand in every general string.
    out += "\x1B#1200x";
    out += "\x1B#16g";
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
    out += commandItem(number(parseInt(NormaliseDecimal(head.width))), 'W');
    out += commandItem(number(parseInt(head.type)), 'h');
    const double ohms = roundHalfEven(parseDecimal(resistance));
    if (!(std::fabs(ohms) < 9.2e18))
        throw ConversionError(QStringLiteral("'%1' is out of range").arg(resistance));
    out += commandItem(number(qlonglong(ohms)), 'r');
    out += CommandClose;
    return out;
}

AdvancedSettingsSnapshot advancedSnapshot(const ControlValues &c)
{
    using S = Setting;
    AdvancedSettingsSnapshot s;
    s.rewindMax = c.text(S::RewindMax);
    s.rewindMaxEnabled = c.enabled(S::RewindMax);
    s.rewinderFitted = c.checked(S::RewinderFitted);
    s.ribbonMax = c.text(S::RibbonMax);
    s.ribbonMaxEnabled = c.enabled(S::RibbonMax);
    s.transferFitted = c.checked(S::TransferFitted);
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
