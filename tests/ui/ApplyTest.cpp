// Apply, the prints and Calibrate through the real windows, to pseudo-terminals standing in for a
// serial and a parallel port, and an output file; the current-state file read back from disk.

#include "ConcurrentWriters.h"
#include "Controls.h"
#include "ModalScript.h"
#include "ProgramFixture.h"
#include "Pty.h"
#include "storage/ProfileFile.h"
#include "ui/Advanced.h"
#include "ui/CommProb.h"
#include "ui/Main.h"
#include "ui/SpinF.h"
#include "ui/Warning.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// This is the byte string the main window builds when every value is its read default. It is 80
// bytes long; with the four-byte restart suffix it makes the 84 bytes a port receives.
const QByteArray kFirstExample("%%XCCS00\x1B#0A\x1B#8B\x1B#2C\x1B#20D\x1B#1360F\x1B#1440G\x1B#100H\x1B#288J"
                               "\x1B#260K\x1B#0L\x1B#70S\x1B#42f\x1B#255s\x1B#w");
// The advanced window's general string from read defaults, 96 bytes long.
const QByteArray kGeneralExample("%%XCCS00\x1B#1760E\x1B#800I\x1B#70M\x1B#1O\x1B#0X\x1B#16a\x1B#0b\x1B#20c\x1B#0e"
                                 "\x1B#512d\x1B#160k\x1B#204m\x1B#144t\x1B#30v\x1B#1200x\x1B#16g\x1B#w");
// The advanced window's head string from read defaults.
const QByteArray kHeadExample("%%XCCS00\x1B#832W\x1B#1h\x1B#800r\x1B#w");

// The program over a profile that holds no settings, so every value is its read default: the
// main window then builds the first worked example and the advanced window the general one.
// COM1 and LPT1 are pseudo-terminals, COM2 a device that is gone.
class Apply : public ::testing::Test {
protected:
    void SetUp() override
    {
        // COM1 and LPT1 are mapped to the pseudo-terminals' paths, converted to local 8-bit bytes
        // by QFile::encodeName. Every other device is "absent", so opening COM2 fails. The [Ports]
        // keys give the four choices offered in the port window.
        program.dir.write("VLTCurr.ini", QByteArray("[Port Devices]\nCOM1=") + QFile::encodeName(printer.path())
                                             + "\nCOM2=absent\nCOM3=absent\nCOM4=absent\nLPT1="
                                             + QFile::encodeName(parallel.path()) + "\nLPT2=absent\n"
                                               "LPT3=absent\nLPT4=absent\n[Ports]\nPort1=COM1\nPort2=COM2\n"
                                               "Port3=LPT1\nPort4=FILE\nEnumerated=1\n");
        // profile() is virtual. Because gtest calls SetUp after the fixture is fully constructed,
        // a subclass's override is the one used here.
        program.writeProfile("A.VLT", "Alpha", profile());
        program.createWindows();
        program.showMain();
        m = program.main;
        a = program.advanced;
        // The snapshot is taken after the windows are shown, so writes made at startup are part of
        // the baseline that stateUnchanged compares against.
        stateBefore = program.dir.read("VLTCurr.ini");
    }
    virtual QByteArray profile() const { return {}; }

    // Answers the output-port window: this port, the restart as given, OK.
    static ModalScript::Answer choose(const char *port, bool restart)
    {
        // findText gives -1 for a port name that is not listed, and setCurrentIndex(-1) leaves the
        // combo with no selection.
        return [port, restart](QDialog &d) {
            auto &w = static_cast<TfrmWarning &>(d);
            cbo(&w, "cboPort")->setCurrentIndex(cbo(&w, "cboPort")->findText(QLatin1String(port)));
            cbx(&w, "cbxReboot")->setChecked(restart);
            w.btnOk->click();
        };
    }
    QString stateSection(const char *key) const
    {
        // The key is read from the [Alpha] section on disk. "none" marks a missing key, so a
        // missing key can be told apart from an empty value.
        return ProfileFile(program.dir.path("VLTCurr.ini")).readString("Alpha", QLatin1String(key), "none");
    }
    // The whole file is compared byte for byte, so any write at all, even one that changes no
    // value, counts as a change.
    bool stateUnchanged() const { return program.dir.read("VLTCurr.ini") == stateBefore; }

    // The pseudo-terminals are declared before the program, so they exist when SetUp writes their
    // paths, and they are destroyed after the program.
    Pty printer;
    Pty parallel;
    ProgramFixture program;
    TfrmMain *m = nullptr;
    TfrmAdvanced *a = nullptr;
    QByteArray stateBefore;
};

