// The printer-type profiles and the text file shipped in data/: faults here reach every user,
// and nothing else reads these files before the program does.

#include "ShippedData.h"
#include "storage/Numbers.h"
#include "storage/ProfileFile.h"
#include "storage/TextTables.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// The text-file tests append "VLTText.ini" straight onto this folder, so it is expected to end
// with a separator.
QString dataDir() { return shippedDataDir(); }

// Each path becomes one Profile in loadProfiles. The first test requires at least four of them,
// each with a file name ending in ".VLT".
QStringList profilePaths() { return shippedProfiles(); }

std::optional<double> decimal(const QString &text)
{
    // The text is normalised before parsing, and the result is empty when it is not a decimal.
    // Profile::number turns that empty result into -1e9.
    return tryParseDecimal(NormaliseDecimal(text));
}

// The keys of section "DISPLAY" that the program knows and that are on when missing; cbxSoftDIP,
// off when missing, is added to them below.
const char *const kDisplayKeys[] = {"gpbSettingsFile",
                                    "gpbRibbon",
                                    "edtRibbonLow",
                                    "edtRibbonOut",
                                    "edtRewindHigh",
                                    "edtRewindFull",
                                    "gpbLabelSensor",
                                    "rbnGapSensor",
                                    "rbnUseDipSwitch",
                                    "rbnMarkSensor",
                                    "rbnAutoDetect",
                                    "cbxAlignLeadingEdge",
                                    "gpbMainPrintDefaults",
                                    "edtHeatSetting",
                                    "edtPrintSpeed",
                                    "gpbLabelMeasurement",
                                    "rbnMeasureEveryError",
                                    "rbnMeasurePowerOn",
                                    "rbnRealignEveryError",
                                    "rbnMeasureErrorOnly",
                                    "rbnDontRealign",
                                    "btnCalibrate",
                                    "cbxThermalTransfer",
                                    "cbxLabelMode",
                                    "cbxLabelPresentSensor",
                                    "gpbPrintOptions",
                                    "cbxCutterFitted",
                                    "edtLPSThreshold",
                                    "btnPrintTest",
                                    "gpbPrintHeadType",
                                    "cboPrintHeadType",
                                    "edtResistance",
                                    "gpbAdvancedPrintDefaults",
                                    "edtSensorOffset",
                                    "edtMeasurement",
                                    "edtMotorCurrent",
                                    "edtAutoAdvanceDistance",
                                    "gpbPrinterOptionsFitted",
                                    "cbxTransferFitted",
                                    "cbxRewinderFitted",
                                    "gpbSpoolSize",
                                    "edtRibbonMax",
                                    "edtRewindMax",
                                    "gpbCache",
                                    "edtExtraCache",
                                    "edtDefaultCache",
                                    "gpbPrinterOffsets",
                                    "edtTearbarOffset",
                                    "edtStandardAdvance",
                                    "edtCutterOffset",
                                    "edtHeadAlignment",
                                    "cbxNoPrintOverrun",
                                    "gpbCompatibility"};

// Maps each lower-cased DISPLAY key to the value it has when a profile leaves it out. The map is
// built once on first use and shared by every test. Keys are lower-cased so that a profile's key
// matches it whatever its letter case.
const QMap<QString, int> &displayRules()
{
    static const QMap<QString, int> rules = [] {
        QMap<QString, int> r;
        for (const char *key : kDisplayKeys)
            r.insert(QString::fromLatin1(key).toLower(), 1);
        // Inserted after the loop so that cbxsoftdip is the one known key that is off by default.
        r.insert(QStringLiteral("cbxsoftdip"), 0);
        return r;
    }();
    return rules;
}

// The rules as the program will apply them, unknown keys left out.
QMap<QString, int> effectiveDisplay(const ProfileFile &profile)
{
    // Starts from the defaults and overrides a known key only when its value parses as a whole
    // number. An unknown key, or a value such as "yes", leaves the default in place. For example,
    // "CBXSoftDIP=1" sets cbxsoftdip to 1, while "edtFoo=0" is skipped. The result is keyed in
    // lower case.
    QMap<QString, int> effective = displayRules();
    for (const QString &key : profile.sectionKeys(QStringLiteral("DISPLAY"))) {
        if (!effective.contains(key.toLower()))
            continue;
        if (auto v = tryParseInt(profile.readString(QStringLiteral("DISPLAY"), key, QString())))
            effective[key.toLower()] = *v;
    }
    return effective;
}

