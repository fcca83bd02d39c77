/*
 * Holds the interface texts as three constant arrays of TextRow, one per group the loader reads,
 * and hands each out as a read-only span in load order. Every row pairs a text-file key and its
 * built-in default with up to three window targets, and the row helper fills the unused targets
 * with null names. The tables are plain data built at compile time: nothing here reads the file or
 * touches a window. Keys repeat across and within tables wherever one text feeds elements of
 * several windows.
 */
#include "storage/TextTables.h"

namespace {

// Short aliases for the TextWindow values, local to this file, so that each row's targets stay
// brief; M, A and W stand for Main, Advanced and Warning, and the others are named after their
// window.
constexpr TextWindow M = TextWindow::Main;
constexpr TextWindow A = TextWindow::Advanced;
constexpr TextWindow W = TextWindow::Warning;
// This About is a variable of the anonymous namespace spelled like the enumerator; inside the rows
// it means TextWindow::About.
constexpr TextWindow About = TextWindow::About;
// Problem serves the OK button row, the problem text lines and the caption row.
constexpr TextWindow Problem = TextWindow::CommProb;
// Dialog targets are the message dialog's four button captions and, through the "frmMain" row,
// frmDialogWin.
constexpr TextWindow Dialog = TextWindow::MessageDialog;
// Viewer is used only by the help viewer's three button rows.
constexpr TextWindow Viewer = TextWindow::HelpViewer;

// Builds a row from one to three targets; omitted targets default to a TextTarget whose window is
// Main and whose name is null, which marks the place unused. For example row("9Hint", ..., {M,
// "lblRibbonLow"}, {M, "edtRibbonLow"}) gives the label as first target, the field as second and a
// null third, so the field ends up with what the label shows.
constexpr TextRow row(const char *key, const char *defaultText, TextTarget first, TextTarget second = {},
                      TextTarget third = {})
{
    // Aggregate initialisation in the declared order of TextRow: key, default, then the targets
    // array; being constexpr, it lets every table below be a constant expression.
    return {key, defaultText, {first, second, third}};
}

// Most keys are the name of the control they label; where a key serves several windows, each
// window has its own row.
constexpr TextRow kLabelRows[] = {
    row("gpbSettingsFile", "Settings File", {M, "gpbSettingsFile"}),
    row("gpbPrinterType", "Printer Type", {M, "gpbPrinterType"}),
    row("btnOpen", "Open", {M, "btnOpen"}),
    row("btnSave", "Save", {M, "btnSave"}),
    row("gpbCommunication", "Communication", {M, "gpbCommuniction"}),
    row("lblBaud", "Baud", {M, "lblBaud"}),
    row("lblParity", "Parity", {M, "lblParity"}),
    row("lblDataBits", "Data bits", {M, "lblDataBits"}),
    row("lblStopBits", "Stop bits", {M, "lblStopBits"}),
    row("gpbRibbon", "Ribbon", {M, "gpbRibbon"}),
    row("lblRibbonLow", "Ribbon Low", {M, "lblRibbonLow"}),
    row("lblRibbonOut", "Ribbon Out", {M, "lblRibbonOut"}),
    row("lblRewindHigh", "Rewind High", {M, "lblRewindHigh"}),
    row("lblRewindFull", "Rewind Full", {M, "lblRewindFull"}),
    row("gpbLabelMeasurement", "Label Measurement", {M, "gpbLabelMeasurement"}),
    row("rbnMeasureEveryError", "Measure at every error", {M, "rbnMeasureEveryError"}),
    row("rbnMeasurePowerOn", "Measure at power on", {M, "rbnMeasurePowerOn"}),
    row("rbnRealignEveryError", "Realign every error", {M, "rbnRealignEveryError"}),
    row("rbnMeasureErrorOnly", "Measure only at error", {M, "rbnMeasureErrorOnly"}),
    row("rbnDontRealign", "Don't realign", {M, "rbnDontRealign"}),
    row("gpbLabelSensor", "Label Sensor", {M, "gpbLabelSensor"}),
    row("rbnUseDipSwitch", "Use dip switch", {M, "rbnUseDipSwitch"}),
    row("rbnAutoDetect", "Auto detect", {M, "rbnAutoDetect"}),
    row("rbnGapSensor", "Gap Sensor", {M, "rbnGapSensor"}),
    row("rbnMarkSensor", "Mark Sensor", {M, "rbnMarkSensor"}),
    row("cbxAlignLeadingEdge", "Align on leading edge", {M, "cbxAlignLeadingEdge"}),
    row("gpbPrintDefaults", "Print Defaults", {M, "gpbMainPrintDefaults"}),
    row("lblHeatSetting", "Heating Setting", {M, "lblHeatSetting"}),
    row("lblPrintSpeed", "Print Speed", {M, "lblPrintSpeed"}),
    row("Advanced", "Advanced", {M, "btnAdvanced"}),
    row("Reset", "Reset", {M, "btnReset"}),
    row("Apply", "Apply", {M, "btnApply"}),
    row("Exit", "Exit", {M, "btnExit"}),
    row("btnCalibrate", "Calibrate", {M, "btnCalibrate"}),
    row("cbxThermalTransfer", "Thermal Transfer", {M, "cbxThermalTransfer"}),
    row("cbxLabelMode", "Label Mode", {M, "cbxLabelMode"}),
    row("cbxLabelPresentSensor", "Label Present Sensor", {M, "cbxLabelPresentSensor"}),
    row("lblLPSthreshold", "LPS threshold", {M, "lblLPSthreshold"}),
    row("gpbPrintOptions", "Print Options", {M, "gpbPrintOptions"}),
    row("SaveOpenDialog", DefaultSettingsFileFilter, {M, "SaveDialog1"}),
    row("SaveOpenDialog", DefaultSettingsFileFilter, {M, "OpenDialog1"}),
    row("cbxCutterFitted", "Cutter Fitted", {M, "cbxCutterFitted"}),
    row("btnPrintTest", "Print Label", {M, "btnPrintTest"}),
    row("btnSelfTest", "Print Info", {M, "btnSelfTest"}),
    row("frmAdvanced", "Advanced Printer Settings", {A, "frmAdvanced"}),
    row("gpbPrintHeadType", "Print Head Type", {A, "gpbPrintHeadType"}),
    row("lblResistance", "Resistance", {A, "lblResistance"}),
    row("gpbAdvancedPrintDefaults", "Print Defaults", {A, "gpbAdvancedPrintDefaults"}),
    row("lblSensorOffset", "Sensor Offset", {A, "lblSensorOffset"}),
    row("lblMeasurement", "Measurement", {A, "lblMeasurement"}),
    row("lblMotorCurrent", "Motor Current", {A, "lblMotorCurrent"}),
    row("lblRibbonMax", "Ribbon Max", {A, "lblRibbonMax"}),
    row("lblRewindMax", "Rewind Max", {A, "lblRewindMax"}),
    row("Reset", "Reset", {A, "btnReset"}),
    row("Apply", "Apply", {A, "btnApply"}, {A, "btnApplyHead"}),
    row("Cancel", "Cancel", {A, "btnCancel"}),
    row("cbxTransferFitted", "Thermal Transfer", {A, "cbxTransferFitted"}),
    row("cbxRewinderFitted", "Internal rewinder", {A, "cbxRewinderFitted"}),
    row("lblAutoAdvanceDistance", "Auto Advance Distance", {A, "lblAutoAdvanceDistance"}),
    row("gpbPrinterOptionsFitted", "Printer Options Fitted", {A, "gpbPrinterOptionsFitted"}),
    row("gpbSpoolSize", "Spool Size", {A, "gpbSpoolSize"}),
    row("gpbCache", "Cache", {A, "gpbCache"}),
    row("lblExtraCache", "Extra Cache", {A, "lblExtraCache"}),
    row("lblDefaultCache", "Default Cache", {A, "lblDefaultCache"}),
    row("gpbPrinterOffsets", "Printer Offsets", {A, "gpbPrinterOffsets"}),
    row("lblTearbarOffset", "Tear bar Offset", {A, "lblTearbarOffset"}),
    row("lblStandardAdvance", "Standard Advance", {A, "lblStandardAdvance"}),
    row("lblCutterOffset", "Cutter Offset", {A, "lblCutterOffset"}),
    row("lblHeadAlignment", "Head Alignment", {A, "lblHeadAlignment"}),
    row("cbxNoPrintOverrun", "No Print overrun", {A, "cbxNoPrintOverRun"}),
    row("gpbCompatibility", "Compatibility", {A, "gpbCompatibility"}),
    row("lblPort", "Port", {W, "lblPort"}),
    row("cbxReboot", "Restart Printer", {W, "cbxReboot"}),
    row("Cancel", "Cancel", {W, "btnCancel"}),
    row("OK", "OK", {W, "btnOk"}),
    row("OK", "OK", {About, "btnOk"}),
    row("OK", "OK", {Problem, "btnOk"}),
    row("OK", "OK", {Dialog, "OkCaption"}),
    row("Cancel", "Cancel", {Dialog, "CancelCaption"}),
    row("Yes", "Yes", {Dialog, "YesCaption"}),
    row("No", "No", {Dialog, "NoCaption"}),
    // The help viewer's buttons.
    row("HelpBack", "Back", {Viewer, "btnBack"}),
    row("HelpContents", "Contents", {Viewer, "btnContents"}),
    row("HelpClose", "OK", {Viewer, "btnClose"}),
};

// Where a caption label and its field are both named, the field takes the hint the label has just
// received.
constexpr TextRow kHintRows[] = {
    row("0Hint", "Open a settings file.", {M, "btnOpen"}),
    row("1Hint", "Save a settings file.", {M, "btnSave"}),
    row("3Hint", "Communication port used.", {W, "cboPort"}),
    row("4Hint", "Baud rate used for serial communication.", {M, "cboBaud"}),
    row("5Hint", "Parity used for serial communication.", {M, "cboParity"}),
    row("6Hint", "Data bits used for serial communication.", {M, "cboDataBits"}),
    row("7Hint", "Stop bits used for serial communication.", {M, "cboStopBits"}),
    row("8Hint", "Is the printer fitted with thermal transfer unit?", {A, "cbxTransferFitted"}),
    row("9Hint", "Diameter of the printer ribbon to give a warning.", {M, "lblRibbonLow"},
        {M, "edtRibbonLow"}),
    row("10Hint", "Diameter of the ribbon spool when empty.", {M, "lblRibbonOut"}, {M, "edtRibbonOut"}),
    row("11Hint", "Diameter of the largest ribbon spool which will fit in the printer.", {A, "lblRibbonMax"},
        {A, "edtRibbonMax"}),
    row("12Hint", "Measure the label at power on and on paper out.", {M, "rbnMeasureEveryError"}),
    row("13Hint", "Measure the label at power on, realign top-of-form on paper out.",
        {M, "rbnMeasurePowerOn"}),
    row("14Hint", "Realign the label to top-of-form at power on and on paper out.",
        {M, "rbnRealignEveryError"}),
    row("15Hint", "Use the DIP switch to select black mark or label gap sensor.", {M, "rbnUseDipSwitch"}),
    row("16Hint", "Auto select the black mark or label gap sensor.", {M, "rbnAutoDetect"}),
    row("17Hint", "Align to leading edge of black marks (default is trailing edge).",
        {M, "cbxAlignLeadingEdge"}),
    row("18Hint", "Default print heat setting at power on.", {M, "lblHeatSetting"}, {M, "edtHeatSetting"}),
    row("19Hint", "Is the printer fitted with an internal rewinder?", {A, "cbxRewinderFitted"}),
    row("20Hint", "Diameter of the internal rewind roll when nearly full.", {M, "lblRewindHigh"},
        {M, "edtRewindHigh"}),
    row("21Hint", "Diameter of the internal rewind roll when full.", {M, "lblRewindFull"},
        {M, "edtRewindFull"}),
    row("22Hint", "Diameter of the internal rewind roll at absolute maximum capacity.", {A, "lblRewindMax"},
        {A, "edtRewindMax"}),
    row("23Hint", "Advanced settings window.", {M, "btnAdvanced"}),
    row("24Hint", "Reset all values to their default.", {M, "btnReset"}),
    row("25Hint", "Apply all the standard settings.", {M, "btnApply"}),
    row("26Hint", "Quit program without applying changes.", {M, "btnExit"}),
    row("28Hint", "Distance between print head and label sensor.", {A, "lblSensorOffset"},
        {A, "edtSensorOffset"}),
    row("29Hint", "Default print speed at power on.", {M, "lblPrintSpeed"}, {M, "edtPrintSpeed"}),
    row("30Hint", "Speed at which the paper moves during label measurement.", {A, "lblMeasurement"},
        {A, "edtMeasurement"}),
    row("31Hint", "Average print head element resistance in ohms.", {A, "lblResistance"},
        {A, "edtResistance"}),
    row("32Hint", "Current supplied to the motor.", {A, "lblMotorCurrent"}, {A, "edtMotorCurrent"}),
    row("33Hint", "Print head type.", {A, "cboPrintHeadType"}),
    row("34Hint", "Reset all the advanced settings to default.", {A, "btnReset"}),
    row("35Hint", "Apply all the advanced settings.", {A, "btnApply"}),
    row("36Hint", "Return to the standard settings without applying changes.", {A, "btnCancel"}),
    row("38Hint", "Assume that the label is manually aligned at top-of-form.", {M, "rbnDontRealign"}),
    row("39Hint", "Use the printers gap sensor to measure the labels.", {M, "rbnGapSensor"}),
    row("40Hint", "Use the lable mark sensor to measure the labels.", {M, "rbnMarkSensor"}),
    row("41Hint", "Calibrate the current labels.", {M, "btnCalibrate"}),
    row("42Hint", "Is the printer using labels?", {M, "cbxLabelMode"}),
    row("43Hint", "Is the printer using a label present sensor?", {M, "cbxLabelPresentSensor"}),
    row("44Hint", "Label present sensor threshold.", {M, "lblLPSthreshold"}, {M, "edtLPSthreshold"}),
    row("45Hint", "Distance advanced after each printed label in peel and present mode.",
        {A, "lblAutoAdvanceDistance"}, {A, "edtAutoAdvanceDistance"}),
    row("46Hint", "Additional cache reserved for bitmap font emulation.", {A, "edtExtraCache"}),
    row("47Hint", "Distance between print head and tear bar.", {A, "edtTearbarOffset"}),
    row("48Hint", "Default cache size for scaleable fonts.", {A, "edtDefaultCache"}),
    row("49Hint", "Distance to advance label if next label not ready.", {A, "edtStandardAdvance"}),
    row("50Hint", "Coordinate adjustment for critical print alignment.", {A, "edtHeadAlignment"}),
    row("51Hint", "Distance between print head and cutter blade.", {A, "edtCutterOffset"}),
    row("52Hint", "Has the printer got a cutter fitted?", {M, "cbxCutterFitted"}),
    row("53Hint", "Prevents printer form overrunning onto the next label.", {A, "cbxNoPrintOverRun"}),
    row("54Hint", "Print a test label.", {M, "btnPrintTest"}),
    row("55Hint", "Using thermal transfer ribbon or direct thermal paper?", {M, "cbxThermalTransfer"}),
    row("56Hint", "Measure labels on paper-out, no action at power-on.", {M, "rbnMeasureErrorOnly"}),
    row("57Hint", "Automatically restart printer to load new settings.", {W, "cbxReboot"}),
    row("58Hint", "Apply these head settings.", {A, "btnApplyHead"}),
};

// "Help" comes twice: the menu's title is set again after "File", with the same text.
constexpr TextRow kWindowRows[] = {
    row("Open", "Open", {M, "mnuOpen"}),
    row("Save", "Save", {M, "mnuSave"}),
    row("Exit", "Exit", {M, "mnuExit"}),
    row("Help", "Help", {M, "mnuHelp"}),
    row("HelpTopics", "Help topics", {M, "mnuHelpTopics"}),
    row("About", "About", {M, "mnuAbout"}),
    row("File", "File", {M, "mnuFile"}),
    row("Help", "Help", {M, "mnuHelp"}),
    row("frmMain", "Veltrane", {M, "frmMain"}, {M, "BaseCaption"}, {Dialog, "frmDialogWin"}),
    row("frmAdvanced", "Advanced Printer Settings", {A, "frmAdvanced"}),
    row("Test Print Text", "ABC abc 123", {M, "TestPrintText"}),
    // One line of the About text each, in order.
    row("mmoAbout1", "Veltrane", {About, "mmoAbout"}),
    row("mmoAbout2", "Version 2.20", {About, "mmoAbout"}),
    row("mmoAbout3", "Printer configuration for the", {About, "mmoAbout"}),
    row("mmoAbout4", "Veltrane family of thermal label printers", {About, "mmoAbout"}),
    row("mmoAbout5", "", {About, "mmoAbout"}),
    row("mmoAbout6", "", {About, "mmoAbout"}),
    row("frmAbout", "About Veltool", {About, "frmAbout"}),
    row("frmWarning", "Communication Port", {W, "frmWarning"}),
    // The request, then the five points, each of which the window puts after a line holding a blank.
    row("mmoProblem1", "Please check the following and then try again:", {Problem, "mmoProblem"}),
    row("mmoProblem2", " - the printer is turned on;", {Problem, "mmoProblem"}),
    row("mmoProblem3", " - the cable to the printer is secure;", {Problem, "mmoProblem"}),
    row("mmoProblem4", " - the printer cable is connected to the correct communication port;",
        {Problem, "mmoProblem"}),
    row("mmoProblem5", " - the printer is forced to a baud rate of 9600 bps;", {Problem, "mmoProblem"}),
    row("mmoProblem6", " - and that the correct port was selected.", {Problem, "mmoProblem"}),
    row("frmCommProb", "Communication Port Problem", {Problem, "frmCommProb"}),
};

} // namespace

