// The advanced window shown from the Advanced button: what each showing loads, what each way of
// closing asks and reloads, and Reset.

#include "Controls.h"
#include "ModalScript.h"
#include "ProgramFixture.h"
#include "ui/Advanced.h"
#include "ui/Main.h"
#include "ui/SpinF.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Alpha's profile and applied state differ in "Measurement", so a test can tell which was loaded.
class AdvancedWindow : public ::testing::Test {
protected:
    // Alpha's profile and its applied state differ in measurement, head and resistance, so each
    // test can tell which of the two a showing loaded: the applied state gives 50, Head one and
    // 810, and the profile gives 90 and the head table's values.
    void SetUp() override
    {
        // The head table lists two heads by index, so picking index 1 in the combo means Head two,
        // whose profile resistance is 1200. Head1's profile resistance of 800 differs from the
        // applied 810 on purpose.
        program.writeProfile("A.VLT", "Alpha",
                             "[Alpha]\nMeasurement=90\nRibbon max=120\nPrint head type=Head two\n"
                             "[NUMBER]\nHEAD=2\n[HEAD NAME]\nHead1=Head one\nHead2=Head two\n"
                             "[HEAD RESISTANCE]\nHead1=800\nHead2=1200\n");
        // This is the applied state the showing reads. Its resistance of 810 is not in the head
        // table, so a reload from this file can be told apart from a head lookup.
        program.dir.write("VLTCurr.ini", "[Current]\nPrinter Type=Alpha\n[Alpha]\nBaud=9600\nMeasurement=50\n"
                                         "Print head type=Head one\nResistance=810\n[Ports]\nEnumerated=1\n");
        // The windows exist before any test rewrites VLTCurr.ini, so a test that rewrites it later
        // sees the file being read when the window is shown.
        program.createWindows();
        program.showMain();
        m = program.main;
        a = program.advanced;
    }
    // Shows the window from the Advanced button; `inside` runs while it is open.
    QStringList openAdvanced(const std::function<void(TfrmAdvanced &)> &inside, ModalScript &script)
    {
        // `inside` is captured by reference. That is sound here because the click below runs the
        // whole modal loop before this function returns.
        script.then([&](QDialog &d) { inside(static_cast<TfrmAdvanced &>(d)); });
        // The click blocks until the window and every scripted question after it are closed.
        // shown() then lists their names in the order they appeared.
        m->btnAdvanced->click();
        return script.shown();
    }

    ProgramFixture program;
    TfrmMain *m = nullptr;
    TfrmAdvanced *a = nullptr;
};

TEST_F(AdvancedWindow, AShowingLoadsTheAppliedValuesAndCancelWithoutAnEditAsksNothing)
{
    ModalScript script;
    QString shownMeasurement, shownHead;
    openAdvanced(
        [&](TfrmAdvanced &w) {
            shownMeasurement = edt(&w, "edtMeasurement")->text();
            shownHead = cbo(&w, "cboPrintHeadType")->currentText();
            // Filling the fields from the applied state must not count as an edit, or Cancel would
            // ask message 125.
            EXPECT_FALSE(w.AdvancedChanged) << "loading is no edit";
            w.btnCancel->click();
        },
        script);
    EXPECT_EQ(script.shown(), QStringList{"frmAdvanced"});
    // The applied value of 50 is shown, not the profile's 90.
    EXPECT_EQ(shownMeasurement, "50");
    EXPECT_EQ(shownHead, "Head one");
    EXPECT_FALSE(a->isVisible());
}

TEST_F(AdvancedWindow, WithoutStoredSettingsTheShowingLoadsTheProfileAndTheCloseTheReadDefaults)
{
    // Without an [Alpha] section nothing is applied yet. The showing then falls back to the
    // profile.
    program.dir.write("VLTCurr.ini", "[Current]\nPrinter Type=Alpha\n[Ports]\nEnumerated=1\n");
    ModalScript script;
    QString shown;
    openAdvanced(
        [&](TfrmAdvanced &w) {
            shown = edt(&w, "edtMeasurement")->text();
            w.btnCancel->click();
        },
        script);
    EXPECT_EQ(shown, "90") << "the profile's";
    // After the close the fields are read again from the empty applied state. They therefore hold
    // the read defaults rather than the profile's 90 shown a moment earlier.
    EXPECT_EQ(edt(a, "edtMeasurement")->text(), "70") << "the read default, as nothing was applied yet";
    EXPECT_EQ(edt(a, "edtRibbonMax")->text(), "100");
}

TEST_F(AdvancedWindow, AnEditThenCancelAsksMessage125)
{
    ModalScript script;
    bool stillOpen = false;
    script.then([&](QDialog &d) {
        auto &w = static_cast<TfrmAdvanced &>(d);
        edt(&w, "edtMeasurement")->setText("65");
        w.btnCancel->click(); // No: the window stays with the edit
        stillOpen = w.isVisible() && edt(&w, "edtMeasurement")->text() == "65";
        w.btnCancel->click(); // Yes: the edit is dropped
    });
    // The answers are taken in order: the first message 125 gets pressRight (No), the second gets
    // pressLeft (Yes).
    script.then(ModalScript::pressRight()).then(ModalScript::pressLeft());
    m->btnAdvanced->click();
    EXPECT_EQ(script.shown(), QStringList({"frmAdvanced", "message 125", "message 125"}));
    EXPECT_TRUE(stillOpen);
    // Dropping the edit reloads the applied 50, not the profile's 90.
    EXPECT_EQ(edt(a, "edtMeasurement")->text(), "50");
}