QString headKey(int n)
{
    // For example, headKey(3) is "Head3", the key used for the third head in the HEAD NAME, HEAD
    // RESISTANCE, HEAD WIDTH and HEAD TYPE sections.
    return QStringLiteral("Head%1").arg(n);
}

// file is the bare file name, used in failure traces. name is the profile's Printer/Name, which is
// also the section that value, number and flag read from.
struct Profile {
    QString file;
    ProfileFile ini;
    QString name;
    QString value(const char *key) const { return ini.readString(name, QString::fromLatin1(key), QString()); }
    // A missing or non-decimal value becomes -1e9. A comparison with it on the left of LE
    // therefore passes, and one with it on the right fails: with "Ribbon max" missing, the check
    // "Ribbon low <= Ribbon max - 10" fails.
    double number(const char *key) const { return decimal(value(key)).value_or(-1e9); }
    // Only the exact text "1" counts as ticked; "true", " 1" and a missing key all read as off.
    bool flag(const char *key) const { return value(key) == QLatin1String("1"); }
};

// Reads every file again on each call, so tests share no state. The name stays empty when
// Printer/Name is missing; the first test reports that.
std::vector<Profile> loadProfiles()
{
    std::vector<Profile> profiles;
    for (const QString &path : profilePaths()) {
        ProfileFile ini(path);
        const QString name = ini.readString(QStringLiteral("Printer"), QStringLiteral("Name"), QString());
        profiles.push_back({QFileInfo(path).fileName(), ini, name});
    }
    return profiles;
}

// ---------------------------------------------------------------------------------------------

TEST(SampleDataProfiles, AreThereWithDistinctNamesAndTheirOwnSettingsSection)
{
    const auto profiles = loadProfiles();
    // The folder is printed on failure so that a wrong or empty data path is easy to see.
    ASSERT_GE(profiles.size(), 4u) << qPrintable(dataDir());
    QSet<QString> names;
    for (const Profile &p : profiles) {
        SCOPED_TRACE(p.file.toStdString());
        EXPECT_TRUE(p.file.endsWith(QLatin1String(".VLT")));
        // An ASSERT here ends the whole test at the first profile without a name, since the checks
        // that follow need one.
        ASSERT_FALSE(p.name.isEmpty()) << "no Printer/Name";
        EXPECT_NE(p.name, QStringLiteral("None"));
        EXPECT_FALSE(names.contains(p.name)) << "two profiles named " << p.name.toStdString();
        names.insert(p.name);
        EXPECT_TRUE(p.ini.hasSection(p.name)) << "no section named " << p.name.toStdString();
    }
}

TEST(SampleDataProfiles, SelectExactlyOneButtonOfEachRadioGroup)
{
    // In each group the profile must set exactly one key to "1". A key that is missing counts as
    // not selected. For example, "Measure at power on=1" with the rest 0 or absent gives 1.
    const std::vector<std::vector<const char *>> groups = {
        {"Measure at every error", "Measure at power on", "Realign every error", "Measure error only",
         "Dont realign"},
        {"Use dip switch", "Auto detect", "Gap sensor", "Mark sensor"},
    };
    for (const Profile &p : loadProfiles()) {
        for (const auto &group : groups) {
            int selected = 0;
            for (const char *key : group)
                selected += p.flag(key) ? 1 : 0;
            EXPECT_EQ(selected, 1) << p.file.toStdString() << ", group of " << group.front();
        }
    }
}

TEST(SampleDataProfiles, PassTheSpoolCheckAndTheSpeedLimit)
{
    for (const Profile &p : loadProfiles()) {
        SCOPED_TRACE(p.file.toStdString());
        // Defaults that the spool check would question on the first Apply.
        if (p.flag("Thermal transfer fitted")) {
            // For example, with "Ribbon max" at 100, "Ribbon low" may be at most 90, and "Ribbon
            // out" at most that low value.
            EXPECT_LE(p.number("Ribbon low"), p.number("Ribbon max") - 10);
            EXPECT_LE(p.number("Ribbon out"), p.number("Ribbon low"));
        }
        if (p.flag("Internal rewinder fitted")) {
            EXPECT_LE(p.number("Rewind full"), p.number("Rewind max") - 10);
            EXPECT_LE(p.number("Rewind high"), p.number("Rewind full"));
        }
        // "Max Speed" must be a whole number, while "Print Speed" is read as a decimal and
        // compared against it.
        const auto maxSpeed = tryParseInt(p.value("Max Speed"));
        ASSERT_TRUE(maxSpeed.has_value()) << "Max Speed missing or not a whole number";
        EXPECT_LE(p.number("Print Speed"), *maxSpeed);
    }
}

