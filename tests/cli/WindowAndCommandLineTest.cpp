// The window's Apply and the command line's apply, for the same settings in the same program
// folder: the same bytes on the port, the same record in the current-state file, and the same row
// in the printer history.

#include "CaseName.h"
#include "Controls.h"
#include "ModalScript.h"
#include "ProgramFixture.h"
#include "Pty.h"
#include "Veltool.h"
#include "storage/History.h"
#include "ui/Main.h"
#include "ui/Warning.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using testcases::PrintTo;

struct SameCase {
    const char *name;
    bool restart;
};

class WindowAndCommandLine : public ::testing::TestWithParam<SameCase> {};

TEST_P(WindowAndCommandLine, ApplySendsTheSameBytesAndRecordsTheSameState)
{
    const SameCase &c = GetParam();
    Pty printer;
    printer.releaseLine();
    ProgramFixture program;
    program.dir.write("VLTCurr.ini", "[Port Devices]\nCOM1=" + QFile::encodeName(printer.path()) +
                                         "\nCOM2=absent\nCOM3=absent\nCOM4=absent\nLPT1=absent\nLPT2=absent\n"
                                         "LPT3=absent\nLPT4=absent\n[Ports]\nPort1=COM1\nPort2=FILE\nEnumerated=1\n");
    // Values of the profile's own, and a type rule that changes the string, so both paths must
    // read the profile as the window does. The stored head is one of the type's heads: until the
    // advanced window has been shown, the window keeps the head text its list selected before the
    // type's heads were loaded, which the command line, reading the type's heads, does not model.
    program.writeProfile("A.VLT", "Alpha",
                         "[Alpha]\nHeat Setting=110\nRibbon out=30.25\nGap sensor=1\nMeasure at power on=1\n"
                         "Print head type=104mm, 8 dots/mm, C1S/GC\n"
                         "[NUMBER]\nHEAD=1\n[HEAD NAME]\nHead1=104mm, 8 dots/mm, C1S/GC\n"
                         "[DISPLAY]\ncbxSoftDIP=1\n");
    const Veltool veltool(program.dir.dir(), false);
    program.createWindows();
    program.showMain();
    const QByteArray before = program.dir.read("VLTCurr.ini");

    ModalScript script;
    script.then([&](QDialog &d) {
        auto &w = static_cast<TfrmWarning &>(d);
        cbo(&w, "cboPort")->setCurrentIndex(cbo(&w, "cboPort")->findText("COM1"));
        cbx(&w, "cbxReboot")->setChecked(c.restart);
        w.btnOk->click();
    });
    if (!c.restart)
        script.then(ModalScript::pressLeft());
    program.main->btnApply->click();
    const QByteArray fromWindow = printer.drain();
    const QByteArray windowState = program.dir.read("VLTCurr.ini");
    ASSERT_FALSE(fromWindow.isEmpty());
    ASSERT_NE(windowState, before);

    program.dir.write("VLTCurr.ini", before);
    QStringList arguments{"apply", "--port", "COM1"};
    if (c.restart)
        arguments << "--restart";
    const VeltoolRun result = veltool.run(arguments);
    ASSERT_EQ(result.status, 0) << result.errText().toStdString();
    EXPECT_EQ(printer.drain(), fromWindow);
    EXPECT_EQ(QString::fromUtf8(program.dir.read("VLTCurr.ini")).toStdString(),
              QString::fromUtf8(windowState).toStdString());

    // And the same row in the printer history, but for who sent it and when.
    const QList<HistoryRow> rows = History(program.dir.path("history.sqlite")).rows({}).value;
    ASSERT_EQ(rows.size(), 2);
    const HistoryRow &window = rows[1];
    const HistoryRow &commandLine = rows[0];
    EXPECT_EQ(window.frontEnd, FrontEnd::Window);
    EXPECT_EQ(commandLine.frontEnd, FrontEnd::CommandLine);
    EXPECT_EQ(window.sha256, commandLine.sha256);
    EXPECT_EQ(window.settings.toStdString(), commandLine.settings.toStdString());
    for (const auto &[what, same] : {std::pair("kind", window.kind == commandLine.kind),
                                     {"printer", window.printer == commandLine.printer},
                                     {"port", window.port == commandLine.port},
                                     {"type", window.printerType == commandLine.printerType},
                                     {"length", window.length == commandLine.length},
                                     {"bytes", window.bytesOut == commandLine.bytesOut},
                                     {"restart", window.restart == commandLine.restart},
                                     {"outcome", window.outcome == commandLine.outcome}})
        EXPECT_TRUE(same) << what;
    EXPECT_EQ(window.kind, "main");
    EXPECT_EQ(window.outcome, SendOutcome::Sent);
    EXPECT_EQ(window.restart, c.restart);
    EXPECT_EQ(window.length, fromWindow.size());
}

INSTANTIATE_TEST_SUITE_P(Restart, WindowAndCommandLine,
                         ::testing::Values(SameCase{"WithRestart", true}, SameCase{"WithoutRestart", false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
