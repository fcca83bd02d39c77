// Bytes read back into settings: for every shipped printer type and many generated settings, the
// strings the builders make are decoded, written as a settings file, read back as the command line
// reads one, and built again into the same bytes; every value the strings carry comes back within
// the rounding of its code. The worked examples read back as their settings.

#include "LocaleGuard.h"
#include "ShippedData.h"
#include "TempProgramDir.h"
#include "WorkedExampleStrings.h"
#include "commands/AdvancedStrings.h"
#include "commands/CommandStrings.h"
#include "commands/DecodedSettings.h"
#include "commands/Decoder.h"
#include "commands/PlayedPrinter.h"
#include "commands/Sequences.h"
#include "rules/PrintHeads.h"
#include "rules/SettingsValues.h"
#include "storage/Numbers.h"
#include "storage/ProfileFile.h"

#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace {

using S = Setting;

// Holds one shipped type. The const facts are shared by the decoder, PlayedPrinter and the
// settings reader.
struct PrinterType {
    QString name;
    ProfileFile profile;
    std::shared_ptr<const PrinterTypeFacts> facts;
};

// The name comes from Name under [Printer]. The same profile serves as both the settings source
// and the type profile when its own values are read.
PrinterType shippedType(const QString &path)
{
    ProfileFile profile(path);
    const QString name = profile.readString("Printer", "Name", QString());
    auto facts = std::make_shared<PrinterTypeFacts>(printerTypeFacts(
        name, rules::settingsValues(profile, name, profile), rules::readHeadList(profile), profile));
    return {name, profile, facts};
}

// Generated settings sections: every value within its setting's limits, lengths with up to four
// decimals (so halfway points between two codes come up), lists and radio groups over their entries.
class Generator {
public:
    // A fixed seed makes each run generate the same states.
    explicit Generator(unsigned seed) : m_random(seed) {}

    // Writes one value for every stored setting under a section named after the type. Each radio
    // group starts with its first row selected, and each later row takes over with a 1-in-3
    // chance.
    void section(ProfileFile &file, const QString &type, const QStringList &heads)
    {
        // Now and then a radio group with no button selected, which the main string leaves out.
        const bool noSensor = pick(10) == 0;
        const bool noMeasure = pick(10) == 0;
        std::map<RadioGroup, Setting> selected;
        for (const SettingRow &row : settingRows())
            if (row.radioGroup != RadioGroup::None && (!selected.count(row.radioGroup) || pick(3) == 0))
                selected[row.radioGroup] = row.id;
        for (const SettingRow &row : storedSettings()) {
            QString text;
            switch (row.kind) {
            case ControlKind::ClosedList:
            case ControlKind::OpenList: {
                // Print head choices come from the type's own head list. An empty list yields an
                // empty value.
                const QStringList entries = row.id == S::PrintHeadType ? heads : listEntries(row);
                text = entries.isEmpty() ? QString() : entries.at(int(pick(entries.size())));
                break;
            }
            case ControlKind::IntegerSpin:
                // Picks from the whole inclusive range. For example, with a minimum of 1 and a
                // maximum of 4, pick(4) gives 0 to 3, so the value is 1 to 4.
                text = QString::number(std::int64_t(row.minimum) +
                                       std::int64_t(pick(row.maximum - row.minimum + 1)));
                break;
            case ControlKind::DecimalSpin:
                text = decimal(row);
                break;
            case ControlKind::TickBox:
                text = pick(2) ? "1" : "0";
                break;
            case ControlKind::RadioButton: {
                // The label sensor group uses noSensor and every other radio group uses noMeasure.
                // When that flag is set, every button in the group gets "0".
                const bool none = row.radioGroup == RadioGroup::LabelSensor ? noSensor : noMeasure;
                text = !none && selected[row.radioGroup] == row.id ? "1" : "0";
                break;
            }
            case ControlKind::HiddenField:
                break;
            }
            file.writeString(type, QLatin1String(row.key), text);
        }
    }

