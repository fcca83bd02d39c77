#pragma once
// The settings model: every control of the three settings windows that holds a setting, once. For
// each: the identifier code uses, the control's name, its window and group box, its kind, its key
// in the settings section, its printer code (radio buttons), its limits (number fields), its list
// entries, and the display rule of the printer-type profile that enables it. Files, rules, command
// builders and the windows all read this table; the windows add only geometry and captions.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <span>

// Keys 1 to 43 of the settings section in their writing order, then the controls that hold no
// stored setting but that the builders, rules or windows read.
enum class Setting {
    Baud,
    Parity,
    DataBits,
    StopBits,
    RibbonLow,
    RibbonOut,
    RewindHigh,
    RewindFull,
    MeasureEveryError,
    MeasurePowerOn,
    RealignEveryError,
    MeasureErrorOnly,
    DontRealign,
    UseDipSwitch,
    AutoDetect,
    GapSensor,
    MarkSensor,
    AlignLeadingEdge,
    HeatSetting,
    PrintSpeed,
    ThermalTransfer,
    LabelMode,
    LabelPresentSensor,
    LpsThreshold,
    CutterFitted,
    PrintHeadType,
    Resistance,
    SensorOffset,
    Measurement,
    MotorCurrent,
    RibbonMax,
    RewindMax,
    AutoAdvanceDistance,
    TransferFitted,
    RewinderFitted,
    ExtraCache,
    TearbarOffset,
    DefaultCache,
    StandardAdvance,
    HeadAlignment,
    CutterOffset,
    NoPrintOverRun,
    Port,
    // No stored setting.
    PrinterType,
    SoftDip,
    MaxSpeed,
    Reboot,
};

inline constexpr int SettingCount = int(Setting::Reboot) + 1;
inline constexpr int StoredSettingCount = int(Setting::Port) + 1;

// The window, which is also the settings group that one read of a section takes.
enum class SettingWindow { Main, Advanced, Warning };

enum class ControlKind {
    ClosedList,  // the user picks an entry
    OpenList,    // an entry, or any text typed
    IntegerSpin, // whole numbers, with limits and step
    DecimalSpin, // decimals in the general number form, with limits and step
    TickBox,
    RadioButton,
    HiddenField, // a text never shown, that carries a value between parts of the program
};

// How a stored value is read back: a list's entry text, a number field's text, or a flag ("1"/"0").
enum class StoredKind { List, Number, Flag };

enum class RadioGroup { None, LabelSensor, LabelMeasurement };

struct SettingRow {
    Setting id;
    const char *control; // the control's name
    SettingWindow window;
    const char *groupBox; // the group box holding it; null for a control of the window itself
    ControlKind kind;

    // Stored settings; null key for the others.
    const char *key;         // as written
    const char *readKey;     // as asked when reading (differs only in letter case for four keys)
    const char *readDefault; // what a section without the key gives

    // Radio buttons: the group, and the value the printer takes for the selected button.
    RadioGroup radioGroup = RadioGroup::None;
    int radioCode = -1;

    // Number fields.
    double minimum = 0;
    double maximum = 0;
    double step = 0;

    // The value the control holds when its window is made: a field's text, "1" or "0" for a tick
    // box; null for lists and radio buttons, which start with nothing selected.
    const char *design = nullptr;
    // A list's entries when its window is made; fixedEntries when nothing ever replaces them.
    std::span<const char *const> entries;
    bool fixedEntries = false;

    // The "DISPLAY" key of the printer-type profile that enables the control (null: none does),
    // what a profile without the key gives, and the caption and unit labels the rule takes along.
    const char *displayRule = nullptr;
    int displayDefault = 1;
    const char *captionLabel = nullptr;
    const char *unitLabel = nullptr;

    // Never shown: not enabled either, and never takes the focus.
    bool hidden = false;

    bool stored() const { return key != nullptr; }
    StoredKind storedKind() const;
};

// Every row, in the order of Setting.
std::span<const SettingRow> settingRows();
// The 43 stored settings, in writing order.
std::span<const SettingRow> storedSettings();
const SettingRow &settingRow(Setting setting);

QString controlName(Setting setting);

// The advanced group is read in its own order, so the largest roll sizes are in place before the
// two fitted boxes, whose tick re-applies the spool rules from them.
extern const std::array<Setting, 17> AdvancedReadingOrder;

// The entry a list selects for a value: the first, then every entry equal to the value (letter
// case counts), so the last equal one wins; -1 for a list without entries.
int listSelection(const QStringList &entries, const QString &value);

QStringList listEntries(const SettingRow &row);

// Which of the printer's command strings carries a setting's item.
enum class PrinterString { None, Main, General, Head };

// How an item of the printer's parameter language carries a setting's value.
enum class PrinterCoding {
    None,        // no item carries it
    RadioCode,   // its group's item carries the selected button's radioCode
    Flag,        // 1 ticked, 0 not
    Bits,        // adds to an item that several settings share: a list entry's code, a box's bit
    Eighths,     // millimetres as whole eighths of a millimetre (SysUnits), halves to even
    Copied,      // a whole number, as the field's text stands
    PercentByte, // percent p as p * 255 / 100, the fraction dropped
    Rounded,     // a decimal to the nearest whole number, halves to even
    BaudCode,    // bits per second / BaudCodeStep, the fraction dropped
    Fifths,      // a whole number / FifthsStep, the fraction dropped
};
inline constexpr int BaudCodeStep = 1200;
inline constexpr int FifthsStep = 5;

// The item of the printer's parameter language that carries a setting. The command builders make
// the items from these facts, and the decoder reads the items back with the same facts.
struct PrinterItem {
    char letter = 0; // names the item; letter case counts
    PrinterString string = PrinterString::None;
    PrinterCoding coding = PrinterCoding::None;
    const char *unit = nullptr;      // of the value as the windows show it
    std::span<const int> entryCodes; // Bits of a list: what each entry adds, by position
    int bit = 0;                     // Bits of a box: what it adds (the soft DIP box: while enabled) ...
    bool bitWhenClear = false;       // ... when not ticked, rather than when ticked
    // A spool size goes out only while the box of its unit is ticked; the item is 0 otherwise.
    std::optional<Setting> onlyWhenTicked;
};

const PrinterItem &printerItem(Setting setting);
inline char printerLetter(Setting setting)
{
    return printerItem(setting).letter;
}
// The letter of the item that carries a radio group's selected button.
char printerLetter(RadioGroup group);
