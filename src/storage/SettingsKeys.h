/*
 * A constexpr table of the 43 stored settings in the order they are written: each row pairs the
 * key written and the key read with the control's objectName, the form of its value, the value
 * read when the key is missing, and the window whose group it is saved under. Rows 1 to 25 belong
 * to the main window, 26 to 42 to the advanced one and 43 to the output-port window; those 17
 * advanced numbers are exactly the ones AdvancedReadingOrder reorders. Each row's number equals
 * its position in the array plus one.
 */
#pragma once
// The settings section: its 43 keys in writing order, the control each one belongs to, and the
// value a section without the key gives.

#include <array>

// List holds an entry's text, Number a decimal string such as "36.0" or "170", Flag "1" or "0".
enum class SettingKind { List, Number, Flag };
// Main holds rows 1 to 25, Advanced rows 26 to 42, and Warning only the port, row 43.
enum class SettingWindow { Main, Advanced, Warning };

// One stored setting. Radio buttons are stored as a flag each, so one group of buttons spans
// several rows.
struct SettingKey {
    // Position in writing order, counted from 1, running 1 to 43 without gaps.
    int number;
    const char *key;         // as written
    const char *readKey;     // as asked when reading (differs only in letter case for four keys)
    const char *control;     // objectName of the control
    // Radio buttons (rows 9 to 17) are stored as Flag, the same as tick boxes.
    SettingKind kind;
    // Within each radio group exactly one default is "1": Measure at every error (row 9) among
    // rows 9 to 13, and Use dip switch (row 14) among rows 14 to 17.
    const char *readDefault;
    SettingWindow window;    // also the settings group: "Main", "Advanced" or "Warning"
};

