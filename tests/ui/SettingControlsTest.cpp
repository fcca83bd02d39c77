// The settings controls through the binding the program uses: every radio button's printer code
// reaches the bytes, and the windows build the same strings as the settings read without them.

#include "CaseName.h"
#include "Controls.h"
#include "ModalScript.h"
#include "ProgramFixture.h"
#include "ShippedData.h"
#include "commands/AdvancedStrings.h"
#include "commands/CommandStrings.h"
#include "rules/SettingsValues.h"
#include "storage/ProfileFile.h"
#include "ui/Advanced.h"
#include "ui/Main.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testcases::PrintTo;

// One row per radio button: name is also the button's object name, and key is the settings entry
// that selects it when set to 1.
struct RadioCase {
    const char *name;
    const char *key;  // its key in the settings section
    const char *item; // what the main string carries while it is selected
};

// Both groups, with the printer codes the printer takes.
const RadioCase kRadios[] = {
    {"rbnGapSensor", "Gap sensor", "\x1B#6A"},
    {"rbnMarkSensor", "Mark sensor", "\x1B#2A"},
    {"rbnAutoDetect", "Auto detect", "\x1B#1A"},
    {"rbnUseDipSwitch", "Use dip switch", "\x1B#0A"},
    {"rbnMeasureEveryError", "Measure at every error", "\x1B#42f"},
    {"rbnMeasurePowerOn", "Measure at power on", "\x1B#41f"},
    {"rbnRealignEveryError", "Realign every error", "\x1B#25f"},
    {"rbnMeasureErrorOnly", "Measure error only", "\x1B#10f"},
    {"rbnDontRealign", "Dont realign", "\x1B#0f"},
};

// The item of the radio group the case's button belongs to, as the string carries it.
QByteArray groupItem(const QByteArray &built, char letter)
{
    // The item ends at its group's letter followed by the next escape and starts at the last
    // escape before that. For "\x1B#6A\x1B#16B" and 'A' that gives "\x1B#6A". If the letter never
    // stands before an escape, the result is empty and the comparison fails.
    const qsizetype end = built.indexOf(QByteArray(1, letter) + '\x1B');
    const qsizetype begin = built.lastIndexOf('\x1B', end);
    return begin < 0 || end < 0 ? QByteArray() : built.mid(begin, end - begin + 1);
}

class RadioButtons : public ::testing::TestWithParam<RadioCase> {
protected:
    void SetUp() override
    {
        program.writeProfile("A.VLT", "Alpha");
        // The only port listed is FILE, so the Apply test below writes its bytes to the file it
        // chooses.
        program.dir.write("VLTCurr.ini", "[Ports]\nPort1=FILE\nEnumerated=1\n");
        program.createWindows();
        program.showMain();
        m = program.main;
    }
    // The group's letter is the last byte of the case's item: 'A' for the sensor group and 'f' for
    // the measurement group.
    char letter() const { return QByteArray(GetParam().item).back(); }

    ProgramFixture program;
    TfrmMain *m = nullptr;
};

TEST_P(RadioButtons, ASettingsFileSelectsTheButtonWhoseCodeTheMainStringCarries)
{
    const RadioCase &c = GetParam();
    // Only the case's key is set, so the checked button and the main string's item must both
    // follow from that one entry.
    program.dir.write("s.CFG", QByteArray("[Alpha]\n") + c.key + "=1\n");
    m->OpenINI(program.dir.path("s.CFG"), "Main");
    ASSERT_TRUE(rbn(m, c.name)->isChecked());
    EXPECT_EQ(groupItem(m->GetOutputStringMain(), letter()), QByteArray(c.item));
}

TEST_P(RadioButtons, TheUsersPickIsAppliedWithItsCode)
{
    const RadioCase &c = GetParam();
    QTest::mouseClick(rbn(m, c.name), Qt::LeftButton);
    ASSERT_TRUE(rbn(m, c.name)->isChecked());
    const QString out = program.dir.path("out.PRN");
    // Answers the two windows Apply raises, in turn: first a dialog with a btnOk button, then the
    // file chooser, pointed at out.PRN.
    ModalScript script;
    script.then([](QDialog &d) { d.findChild<QPushButton *>("btnOk")->click(); })
        .then(ModalScript::chooseFile(out));
    m->btnApply->click();
    // The bytes written to the file, not just the built string, must carry the button's code.
    EXPECT_EQ(groupItem(program.dir.read("out.PRN"), letter()), QByteArray(c.item));
}

INSTANTIATE_TEST_SUITE_P(BothGroups, RadioButtons, ::testing::ValuesIn(kRadios), ByCaseName());