// The caption rows, in their load order. Keys shared by several windows, such as "Reset", "Apply",
// "Cancel" and "OK", get one row per window, while "Apply" in the advanced window sends one text
// to two buttons through a second target. "SaveOpenDialog" is listed twice, once for each file
// dialog, both defaulting to the shared filter constant. Some keys differ from the element they
// fill, for instance "Advanced" going to btnAdvanced and "gpbPrintDefaults" to
// gpbMainPrintDefaults.
std::span<const TextRow> labelTextRows()
{
    // The array converts to a span of dynamic extent over static storage, so the view stays valid
    // for the whole run and no row is copied.
    return kLabelRows;
}
// The hint rows, keyed by a number followed by "Hint" and spanning the main, advanced and warning
// windows within one section. Where a row has two targets, the caption label comes first and its
// input field second, as with "18Hint" for lblHeatSetting then edtHeatSetting. The rows from
// "46Hint" to "51Hint" name only the field, and the rows for buttons, boxes and choice lists name
// only that control.
std::span<const TextRow> hintTextRows()
{
    // The same kind of view as for the labels, over the hint table and in its order.
    return kHintRows;
}
// The window and menu rows, read from the same "Labels" section as the caption rows. "frmMain"
// fills three places at once: the main caption, the base caption and the message dialog's
// frmDialogWin, the latter two taking what the first shows. "frmAdvanced" also appears among the
// caption rows with the same default, so the advanced window's caption is set once from each
// table. The About and problem lines each share one target name and are told apart only by their
// order in this table.
std::span<const TextRow> windowTextRows()
{
    // Reordering rows in this table reorders the About and problem lines, since their targets
    // repeat.
    return kWindowRows;
}
