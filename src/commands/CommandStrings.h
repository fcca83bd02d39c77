#pragma once
// The printer's parameter language: "%%XCCS00", then items ESC "#" value letter, closed by ESC "#w".

#include "storage/ControlValues.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

inline constexpr const char *CommandHeader = "%%XCCS00";
inline constexpr const char *CommandClose = "\x1B#w";
inline constexpr const char *RestartCommand = "\x1B#!!";
// What every item begins with.
inline constexpr const char *ItemStart = "\x1B#";
// The options item "D" always has this bit set.
inline constexpr int OptionsAlwaysSet = 4;

// Millimetres (a field's text, locale separator) to eighths of a millimetre, halves to even.
// Throws ConversionError for a text that is no decimal number.
QString MMToSysUnits(const QString &text);
// The same for a number: nothing when the result is beyond a 64-bit whole number.
std::optional<std::int64_t> sysUnitsOf(double millimetres);

// The text of a field that goes to the printer as it stands ("H", "S", ...): trimmed of blanks
// and control characters, and refused unless it is an optional minus and digits, so no text can
// carry printer commands of its own. Throws ConversionError.
QByteArray copiedWholeNumber(const QString &text);

// Percent to the byte the printer takes: p * 255 / 100, fraction dropped.
QByteArray percentToByte(const QString &text);
std::int64_t percentByte(std::int64_t percent);

// One item: ESC "#" value letter.
QByteArray commandItem(const QByteArray &value, char letter);

// What the main command string reads of the main window, taken at the moment of the build.
struct MainSettingsSnapshot {
    std::optional<int> sensorCode;      // selected button of the label-sensor group
    QString baud;                       // the baud list's selected text
    int parityIndex = -1;
    int dataBitsIndex = -1;
    int stopBitsIndex = -1;
    bool softDipEnabled = false;
    bool thermalTransfer = false;
    bool labelMode = false;
    bool labelPresentSensor = false;
    bool cutterEnabled = false;
    bool cutterTicked = false;
    QString rewindHigh, rewindFull, heatSetting, ribbonLow, ribbonOut, printSpeed, lpsThreshold;
    bool alignLeadingEdge = false;
    std::optional<int> measurementCode; // selected button of the label-measurement group
};

QByteArray buildMainString(const MainSettingsSnapshot &settings);

// What the main string reads, taken from a picture of the main window's controls.
MainSettingsSnapshot mainSnapshot(const ControlValues &controls);

// The main string of the controls' values, the windows' own or a settings section's.
QByteArray mainString(const ControlValues &controls);

// Whether the printer's own serial framing (the baud, parity, data bits and stop bits lists) is the
// one the link always uses: 9600, "No", "8", "1". False when a list has nothing selected.
bool userBaudIsDefault(const ControlValues &controls);