    // Returns a uniform integer in [0, count − 1], with count truncated to an integer, so count
    // must be at least 1.
    std::uint64_t pick(double count)
    {
        return std::uniform_int_distribution<std::uint64_t>(0, std::uint64_t(count) - 1)(m_random);
    }

private:
    // A step of the field, or any value with up to four decimals.
    QString decimal(const SettingRow &row)
    {
        // Half the time the value has four decimals at scale 10000. Otherwise it is a whole number
        // of steps at scale 1/step. For example, a step of 0.125 gives scale 8, and limits of 0
        // and 2 give k from 0 to 16, so k = 3 prints "0.375".
        const int places = pick(2) ? 4 : 0;
        const double scale = places ? 10000 : 1 / row.step;
        // ceil and floor keep the chosen value inside the limits when a limit is not a multiple of
        // the scale.
        const auto low = std::int64_t(std::ceil(row.minimum * scale));
        const auto high = std::int64_t(std::floor(row.maximum * scale));
        const std::int64_t k = low + std::int64_t(pick(double(high - low + 1)));
        return QString::number(double(k) / scale, 'f', places ? 4 : 3);
    }

    std::mt19937_64 m_random;
};

// The strings an apply of each window sends and writes, in the order given.
QByteArray sent(const ControlValues &values, const ProfileFile &profile, const std::vector<int> &order,
                bool restarts)
{
    // In order, 0 is the main string, 1 the advanced string and anything else the head string. A
    // restart follows the main string, and follows the advanced string only when the user baud is
    // the default, preceded by FramingRestore.
    QByteArray bytes;
    for (int which : order) {
        if (which == 0) {
            bytes += mainString(values);
            if (restarts)
                bytes += RestartCommand;
        } else if (which == 1) {
            bytes += advancedString(values);
            if (restarts && userBaudIsDefault(values))
                bytes += QByteArray(FramingRestore) + RestartCommand;
        } else {
            bytes += printHeadString(values, profile);
        }
    }
    return bytes;
}

// The keys a type's strings leave to the type: the port, the soft DIP boxes without soft DIP
// switches, a cutter or spool size the type has no field for, a spool size of a unit not fitted.
std::set<QString> keysLeftToTheType(const ControlValues &values, const PrinterTypeFacts &type)
{
    // Port is always left to the type.
    std::set<QString> keys{"Port"};
    const auto add = [&](Setting setting) { keys.insert(QLatin1String(settingRow(setting).key)); };
    if (!type.defaults.enabled(S::SoftDip))
        for (S box : {S::ThermalTransfer, S::LabelMode, S::LabelPresentSensor})
            add(box);
    if (!type.defaults.enabled(S::CutterFitted))
        add(S::CutterFitted);
    for (S size : {S::RewindMax, S::RibbonMax}) {
        // Each size has a unit tickbox. If the type has no size field, both keys are left. If the
        // field exists but the unit is unticked, only the size is left.
        const S unit = *printerItem(size).onlyWhenTicked;
        if (!type.defaults.enabled(size)) {
            add(size);
            add(unit);
        } else if (!values.checked(unit)) {
            add(size);
        }
    }
    if (type.heads.isEmpty())
        add(S::PrintHeadType);
    return keys;
}

double number(const QString &text)
{
    // The local decimal separator is turned into '.' and the text is parsed in the C locale, so
    // comma locales parse too. Text that does not parse reads as 0.
    return QLocale::c().toDouble(QString(text).replace(LocalDecimalSeparator(), QLatin1Char('.')));
}

// Every value the bytes carry is the generated one, or for a rounded code one within its range.
void expectValuesCameBack(const std::vector<DecodedSequence> &sequences, const ControlValues &values)
{
    for (const DecodedSequence &sequence : sequences)
        for (const DecodedItem &item : sequence.items)
            for (const DecodedValue &value : item.values) {
                // Values with no setting, no stored text, or the print head type are not compared
                // here.
                if (!value.setting || value.stored.isEmpty() || *value.setting == S::PrintHeadType)
                    continue;
                const S setting = *value.setting;
                const SettingRow &row = settingRow(setting);
                // A rounded code only tells a range, so the generated field must lie inside it.
                // Soft DIP is compared with enabled, flags with checked, and everything else must
                // match exactly.
                if (value.range) {
                    const double field = number(values.text(setting));
                    EXPECT_LE(number(value.range->minimum), field)
                        << row.control << ' ' << item.bytes.toStdString();
                    EXPECT_GE(number(value.range->maximum), field)
                        << row.control << ' ' << item.bytes.toStdString();
                } else if (setting == S::SoftDip) {
                    EXPECT_EQ(value.stored == "1", values.enabled(setting)) << row.control;
                } else if (row.storedKind() == StoredKind::Flag) {
                    EXPECT_EQ(value.stored == "1", values.checked(setting)) << row.control;
                } else {
                    EXPECT_EQ(value.stored, values.text(setting)) << row.control;
                }
            }
}