TEST(SampleDataProfiles, ListAsManyHeadsAsTheyCountWithWholeNumberData)
{
    // A head name must begin with its width in millimetres. The captured width times 8 must equal
    // HEAD WIDTH: "104 mm, 8 dots/mm" needs 832.
    const QRegularExpression widthInName(QStringLiteral("^(\\d+) mm, 8 dots/mm"));
    for (const Profile &p : loadProfiles()) {
        SCOPED_TRACE(p.file.toStdString());
        const auto count =
            tryParseInt(p.ini.readString(QStringLiteral("NUMBER"), QStringLiteral("HEAD"), QString()));
        ASSERT_TRUE(count.has_value());
        ASSERT_GE(*count, 1);
        // Each head section must hold exactly count keys. Only Head1 to HeadN are read below, so a
        // key under another name shows up as an empty or missing value.
        for (const char *section : {"HEAD NAME", "HEAD RESISTANCE", "HEAD WIDTH", "HEAD TYPE"})
            EXPECT_EQ(p.ini.sectionKeys(QString::fromLatin1(section)).size(), *count) << section;

        QSet<QString> names;
        for (int n = 1; n <= *count; ++n) {
            SCOPED_TRACE(headKey(n).toStdString());
            const QString name = p.ini.readString(QStringLiteral("HEAD NAME"), headKey(n), QString());
            EXPECT_FALSE(name.isEmpty());
            EXPECT_FALSE(names.contains(name)) << "two heads named " << name.toStdString();
            names.insert(name);

            // A fraction here stops the resistance field's entry check with an error box.
            const auto ohms =
                tryParseInt(p.ini.readString(QStringLiteral("HEAD RESISTANCE"), headKey(n), QString()));
            ASSERT_TRUE(ohms.has_value());
            // The accepted range is 200 to 2000 ohms, inclusive at both ends.
            EXPECT_GE(*ohms, 200);
            EXPECT_LE(*ohms, 2000);

            const auto dots =
                tryParseInt(p.ini.readString(QStringLiteral("HEAD WIDTH"), headKey(n), QString()));
            ASSERT_TRUE(dots.has_value());
            const auto match = widthInName.match(name);
            ASSERT_TRUE(match.hasMatch()) << name.toStdString();
            EXPECT_EQ(*dots, match.captured(1).toInt() * 8) << "width in dots disagrees with the name";

            const auto type =
                tryParseInt(p.ini.readString(QStringLiteral("HEAD TYPE"), headKey(n), QString()));
            ASSERT_TRUE(type.has_value());
            EXPECT_GE(*type, 1);
        }
    }
}

TEST(SampleDataProfiles, DefaultHeadIsOneOfTheTypesOwnWithAResistanceTheEntryCheckAccepts)
{
    for (const Profile &p : loadProfiles()) {
        SCOPED_TRACE(p.file.toStdString());
        // A missing count becomes 0, so no head is searched, head stays 0 and the ASSERT below
        // fails.
        const int count =
            tryParseInt(p.ini.readString(QStringLiteral("NUMBER"), QStringLiteral("HEAD"), QString()))
                .value_or(0);
        int head = 0;
        // If two heads had the same name the last would win; the previous test already forbids
        // duplicate names.
        for (int n = 1; n <= count; ++n)
            if (p.ini.readString(QStringLiteral("HEAD NAME"), headKey(n), QString()) ==
                p.value("Print head type"))
                head = n;
        ASSERT_NE(head, 0) << "Print head type names no head: " << p.value("Print head type").toStdString();
        const int nominal =
            tryParseInt(p.ini.readString(QStringLiteral("HEAD RESISTANCE"), headKey(head), QString()))
                .value_or(0);
        const double resistance = p.number("Resistance");
        // The profile's resistance must be within 15% of the chosen head's: a nominal 1000 allows
        // 850 to 1150. A missing "Resistance" reads as -1e9 and fails the lower bound.
        EXPECT_GE(resistance, nominal * 0.85);
        EXPECT_LE(resistance, nominal * 1.15);
    }
}