TEST_F(AdvancedWindow, EscClosesThroughCancelWithTheSameQuestion)
{
    ModalScript script;
    script.then([&](QDialog &d) {
        auto &w = static_cast<TfrmAdvanced &>(d);
        edt(&w, "edtMeasurement")->setText("65");
        // Escape with an edit pending raises the same message 125 as the Cancel button. Its Yes
        // closes the window.
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    script.then(ModalScript::pressLeft());
    m->btnAdvanced->click();
    EXPECT_EQ(script.shown(), QStringList({"frmAdvanced", "message 125"}));
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(edt(a, "edtMeasurement")->text(), "50");
}

TEST_F(AdvancedWindow, AHeadPickIsNoEditAndGoesBackOnClose)
{
    ModalScript script;
    script.then([&](QDialog &d) {
        auto &w = static_cast<TfrmAdvanced &>(d);
        // setCurrentIndex alone does not emit activated in Qt. The signal is emitted by hand so
        // the handler that fills the resistance from the head table runs.
        cbo(&w, "cboPrintHeadType")->setCurrentIndex(1);
        emit cbo(&w, "cboPrintHeadType")->activated(1);
        EXPECT_EQ(edt(&w, "edtResistance")->text(), "1200");
        w.btnCancel->click();
    });
    m->btnAdvanced->click();
    EXPECT_EQ(script.shown(), QStringList{"frmAdvanced"}) << "no message 125";
    // Closing restores the applied head and the applied 810, not Head one's profile value of 800.
    // This shows that the close reloads from the applied state.
    EXPECT_EQ(cbo(a, "cboPrintHeadType")->currentText(), "Head one");
    EXPECT_EQ(edt(a, "edtResistance")->text(), "810");
}

TEST_F(AdvancedWindow, AnOpenedFilesValuesArriveAtTheNextShowingAsEdits)
{
    // 40 matches neither the applied 50 nor the profile's 90.
    program.dir.write("saved.CFG", "[Alpha]\nMeasurement=40\n[Current]\nPrinter Type=Alpha\n");
    {
        // Each script is scoped so it answers only the dialogs of its own click. This one handles
        // the file chooser raised by Open.
        ModalScript script;
        script.then(ModalScript::chooseFile(program.dir.path("saved.CFG")));
        m->btnOpen->click();
    }
    ModalScript script;
    QString shown;
    script.then([&](QDialog &d) {
        auto &w = static_cast<TfrmAdvanced &>(d);
        shown = edt(&w, "edtMeasurement")->text();
        // The opened file's values reach the advanced window only at this showing, and they arrive
        // marked as edits. That is why the Cancel below asks message 125.
        EXPECT_TRUE(w.AdvancedChanged);
        w.btnCancel->click();
    });
    script.then(ModalScript::pressLeft());
    m->btnAdvanced->click();
    EXPECT_EQ(script.shown(), QStringList({"frmAdvanced", "message 125"}));
    EXPECT_EQ(shown, "40");
    EXPECT_EQ(edt(a, "edtMeasurement")->text(), "50") << "Yes drops them";
    // Dropping the values also clears the pending flag, so a later showing does not bring them
    // back.
    EXPECT_FALSE(m->OpenedFilePending());
}

TEST_F(AdvancedWindow, ResetAsksThenLoadsTheProfileAsAnEdit)
{
    ModalScript script;
    QString afterNo, afterYes;
    script.then([&](QDialog &d) {
        auto &w = static_cast<TfrmAdvanced &>(d);
        w.btnReset->click();
        afterNo = edt(&w, "edtMeasurement")->text();
        w.btnReset->click();
        afterYes = edt(&w, "edtMeasurement")->text();
        EXPECT_TRUE(w.AdvancedChanged);
        w.btnCancel->click();
    });
    // In order: No to the first Reset, Yes to the second, then Yes to the Cancel question that the
    // Reset's edit raises.
    script.then(ModalScript::pressRight()).then(ModalScript::pressLeft()).then(ModalScript::pressLeft());
    m->btnAdvanced->click();
    EXPECT_EQ(script.shown(), QStringList({"frmAdvanced", "message 106", "message 106", "message 125"}));
    // No leaves the applied 50. Yes loads the profile's 90 and marks it as an edit.
    EXPECT_EQ(afterNo, "50");
    EXPECT_EQ(afterYes, "90");
}

TEST_F(AdvancedWindow, TheAdvancedButtonIsBlockedByAFailedSpoolCheckAndChecksAgainAfterTheClose)
{
    edt(m, "edtRibbonOut")->setText("50"); // above ribbon low
    {
        ModalScript script;
        script.then(ModalScript::pressLeft()); // Yes corrects it, but this click stays blocked
        m->btnAdvanced->click();
        // The check's question is the only window shown; frmAdvanced never opens on this click.
        EXPECT_EQ(script.shown(), QStringList{"message 113"});
    }
    // The applied largest rewind roll is smaller than the rewind diameters: after the close, the
    // limits follow it and the check speaks at once.
    program.dir.write("VLTCurr.ini", "[Current]\nPrinter Type=Alpha\n[Alpha]\nBaud=9600\nRewind max=150\n"
                                     "[Ports]\nEnumerated=1\n");
    ModalScript script;
    script.then([](QDialog &d) { static_cast<TfrmAdvanced &>(d).btnCancel->click(); });
    script.then(ModalScript::pressLeft()).then(ModalScript::pressLeft());
    m->btnAdvanced->click();
    // The close reloads the main window's limits from the new applied state. The spool check then
    // fails twice, and each Yes corrects one rewind field to the values checked below.
    EXPECT_EQ(script.shown(), QStringList({"frmAdvanced", "message 110", "message 111"}));
    EXPECT_EQ(edt(m, "edtRewindFull")->text(), "140");
    EXPECT_EQ(edt(m, "edtRewindHigh")->text(), "130");
}

} // namespace