TEST_F(Apply, MainApplySendsOneWriteAndRecordsTheState)
{
    m->setSettingsChanged(true);
    ModalScript script;
    script.then(choose("COM1", true));
    m->btnApply->click();
    EXPECT_EQ(script.shown(), QStringList{"frmWarning"});
    // Exactly 84 bytes are expected, in one write: the example followed by the restart suffix.
    const QByteArray sent = printer.receive(84);
    EXPECT_EQ(sent, kFirstExample + "\x1B#!!");
    EXPECT_EQ(sent.size(), 84);
    EXPECT_FALSE(m->SettingsChanged());
    EXPECT_EQ(stateSection("Baud"), "9600");
    // Ribbon low is recorded in its written form "36.0", which shows the main window's values are
    // stored on a successful send.
    EXPECT_EQ(stateSection("Ribbon low"), "36.0");
    EXPECT_EQ(ProfileFile(program.dir.path("VLTCurr.ini")).readString("Current", "Printer Type", ""), "Alpha");
}

// Another writer (veltool --find-ports) changes the file while the apply records it: both stay.
TEST_F(Apply, AnApplyRecordedWhileAnotherWriterChangesTheFileKeepsBoth)
{
    const QString state = program.dir.path("VLTCurr.ini");
    SlowWriter other(state, [](ProfileFile &file) { file.writeString("Port Devices Found", "LPT4", "/dev/usb/lp0"); });
    FolderWatch watch(program.dir.dir());
    // The other writer is set to finish once the folder watch reaches the lock file and the state
    // file named here, while the apply is recording.
    other.finishOnceReached(watch, {".VLTCurr.ini.lock", "VLTCurr.ini"});
    ModalScript script;
    script.then(choose("COM1", true));
    m->btnApply->click();
    EXPECT_EQ(script.shown(), QStringList{"frmWarning"});
    // The other writer must report success before the file is checked. The three reads then show
    // the apply's keys and the other writer's key side by side.
    ASSERT_TRUE(other.finish());

    EXPECT_EQ(stateSection("Baud"), "9600");
    EXPECT_EQ(ProfileFile(state).readString("Current", "Printer Type", ""), "Alpha");
    EXPECT_EQ(ProfileFile(state).readString("Port Devices Found", "LPT4", ""), "/dev/usb/lp0");
}

TEST_F(Apply, WithoutRestartMessage34FollowsTheSend)
{
    ModalScript script;
    script.then(choose("COM1", false)).then(ModalScript::pressLeft());
    m->btnApply->click();
    EXPECT_EQ(script.shown(), QStringList({"frmWarning", "message 34"}));
    // Without restart only the 80-byte example is sent, with no suffix.
    EXPECT_EQ(printer.receive(80), kFirstExample);
}

TEST_F(Apply, AParallelPortAndAFileTakeTheirBytes)
{
    {
        ModalScript script;
        script.then(choose("LPT1", true));
        m->btnApply->click();
    }
    EXPECT_EQ(parallel.receive(84), kFirstExample + "\x1B#!!");
    {
        ModalScript script;
        script.then(choose("FILE", true)).then(ModalScript::chooseFile(program.dir.path("out.PRN")));
        m->btnApply->click();
        // Choosing FILE raises a save dialog instead of writing to a device.
        EXPECT_EQ(script.shown(), QStringList({"frmWarning", "SaveDialog1"})) << "no message 34 for a file";
    }
    EXPECT_EQ(program.dir.read("out.PRN"), kFirstExample) << "a file never carries the restart";
    EXPECT_EQ(stateSection("Baud"), "9600") << "a file apply is recorded like a port apply";
}

TEST_F(Apply, CancelSendsAndSavesNothing)
{
    m->setSettingsChanged(true);
    ModalScript script;
    // Rejecting the port window stops the apply: SettingsChanged stays set, nothing is recorded
    // and no byte reaches COM1.
    script.then(ModalScript::reject());
    m->btnApply->click();
    EXPECT_TRUE(m->SettingsChanged());
    EXPECT_TRUE(stateUnchanged());
    EXPECT_TRUE(printer.drain().isEmpty());
}

TEST_F(Apply, APortThatFailsShowsMessage22ThenTheProblemWindowAndSavesNothing)
{
    m->setSettingsChanged(true);
    ModalScript script;
    QString reason;
    // COM2 maps to a device that is absent, so opening it fails. pressLeft closes message 22, and
    // the last answer reads the problem window's reason before accepting it.
    script.then(choose("COM2", true)).then(ModalScript::pressLeft()).then([&](QDialog &d) {
        reason = static_cast<TfrmCommProb &>(d).failureReason();
        d.accept();
    });
    m->btnApply->click();
    EXPECT_EQ(script.shown(), QStringList({"frmWarning", "message 22", "frmCommProb"}));
    EXPECT_TRUE(reason.contains("COM2")) << "the window says which port failed and why: " << reason.toStdString();
    EXPECT_TRUE(m->SettingsChanged());
    EXPECT_TRUE(stateUnchanged());
}