TEST(SampleDataProfiles, DisplayRulesUseKnownKeysAndAgreeWithTheDefaults)
{
    for (const Profile &p : loadProfiles()) {
        SCOPED_TRACE(p.file.toStdString());
        // A misspelt key is silently ignored by the program and leaves the control enabled.
        for (const QString &key : p.ini.sectionKeys(QStringLiteral("DISPLAY"))) {
            EXPECT_TRUE(displayRules().contains(key.toLower())) << "unknown rule " << key.toStdString();
            // A value that is not a whole number would be passed over by effectiveDisplay and
            // leave the default in force.
            EXPECT_TRUE(tryParseInt(p.ini.readString(QStringLiteral("DISPLAY"), key, QString())).has_value())
                << key.toStdString();
        }
        const QMap<QString, int> rules = effectiveDisplay(p.ini);
        // A unit the type lacks must not be ticked as fitted by its defaults, or the printer is told
        // to watch a spool that is not there.
        if (rules.value(QStringLiteral("cbxtransferfitted")) == 0 ||
            rules.value(QStringLiteral("edtribbonmax")) == 0) {
            EXPECT_FALSE(p.flag("Thermal transfer fitted"));
        }
        if (rules.value(QStringLiteral("cbxrewinderfitted")) == 0 ||
            rules.value(QStringLiteral("edtrewindmax")) == 0) {
            EXPECT_FALSE(p.flag("Internal rewinder fitted"));
        }
        if (rules.value(QStringLiteral("cbxcutterfitted")) == 0) {
            EXPECT_FALSE(p.flag("Cutter Fitted"));
        }
        if (rules.value(QStringLiteral("cbxlabelpresentsensor")) == 0) {
            EXPECT_FALSE(p.flag("Label Present sensor"));
        }
    }
}

TEST(SampleDataProfiles, DifferInTheirDisplayRules)
{
    QSet<QString> distinct;
    bool softDip = false;
    for (const Profile &p : loadProfiles()) {
        // QMap iterates in key order, so equal rule sets flatten to equal strings. Values are
        // reduced to 0 or 1, so 1 and 2 count as the same. The test needs at least two different
        // sets, and at least one with cbxsoftdip on.
        const QMap<QString, int> rules = effectiveDisplay(p.ini);
        QStringList flat;
        for (auto it = rules.cbegin(); it != rules.cend(); ++it)
            flat << it.key() + QLatin1Char('=') + QString::number(it.value() != 0);
        distinct.insert(flat.join(QLatin1Char(';')));
        softDip = softDip || rules.value(QStringLiteral("cbxsoftdip")) != 0;
    }
    EXPECT_GE(distinct.size(), 2);
    EXPECT_TRUE(softDip) << "no type takes its print options as software DIP switches";
}

// ---------------------------------------------------------------------------------------------

TEST(SampleDataTexts, HaveAMessageForEveryNumberTheProgramShows)
{
    // Message keys are the number followed by "Message": 34 gives "34Message".
    const ProfileFile texts(dataDir() + QStringLiteral("VLTText.ini"));
    ASSERT_TRUE(texts.existed());
    for (int n : {2, 10, 22, 27, 34, 101, 105, 106, 110, 111, 112, 113, 121, 122, 124, 125, 201, 202}) {
        const QString text =
            texts.readString(QStringLiteral("Messages"), QStringLiteral("%1Message").arg(n), QString());
        EXPECT_FALSE(text.isEmpty()) << "message " << n;
        // The dialog is at most 400 pixels wide and three lines high; a longer text is cut off.
        EXPECT_LE(text.size(), 150) << "message " << n;
    }
}

TEST(SampleDataTexts, KeepTheLeadingBlankOfTheCheckListLines)
{
    const ProfileFile texts(dataDir() + QStringLiteral("VLTText.ini"));
    EXPECT_FALSE(texts.readString(QStringLiteral("Labels"), QStringLiteral("mmoProblem1"), QString())
                     .startsWith(QLatin1Char(' ')));
    for (int n = 2; n <= 6; ++n) {
        const QString line =
            texts.readString(QStringLiteral("Labels"), QStringLiteral("mmoProblem%1").arg(n), QString());
        EXPECT_TRUE(line.startsWith(QLatin1String(" - "))) << n << ": '" << line.toStdString() << "'";
    }
}