class RoundTrip : public ::testing::Test {
protected:
    // Every generated and decoded file of the fixture lives here.
    TempProgramDir dir;
    std::vector<PrinterType> types;
    void SetUp() override
    {
        for (const QString &path : shippedProfiles())
            types.push_back(shippedType(path));
        ASSERT_FALSE(types.empty());
    }

    // One generated state through the whole way; the file goes to disk through `save` when asked.
    void roundTrip(Generator &generator, const PrinterType &type, bool save)
    {
        // Start::Empty makes each state start from an empty file at the same path.
        ProfileFile generated(dir.path("generated.CFG"), ProfileFile::Start::Empty);
        generator.section(generated, type.name, type.facts->heads);
        const ControlValues values = rules::settingsValues(generated, type.name, type.profile);
        std::vector<int> order{0, 1, 2};
        // The shuffle is seeded from the generator, so the string order repeats with the seed.
        std::shuffle(order.begin(), order.end(), std::mt19937(unsigned(generator.pick(1000))));
        const bool restarts = generator.pick(2);
        const QByteArray bytes = sent(values, type.profile, order, restarts);

        const auto sequences = decode(bytes, type.facts);
        ASSERT_TRUE(decodedWhole(sequences)) << bytes.toStdString();
        expectValuesCameBack(sequences, values);

        PrinterStore store;
        for (const DecodedSequence &sequence : sequences)
            store.take(sequence);
        // The store collects every sequence and settingsFromStore reads it back, giving the
        // conflicts and the keys the bytes did not carry.
        const SettingsFromBytes settings = settingsFromStore(store, *type.facts);
        EXPECT_TRUE(settings.conflicts.isEmpty()) << settings.conflicts.join("; ").toStdString();
        const std::set<QString> notCarried(settings.notCarried.begin(), settings.notCarried.end());
        // The keys not carried must be exactly the ones the type decides, no more and no fewer.
        EXPECT_EQ(notCarried, keysLeftToTheType(values, *type.facts));

        const QString path = dir.path("decoded.CFG");
        if (save) {
            writeSettingsFile(path, settings);
        } else {
            // A new file each time: rewriting one in place makes the file system flush it.
            QFile::remove(path);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::NewOnly));
            file.write(settingsFileContents(settings));
        }
        const ProfileFile written(path);
        EXPECT_EQ(written.readString("Current", "Printer Type", QString()), type.name);
        const ControlValues reread = rules::settingsValues(written, type.name, type.profile);
        // This is the round trip itself: the reread settings, sent in the same order with the same
        // restarts, must give byte for byte what was decoded.
        EXPECT_EQ(sent(reread, type.profile, order, restarts), bytes) << type.name.toStdString();
    }
};

// Runs 25 states per type in each locale, with only the first of each going through
// writeSettingsFile. One generator is shared, so the second locale gets new states.
TEST_F(RoundTrip, EveryShippedTypeInBothLocales)
{
    Generator generator(1);
    for (const auto &locale : {LocaleGuard::decimalPoint(), LocaleGuard::decimalComma()}) {
        LocaleGuard guard(locale);
        for (const PrinterType &type : types)
            for (int i = 0; i < 25 && !HasFailure(); ++i)
                roundTrip(generator, type, i == 0);
    }
}

TEST_F(RoundTrip, TenThousandGeneratedStates)
{
    Generator generator(20240531);
    for (int i = 0; i < 10000 && !HasFailure(); ++i) {
        // States cycle through the types. For example, with 4 types, state 6 uses types[2]. The
        // state number is added so a failure can be found again with this seed.
        roundTrip(generator, types[std::size_t(i) % types.size()], false);
        if (HasFailure())
            ADD_FAILURE() << "state " << i;
    }
}