// Rows 9 to 13 are the measurement radios and 14 to 17 the sensor radios, written as one flag per
// button; the advanced rows 26 to 42 are written in this order but read in AdvancedReadingOrder.
inline constexpr std::array<SettingKey, 43> SettingKeys = {{
    {1, "Baud", "Baud", "cboBaud", SettingKind::List, "9600", SettingWindow::Main},
    {2, "Parity", "Parity", "cboParity", SettingKind::List, "No", SettingWindow::Main},
    {3, "Data bits", "Data bits", "cboDataBits", SettingKind::List, "8", SettingWindow::Main},
    {4, "Stop bits", "Stop bits", "cboStopBits", SettingKind::List, "1", SettingWindow::Main},
    {5, "Ribbon low", "Ribbon low", "edtRibbonLow", SettingKind::Number, "36.0", SettingWindow::Main},
    {6, "Ribbon out", "Ribbon out", "edtRibbonOut", SettingKind::Number, "32.5", SettingWindow::Main},
    {7, "Rewind high", "Rewind high", "edtRewindHigh", SettingKind::Number, "170", SettingWindow::Main},
    {8, "Rewind full", "Rewind full", "edtRewindFull", SettingKind::Number, "180", SettingWindow::Main},
    {9, "Measure at every error", "Measure at every error", "rbnMeasureEveryError", SettingKind::Flag, "1",
     SettingWindow::Main},
    {10, "Measure at power on", "Measure at power on", "rbnMeasurePowerOn", SettingKind::Flag, "0",
     SettingWindow::Main},
    {11, "Realign every error", "Realign every error", "rbnRealignEveryError", SettingKind::Flag, "0",
     SettingWindow::Main},
    {12, "Measure error only", "Measure error only", "rbnMeasureErrorOnly", SettingKind::Flag, "0",
     SettingWindow::Main},
    {13, "Dont realign", "Dont realign", "rbnDontRealign", SettingKind::Flag, "0", SettingWindow::Main},
    {14, "Use dip switch", "Use dip switch", "rbnUseDipSwitch", SettingKind::Flag, "1", SettingWindow::Main},
    {15, "Auto detect", "Auto detect", "rbnAutoDetect", SettingKind::Flag, "0", SettingWindow::Main},
    {16, "Gap sensor", "Gap Sensor", "rbnGapSensor", SettingKind::Flag, "0", SettingWindow::Main},
    {17, "Mark sensor", "Mark Sensor", "rbnMarkSensor", SettingKind::Flag, "0", SettingWindow::Main},
    {18, "Align leading edge", "Align leading edge", "cbxAlignLeadingEdge", SettingKind::Flag, "0",
     SettingWindow::Main},
    {19, "Heat Setting", "Heat setting", "edtHeatSetting", SettingKind::Number, "100", SettingWindow::Main},
    {20, "Print Speed", "Print speed", "edtPrintSpeed", SettingKind::Number, "70", SettingWindow::Main},
    {21, "Thermal Transfer", "Thermal Transfer", "cbxThermalTransfer", SettingKind::Flag, "1", SettingWindow::Main},
    {22, "Label mode", "Label mode", "cbxLabelMode", SettingKind::Flag, "1", SettingWindow::Main},
    {23, "Label Present sensor", "Label Present sensor", "cbxLabelPresentSensor", SettingKind::Flag, "1",
     SettingWindow::Main},
    {24, "LPS threshold", "LPS threshold", "edtLPSthreshold", SettingKind::Number, "100", SettingWindow::Main},
    {25, "Cutter Fitted", "Cutter Fitted", "cbxCutterFitted", SettingKind::Flag, "1", SettingWindow::Main},
    {26, "Print head type", "Print head type", "cboPrintHeadType", SettingKind::List, "104mm 8 dots/mm C1S/GC",
     SettingWindow::Advanced},
    {27, "Resistance", "Resistance", "edtResistance", SettingKind::Number, "800", SettingWindow::Advanced},
    {28, "Sensor offset", "Sensor offset", "edtSensorOffset", SettingKind::Number, "64", SettingWindow::Advanced},
    {29, "Measurement", "Measurement", "edtMeasurement", SettingKind::Number, "70", SettingWindow::Advanced},
    {30, "Motor current", "Motor current", "edtMotorCurrent", SettingKind::Number, "80", SettingWindow::Advanced},
    {31, "Ribbon max", "Ribbon max", "edtRibbonMax", SettingKind::Number, "100", SettingWindow::Advanced},
    {32, "Rewind max", "Rewind max", "edtRewindMax", SettingKind::Number, "220", SettingWindow::Advanced},
    {33, "Auto Advance Distance", "Auto Advance Distance", "edtAutoAdvanceDistance", SettingKind::Number, "2",
     SettingWindow::Advanced},
    {34, "Thermal transfer fitted", "Thermal transfer fitted", "cbxTransferFitted", SettingKind::Flag, "1",
     SettingWindow::Advanced},
    {35, "Internal rewinder fitted", "Internal rewinder fitted", "cbxRewinderFitted", SettingKind::Flag, "1",
     SettingWindow::Advanced},
    {36, "Extra cache", "Extra cache", "edtExtraCache", SettingKind::Number, "0", SettingWindow::Advanced},
    {37, "Tear bar offset", "Tear bar offset", "edtTearbarOffset", SettingKind::Number, "18",
     SettingWindow::Advanced},
    {38, "Default cache", "Default cache", "edtDefaultCache", SettingKind::Number, "20", SettingWindow::Advanced},
    {39, "Standard advance", "Standard advance", "edtStandardAdvance", SettingKind::Number, "0",
     SettingWindow::Advanced},
    {40, "Head alignment", "Head alignment", "edtHeadAlignment", SettingKind::Number, "0", SettingWindow::Advanced},
    {41, "Cutter offset", "Cutter offset", "edtCutterOffset", SettingKind::Number, "20", SettingWindow::Advanced},
    {42, "No Print Overrun", "No Print Overrun", "cbxNoPrintOverRun", SettingKind::Flag, "1",
     SettingWindow::Advanced},
    {43, "Port", "Port", "cboPort", SettingKind::List, "COM2", SettingWindow::Warning},
}};

// The advanced group is read in its own order, so the largest roll sizes are in place before the
// two fitted boxes, whose tick re-applies the spool rules from them.
inline constexpr std::array<int, 17> AdvancedReadingOrder = {29, 27, 28, 30, 31, 32, 34, 35, 33,
                                                             26, 36, 37, 38, 39, 40, 41, 42};