// What the windows build after start and after showing the advanced window, against what the same
// files give without any window.
struct Built {
    QByteArray main, general, head;
    // Field-by-field equality lets one EXPECT_EQ cover all three strings.
    bool operator==(const Built &) const = default;
};

// Percent-encoding makes the escape bytes readable when a comparison fails.
void PrintTo(const Built &b, std::ostream *os)
{
    *os << b.main.toPercentEncoding().constData() << " | " << b.general.toPercentEncoding().constData()
        << " | " << b.head.toPercentEncoding().constData();
}

Built builtByTheWindows(ProgramFixture &program)
{
    Built built;
    built.main = program.main->GetOutputStringMain();
    ModalScript script;
    // The advanced window is modal, so both of its strings are read inside the script while it is
    // open, and then it is cancelled.
    script.then([&](QDialog &d) {
        auto &advanced = static_cast<TfrmAdvanced &>(d);
        built.general = advanced.GetOutputStringAdvanced(false);
        built.head = advanced.GetOutputStringAdvanced(true);
        advanced.btnCancel->click();
    });
    // The values of a settings file opened meanwhile arrive as edits, so Cancel asks about them.
    if (program.main->OpenedFilePending())
        script.then(ModalScript::pressLeft());
    // When this click returns, the script has run and filled built.general and built.head.
    program.main->btnAdvanced->click();
    return built;
}

Built builtFromTheFiles(const QString &settings, const QString &type, const QString &profilePath)
{
    const ProfileFile profile(profilePath);
    // The values come from the files alone, and the profile is passed on again for the head
    // string.
    const ControlValues values = rules::settingsValues(ProfileFile(settings), type, profile);
    return {mainString(values), advancedString(values), printHeadString(values, profile)};
}

TEST(SettingsWithoutWindows, BuildWhatTheWindowsBuildForEveryShippedProfile)
{
    // Each shipped profile gets a fresh fixture whose folder holds only that profile.
    for (const QString &shipped : shippedProfiles()) {
        SCOPED_TRACE(shipped.toStdString());
        ProgramFixture program;
        QFile source(shipped);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QString name = QFileInfo(shipped).fileName();
        program.dir.write(name, source.readAll());
        program.createWindows();
        program.showMain();
        const QString type = program.main->CurrentPrinterType();
        // With no state file written, the profile itself is passed as the settings source as well
        // as the profile.
        EXPECT_EQ(builtByTheWindows(program),
                  builtFromTheFiles(program.dir.path(name), type, program.dir.path(name)));
    }
}

TEST(SettingsWithoutWindows, BuildWhatTheWindowsBuildAfterOpeningASettingsFile)
{
    ProgramFixture program;
    // A profile with two heads, the second 640 wide, and a Max Speed of 200.
    program.writeProfile("B.VLT", "Beta",
                         "[DISPLAY]\ncbxSoftDIP=1\n[NUMBER]\nHEAD=2\n[HEAD NAME]\nHead1=A\nHead2=B\n"
                         "[HEAD WIDTH]\nHead2=640\n[Beta]\nMax Speed=200\n");
    // A settings file covering most controls, with fractional ribbon and rewind values, head type
    // B and keys for both radio groups.
    program.dir.write("s.CFG",
                      "[Beta]\nBaud=19200\nParity=Even\nData bits=7\nStop bits=2\nRibbon low=30\n"
                      "Ribbon out=20.1875\nRewind high=150.125\nRewind full=160\nMeasure at every error=0\n"
                      "Dont realign=1\nUse dip switch=0\nGap sensor=1\nAlign leading edge=1\n"
                      "Heat Setting=120\nPrint Speed=100\nThermal Transfer=0\nLabel mode=1\n"
                      "Label Present sensor=0\nLPS threshold=50\nCutter Fitted=0\nPrint head type=B\n"
                      "Resistance=900\nMotor current=60\n[Current]\nPrinter Type=Beta\n");
    program.createWindows();
    program.showMain();
    {
        ModalScript script;
        script.then(ModalScript::chooseFile(program.dir.path("s.CFG")));
        program.main->btnOpenClick();
    }
    // Opening leaves the file's values pending as edits, so builtByTheWindows also answers
    // Cancel's question.
    const Built windows = builtByTheWindows(program);
    // The main string is also pinned to exact bytes, so the two builders cannot drift together
    // unnoticed.
    EXPECT_EQ(windows.main, QByteArray("%%XCCS00\x1B#6A\x1B#16B\x1B#13C\x1B#135D\x1B#1201F\x1B#1280G\x1B#120H"
                                       "\x1B#240J\x1B#162K\x1B#1L\x1B#100S\x1B#0f\x1B#127s\x1B#w"));
    EXPECT_EQ(windows, builtFromTheFiles(program.dir.path("s.CFG"), "Beta", program.dir.path("B.VLT")));
}

} // namespace