// The profile's own settings, sent and read back, name no key but those left to the type.
TEST_F(RoundTrip, EachTypesOwnSettingsComeBack)
{
    for (const PrinterType &type : types) {
        const ControlValues &own = type.facts->defaults;
        const QByteArray bytes = sent(own, type.profile, {0, 1, 2}, false);
        PlayedPrinter printer(type.facts);
        // The type's own three strings must come back as three sequences that change the played
        // printer.
        const auto taken = printer.take(1, bytes);
        EXPECT_EQ(taken.sequences.size(), 3u);
        EXPECT_TRUE(taken.changed);
        const auto settings = printer.settings();
        ASSERT_TRUE(settings);
        const ProfileFile profileBack = [&] {
            dir.write("own.CFG", settingsFileContents(*settings));
            return ProfileFile(dir.path("own.CFG"));
        }();
        EXPECT_EQ(
            sent(rules::settingsValues(profileBack, type.name, type.profile), type.profile, {0, 1, 2}, false),
            bytes);
    }
}

// Bytes that another type sent: what this type decides otherwise is told.
TEST_F(RoundTrip, ATypeThatCouldNotHaveSentTheBytesIsTold)
{
    // The dereference needs both named types to be among the shipped profiles.
    const auto find = [&](const char *name) {
        return *std::find_if(types.begin(), types.end(),
                             [&](const PrinterType &t) { return t.name == name; });
    };
    const PrinterType wide = find("Veltrane VT-6 Wide");
    const PrinterType compact = find("Veltrane VT-2 Compact");
    // The wide type's defaults are decoded with the compact type's facts, and the conflicts are
    // expected in exactly this order.
    const ControlValues values = wide.facts->defaults;
    PrinterStore store;
    for (const DecodedSequence &sequence :
         decode(sent(values, wide.profile, {0, 1, 2}, false), compact.facts))
        store.take(sequence);
    const SettingsFromBytes settings = settingsFromStore(store, *compact.facts);
    EXPECT_EQ(settings.conflicts,
              QStringList({"Veltrane VT-2 Compact has no print head of width 1344 and type 4",
                           "Veltrane VT-2 Compact has no soft DIP switches",
                           "Veltrane VT-2 Compact has no field for Rewind max",
                           "Veltrane VT-2 Compact has no field for Ribbon max",
                           "Veltrane VT-2 Compact has the highest speed 100 mm/s, not 200"}));
}

// The worked examples' strings read back as the values that made them.
struct ExampleValue {
    char letter;
    Setting setting;
    const char *stored;
    // Holds the item letter, the setting and the stored text. range is compared only when set.
    const char *range = nullptr; // "min..max"
};

// Decoding runs with no type facts. Every decoded value with the same letter and setting is
// compared, and one that never appears fails.
void expectExample(const QByteArray &bytes, SequenceKind kind, const std::vector<ExampleValue> &expected)
{
    const auto sequences = decode(bytes);
    ASSERT_EQ(sequences.size(), 1u);
    ASSERT_TRUE(decodedWhole(sequences));
    EXPECT_EQ(sequences.front().kind, kind);
    EXPECT_TRUE(sequences.front().complete);
    for (const ExampleValue &want : expected) {
        bool found = false;
        for (const DecodedItem &item : sequences.front().items)
            for (const DecodedValue &value : item.values)
                if (item.letter == want.letter && value.setting == want.setting) {
                    found = true;
                    EXPECT_EQ(value.stored, want.stored) << want.letter;
                    if (want.range) {
                        EXPECT_EQ(value.range->minimum + ".." + value.range->maximum, want.range)
                            << want.letter;
                    }
                }
        EXPECT_TRUE(found) << want.letter << ' ' << settingRow(want.setting).control;
    }
}

// Each rounded length spans half an eighth of a millimetre either way. For example, 170 covers
// 169.9375 to 170.0625. LpsThreshold is exact, so its range is 100..100.
TEST(WorkedExampleDecoding, FirstMainString)
{
    expectExample(examples::FirstMain, SequenceKind::MainString,
                  {{'A', S::UseDipSwitch, "1"},
                   {'B', S::Baud, "9600"},
                   {'C', S::Parity, "No"},
                   {'C', S::DataBits, "8"},
                   {'C', S::StopBits, "1"},
                   {'D', S::SoftDip, "0"},
                   {'D', S::CutterFitted, "1"},
                   {'F', S::RewindHigh, "170", "169.9375..170.0625"},
                   {'G', S::RewindFull, "180", "179.9375..180.0625"},
                   {'H', S::HeatSetting, "100"},
                   {'J', S::RibbonLow, "36", "35.9375..36.0625"},
                   {'K', S::RibbonOut, "32.5", "32.4375..32.5625"},
                   {'L', S::AlignLeadingEdge, "0"},
                   {'S', S::PrintSpeed, "70"},
                   {'f', S::MeasureEveryError, "1"},
                   {'s', S::LpsThreshold, "100", "100..100"}});
}

