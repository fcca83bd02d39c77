/*
 * Turns the main window's values into the printer's main command string and supplies the
 * conversions the advanced strings share. mainSnapshot copies the controls, buildMainString
 * converts and appends each item in turn, and mainString chains the two. Lengths become whole
 * system units and percentages become bytes. Whole numbers are either checked and copied as typed
 * or parsed, and a list entry or tick box adds its code or bit to an item it shares with others.
 * Conversions throw ConversionError, so a bad value stops the build with no partial string
 * returned.
 */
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

// What a list's selected entry adds to an item it shares with others.
int entryCode(Setting setting, int index)
{
    const auto codes = printerItem(setting).entryCodes;
    // An index outside the codes, such as -1 for no selection, adds nothing.
    return index >= 0 && index < int(codes.size()) ? codes[std::size_t(index)] : 0;
}

// What a box adds to the options item.
int optionBit(Setting setting, bool ticked)
{
    const PrinterItem &item = printerItem(setting);
    // The bit is added when the tick differs from bitWhenClear, so an item with bitWhenClear set
    // gets its bit when the box is clear.
    return ticked != item.bitWhenClear ? item.bit : 0;
}

} // namespace

std::optional<std::int64_t> sysUnitsOf(double millimetres)
{
    // Millimetres times eight, halves rounded to even: 1.5 mm gives 12, and 0.0625 mm gives 0.5,
    // which rounds to 0.
    const double units = roundHalfEven(millimetres * 8.0);
    // The negated comparison makes NaN fail too, and the bound keeps the cast inside the 64-bit
    // range.
    if (!(std::fabs(units) < 9.2e18))
        return std::nullopt;
    return std::int64_t(units);
}

QString MMToSysUnits(const QString &text)
{
    const auto units = sysUnitsOf(parseDecimal(text));
    if (!units)
        throw ConversionError(QStringLiteral("'%1' is out of range").arg(text));
    return QString::number(qlonglong(*units));
}

QByteArray copiedWholeNumber(const QString &text)
{
    const QStringView trimmed = trimmedBy(text, isBlankOrControl);
    // An optional leading minus, then at least one digit and nothing else: " -5 " gives "-5",
    // "007" stays "007", and "-", "+5" or an empty text throw.
    qsizetype i = trimmed.startsWith(QLatin1Char('-')) ? 1 : 0;
    bool ok = i < trimmed.size();
    for (; ok && i < trimmed.size(); ++i)
        ok = trimmed.at(i) >= QLatin1Char('0') && trimmed.at(i) <= QLatin1Char('9');
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid whole number").arg(text));
    return trimmed.toLatin1();
}

// Integer arithmetic rounds down for positive values: 100 gives 255, and 50 gives 127.
std::int64_t percentByte(std::int64_t percent) { return percent * 255 / 100; }

QByteArray percentToByte(const QString &text) { return number(percentByte(wholeNumber(text))); }

QByteArray commandItem(const QByteArray &value, char letter)
{
    return QByteArray(ItemStart) + value + letter;
}

QByteArray buildMainString(const MainSettingsSnapshot &s)
{
    using S = Setting;
    QByteArray out(CommandHeader);
    // The sensor item goes out only when a sensor button's code is present.
    if (s.sensorCode)
        out += commandItem(number(*s.sensorCode), printerLetter(RadioGroup::LabelSensor));
    // The baud rate is divided by BaudCodeStep, with any remainder dropped.
    out += commandItem(number(wholeNumber(s.baud) / BaudCodeStep), printerLetter(S::Baud));

    // The three framing lists share one item, sent under parity's letter, as the sum of their
    // entry codes.
    const int framing = entryCode(S::StopBits, s.stopBitsIndex) + entryCode(S::DataBits, s.dataBitsIndex) +
                        entryCode(S::Parity, s.parityIndex);
    out += commandItem(number(framing), printerLetter(S::Parity));

    int options = OptionsAlwaysSet;
    // The soft-DIP bits count only while the soft-DIP box is enabled; the cutter bit needs its box
    // both enabled and ticked.
    if (s.softDipEnabled) {
        options += optionBit(S::SoftDip, true);
        options += optionBit(S::ThermalTransfer, s.thermalTransfer);
        options += optionBit(S::LabelMode, s.labelMode);
        options += optionBit(S::LabelPresentSensor, s.labelPresentSensor);
    }
    options += optionBit(S::CutterFitted, s.cutterEnabled && s.cutterTicked);
    out += commandItem(number(options), printerLetter(S::CutterFitted));

    out += commandItem(MMToSysUnits(s.rewindHigh).toLatin1(), printerLetter(S::RewindHigh));
    out += commandItem(MMToSysUnits(s.rewindFull).toLatin1(), printerLetter(S::RewindFull));
    out += commandItem(copiedWholeNumber(s.heatSetting), printerLetter(S::HeatSetting));
    out += commandItem(MMToSysUnits(s.ribbonLow).toLatin1(), printerLetter(S::RibbonLow));
    out += commandItem(MMToSysUnits(s.ribbonOut).toLatin1(), printerLetter(S::RibbonOut));
    out += commandItem(s.alignLeadingEdge ? "1" : "0", printerLetter(S::AlignLeadingEdge));
    out += commandItem(copiedWholeNumber(s.printSpeed), printerLetter(S::PrintSpeed));
    if (s.measurementCode)
        out += commandItem(number(*s.measurementCode), printerLetter(RadioGroup::LabelMeasurement));
    out += commandItem(percentToByte(s.lpsThreshold), printerLetter(S::LpsThreshold));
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
