/*
 * Exercises the output port window TfrmWarning without showing the main window. The fixture writes
 * one profile and creates the windows, and loadPorts writes a VLTCurr.ini and has the main
 * window's Ini reload the port list from it. ShowWarning runs modally, so each test queues
 * ModalScript handlers that read the advice memo or press buttons while the window is up. The
 * tests check the chosen port, the restart box and the returned OutputRequest.
 */
#include "ui/Warning.h"
#include "CaseName.h"
#include "Controls.h"
#include "ModalScript.h"
#include "ProgramFixture.h"
#include "Widgets.h"
#include "storage/ProfileFile.h"
#include "ui/Ini.h"
#include "ui/Main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class OutputPortWindow : public ::testing::Test {
protected:
    ProgramFixture program;
    TfrmWarning *w = nullptr;

    void SetUp() override
    {
        program.writeProfile("A.VLT", "Alpha");
        program.createWindows();
        w = program.warning;
    }
    void loadPorts(const QByteArray &state)
    {
        program.dir.write("VLTCurr.ini", state);
        // LoadPortList reads the file straight away. No start is involved, so no report boxes
        // appear.
        program.main->Ini().LoadPortList();
    }
    QStringList memo() const { return w->mmoWarning->toPlainText().split('\n'); }
    void choosePort(const QString &port)
    {
        const int i = cbo(w, "cboPort")->findText(port);
        cbo(w, "cboPort")->setCurrentIndex(i);
        // Emitting activated makes the pick count as the user's, and that is what ticks the
        // restart box in AdviceFollowsPortAndRestart.
        emit cbo(w, "cboPort")->activated(i);
    }
};

TEST_F(OutputPortWindow, PortListComesFromTheFoundPorts)
{
    const struct {
        const char *name;
        const char *state;
        const char *list;
        const char *selected;
        bool restart;
    } cases[] = {
        {"remembered LPT1", "[Ports]\nPort1=COM1\nPort2=COM2\nPort3=LPT1\nEnumerated=1\n[Current]\nPort=LPT1\n",
         "COM1|COM2|LPT1", "LPT1", true},
        {"nothing remembered", "[Ports]\nPort1=COM1\nPort2=COM2\nPort3=LPT1\nEnumerated=1\n", "COM1|COM2|LPT1",
         "COM1", false},
        {"gap skipped and Port9 never read", "[Ports]\nPort1=LPT1\nPort3=COM3\nPort9=COM4\nEnumerated=1\n",
         "LPT1|COM3", "LPT1", true},
        {"remembered port gone", "[Ports]\nPort1=COM2\nEnumerated=1\n[Current]\nPort=COM1\n", "COM2", "COM2", false},
        {"letter case of the remembered port counts", "[Ports]\nPort1=COM1\nPort2=FILE\nEnumerated=1\n[Current]\nPort=file\n",
         "COM1|FILE", "COM1", false},
        {"file offered", "[Ports]\nPort1=COM1\nPort2=FILE\nEnumerated=1\n[Current]\nPort=FILE\n", "COM1|FILE", "FILE",
         true},
        {"no ports: no COM port, so restart", "[Ports]\nEnumerated=1\n", "", "", true},
    };
    for (const auto &c : cases) {
        // The box is set opposite to the expected value first, so the load itself must set it. In
        // these cases it ends ticked exactly when the selected port is not a COM port, or when
        // there is no port at all.
        cbx(w, "cbxReboot")->setChecked(!c.restart);
        loadPorts(c.state);
        // Port1=LPT1 and Port3=COM3 are listed, and Port9=COM4 is not.
        EXPECT_EQ(entries(cbo(w, "cboPort")).join('|'), c.list) << c.name;
        // A remembered port is selected only if it is listed with the same letter case. Otherwise
        // the first entry is, so "file" gives COM1, and an empty list selects nothing.
        EXPECT_EQ(cbo(w, "cboPort")->currentText(), c.selected) << c.name;
        EXPECT_EQ(cbx(w, "cbxReboot")->isChecked(), c.restart) << c.name;
    }
}