// 150.125 is 1201 eighths, an odd code. The halfway points 1200.5 and 1201.5 round to the even
// 1200 and 1202, so both ends are excluded, giving 150.0626..150.1874. 20.25 is 162 eighths, an
// even code, so both halfway ends are kept.
TEST(WorkedExampleDecoding, SecondMainStringWithItsHalvesToEven)
{
    // 150.125 mm is 1201 eighths exactly; 20.1875 mm lies halfway and went to the even 162.
    expectExample(examples::SecondMain, SequenceKind::MainString,
                  {{'A', S::GapSensor, "1"},
                   {'B', S::Baud, "19200"},
                   {'C', S::Parity, "Even"},
                   {'C', S::DataBits, "7"},
                   {'C', S::StopBits, "2"},
                   {'D', S::SoftDip, "1"},
                   {'D', S::ThermalTransfer, "0"},
                   {'D', S::LabelMode, "1"},
                   {'D', S::LabelPresentSensor, "0"},
                   {'D', S::CutterFitted, "0"},
                   {'F', S::RewindHigh, "150.125", "150.0626..150.1874"},
                   {'K', S::RibbonOut, "20.25", "20.1875..20.3125"},
                   {'L', S::AlignLeadingEdge, "1"},
                   {'f', S::DontRealign, "1"},
                   {'s', S::LpsThreshold, "50", "50..50"}});
}

TEST(WorkedExampleDecoding, GeneralAndHeadStrings)
{
    // The head alignment of 0 is an even code, so both halfway ends, −0.0625 and 0.0625, are
    // included.
    expectExample(examples::General, SequenceKind::GeneralString,
                  {{'E', S::RewindMax, "220"},
                   {'E', S::RewinderFitted, "1"},
                   {'I', S::RibbonMax, "100"},
                   {'I', S::TransferFitted, "1"},
                   {'M', S::Measurement, "70"},
                   {'O', S::NoPrintOverRun, "1"},
                   {'X', S::HeadAlignment, "0", "-0.0625..0.0625"},
                   {'a', S::AutoAdvanceDistance, "2"},
                   {'c', S::DefaultCache, "20"},
                   {'e', S::ExtraCache, "0"},
                   {'d', S::SensorOffset, "64"},
                   {'k', S::CutterOffset, "20"},
                   {'m', S::MotorCurrent, "80", "80..80"},
                   {'t', S::TearbarOffset, "18"},
                   {'v', S::MaxSpeed, "150", "150..154"}});
    // A resistance of 800 covers half a unit either way, 799.5..800.5.
    expectExample(examples::Head, SequenceKind::HeadString, {{'r', S::Resistance, "800", "799.5..800.5"}});
}

// The worked examples' settings files give the same bytes after a trip through the decoder.
TEST(WorkedExampleDecoding, TheirSettingsFileBuildsTheSameBytes)
{
    TempProgramDir dir;
    // The profile is a minimal type named Beta with cbxSoftDIP enabled, so it has the soft DIP
    // switches the second main string sets.
    dir.write("type.VLT", "[Printer]\nName=Beta\n[DISPLAY]\ncbxSoftDIP=1\n");
    const ProfileFile profile(dir.path("type.VLT"));
    const auto facts = std::make_shared<PrinterTypeFacts>(printerTypeFacts(
        "Beta", rules::settingsValues(profile, "Beta", profile), rules::readHeadList(profile), profile));
    PlayedPrinter printer(facts);
    // The three strings are rebuilt in the same order with no restarts, so the bytes must match
    // exactly.
    const QByteArray bytes = examples::SecondMain + examples::General + examples::Head;
    printer.take(1, bytes);
    writeSettingsFile(dir.path("decoded.CFG"), *printer.settings());
    const ControlValues reread = rules::settingsValues(ProfileFile(dir.path("decoded.CFG")), "Beta", profile);
    EXPECT_EQ(mainString(reread) + advancedString(reread) + printHeadString(reread, profile), bytes);
}

} // namespace