TEST_F(Apply, APrinterThatStopsReadingFailsTheApplyAndSavesNothing)
{
    // After this the pseudo-terminal no longer reads, so the send fails partway and the failure
    // path must close the port.
    printer.stopTaking();

    ModalScript script;
    script.then(choose("COM1", true)).then(ModalScript::pressLeft()).then(ModalScript::accept());
    m->btnApply->click();
    EXPECT_EQ(script.shown(), QStringList({"frmWarning", "message 22", "frmCommProb"}));
    EXPECT_TRUE(stateUnchanged());
    EXPECT_TRUE(printer.free()) << "the port is closed";
}

TEST_F(Apply, AFailedSpoolCheckStopsTheApplyBeforeThePortWindow)
{
    edt(m, "edtRibbonOut")->setText("50"); // above ribbon low
    ModalScript script;
    // pressRight answers No to message 113. The apply still ends before the port window.
    script.then(ModalScript::pressRight());
    m->btnApply->click();
    EXPECT_EQ(script.shown(), QStringList{"message 113"});
    EXPECT_TRUE(stateUnchanged());
}

// A value that does not convert, a head width that is no whole number, and an output file that
// cannot be written: the error box names the problem, the port is closed, and nothing is saved.
TEST_F(Apply, BadInputEndsInTheErrorBoxAndChangesNothing)
{
    // With mode 0555 the folder can be entered but not written, so creating out.PRN inside it
    // fails.
    QDir(program.dir.dir()).mkdir("locked");
    ::chmod(QFile::encodeName(program.dir.path("locked")).constData(), 0555);
    struct {
        const char *name;
        std::function<void()> prepare;
        std::function<void(ModalScript &)> answers;
        QPushButton *button;
        // This is the text the error box must contain to show it named the problem.
        const char *named;
    } cases[] = {
        // A number within the limits passes the fields' checks, but the string takes only digits.
        {"a value that does not convert", [&] { edt(m, "edtHeatSetting")->setText("+100"); },
         [](ModalScript &s) { s.then(choose("COM1", true)); }, m->btnApply, "+100"},
        {"an output file in a missing folder", [] {},
         [&](ModalScript &s) {
             s.then(choose("FILE", true)).then(ModalScript::chooseFile(program.dir.path("missing/out.PRN")));
         },
         m->btnApply, "missing/out.PRN"},
        {"an output file in a read-only folder", [] {},
         [&](ModalScript &s) {
             s.then(choose("FILE", true)).then(ModalScript::chooseFile(program.dir.path("locked/out.PRN")));
         },
         m->btnApply, "locked/out.PRN"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The heat setting is reset at the start of each case so the first case's "+100" does not
        // carry into the later ones.
        edt(m, "edtHeatSetting")->setText("100");
        c.prepare();
        // SettingsChanged is raised first so the check below can prove a failed apply leaves it
        // set.
        m->setSettingsChanged(true);
        ModalScript script;
        c.answers(script);
        QString box;
        // acceptNoting is added last so it answers the error box that follows the case's own
        // answers, keeping the box's text.
        script.then(ModalScript::acceptNoting(box));
        c.button->click();
        EXPECT_EQ(script.shown().constLast(), "errorBox");
        EXPECT_TRUE(box.contains(QLatin1String(c.named))) << box.toStdString();
        EXPECT_TRUE(printer.free()) << "the port is closed";
        EXPECT_TRUE(m->SettingsChanged());
        EXPECT_TRUE(stateUnchanged());
    }
    ::chmod(QFile::encodeName(program.dir.path("locked")).constData(), 0755);
    // Across all three cases no byte reached COM1.
    EXPECT_TRUE(printer.drain().isEmpty());
}

TEST_F(Apply, TheAdvancedWindowBuildsBothWorkedExamples)
{
    // true selects the head string and false the general string.
    EXPECT_EQ(a->GetOutputStringAdvanced(true), kHeadExample);
    EXPECT_EQ(a->GetOutputStringAdvanced(false), kGeneralExample);
    EXPECT_EQ(kGeneralExample.size(), 96);
}

TEST_F(Apply, TheAdvancedApplyRestoresTheFramingOnlyForASerialPortAt9600No81)
{
    struct {
        const char *name;
        const char *port;
        const char *baud;
        QByteArray tail;
    } cases[] = {
        {"COM at 9600 8N1", "COM1", "9600", "\x1B#2C\x1B#8B\x1B#!!"},
        {"COM at 19200", "COM1", "19200", "\x1B#!!"},
        {"LPT at 9600 8N1", "LPT1", "9600", "\x1B#!!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The baud is chosen in the main window's combo. The advanced apply reads it from there
        // and stores it with the other main-window values.
        cbo(m, "cboBaud")->setCurrentIndex(cbo(m, "cboBaud")->findText(QLatin1String(c.baud)));
        // Setting the flag directly stands for an edit, which is what makes the apply ask message
        // 121.
        a->AdvancedChanged = true;
        ModalScript script;
        script.then(ModalScript::pressLeft()).then(choose(c.port, true));
        a->btnApply->click();
        EXPECT_EQ(script.shown(), QStringList({"message 121", "frmWarning"}));
        // The bytes are read from the pseudo-terminal the chosen port maps to. The length is the
        // general string plus the case's tail.
        const QByteArray got = QLatin1String(c.port) == QLatin1String("LPT1")
                                   ? parallel.receive(kGeneralExample.size() + c.tail.size())
                                   : printer.receive(kGeneralExample.size() + c.tail.size());
        EXPECT_EQ(got, kGeneralExample + c.tail);
        // A successful advanced apply clears the edit flag.
        EXPECT_FALSE(a->AdvancedChanged);
        EXPECT_EQ(stateSection("Baud"), QLatin1String(c.baud)) << "the main window's values are stored too";
    }
}

TEST_F(Apply, NoToTheAdvancedQuestionsShowsNoPortWindow)
{
    for (QPushButton *button : {a->btnApply, a->btnApplyHead}) {
        ModalScript script;
        script.then(ModalScript::pressRight());
        button->click();
        // btnApply asks message 121 and btnApplyHead asks message 122. No ends either one at once.
        EXPECT_EQ(script.shown(), QStringList{button == a->btnApply ? "message 121" : "message 122"});
    }
    EXPECT_TRUE(stateUnchanged());
}

TEST_F(Apply, TheHeadApplySendsTheHeadString)
{
    ModalScript script;
    // Yes to 122, the port without restart, then Yes to message 34. The head string is sent with
    // no suffix.
    script.then(ModalScript::pressLeft()).then(choose("COM1", false)).then(ModalScript::pressLeft());
    a->btnApplyHead->click();
    EXPECT_EQ(script.shown(), QStringList({"message 122", "frmWarning", "message 34"}));
    EXPECT_EQ(printer.receive(kHeadExample.size()), kHeadExample);
}

class ApplyWithABrokenHeadWidth : public Apply {
protected:
    // Until the advanced window reads its head again, no head is selected: head 0.
    QByteArray profile() const override { return "[HEAD WIDTH]\nHead0=832.5\n"; }
};

// Head 0's width of 832.5 is not whole, so building the head string fails after the port is
// chosen. The error box follows and the port is closed.
TEST_F(ApplyWithABrokenHeadWidth, TheHeadApplyEndsInTheErrorBox)
{
    ModalScript script;
    script.then(ModalScript::pressLeft()).then(choose("COM1", true)).then(ModalScript::accept());
    a->btnApplyHead->click();
    EXPECT_EQ(script.shown(), QStringList({"message 122", "frmWarning", "errorBox"}));
    EXPECT_TRUE(printer.free()) << "the port is closed";
    EXPECT_TRUE(stateUnchanged());
}

TEST_F(Apply, PrintsAndCalibrateReachThePortOrReportIt)
{
    {
        ModalScript script;
        script.then(choose("COM1", false));
        m->btnPrintTest->click();
        // A print test sends 349 bytes to COM1.
        EXPECT_EQ(printer.receive(349).size(), 349);
    }
    {
        ModalScript script;
        script.then(choose("COM2", false)).then(ModalScript::pressLeft());
        m->btnCalibrate->click();
        // A failed open after Calibrate stops at message 22, unlike Apply, which goes on to the
        // problem window.
        EXPECT_EQ(script.shown(), QStringList({"frmWarning", "message 22"})) << "no problem window after Calibrate";
    }
    {
        ModalScript script;
        script.then(choose("COM2", false)).then(ModalScript::pressLeft());
        m->btnSelfTest->click();
        EXPECT_EQ(script.shown(), QStringList({"frmWarning", "message 22"}));
    }
    EXPECT_TRUE(stateUnchanged()) << "prints save nothing";
}

TEST_F(Apply, HelpTopicsAndAboutOpenTheirWindows)
{
    // The help file is written into the program folder. Help Topics reads it from there.
    program.dir.write("Veltool.hlp", "@topic IDH_CONTENTS\n@title Contents\nAll about it.\n");
    ModalScript script;
    script.then(ModalScript::accept()).then(ModalScript::accept());
    m->mnuHelpTopics->trigger();
    m->mnuAbout->trigger();
    EXPECT_EQ(script.shown(), QStringList({"frmHelp", "frmAbout"}));
}

} // namespace
