/*
 * Drives the program's start and end. ProgramFixture writes printer type profiles and the
 * current-state file VLTCurr.ini into a program directory, and the fixture tests then call
 * createWindows and showMain in that order. ModalScript answers each modal window in turn with the
 * handler queued next and records the names of the windows shown, so an empty shown() list means
 * nothing was asked. The tests check which profile loads, what start and end write to VLTCurr.ini,
 * when leaving asks message 124, and how files that cannot be read are reported.
 */
#include "Controls.h"
#include "ModalScript.h"
#include "ProgramFixture.h"
#include "Pty.h"
#include "StartedProgram.h"
#include "UserInput.h"
#include "Widgets.h"
#include "storage/ProfileFile.h"
#include "storage/ProgramDir.h"
#include "ui/Layout.h"
#include "ui/Main.h"
#include "ui/SpinF.h"
#include "ui/Warning.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(Startup, FirstStartWithoutStateTakesTheFirstTypesProfile)
{
    ProgramFixture program;
    // Zeta's profile is written before Alpha's, yet Alpha is the one taken, so the first type is
    // not the first file written.
    program.writeProfile("z.VLT", "Zeta", "[Zeta]\nBaud=2400\n");
    program.writeProfile("a.VLT", "Alpha", "[Alpha]\nBaud=4800\nRibbon low=40,5\n");
    program.createWindows();
    program.showMain();
    TfrmMain *m = program.main;
    EXPECT_EQ(m->CurrentPrinterType(), "Alpha");
    EXPECT_EQ(m->CurrentPrinterTypeFile(), "a.VLT");
    EXPECT_EQ(cbo(m, "cboBaud")->currentText(), "4800");
    // The profile stores 40,5 and the field shows 40.5.
    EXPECT_EQ(edt(m, "edtRibbonLow")->text(), "40.5");
    EXPECT_FALSE(m->SettingsChanged()) << "loading is no edit";
    EXPECT_FALSE(m->OpenedFilePending());
    EXPECT_EQ(m->HelpFilePath(), program.dir.dir() + "Veltool.hlp");

    // Ending right after start asks nothing.
    ModalScript script;
    EXPECT_TRUE(m->close());
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST(Startup, FirstRunRecordsThePortsAndEndingAddsOnlyThePort)
{
    ProgramFixture program;
    program.writeProfile("a.VLT", "Alpha");
    program.createWindows();
    program.showMain();
    // With no VLTCurr.ini beforehand, start alone creates it, holding the Enumerated flag but
    // neither a Current section nor a type's settings.
    ASSERT_TRUE(program.dir.exists("VLTCurr.ini"));
    const ProfileFile afterStart(program.dir.path("VLTCurr.ini"));
    EXPECT_EQ(afterStart.readString("Ports", "Enumerated", ""), "1");
    EXPECT_FALSE(afterStart.hasSection("Current"));
    EXPECT_FALSE(afterStart.hasSection("Alpha"));

    EXPECT_TRUE(program.main->close());
    const ProfileFile afterEnd(program.dir.path("VLTCurr.ini"));
    // Comparing the whole key list proves that the end adds Port alone under Current, with no
    // Printer Type or other key.
    EXPECT_EQ(afterEnd.sectionKeys("Current"), QStringList{"Port"});
    // The stored port is whatever the warning window's list has selected.
    EXPECT_EQ(afterEnd.readString("Current", "Port", "x"), cbo(program.warning, "cboPort")->currentText());
    EXPECT_FALSE(afterEnd.hasSection("Alpha")) << "settings are stored only by an apply";
}

TEST(Startup, AReadOnlyCurrentStateFileIsReportedOnceAndStillOffersThePortsFound)
{
    ProgramFixture program;
    program.writeProfile("a.VLT", "Alpha");
    // The ports were never looked for; the devices found this time are COM1 and LPT2.
    const Pty com1, lpt2;
    // Each symlink in the program directory points at a pseudo-terminal. This makes the Port
    // Devices entries for COM1 and LPT2 resolve, while every entry marked absent does not.
    for (const auto &[name, device] : {std::pair("com1-device", &com1), std::pair("lpt2-device", &lpt2)})
        ASSERT_EQ(::symlink(QFile::encodeName(device->path()).constData(),
                            QFile::encodeName(program.dir.path(QLatin1String(name))).constData()),
                  0);
    // The state has no Enumerated key, and its remembered Port1=COM1, Port2=LPT1 differ from the
    // COM1 and LPT2 that are found, so the ports are looked for and need writing.
    const QByteArray state("[Current]\nPrinter Type=Alpha\nPort=COM1\n[Ports]\nPort1=COM1\nPort2=LPT1\n"
                           "[Port Devices]\nCOM1=com1-device\nCOM2=absent\nCOM3=absent\nCOM4=absent\n"
                           "LPT1=absent\nLPT2=lpt2-device\nLPT3=absent\nLPT4=absent\n");
    program.dir.write("VLTCurr.ini", state);
    ::chmod(QFile::encodeName(program.dir.path("VLTCurr.ini")).constData(), 0444);
    // The file was made read-only (0444) just above, so recording the ports at start fails.
    program.createWindows();
    {
        ModalScript script;
        script.then(ModalScript::accept());
        program.showMain();
        EXPECT_EQ(script.shown(), QStringList{"errorBox"}) << "the ports could not be recorded";
    }
    // The list holds the ports found, although they could not be recorded.
    EXPECT_EQ(entries(cbo(program.warning, "cboPort")), QStringList({"COM1", "LPT2"}));
    EXPECT_EQ(cbo(program.warning, "cboPort")->currentText(), "COM1");
    EXPECT_EQ(program.main->HelpFilePath(), program.dir.dir() + "Veltool.hlp") << "start went on";
    {
        ModalScript script;
        script.then(ModalScript::accept());
        EXPECT_TRUE(program.main->close());
        // Storing the port at the end fails too and is reported again.
        EXPECT_EQ(script.shown(), QStringList{"errorBox"});
    }
    // The read-only file is left byte for byte as it was written.
    EXPECT_EQ(program.dir.read("VLTCurr.ini"), state);
}

TEST(Startup, ExitAsksOnlyAfterAChange)
{
    ProgramFixture program;
    program.writeProfile("a.VLT", "Alpha");
    program.createWindows();
    program.showMain();
    TfrmMain *m = program.main;
    // setCurrentIndex by itself is not an edit (see EditsOfEveryKindMarkTheSettingsChanged), so
    // activated is emitted as a user pick would.
    cbo(m, "cboBaud")->setCurrentIndex(0);
    emit cbo(m, "cboBaud")->activated(0);
    ASSERT_TRUE(m->SettingsChanged());
    {
        ModalScript script;
        // pressRight answers No to message 124, and the window stays up.
        script.then(ModalScript::pressRight());
        m->btnExit->click();
        EXPECT_EQ(script.shown(), QStringList{"message 124"});
        EXPECT_TRUE(m->isVisible());
    }
    {
        ModalScript script;
        // pressLeft goes on leaving. The menu item asks the same question as the button.
        script.then(ModalScript::pressLeft());
        m->mnuExit->trigger();
        EXPECT_EQ(script.shown(), QStringList{"message 124"});
        EXPECT_FALSE(m->isVisible());
    }
}

TEST(Startup, CtrlXAndEscEndTheProgramFromTheMainWindowsFields)
{
    // Both keys run in a fresh program. The field's text is selected, so a Ctrl+X that cut would
    // empty it.
    for (bool escape : {false, true}) {
        StartedProgram started("");
        TfrmMain *m = started.m;
        ASSERT_TRUE(activate(m));
        edt(m, "edtHeatSetting")->setFocus();
        edt(m, "edtHeatSetting")->selectAll();
        // Marking the settings changed makes an Exit ask message 124, which is how the test sees
        // the key reached Exit.
        m->setSettingsChanged(true);
        ModalScript script;
        script.then(ModalScript::pressRight());
        QTest::keyClick(edt(m, "edtHeatSetting"), escape ? Qt::Key_Escape : Qt::Key_X,
                        escape ? Qt::NoModifier : Qt::ControlModifier);
        EXPECT_EQ(script.shown(), QStringList{"message 124"}) << (escape ? "Esc" : "Ctrl+X");
        EXPECT_EQ(edt(m, "edtHeatSetting")->text(), "100") << "nothing was cut";
    }
}

TEST(Startup, EscWithAListOpenClosesOnlyTheList)
{
    for (bool byMouse : {false, true}) {
        SCOPED_TRACE(byMouse ? "opened by mouse" : "opened by Alt+Down");
        StartedProgram started("");
        TfrmMain *m = started.m;
        ASSERT_TRUE(activate(m));
        m->setSettingsChanged(true); // so an Exit would ask message 124
        cbo(m, "cboParity")->setFocus();
        if (byMouse)
            QTest::mouseClick(cbo(m, "cboParity"), Qt::LeftButton);
        else
            QTest::keyClick(cbo(m, "cboParity"), Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(cbo(m, "cboParity")->view()->isVisible()) << "the list is open";

        {
            ModalScript script; // nothing may be asked
            // The Esc goes to the popup view, not the combo box, so it must stop at the list.
            QTest::keyClick(cbo(m, "cboParity")->view(), Qt::Key_Escape);
            EXPECT_TRUE(script.shown().isEmpty());
        }
        EXPECT_FALSE(cbo(m, "cboParity")->view()->isVisible()) << "the list closed";
        EXPECT_TRUE(m->isVisible());

        // Esc again, with the list closed, presses Exit.
        ModalScript script;
        script.then(ModalScript::pressRight());
        QTest::keyClick(cbo(m, "cboParity"), Qt::Key_Escape);
        EXPECT_EQ(script.shown(), QStringList{"message 124"});
        EXPECT_TRUE(m->isVisible()) << "No keeps the program running";
    }
}

TEST(Startup, EditsOfEveryKindMarkTheSettingsChanged)
{
    ProgramFixture program;
    program.writeProfile("a.VLT", "Alpha");
    program.createWindows();
    program.showMain();
    TfrmMain *m = program.main;
    const std::function<void()> edits[] = {
        [m] { edt(m, "edtHeatSetting")->setText("105"); },
        [m] { rbn(m, "rbnGapSensor")->setChecked(true); },
        [m] { cbx(m, "cbxLabelMode")->toggle(); },
        [m] { emit cbo(m, "cboParity")->activated(1); },
    };
    for (const auto &edit : edits) {
        // The flag is cleared before each edit, so each kind must set it on its own.
        m->setSettingsChanged(false);
        edit();
        EXPECT_TRUE(m->SettingsChanged());
    }
    // A selection made by the program is no edit.
    m->setSettingsChanged(false);
    cbo(m, "cboParity")->setCurrentIndex(2);
    EXPECT_FALSE(m->SettingsChanged());
}

TEST(Startup, ProgramDirIsTheExecutablesDirectoryWhateverTheWorkingDirectory)
{
    const QString before = QDir::currentPath();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    const QString dir = ProgramDir();
    // The working directory is put back at once, before the checks, so a failure does not leave
    // the test process elsewhere.
    QDir::setCurrent(before);
    EXPECT_EQ(dir, QCoreApplication::applicationDirPath() + "/");
    EXPECT_NE(dir, elsewhere.path() + "/");
}

TEST(Startup, CentringRoundsHalvesToEven)
{
    const struct {
        int screenW, screenH, windowW, windowH, left, top;
    } cases[] = {
        {1024, 768, 541, 471, 242, 148}, // 148.5 -> 148, 241.5 -> 242
        {1024, 768, 543, 469, 240, 150}, // 149.5 -> 150, 240.5 -> 240
        {800, 800, 800, 800, 0, 0},
        {800, 600, 1000, 700, -100, -50},
    };
    // A window as large as the screen lands at 0,0. A larger one goes negative: (800-1000)/2 =
    // -100 and (600-700)/2 = -50.
    for (const auto &c : cases) {
        const QPoint p = layout::centreRoundingToEven(QRect(0, 0, c.screenW, c.screenH), QSize(c.windowW, c.windowH));
        EXPECT_EQ(p, QPoint(c.left, c.top)) << c.windowW << "x" << c.windowH;
    }
}

} // namespace

namespace {

TEST(Startup, AnOversizedCurrentStateFileIsReportedOnceAndLeftAlone)
{
    ProgramFixture program;
    program.writeProfile("a.VLT", "Alpha", "[Alpha]\nBaud=4800\n");
    QByteArray huge("[Alpha]\nBaud=1200\n");
    // Two MiB of semicolon padding make the file too large, while the text before it would set
    // Baud to 1200.
    huge += QByteArray(2 * 1024 * 1024, ';');
    program.dir.write("VLTCurr.ini", huge);
    program.createWindows();
    QString box;
    {
        ModalScript script;
        script.then([&](QDialog &d) {
            if (auto *label = d.findChild<QLabel *>("qt_msgbox_label"))
                box = label->text();
            d.accept();
        });
        program.showMain();
        EXPECT_EQ(script.shown(), QStringList{"errorBox"}) << "one report, not one per reading";
    }
    EXPECT_TRUE(box.contains(program.dir.path("VLTCurr.ini"))) << box.toStdString();
    EXPECT_TRUE(box.contains("too large")) << box.toStdString();
    // 4800 comes from Alpha's profile, so none of the oversized state file was used.
    EXPECT_EQ(cbo(program.main, "cboBaud")->currentText(), "4800")
        << "the profile's settings, not the file's";

    // Opening such a file as a settings file loads nothing.
    program.dir.write("big.CFG", huge);
    // 9600 is set first, so any load from big.CFG would show as a changed baud rate.
    cbo(program.main, "cboBaud")->setCurrentIndex(cbo(program.main, "cboBaud")->findText("9600"));
    ModalScript script;
    script.then(ModalScript::chooseFile(program.dir.path("big.CFG"))).then(ModalScript::accept());
    program.main->btnOpen->click();
    EXPECT_EQ(script.shown(), QStringList({"OpenDialog1", "errorBox"}));
    EXPECT_EQ(cbo(program.main, "cboBaud")->currentText(), "9600");
    // Neither the start nor the failed open rewrote the oversized state file.
    EXPECT_EQ(program.dir.read("VLTCurr.ini"), huge);
}

} // namespace

namespace {

// Reads the message box text through the label Qt names qt_msgbox_label, then accepts the box. The
// result is empty when no such label exists.
QString acceptNotingText(QDialog &d)
{
    QString text;
    if (auto *label = d.findChild<QLabel *>("qt_msgbox_label"))
        text = label->text();
    d.accept();
    return text;
}

// Every printer type's profile that could not be read is named once in the one report at start,
// for what it is; the readable ones are not.
TEST(Startup, EveryUnreadablePrinterTypeProfileIsReportedOnce)
{
    ProgramFixture program;
    program.writeProfile("a.VLT", "Alpha", "[Alpha]\nBaud=4800\n");
    // b.VLT and c.VLT are written directly rather than through writeProfile, and both exceed the
    // size the program reads.
    const QByteArray huge = "[Printer]\nName=Huge\n" + QByteArray(2 * 1024 * 1024, ';');
    program.dir.write("b.VLT", huge);
    program.dir.write("c.VLT", huge);
    program.createWindows();
    QString box;
    {
        ModalScript script;
        script.then([&](QDialog &d) { box = acceptNotingText(d); });
        program.showMain();
        EXPECT_EQ(script.shown(), QStringList{"errorBox"});
    }
    for (const char *name : {"b.VLT", "c.VLT"}) {
        const QString named = "The printer type profile " + program.dir.path(name);
        // Counting the full phrase with the path proves each profile is named exactly once in the
        // one report.
        EXPECT_EQ(box.count(named), 1) << name << ": " << box.toStdString();
    }
    EXPECT_FALSE(box.contains(program.dir.path("a.VLT")));
    // One "listed as \"None\"" per unreadable profile, two in all.
    EXPECT_EQ(box.count("listed as \"None\""), 2) << box.toStdString();
}

// The report at start names the current-state file for what it is and says what happens next.
TEST(Startup, AnUnreadableCurrentStateFileIsNamedForWhatItIs)
{
    ProgramFixture program;
    program.writeProfile("a.VLT", "Alpha");
    program.dir.write("VLTCurr.ini", QByteArray(2 * 1024 * 1024, ';'));
    program.createWindows();
    QString box;
    ModalScript script;
    script.then([&](QDialog &d) { box = acceptNotingText(d); });
    program.showMain();
    EXPECT_TRUE(box.startsWith("The current-state file " + program.dir.path("VLTCurr.ini") + " is too large"))
        << box.toStdString();
    EXPECT_TRUE(box.contains("the devices behind the ports are the standard ones")) << box.toStdString();
    // The report names the current-state file for what it is and never calls it a profile file.
    EXPECT_FALSE(box.contains("profile file"));
}

// Without the current-state file the ports stand for their standard devices, which may not be the
// printer: before a send the user hears which device, and may stop there.
TEST(Startup, ASendWithTheStandardPortMapAsksFirstNamingTheDevice)
{
    ProgramFixture program;
    program.writeProfile("a.VLT", "Alpha");
    // A directory where VLTCurr.ini should be makes the file unreadable, so the ports fall back to
    // their standard devices. The start report is accepted.
    ASSERT_TRUE(QDir(program.dir.dir()).mkdir("VLTCurr.ini"));
    program.createWindows();
    {
        ModalScript start;
        start.then(ModalScript::accept());
        program.showMain();
    }
    // Both Print Label and Apply go through the same check before sending.
    for (const bool printLabel : {false, true}) {
        SCOPED_TRACE(printLabel ? "Print Label" : "Apply");
        ModalScript script;
        script.then([](QDialog &d) {
            auto &w = static_cast<TfrmWarning &>(d);
            // The ports are probed afresh without the file, and a test machine may have no serial
            // line to find; a desktop's list would hold COM1.
            if (cbo(&w, "cboPort")->findText("COM1") < 0)
                cbo(&w, "cboPort")->addItem("COM1");
            const int com1 = cbo(&w, "cboPort")->findText("COM1");
            cbo(&w, "cboPort")->setCurrentIndex(com1);
            w.btnOk->click();
        });
        QString question;
        script.then([&](QDialog &d) {
            if (auto *label = d.findChild<QLabel *>("qt_msgbox_label"))
                question = label->text();
            d.reject(); // Cancel
        });
        (printLabel ? program.main->btnPrintTest : program.main->btnApply)->click();
        // The handler rejects the port map question, and nothing follows it: no message and no
        // send.
        EXPECT_EQ(script.shown(), QStringList({"frmWarning", "portMapWarning"})) << "nothing sent, no message";
        EXPECT_TRUE(question.contains("The current-state file " + program.dir.path("VLTCurr.ini")))
            << question.toStdString();
        // The question names COM1's standard device by its path.
        EXPECT_TRUE(question.contains("COM1 stands for its standard device /dev/ttyS0")) << question.toStdString();
    }
}

} // namespace