TEST_F(OutputPortWindow, AdviceFollowsPortAndRestart)
{
    // VLTText.ini supplies the mmoWarning2 line, which ends the advice whenever a restart is
    // wanted.
    program.dir.write("VLTText.ini", "[Labels]\nmmoWarning2=Open the head.\n");
    loadPorts("[Ports]\nPort1=COM1\nPort2=LPT1\nEnumerated=1\n");
    const QString w1 = "The printer should be forced to a baud rate of 9600 bps.";
    const QString w3 = "Make sure the printer is ready to print.";
    const QString w4 = "WARNING: When the printer is restarted it will revert to its programmed baud rate.";
    cbo(program.main, "cboBaud")->setCurrentText("9600");
    cbo(program.main, "cboParity")->setCurrentIndex(0);
    cbo(program.main, "cboDataBits")->setCurrentIndex(1);
    cbo(program.main, "cboStopBits")->setCurrentIndex(0);

    QStringList seen;
    ModalScript script;
    // The memo is read while the window is open, then the window is rejected so ShowWarning
    // returns.
    auto record = [&](QDialog &d) {
        seen = memo();
        d.reject();
    };
    // Calibration: no restart offered.
    script.then(record);
    // Calibration gives w1, a blank line and w3, and hides the restart box.
    w->ShowWarning(false);
    EXPECT_EQ(seen, QStringList({w1, "", w3}));
    EXPECT_FALSE(cbx(w, "cbxReboot")->isVisible());

    // Apply, COM1, restart cleared.
    script.then(record);
    w->ShowWarning(true);
    EXPECT_EQ(seen, QStringList({w1, ""}));

    // Apply, COM1, restart wanted, framing not the link's own.
    cbx(w, "cbxReboot")->setChecked(true);
    // The main window's baud is changed to 19200 before this showing.
    cbo(program.main, "cboBaud")->setCurrentText("19200");
    script.then(record);
    w->ShowWarning(true);
    // The restart adds w4, a blank line and the VLTText.ini text after w1.
    EXPECT_EQ(seen, QStringList({w1, "", w4, "", "Open the head."}));

    // Apply, LPT1, restart ticked by the change of port.
    script.then([&](QDialog &d) {
        choosePort("LPT1");
        seen = memo();
        d.reject();
    });
    w->ShowWarning(true);
    EXPECT_TRUE(cbx(w, "cbxReboot")->isChecked());
    // For LPT1 the baud rate advice w1 is dropped, and the two blank lines stay.
    EXPECT_EQ(seen, QStringList({"", "", "Open the head."}));

    // Unticking the box recomposes the advice at once.
    cbx(w, "cbxReboot")->setChecked(false);
    EXPECT_EQ(memo(), QStringList({"", ""}));
}

TEST_F(OutputPortWindow, OkCancelAndCloseSetTheChoice)
{
    loadPorts("[Ports]\nPort1=COM1\nPort2=LPT1\nEnumerated=1\n[Current]\nPort=LPT1\n");
    ModalScript script;
    const auto pressOk = [](QDialog &d) { d.findChild<QPushButton *>("btnOk")->click(); };
    script.then(pressOk);
    OutputRequest chosen = w->ShowWarning(true);
    EXPECT_EQ(w->OutputChoice(), "P");
    EXPECT_EQ(chosen.choice, OutputRequest::Choice::Port);
    EXPECT_EQ(chosen.port, "LPT1");
    // LPT1 is remembered, so the showing opens with LPT1 selected and the restart ticked.
    EXPECT_TRUE(chosen.restart) << "a parallel port starts with the restart ticked";
    EXPECT_FALSE(w->isVisible());

    // The restart counts only where it was offered.
    script.then(pressOk);
    chosen = w->ShowWarning(false);
    EXPECT_EQ(chosen.choice, OutputRequest::Choice::Port);
    // The box stays ticked from before, but ShowWarning(false) returns no restart.
    EXPECT_FALSE(chosen.restart);

    script.then([](QDialog &d) { d.findChild<QPushButton *>("btnCancel")->click(); });
    chosen = w->ShowWarning(true);
    EXPECT_EQ(w->OutputChoice(), "C");
    EXPECT_EQ(chosen.choice, OutputRequest::Choice::Cancel);
    // Cancel returns no port.
    EXPECT_TRUE(chosen.port.isEmpty());

    script.then(pressOk).then([](QDialog &d) {
        // The second showing begins with "C" even though the first ended with OK. It is then shut
        // by the close box.
        EXPECT_EQ(static_cast<TfrmWarning &>(d).OutputChoice(), "C") << "every showing starts cancelled";
        d.close();
    });
    w->ShowWarning(true);
    chosen = w->ShowWarning(true);
    EXPECT_EQ(w->OutputChoice(), "C") << "the close box keeps what the showing set";
    EXPECT_EQ(chosen.choice, OutputRequest::Choice::Cancel);
    // Five showings, each listed once.
    EXPECT_EQ(script.shown(),
              QStringList({"frmWarning", "frmWarning", "frmWarning", "frmWarning", "frmWarning"}));
}

