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

PrintHeadData readPrintHeadData(const QString &profilePath, int headNumber)
{
    const ProfileFile profile(profilePath);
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
    AdvancedSettingsSnapshot s;
    s.rewindMax = c.text(QStringLiteral("edtRewindMax"));
    s.rewindMaxEnabled = c.enabled(QStringLiteral("edtRewindMax"));
    s.rewinderFitted = c.checked(QStringLiteral("cbxRewinderFitted"));
    s.ribbonMax = c.text(QStringLiteral("edtRibbonMax"));
    s.ribbonMaxEnabled = c.enabled(QStringLiteral("edtRibbonMax"));
    s.transferFitted = c.checked(QStringLiteral("cbxTransferFitted"));
    s.measurement = c.text(QStringLiteral("edtMeasurement"));
    s.noPrintOverRun = c.checked(QStringLiteral("cbxNoPrintOverRun"));
    s.headAlignment = c.text(QStringLiteral("edtHeadAlignment"));
    s.autoAdvanceDistance = c.text(QStringLiteral("edtAutoAdvanceDistance"));
    s.standardAdvance = c.text(QStringLiteral("edtStandardAdvance"));
    s.defaultCache = c.text(QStringLiteral("edtDefaultCache"));
    s.extraCache = c.text(QStringLiteral("edtExtraCache"));
    s.sensorOffset = c.text(QStringLiteral("edtSensorOffset"));
    s.cutterOffset = c.text(QStringLiteral("edtCutterOffset"));
    s.motorCurrent = c.text(QStringLiteral("edtMotorCurrent"));
    s.tearbarOffset = c.text(QStringLiteral("edtTearbarOffset"));
    s.maxSpeed = c.text(QStringLiteral("edtMaxSpeed"));
    return s;
}