// A key the program does not read is a text nobody sees, and usually a misspelt key whose control
// then shows its built-in default; a key missing from the sample leaves nothing to translate.
TEST(SampleDataTexts, HoldEveryCaptionAndHintKeyAndNoOther)
{
    const ProfileFile texts(dataDir() + QStringLiteral("VLTText.ini"));
    struct {
        const char *section;
        std::vector<std::span<const TextRow>> tables;
        QStringList alsoRead;
    } sections[] = {
        {"Labels",
         {labelTextRows(), windowTextRows()},
         // The output-port window reads its advice from the same section, and the problem window
         // the reasons a port failed.
         {"mmoWarning1", "mmoWarning2", "mmoWarning3", "mmoWarning4", "PortReasonNoPort", "PortReasonNoDevice", "PortReasonShortWrite", "PortReasonOpen", "PortReasonConfigure", "PortReasonWrite", "PortReasonClose", "PortReasonTimeout", "PortReasonPermission", "PortReasonBusy", "PortReasonHolder", "PortReasonGone", "PortReasonGoneParallel", "PortReasonNotSerial", "PortReasonNotADevice", "PortReasonChooseFile", "PortReasonOutside", "PortReasonFullPath",
          // a device that is no port, named for what it is, and a terminal left locked
          "PortReasonNotAPort", "PortKindNull", "PortKindZero", "PortKindFull", "PortKindRandom", "PortKindMemory", "PortKindKernelLog", "PortKindVirtualConsole", "PortKindConsole", "PortKindOwnTerminal", "PortKindTerminalMaker", "PortKindNoPort", "PortKindOther", "PortKindOtherClass", "PortReasonPortsOnly", "PortReasonFixEntry", "PortReasonStaleLock", "PortNoticeStaleLock",
          // and for printers on the network and print queues, and the job a queue made.
          "PortReasonNoAnswer", "PortReasonLookup", "PortReasonNameServer", "PortReasonNameUnknown", "PortReasonNameServerGiven", "PortReasonNameUnknownGiven", "PortReasonConnect", "PortReasonNetworkStalled", "PortReasonRefused", "PortReasonNoRoute", "PortReasonNetworkTimeout", "PortReasonReset", "PortReasonPrintSystemSays", "PortReasonNoQueue", "PortReasonCheckQueue", "PortReasonCheckQueueGiven", "PortReasonQueueStopped", "PortReasonStartQueue", "PortReasonQueueRejecting", "PortReasonAcceptQueue", "PortReasonJobRefused", "PortReasonNoPrintSystem", "PortReasonStartPrintSystem", "PortReasonJobNotKept", "PortReasonPrintSystemName", "PortReasonPrintSystemUnknown", "PortReasonRemotePrintSystem", "PortReasonPrintSystemSilent", "PortReasonPrintSystemBroke", "PortReasonOutOfFiles", "PortReasonBadAddress", "PortReasonAddressForm", "PortJobSent",
          // The names of the program's files, what was wrong with one and what happens next, and
          // the question before a send to a port's standard device.
          "FileSettings", "FileState", "FileTexts", "FileProfile", "FileTooLarge", "FileNotAFile", "FileUnreadable",
          "FileNextSettings", "FileNextState", "FileNextTexts", "FileNextProfile", "PortMapDefault",
          // The names a screen reader says for the advanced window's two Apply buttons.
          "ApplyHeadName", "ApplyAllName"}},
        {"Hints", {hintTextRows()}, {}},
    };
    // Builds the set of keys the program reads, lower-cased, from the caption tables plus
    // alsoRead. It then checks both ways: every such key is in the file, and every key in the file
    // is in the set.
    for (const auto &s : sections) {
        const QString section = QLatin1String(s.section);
        QSet<QString> read;
        for (const QString &key : s.alsoRead)
            read.insert(key.toLower());
        for (const auto &table : s.tables)
            for (const TextRow &row : table)
                read.insert(QString::fromUtf8(row.key).toLower());
        for (const QString &key : std::as_const(read))
            EXPECT_TRUE(texts.hasKey(section, key)) << s.section << ": " << key.toStdString();
        for (const QString &key : texts.sectionKeys(section))
            EXPECT_TRUE(read.contains(key.toLower()))
                << s.section << ": " << key.toStdString() << " is read by nobody";
    }
}

} // namespace
