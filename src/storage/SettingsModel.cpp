/*
 * Builds, at compile time, one SettingRow per Setting (control, window, group box, stored key,
 * limits or entries, display rule) from small builder functions, and a parallel PrinterItems array
 * giving the letter, string and coding that carry each setting to the printer. Two static_asserts
 * keep both arrays in the order of Setting, so every lookup below simply indexes them by the
 * enum's value. The rows with a settings key come first and the four NotStored ones last;
 * storedSettings takes the leading StoredSettingCount rows. The list helpers at the end turn a
 * row's entries into strings and pick the entry a stored value names.
 */
#include "storage/SettingsModel.h"

namespace {

using S = Setting;
using K = ControlKind;
// Short names for the three windows, so each row in the table fits its builder call.
constexpr SettingWindow Main = SettingWindow::Main;
constexpr SettingWindow Advanced = SettingWindow::Advanced;
constexpr SettingWindow Warning = SettingWindow::Warning;

// A row's key as written, the spelling asked for when reading, and the value read when the key is
// absent.
struct Key {
    const char *key;
    const char *readKey;
    const char *readDefault;
};
// The usual case: the key is read under the same spelling it is written with.
constexpr Key key(const char *name, const char *readDefault)
{
    return {name, name, readDefault};
}
// For the four keys read in another letter case, e.g. written "Heat Setting" and read "Heat
// setting".
constexpr Key key(const char *name, const char *readKey, const char *readDefault)
{
    return {name, readKey, readDefault};
}
// All three null: a control whose value is not kept in the settings file (printer type, soft-DIP
// box, highest speed, reboot box).
constexpr Key NotStored{nullptr, nullptr, nullptr};

// The "DISPLAY" key that enables a control, with the caption and unit labels it takes along.
struct Rule {
    // Most rows pass their own control's name here; radio rows always do, through radio().
    const char *key;
    const char *caption = nullptr;
    const char *unit = nullptr;
    // The value taken when the display key is absent; only the soft-DIP row passes 0.
    int defaultValue = 1;
};
// No display key at all: the control is not enabled or disabled by one.
constexpr Rule NoRule{nullptr};

struct Limits {
    double minimum, maximum, step;
};

// Fills the fields every kind shares; row{} value-initializes the rest, so any field a builder
// leaves alone keeps its default.
constexpr SettingRow base(S id, const char *control, SettingWindow window, const char *box, K kind, Key k,
                          Rule rule)
{
    SettingRow row{};
    row.id = id;
    row.control = control;
    row.window = window;
    row.groupBox = box;
    row.kind = kind;
    row.key = k.key;
    row.readKey = k.readKey;
    row.readDefault = k.readDefault;
    row.displayRule = rule.key;
    row.displayDefault = rule.defaultValue;
    row.captionLabel = rule.caption;
    row.unitLabel = rule.unit;
    return row;
}

constexpr SettingRow list(S id, const char *control, SettingWindow window, const char *box, Key k,
                          std::span<const char *const> entries, bool fixed, Rule rule = NoRule,
                          bool open = false)
{
    // Only the print-head list asks for an open (editable) list; every other list is closed.
    SettingRow row = base(id, control, window, box, open ? K::OpenList : K::ClosedList, k, rule);
    row.entries = entries;
    // True for the four communication lists; the head, port and printer-type lists pass false, and
    // those are the lists whose entries are replaced or filled when the program starts.
    row.fixedEntries = fixed;
    return row;
}

constexpr SettingRow spin(S id, const char *control, SettingWindow window, const char *box, K kind, Key k,
                          Limits limits, const char *design, Rule rule)
{
    SettingRow row = base(id, control, window, box, kind, k, rule);
    row.minimum = limits.minimum;
    row.maximum = limits.maximum;
    row.step = limits.step;
    // design is the value the spin is created with.
    row.design = design;
    return row;
}

// A decimal spin shows "0" when it is made, whatever its minimum.
constexpr SettingRow decimal(S id, const char *control, SettingWindow window, const char *box, Key k,
                             Limits limits, Rule rule)
{
    return spin(id, control, window, box, K::DecimalSpin, k, limits, "0", rule);
}

// Integer spins name their design value: seven of the eight give their minimum (Heat setting 50
// within 50 to 200), while Resistance gives 800 within 200 to 2000.
constexpr SettingRow integer(S id, const char *control, SettingWindow window, const char *box, Key k,
                             Limits limits, const char *design, Rule rule)
{
    return spin(id, control, window, box, K::IntegerSpin, k, limits, design, rule);
}

constexpr SettingRow tick(S id, const char *control, SettingWindow window, const char *box, Key k,
                          bool ticked, Rule rule)
{
    SettingRow row = base(id, control, window, box, K::TickBox, k, rule);
    // A tick box's design value is "1" or "0", the same form a Flag takes in the settings file.
    row.design = ticked ? "1" : "0";
    return row;
}

constexpr SettingRow radio(S id, const char *control, const char *box, RadioGroup group, int code, Key k)
{
    // Radios sit only in the main window and are enabled by a display key named after themselves;
    // the group and code tell them apart from the other buttons.
    SettingRow row = base(id, control, Main, box, K::RadioButton, k, Rule{control});
    row.radioGroup = group;
    row.radioCode = code;
    return row;
}

constexpr SettingRow hiddenField(S id, const char *control, SettingWindow window, const char *design)
{
    // No group box, no settings key and no display rule: only its design value is set, "150" for
    // the highest print speed.
    SettingRow row = base(id, control, window, nullptr, K::HiddenField, NotStored, NoRule);
    row.design = design;
    return row;
}

constexpr SettingRow hide(SettingRow row)
{
    // A hidden row keeps its place in Setting's order; only this flag differs.
    row.hidden = true;
    return row;
}

// Entry order matters: ParityEntries, DataBitsEntries and StopBitsEntries line up position for
// position with the framing codes further down.
constexpr const char *BaudEntries[] = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
constexpr const char *ParityEntries[] = {"No", "Odd", "Even"};
constexpr const char *DataBitsEntries[] = {"7", "8"};
constexpr const char *StopBitsEntries[] = {"1", "2"};
// Replaced by the printer type's heads, and by the ports found, when the program starts.
constexpr const char *HeadEntries[] = {"104mm, 8 dots/mm, C1S/GC", "56 mm, 8 dots/mm, C1S/GC",
                                       "112 mm, 8 dots/mm, Near edge"};
// Seven names; the read default "COM2" is the second.
constexpr const char *PortEntries[] = {"COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "FILE"};

constexpr RadioGroup Sensor = RadioGroup::LabelSensor;
constexpr RadioGroup Measure = RadioGroup::LabelMeasurement;

// One row per settings control, in the order of Setting: identifier, name, window, group box, key
// (as written, as read, read default), then by kind the radio code, the limits, step and design
// value, or the entries, and last the display rule.
constexpr SettingRow Rows[] = {
    // Main window.
    list(S::Baud, "cboBaud", Main, "gpbCommuniction", key("Baud", "9600"), BaudEntries, true),
    list(S::Parity, "cboParity", Main, "gpbCommuniction", key("Parity", "No"), ParityEntries, true),
    list(S::DataBits, "cboDataBits", Main, "gpbCommuniction", key("Data bits", "8"), DataBitsEntries, true),
    list(S::StopBits, "cboStopBits", Main, "gpbCommuniction", key("Stop bits", "1"), StopBitsEntries, true),
    decimal(S::RibbonLow, "edtRibbonLow", Main, "gpbRibbon", key("Ribbon low", "36.0"), {18.5, 190, 0.125},
            {"edtRibbonLow", "lblRibbonLow", "lblmm1"}),
    decimal(S::RibbonOut, "edtRibbonOut", Main, "gpbRibbon", key("Ribbon out", "32.5"), {15, 190, 0.125},
            {"edtRibbonOut", "lblRibbonOut", "lblmm2"}),
    decimal(S::RewindHigh, "edtRewindHigh", Main, "gpbRibbon", key("Rewind high", "170"), {20, 210, 0.125},
            {"edtRewindHigh", "lblRewindHigh", "lblmm4"}),
    decimal(S::RewindFull, "edtRewindFull", Main, "gpbRibbon", key("Rewind full", "180"), {30, 210, 0.125},
            {"edtRewindFull", "lblRewindFull", "lblmm5"}),
    radio(S::MeasureEveryError, "rbnMeasureEveryError", "gpbLabelMeasurement", Measure, 42,
          key("Measure at every error", "1")),
    radio(S::MeasurePowerOn, "rbnMeasurePowerOn", "gpbLabelMeasurement", Measure, 41,
          key("Measure at power on", "0")),
    radio(S::RealignEveryError, "rbnRealignEveryError", "gpbLabelMeasurement", Measure, 25,
          key("Realign every error", "0")),
    radio(S::MeasureErrorOnly, "rbnMeasureErrorOnly", "gpbLabelMeasurement", Measure, 10,
          key("Measure error only", "0")),
    radio(S::DontRealign, "rbnDontRealign", "gpbLabelMeasurement", Measure, 0, key("Dont realign", "0")),
    radio(S::UseDipSwitch, "rbnUseDipSwitch", "gpbLabelSensor", Sensor, 0, key("Use dip switch", "1")),
    radio(S::AutoDetect, "rbnAutoDetect", "gpbLabelSensor", Sensor, 1, key("Auto detect", "0")),
    radio(S::GapSensor, "rbnGapSensor", "gpbLabelSensor", Sensor, 6, key("Gap sensor", "Gap Sensor", "0")),
    radio(S::MarkSensor, "rbnMarkSensor", "gpbLabelSensor", Sensor, 2,
          key("Mark sensor", "Mark Sensor", "0")),
    tick(S::AlignLeadingEdge, "cbxAlignLeadingEdge", Main, "gpbLabelSensor", key("Align leading edge", "0"),
         false, {"cbxAlignLeadingEdge"}),
    integer(S::HeatSetting, "edtHeatSetting", Main, "gpbMainPrintDefaults",
            key("Heat Setting", "Heat setting", "100"), {50, 200, 5}, "50",
            {"edtHeatSetting", "lblHeatSetting", "lblPercent"}),
    integer(S::PrintSpeed, "edtPrintSpeed", Main, "gpbMainPrintDefaults",
            key("Print Speed", "Print speed", "70"), {10, 300, 5}, "10",
            {"edtPrintSpeed", "lblPrintSpeed", "lblmms2"}),
    tick(S::ThermalTransfer, "cbxThermalTransfer", Main, "gpbPrintOptions", key("Thermal Transfer", "1"),
         true, {"cbxThermalTransfer"}),
    tick(S::LabelMode, "cbxLabelMode", Main, "gpbPrintOptions", key("Label mode", "1"), true,
         {"cbxLabelMode"}),
    tick(S::LabelPresentSensor, "cbxLabelPresentSensor", Main, "gpbPrintOptions",
         key("Label Present sensor", "1"), true, {"cbxLabelPresentSensor"}),
    integer(S::LpsThreshold, "edtLPSthreshold", Main, "gpbPrintOptions", key("LPS threshold", "100"),
            {0, 100, 1}, "0", {"edtLPSThreshold", "lblLPSthreshold", "lblPercent3"}),
    tick(S::CutterFitted, "cbxCutterFitted", Main, "gpbPrintOptions", key("Cutter Fitted", "1"), true,
         {"cbxCutterFitted"}),

    // Advanced window.
    list(S::PrintHeadType, "cboPrintHeadType", Advanced, "gpbPrintHeadType",
         key("Print head type", "104mm 8 dots/mm C1S/GC"), HeadEntries, false, {"cboPrintHeadType"}, true),
    integer(S::Resistance, "edtResistance", Advanced, "gpbPrintHeadType", key("Resistance", "800"),
            {200, 2000, 1}, "800", {"edtResistance", "lblResistance"}),
    decimal(S::SensorOffset, "edtSensorOffset", Advanced, "gpbPrinterOffsets", key("Sensor offset", "64"),
            {5, 300, 0.125}, {"edtSensorOffset", "lblSensorOffset", "lblmm1"}),
    integer(S::Measurement, "edtMeasurement", Advanced, "gpbAdvancedPrintDefaults", key("Measurement", "70"),
            {10, 300, 5}, "10", {"edtMeasurement", "lblMeasurement", "lblmms3"}),
    integer(S::MotorCurrent, "edtMotorCurrent", Advanced, "gpbAdvancedPrintDefaults",
            key("Motor current", "80"), {40, 100, 5}, "40",
            {"edtMotorCurrent", "lblMotorCurrent", "lblPercent2"}),
    decimal(S::RibbonMax, "edtRibbonMax", Advanced, "gpbSpoolSize", key("Ribbon max", "100"), {30, 200, 1},
            {"edtRibbonMax", "lblRibbonMax", "lblmm3"}),
    decimal(S::RewindMax, "edtRewindMax", Advanced, "gpbSpoolSize", key("Rewind max", "220"), {40, 220, 1},
            {"edtRewindMax", "lblRewindMax", "lblmm6"}),
    decimal(S::AutoAdvanceDistance, "edtAutoAdvanceDistance", Advanced, "gpbAdvancedPrintDefaults",
            key("Auto Advance Distance", "2"), {0, 30, 0.5},
            {"edtAutoAdvanceDistance", "lblAutoAdvanceDistance", "lblmm2"}),
    tick(S::TransferFitted, "cbxTransferFitted", Advanced, "gpbPrinterOptionsFitted",
         key("Thermal transfer fitted", "1"), true, {"cbxTransferFitted"}),
    tick(S::RewinderFitted, "cbxRewinderFitted", Advanced, "gpbPrinterOptionsFitted",
         key("Internal rewinder fitted", "1"), true, {"cbxRewinderFitted"}),
    integer(S::ExtraCache, "edtExtraCache", Advanced, "gpbCache", key("Extra cache", "0"), {0, 100, 1}, "0",
            {"edtExtraCache", "lblExtraCache", "lblK1"}),
    decimal(S::TearbarOffset, "edtTearbarOffset", Advanced, "gpbPrinterOffsets", key("Tear bar offset", "18"),
            {0, 30, 0.125}, {"edtTearbarOffset", "lblTearbarOffset", "lblmm10"}),
    integer(S::DefaultCache, "edtDefaultCache", Advanced, "gpbCache", key("Default cache", "20"), {0, 100, 1},
            "0", {"edtDefaultCache", "lblDefaultCache", "lblK2"}),
    decimal(S::StandardAdvance, "edtStandardAdvance", Advanced, "gpbCompatibility",
            key("Standard advance", "0"), {0, 30, 0.5},
            {"edtStandardAdvance", "lblStandardAdvance", "lblmm11"}),
    decimal(S::HeadAlignment, "edtHeadAlignment", Advanced, "gpbCompatibility", key("Head alignment", "0"),
            {-3, 3, 0.5}, {"edtHeadAlignment", "lblHeadAlignment", "lblmm13"}),
    decimal(S::CutterOffset, "edtCutterOffset", Advanced, "gpbPrinterOffsets", key("Cutter offset", "20"),
            {0, 40, 0.125}, {"edtCutterOffset", "lblCutterOffset", "lblmm12"}),
    tick(S::NoPrintOverRun, "cbxNoPrintOverRun", Advanced, "gpbCompatibility", key("No Print Overrun", "1"),
         true, {"cbxNoPrintOverrun"}),

    // Output-port window.
    list(S::Port, "cboPort", Warning, nullptr, key("Port", "COM2"), PortEntries, false),

    // No stored setting. The printer-type list is filled from the profiles found.
    list(S::PrinterType, "cboPrinterType", Main, "gpbPrinterType", NotStored, {}, false),
    // Only its enabled state counts: the printer type says whether the three options beside it are
    // software DIP switches.
    hide(tick(S::SoftDip, "cbxSoftDIP", Main, "gpbPrintOptions", NotStored, false,
              {"cbxSoftDIP", nullptr, nullptr, 0})),
    // The printer type's highest print speed, which its profile replaces.
    hide(hiddenField(S::MaxSpeed, "edtMaxSpeed", Advanced, "150")),
    tick(S::Reboot, "cbxReboot", Warning, nullptr, NotStored, false, NoRule),
};

// Row i must carry Setting i: were Parity placed before Baud, row 0 would have id 1 and the assert
// would stop the build; the final count also catches a missing or an extra row.
constexpr bool inSettingOrder()
{
    int i = 0;
    for (const SettingRow &row : Rows)
        if (int(row.id) != i++)
            return false;
    return i == SettingCount;
}
static_assert(inSettingOrder(), "one row per setting, in the order of Setting");

using P = PrinterCoding;
constexpr PrinterString MainString = PrinterString::Main;
constexpr PrinterString General = PrinterString::General;
constexpr PrinterString Head = PrinterString::Head;

constexpr PrinterItem carried(char letter, PrinterString string, PrinterCoding coding,
                              const char *unit = nullptr)
{
    // Fields not given here keep PrinterItem's own defaults; unit is a label such as "mm" or
    // "bit/s", or null.
    PrinterItem item;
    item.letter = letter;
    item.string = string;
    item.coding = coding;
    item.unit = unit;
    return item;
}
// For settings that send nothing under a letter of their own; the comments beside them in
// PrinterItems say what goes instead.
constexpr PrinterItem NotCarried{};

// The framing item "C": 2 stop bits add 1, 8 data bits add 2, parity on adds 8, and even parity 4
// more.
constexpr int ParityCodes[] = {0, 8, 12};
// Position matches the entries, so "7" adds 0 and "8" adds 2; 8 data bits, even parity and 2 stop
// bits make 2 + 12 + 1 = 15, while 8 bits, no parity and 1 stop bit make 2.
constexpr int DataBitsCodes[] = {0, 2};
constexpr int StopBitsCodes[] = {0, 1};
// The three framing settings share letter C in the main string, each contributing its own entry's
// code.
constexpr PrinterItem framing(std::span<const int> codes, const char *unit = nullptr)
{
    PrinterItem item = carried('C', MainString, P::Bits, unit);
    item.entryCodes = codes;
    return item;
}

// The options item "D".
constexpr PrinterItem option(int bit, bool whenClear = false)
{
    // Each option owns one power of two (1, 2, 8, 16 or 128) within item D; whenClear marks the
    // thermal-transfer bit, which stands for the box being left unticked.
    PrinterItem item = carried('D', MainString, P::Bits);
    item.bit = bit;
    item.bitWhenClear = whenClear;
    return item;
}

constexpr PrinterItem spool(char letter, Setting unitTick)
{
    // Spool sizes go in eighths of a millimetre in the general string, tied to the fitted box
    // named by unitTick: RibbonMax to TransferFitted, RewindMax to RewinderFitted.
    PrinterItem item = carried(letter, General, P::Eighths, "mm");
    item.onlyWhenTicked = unitTick;
    return item;
}

// Every sensor radio shares item A and every measurement radio item f; the radio codes in Rows (0,
// 1, 6, 2 and 42, 41, 25, 10, 0) are all different within each group.
constexpr PrinterItem SensorItem = carried('A', MainString, P::RadioCode);
constexpr PrinterItem MeasureItem = carried('f', MainString, P::RadioCode);
// Millimetre values go in eighths, matching the 0.125 step of most of their spins.
constexpr PrinterItem mm(char letter, PrinterString string)
{
    return carried(letter, string, P::Eighths, "mm");
}

// One entry per setting, in the order of Setting.
constexpr PrinterItem PrinterItems[] = {
    carried('B', MainString, P::BaudCode, "bit/s"),  // Baud
    framing(ParityCodes),                            // Parity
    framing(DataBitsCodes, "bits"),                  // DataBits
    framing(StopBitsCodes, "bits"),                  // StopBits
    mm('J', MainString),                             // RibbonLow
    mm('K', MainString),                             // RibbonOut
    mm('F', MainString),                             // RewindHigh
    mm('G', MainString),                             // RewindFull
    MeasureItem,                                     // MeasureEveryError
    MeasureItem,                                     // MeasurePowerOn
    MeasureItem,                                     // RealignEveryError
    MeasureItem,                                     // MeasureErrorOnly
    MeasureItem,                                     // DontRealign
    SensorItem,                                      // UseDipSwitch
    SensorItem,                                      // AutoDetect
    SensorItem,                                      // GapSensor
    SensorItem,                                      // MarkSensor
    carried('L', MainString, P::Flag),               // AlignLeadingEdge
    carried('H', MainString, P::Copied, "%"),        // HeatSetting
    carried('S', MainString, P::Copied, "mm/s"),     // PrintSpeed
    option(1, true),                                 // ThermalTransfer: not ticked is direct thermal
    option(2),                                       // LabelMode
    option(8),                                       // LabelPresentSensor
    carried('s', MainString, P::PercentByte, "%"),   // LpsThreshold
    option(16),                                      // CutterFitted
    NotCarried,                                      // PrintHeadType: its head's data goes out instead
    carried('r', Head, P::Rounded, "ohms"),          // Resistance
    mm('d', General),                                // SensorOffset
    carried('M', General, P::Copied, "mm/s"),        // Measurement
    carried('m', General, P::PercentByte, "%"),      // MotorCurrent
    spool('I', Setting::TransferFitted),             // RibbonMax
    spool('E', Setting::RewinderFitted),             // RewindMax
    mm('a', General),                                // AutoAdvanceDistance
    NotCarried,                                      // TransferFitted: through RibbonMax
    NotCarried,                                      // RewinderFitted: through RewindMax
    carried('e', General, P::Copied, "KB"),          // ExtraCache
    mm('t', General),                                // TearbarOffset
    carried('c', General, P::Copied, "KB"),          // DefaultCache
    mm('b', General),                                // StandardAdvance
    mm('X', General),                                // HeadAlignment
    mm('k', General),                                // CutterOffset
    carried('O', General, P::Flag),                  // NoPrintOverRun
    NotCarried,                                      // Port
    NotCarried,                                      // PrinterType
    option(128),                                     // SoftDip: while the box is enabled
    carried('v', General, P::Fifths, "mm/s"),        // MaxSpeed
    NotCarried,                                      // Reboot
};
// The same guard as inSettingOrder for the second table: Rows holds 47 rows, so PrinterItems needs
// 47 items.
static_assert(std::size(PrinterItems) == SettingCount, "one printer item per setting, in Setting's order");

} // namespace

StoredKind SettingRow::storedKind() const
{
    // Maps control kinds to the three forms the settings file knows: lists as List, tick boxes and
    // radios as Flag, and both spins and the hidden field as Number, which is reached after the
    // switch.
    switch (kind) {
    case ControlKind::ClosedList:
    case ControlKind::OpenList:
        return StoredKind::List;
    case ControlKind::TickBox:
    case ControlKind::RadioButton:
        return StoredKind::Flag;
    case ControlKind::IntegerSpin:
    case ControlKind::DecimalSpin:
    case ControlKind::HiddenField:
        break;
    }
    return StoredKind::Number;
}

const PrinterItem &printerItem(Setting setting)
{
    // A plain index, valid because the static_assert ties PrinterItems to the order of Setting.
    return PrinterItems[int(setting)];
}

char printerLetter(RadioGroup group)
{
    // The letter of the first row in Rows that belongs to that radio group; 0 when no row does.
    for (const SettingRow &row : Rows)
        if (row.radioGroup == group)
            return PrinterItems[int(row.id)].letter;
    return 0;
}

std::span<const SettingRow> settingRows()
{
    return Rows;
}

std::span<const SettingRow> storedSettings()
{
    // The rows with a settings key, taken as the leading StoredSettingCount rows of Rows.
    return std::span<const SettingRow>(Rows).first(StoredSettingCount);
}

const SettingRow &settingRow(Setting setting)
{
    return Rows[int(setting)];
}

QString controlName(Setting setting)
{
    // The control's objectName, e.g. "cboBaud" for Setting::Baud.
    return QLatin1String(settingRow(setting).control);
}

// Setting values in the same order as the numbers in SettingsKeys.h, so the spool sizes RibbonMax
// and RewindMax come before the two fitted boxes.
const std::array<Setting, 17> AdvancedReadingOrder = {
    S::Measurement,  S::Resistance,     S::SensorOffset,   S::MotorCurrent,        S::RibbonMax,
    S::RewindMax,    S::TransferFitted, S::RewinderFitted, S::AutoAdvanceDistance, S::PrintHeadType,
    S::ExtraCache,   S::TearbarOffset,  S::DefaultCache,   S::StandardAdvance,     S::HeadAlignment,
    S::CutterOffset, S::NoPrintOverRun,
};

int listSelection(const QStringList &entries, const QString &value)
{
    // Returns -1 only for an empty list. With no match it falls back to 0, and with duplicates the
    // last match wins, since the loop never stops early: for the baud entries, "9600" gives 3, and
    // "300" gives 0, the "1200" entry.
    if (entries.isEmpty())
        return -1;
    int chosen = 0;
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i) == value)
            chosen = i;
    return chosen;
}

QStringList listEntries(const SettingRow &row)
{
    // Copies the row's UTF-8 entries; the printer-type row has none, so its list starts empty and
    // listSelection then gives -1.
    QStringList out;
    for (const char *entry : row.entries)
        out << QString::fromUtf8(entry);
    return out;
}
