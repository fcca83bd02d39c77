#pragma once
// The advanced window's two command strings: the print-head string and the general advanced string.

#include "storage/ControlValues.h"

#include <QByteArray>
#include <QString>

class ProfileFile;

// The items every general string ends with, as they stand.
inline constexpr const char *GeneralFixedItems[] = {"\x1B#1200x", "\x1B#16g"};
// The print head's width in dots and its type code, from the printer type's profile.
inline constexpr char HeadWidthLetter = 'W';
inline constexpr char HeadTypeLetter = 'h';

// What the general advanced string reads of the advanced window, taken at the moment of the build.
struct AdvancedSettingsSnapshot {
    QString rewindMax;             // the largest rewind roll, in mm
    bool rewindMaxEnabled = false; // the field's own enabled state, whatever its group box says
    bool rewinderFitted = false;   // an internal rewinder is fitted
    QString ribbonMax;             // the largest ribbon spool, in mm
    bool ribbonMaxEnabled = false;
    bool transferFitted = false; // a thermal transfer unit is fitted
    QString measurement;         // measurement speed, mm/s
    bool noPrintOverRun = false;
    QString headAlignment; // mm, may be negative
    QString autoAdvanceDistance;
    QString standardAdvance;
    QString defaultCache;
    QString extraCache;
    QString sensorOffset;
    QString cutterOffset;
    QString motorCurrent; // percent
    QString tearbarOffset;
    QString maxSpeed; // the printer type's highest speed in mm/s
};

// The spool sizes, measurement speed, motor current, offsets, cache sizes and compatibility items,
// in the printer's order. A spool size whose unit is not fitted, or whose field the printer type
// disables, goes out as 0 and its text is not read. Throws ConversionError for a length that is no
// decimal number, a measurement speed, cache size, motor current or maximum speed that is no whole
// number.
QByteArray buildAdvancedString(const AdvancedSettingsSnapshot &settings);

// What the general string reads, taken from a picture of the advanced window's controls.
AdvancedSettingsSnapshot advancedSnapshot(const ControlValues &controls);

// The general advanced string of the controls' values, the windows' own or a settings section's.
QByteArray advancedString(const ControlValues &controls);

// A print head's entries in its printer type's profile, as written there.
struct PrintHeadData {
    QString width = QStringLiteral("832"); // "HEAD WIDTH", in dots
    QString type = QStringLiteral("1");    // "HEAD TYPE", the head's type code
};

// Reads "HEAD WIDTH" and "HEAD TYPE" for "Head" followed by headNumber (0 when no head is
// selected) from the profile; a missing file, section or key gives the defaults of PrintHeadData, a
// key present but empty gives an empty text.
PrintHeadData readPrintHeadData(const ProfileFile &profile, int headNumber);

// Width "W", type "h" and resistance "r" of the print head. The width may be written with either
// decimal separator but must be a whole number; it is written anew ("0832" goes out as "832"). The
// resistance is a decimal in the locale's form, taken to the nearest whole number, halves to even.
// Throws ConversionError.
QByteArray buildPrintHeadString(const PrintHeadData &head, const QString &resistance);

// The print-head string of the controls' values: the selected head's data in the printer type's
// profile (head number: the head list's position plus 1) and the resistance field's text.
QByteArray printHeadString(const ControlValues &controls, const ProfileFile &profile);
