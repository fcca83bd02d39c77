#include "commands/CommandStrings.h"

#include "storage/Blanks.h"
#include "storage/Errors.h"
#include "storage/Numbers.h"

#include <cmath>

namespace {

std::int64_t wholeNumber(const QString &text)
{
    if (auto v = tryParseInt(text))
        return *v;
    throw ConversionError(QStringLiteral("'%1' is not a valid whole number").arg(text));
}

QByteArray number(std::int64_t value) { return QByteArray::number(qlonglong(value)); }

} // namespace

QString MMToSysUnits(const QString &text)
{
    const double mm = parseDecimal(text);
    const double units = roundHalfEven(mm * 8.0);
    if (!(std::fabs(units) < 9.2e18))
        throw ConversionError(QStringLiteral("'%1' is out of range").arg(text));
    return QString::number(qlonglong(units));
}

QByteArray copiedWholeNumber(const QString &text)
{
    const QStringView trimmed = trimmedBy(text, isBlankOrControl);
    qsizetype i = trimmed.startsWith(QLatin1Char('-')) ? 1 : 0;
    bool ok = i < trimmed.size();
    for (; ok && i < trimmed.size(); ++i)
        ok = trimmed.at(i) >= QLatin1Char('0') && trimmed.at(i) <= QLatin1Char('9');
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid whole number").arg(text));
    return trimmed.toLatin1();
}

QByteArray percentToByte(const QString &text) { return number(wholeNumber(text) * 255 / 100); }

QByteArray commandItem(const QByteArray &value, char letter) { return QByteArray("\x1B#") + value + letter; }

QByteArray buildMainString(const MainSettingsSnapshot &s)
{
    QByteArray out(CommandHeader);
    if (s.sensorCode)
        out += commandItem(number(*s.sensorCode), 'A');
    out += commandItem(number(wholeNumber(s.baud) / 1200), 'B');

    int framing = 0;
    if (s.stopBitsIndex == 1)
        framing += 1;
    if (s.dataBitsIndex == 1)
        framing += 2;
    if (s.parityIndex == 1)
        framing += 8;
    else if (s.parityIndex == 2)
        framing += 12;
    out += commandItem(number(framing), 'C');

    int options = 4;
    if (s.softDipEnabled) {
        options += 128;
        if (!s.thermalTransfer)
            options += 1;
        if (s.labelMode)
            options += 2;
        if (s.labelPresentSensor)
            options += 8;
    }
    if (s.cutterEnabled && s.cutterTicked)
        options += 16;
    out += commandItem(number(options), 'D');

    out += commandItem(MMToSysUnits(s.rewindHigh).toLatin1(), 'F');
    out += commandItem(MMToSysUnits(s.rewindFull).toLatin1(), 'G');
    out += commandItem(copiedWholeNumber(s.heatSetting), 'H');
    out += commandItem(MMToSysUnits(s.ribbonLow).toLatin1(), 'J');
    out += commandItem(MMToSysUnits(s.ribbonOut).toLatin1(), 'K');
    out += commandItem(s.alignLeadingEdge ? "1" : "0", 'L');
    out += commandItem(copiedWholeNumber(s.printSpeed), 'S');
    if (s.measurementCode)
        out += commandItem(number(*s.measurementCode), 'f');
    out += commandItem(percentToByte(s.lpsThreshold), 's');
    out += CommandClose;
    return out;
}

MainSettingsSnapshot mainSnapshot(const ControlValues &c)
{
    using S = Setting;
    MainSettingsSnapshot s;
    s.sensorCode = c.selectedCode(RadioGroup::LabelSensor);
    s.baud = c.text(S::Baud);
    s.parityIndex = c.index(S::Parity);
    s.dataBitsIndex = c.index(S::DataBits);
    s.stopBitsIndex = c.index(S::StopBits);
    s.softDipEnabled = c.enabled(S::SoftDip);
    s.thermalTransfer = c.checked(S::ThermalTransfer);
    s.labelMode = c.checked(S::LabelMode);
    s.labelPresentSensor = c.checked(S::LabelPresentSensor);
    s.cutterEnabled = c.enabled(S::CutterFitted);
    s.cutterTicked = c.checked(S::CutterFitted);
    s.rewindHigh = c.text(S::RewindHigh);
    s.rewindFull = c.text(S::RewindFull);
    s.heatSetting = c.text(S::HeatSetting);
    s.ribbonLow = c.text(S::RibbonLow);
    s.ribbonOut = c.text(S::RibbonOut);
    s.alignLeadingEdge = c.checked(S::AlignLeadingEdge);
    s.printSpeed = c.text(S::PrintSpeed);
    s.measurementCode = c.selectedCode(RadioGroup::LabelMeasurement);
    s.lpsThreshold = c.text(S::LpsThreshold);
    return s;
}

QByteArray mainString(const ControlValues &controls)
{
    return buildMainString(mainSnapshot(controls));
}

bool userBaudIsDefault(const ControlValues &c)
{
    return c.text(Setting::Baud) == QLatin1String("9600") && c.index(Setting::Parity) == 0 &&
           c.index(Setting::DataBits) == 1 && c.index(Setting::StopBits) == 0;
}
