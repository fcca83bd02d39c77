// Apply and Print Label through the real windows to a printer on the network and to a print queue:
// loopback listeners of the test's own and a print system of its own, the current-state file read
// back from disk.

#include "Controls.h"
#include "LoopbackPrinter.h"
#include "ModalScript.h"
#include "PrivateCupsd.h"
#include "ProgramFixture.h"
#include "commands/CommandStrings.h"
#include "commands/Sequences.h"
#include "storage/ProfileFile.h"
#include "ui/CommProb.h"
#include "ui/Ini.h"
#include "ui/Main.h"
#include "ui/Warning.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The main window's string for a profile without settings (every value its default).
const QByteArray kFirstExample("%%XCCS00\x1B#0A\x1B#8B\x1B#2C\x1B#20D\x1B#1360F\x1B#1440G\x1B#100H\x1B#288J"
                               "\x1B#260K\x1B#0L\x1B#70S\x1B#42f\x1B#255s\x1B#w");

// NET1 is a printer on the network, NET2 a print queue that forwards to another; NET3 breaks every
// connection off and NET4 is a stopped queue. COM1 stands for the network printer too.
class NetworkPorts : public ::testing::Test {
protected:
    // The resetting listener and the private print system come first, because the state file
    // written next names the listener's device and the queues that forward to queuePrinter's
    // socket. The windows are made and shown only after the file and the Alpha profile are on
    // disk.
    void SetUp() override
    {
        refusing = std::make_unique<LoopbackPrinter>(LoopbackPrinter::Behaviour::Resets);
        // Both queues use queuePrinter's socket. "paused" differs from "labels" in its first flag
        // and its text, and the failed-send test expects its failure to say the queue is stopped.
        cupsd = std::make_unique<PrivateCupsd>(
            std::vector<PrivateCupsd::Queue>{{"labels", queuePrinter.socketUri(), false, true, {}},
                                             {"paused", queuePrinter.socketUri(), true, true, "Paper out"}});
        // COM1 is given NET1's device, so the last test can expect it to behave as the network
        // ports do.
        program.dir.write("VLTCurr.ini",
                          "[Port Devices]\n"
                          "NET1=" +
                              networkPrinter.device().toUtf8() +
                              "\n"
                              "NET2=cups:labels\n"
                              "NET3=" +
                              refusing->device().toUtf8() +
                              "\n"
                              "NET4=cups:paused\n"
                              "COM1=" +
                              networkPrinter.device().toUtf8() +
                              "\n"
                              "[Ports]\nPort1=COM1\nPort2=NET1\nPort3=NET2\nPort4=NET3\nPort5=NET4\n"
                              "Enumerated=1\n");
        program.writeProfile("A.VLT", "Alpha");
        program.createWindows();
        program.showMain();
        m = program.main;
        // The baseline is read after showMain, so anything the first showing writes is part of
        // what stateUnchanged compares with and what the Apply test restores.
        stateBefore = program.dir.read("VLTCurr.ini");
    }

    // Answers the Output Port window: it picks the port by its listed text and sets the restart
    // box before pressing OK. A name that is not listed gives findText -1, which leaves no port
    // selected.
    static ModalScript::Answer choose(const char *port, bool restart)
    {
        return [port, restart](QDialog &d) {
            auto &w = static_cast<TfrmWarning &>(d);
            cbo(&w, "cboPort")->setCurrentIndex(cbo(&w, "cboPort")->findText(QLatin1String(port)));
            cbx(&w, "cbxReboot")->setChecked(restart);
            w.btnOk->click();
        };
    }
    QString recorded(const char *section, const char *key) const
    {
        // The file is read from disk on each call, so this sees what Apply wrote; "none" comes
        // back when the section or key is missing.
        return ProfileFile(program.dir.path("VLTCurr.ini")).readString(section, key, "none");
    }
    bool stateUnchanged() const { return program.dir.read("VLTCurr.ini") == stateBefore; }

    LoopbackPrinter networkPrinter{LoopbackPrinter::Behaviour::TakesEverything};
    LoopbackPrinter queuePrinter{LoopbackPrinter::Behaviour::TakesEverything};
    std::unique_ptr<LoopbackPrinter> refusing;
    std::unique_ptr<PrivateCupsd> cupsd;
    ProgramFixture program;
    TfrmMain *m = nullptr;
    QByteArray stateBefore;
};