TEST_F(OutputPortWindow, FileChoiceAsksForAFileUntilChosenOrCancelled)
{
    loadPorts("[Ports]\nPort1=COM1\nPort2=FILE\nEnumerated=1\n[Current]\nPort=FILE\n");
    const QString out = program.dir.path("labels.PRN");
    ModalScript script;
    bool stillOpen = false;
    script.then([&](QDialog &d) {
        auto *ok = d.findChild<QPushButton *>("btnOk");
        // With FILE selected, OK opens SaveDialog1. That dialog is answered by the next queued
        // handler while this one is still running.
        ok->click(); // the file dialog is cancelled
        stillOpen = d.isVisible() && static_cast<TfrmWarning &>(d).OutputChoice() == "C";
        ok->click(); // offered again, cancelled again
        d.findChild<QPushButton *>("btnCancel")->click();
    });
    script.then(ModalScript::reject()).then(ModalScript::reject()); // both file dialogs cancelled
    w->ShowWarning(true);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(w->OutputChoice(), "C");
    // Two save dialogs, both rejected, and the warning window stayed open between them.
    EXPECT_EQ(script.shown(), QStringList({"frmWarning", "SaveDialog1", "SaveDialog1"}));

    script.then([](QDialog &d) { d.findChild<QPushButton *>("btnOk")->click(); })
        .then(ModalScript::chooseFile(out));
    const OutputRequest chosen = w->ShowWarning(true);
    EXPECT_EQ(w->OutputChoice(), "F");
    EXPECT_EQ(chosen.choice, OutputRequest::Choice::File);
    // Once a file is chosen, OK ends with "F" and the chosen path.
    EXPECT_EQ(chosen.file, out);
}

TEST_F(OutputPortWindow, ASettingsReadSelectsThePortWithoutTouchingTheRestart)
{
    loadPorts("[Ports]\nPort1=COM1\nPort2=LPT1\nEnumerated=1\n");
    ASSERT_FALSE(cbx(w, "cbxReboot")->isChecked());
    program.dir.write("s.CFG", "[Alpha]\nPort=LPT1\n");
    program.main->OpenPrinterType(program.dir.path("none"));
    // OpenINI reads Port=LPT1 from s.CFG's Alpha section and selects it. Unlike a user pick, this
    // leaves the restart box clear.
    program.main->OpenINI(program.dir.path("s.CFG"), "Warning");
    EXPECT_EQ(cbo(w, "cboPort")->currentText(), "LPT1");
    EXPECT_FALSE(cbx(w, "cbxReboot")->isChecked());
}

TEST_F(OutputPortWindow, ThePortInUseIsStored)
{
    loadPorts("[Ports]\nPort1=COM1\nPort2=LPT1\nEnumerated=1\n[Current]\nPrinter Type=Alpha\n");
    choosePort("LPT1");
    // SaveCurrentPort writes Current/Port and leaves the Printer Type key already there untouched.
    program.main->Ini().SaveCurrentPort();
    EXPECT_EQ(ProfileFile::read(program.dir.path("VLTCurr.ini"), "Current", "Port", ""), "LPT1");
    EXPECT_EQ(ProfileFile::read(program.dir.path("VLTCurr.ini"), "Current", "Printer Type", ""), "Alpha");
    loadPorts("[Ports]\nEnumerated=1\n");
    program.main->Ini().SaveCurrentPort();
    // With an empty list an empty Port is written. The default "x" tells an empty value from a
    // missing key.
    EXPECT_EQ(ProfileFile::read(program.dir.path("VLTCurr.ini"), "Current", "Port", "x"), "");
}

} // namespace