TEST_F(NetworkPorts, ApplySendsTheMainStringAndRecordsIt)
{
    const struct {
        const char *port;
        LoopbackPrinter *printer;
    } cases[] = {{"NET1", &networkPrinter}, {"NET2", &queuePrinter}};
    for (const auto &c : cases) {
        // Each case starts from the baseline file, so NET2's results cannot be ones left by NET1's
        // Apply.
        program.dir.write("VLTCurr.ini", stateBefore);
        ModalScript script;
        script.then(choose(c.port, true));
        m->btnApply->click();
        EXPECT_EQ(script.shown(), QStringList{"frmWarning"}) << c.port;
        const auto job = c.printer->firstJob();
        // When no job arrives, the print system's log is printed to show where the bytes stopped.
        ASSERT_TRUE(job) << c.port << cupsd->log().toStdString();
        // Restart was ticked, so RestartCommand follows the main string in the same job.
        EXPECT_EQ(*job, kFirstExample + RestartCommand) << c.port;
        EXPECT_EQ(recorded("Current", "Printer Type"), "Alpha") << c.port;
        EXPECT_EQ(recorded("Alpha", "Baud"), "9600") << c.port;
    }
}

TEST_F(NetworkPorts, PrintLabelSendsTheTestLabel)
{
    const QByteArray label = testLabelWrites("ABC abc 123").join();
    // The size is pinned so that a change to the test label fails here, before any port is tried.
    ASSERT_EQ(label.size(), 349);
    // Restart is left unticked. One print goes to each printer, and both first jobs are read after
    // the loop.
    for (const char *port : {"NET1", "NET2"}) {
        ModalScript script;
        script.then(choose(port, false));
        m->btnPrintTest->click();
        EXPECT_EQ(script.shown(), QStringList{"frmWarning"}) << port;
    }
    const auto sent = networkPrinter.firstJob();
    const auto queued = queuePrinter.firstJob();
    ASSERT_TRUE(sent && queued) << cupsd->log().toStdString();
    EXPECT_EQ(*sent, label);
    EXPECT_EQ(*queued, label);
    EXPECT_TRUE(stateUnchanged()) << "prints save nothing";
}

TEST_F(NetworkPorts, AFailedSendShowsWhyAndRecordsNothing)
{
    const struct {
        const char *port;
        const char *says;
    } cases[] = {{"NET3", "NET3 (tcp://127.0.0.1:"}, {"NET4", "the queue paused is stopped."}};
    for (const auto &c : cases) {
        // This is set first so the test can see that a failed Apply leaves the settings marked as
        // changed.
        m->setSettingsChanged(true);
        QString reason;
        ModalScript script;
        // Three windows are answered in order: the port choice with restart ticked, message 22 by
        // its left button, then the communication problem window, whose failure reason is kept
        // before it is accepted.
        script.then(choose(c.port, true)).then(ModalScript::pressLeft()).then([&](QDialog &d) {
            reason = static_cast<TfrmCommProb &>(d).failureReason();
            d.accept();
        });
        m->btnApply->click();
        EXPECT_EQ(script.shown(), QStringList({"frmWarning", "message 22", "frmCommProb"})) << c.port;
        EXPECT_TRUE(reason.contains(QLatin1String(c.says))) << reason.toStdString();
        EXPECT_TRUE(m->SettingsChanged()) << c.port;
        EXPECT_TRUE(stateUnchanged()) << c.port;
    }
}

TEST_F(NetworkPorts, BehaveInTheOutputPortWindowAsAParallelPortDoes)
{
    // The Output Port window is driven through ShowWarning rather than Apply, and each answer
    // rejects it.
    TfrmWarning *w = program.warning;
    for (const char *port : {"NET1", "NET2", "COM1"}) {
        QStringList advice;
        bool restart = false;
        ModalScript script;
        script.then([&](QDialog &d) {
            const int i = cbo(w, "cboPort")->findText(QLatin1String(port));
            cbo(w, "cboPort")->setCurrentIndex(i);
            // setCurrentIndex does not emit activated, which Qt sends for a user's pick, so it is
            // emitted here as a pick would.
            emit cbo(w, "cboPort")->activated(i);
            restart = cbx(w, "cbxReboot")->isChecked();
            advice = w->mmoWarning->toPlainText().split('\n');
            d.reject();
        });
        w->ShowWarning(true);
        EXPECT_TRUE(restart) << port;
        // No serial line: nothing about its speed.
        EXPECT_EQ(advice, QStringList({"", "", "Open the print head to avoid feeding labels."})) << port;
    }
}

} // namespace
