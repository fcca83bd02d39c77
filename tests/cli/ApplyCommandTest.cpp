// veltool apply and print run inside the test's process: the exit status, the text and the JSON a
// script reads, what is recorded and what is refused before anything is sent.

#include "CaseName.h"
#include "EnvironmentGuard.h"
#include "InsideRun.h"
#include "LoopbackPrinter.h"
#include "Pty.h"
#include "TempProgramDir.h"
#include "WorkedExampleStrings.h"
#include "cli/SettingsCheck.h"
#include "storage/History.h"
#include "storage/ProfileFile.h"

#include <QJsonArray>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

namespace {

// The printer type that first.CFG names, and so the section of VLTCurr.ini where a run records
// what it applied; recorded() reads from it, and the key test matches the section header against
// these bytes exactly.
const char kIndustrial[] = "Veltrane VT-4 Industrial";

// Each test gets its own program folder holding the shipped data, a settings file naming only the
// industrial type, and two pseudo-terminals. The state file maps COM1 and COM3 onto those
// terminals and COM2 onto a path that does not exist. Any byte that reaches a "printer" can then
// be read back, and any port that fails does so the same way on every machine.
class ApplyCommand : public ::testing::Test {
protected:
    ApplyCommand()
    {
        copyShippedData(dir.dir());
        // Only the printer type is given, so every other value the tests meet, such as the bytes
        // of examples::FirstMain or the recorded "Ribbon low" of 36.0, comes from the program's
        // own handling of this type.
        dir.write("first.CFG", "[Current]\nPrinter Type=Veltrane VT-4 Industrial\n");
        first.releaseLine();
        second.releaseLine();
        // COM1 and COM3 are the two pseudo-terminals, COM2 a device that is gone, the others nowhere.
        dir.write("VLTCurr.ini",
                  "[Port Devices]\nCOM1=" + QFile::encodeName(first.path()) + "\nCOM2=/dev/veltrane-gone\n" +
                      "COM3=" + QFile::encodeName(second.path()) + "\nCOM4=\nLPT1=\nLPT2=\nLPT3=\nLPT4=\n" +
                      "[Ports]\nPort1=COM1\nPort2=COM2\nPort3=COM3\nPort4=FILE\nEnumerated=1\n");
    }

    // Runs veltool in this process with dir as its program folder. The state file, the history and
    // any relative output file such as out.PRN therefore all land in dir, where the tests look for
    // them.
    VeltoolRun run(const QStringList &arguments) const { return runInside(dir.dir(), arguments); }
    QString recorded(const char *key) const
    {
        return ProfileFile(dir.path("VLTCurr.ini")).readString(kIndustrial, QLatin1String(key), "<none>");
    }

    // The members are built in this order: the folder first, then the two terminals, all before
    // the constructor body writes the state file that names their paths.
    TempProgramDir dir;
    // COM1 in the state file; also the device that the "<pty>" cases below give by its path.
    Pty first;
    // COM3 in the state file.
    Pty second;
};

// ---------------------------------------------------------------------------------------------
// The exit status keeps what --help promises: 2 only while nothing went out, so an output file that
// cannot be written stops the send before the first byte; 3 when a printer failed and others may
// have taken the bytes.

struct StatusCase {
    // The case's name, used for the test's name.
    const char *name;
    // Each entry becomes one --port argument, in this order.
    QStringList ports;
    // Expected both as the exit status and as the JSON summary's "status".
    int status;
};

// The order of the ports does not change a 2. For example, with {"COM2", "file:missing/out.PRN"}
// the printer comes first, but the file in a folder that is not there is refused before any byte
// goes out, so COM2 is never tried and the status is 2, not 3. A 3 needs every file to be
// writable, as in {"COM2", "file:out.PRN"}. Writing to /dev/full counts as a file that cannot be
// written, and COM1 gets nothing even though it would take the bytes.
const StatusCase kStatusCases[] = {
    {"every output took the bytes", {"COM1", "file:out.PRN"}, 0},
    {"an output file that cannot be written", {"file:missing/out.PRN"}, 2},
    {"a printer that is gone", {"COM2"}, 3},
    {"the file fails before the printer", {"file:missing/out.PRN", "COM2"}, 2},
    {"the printer fails before the file", {"COM2", "file:missing/out.PRN"}, 2},
    {"a file fails and a printer would take them", {"file:missing/out.PRN", "COM1"}, 2},
    {"a device as an output file", {"COM1", "file:/dev/full"}, 2},
    {"a printer fails and a file takes them", {"COM2", "file:out.PRN"}, 3},
};

class ExitStatus : public ApplyCommand, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(ExitStatus, TellsAScriptTheWorstThatHappened)
{
    const StatusCase &c = GetParam();
    // --no-record keeps the record of the applied settings out of these cases, so only the outputs
    // decide the status. --jobs 1 sends to the ports one at a time.
    QStringList arguments{"apply", "--settings", "first.CFG", "--no-record", "--json", "--jobs", "1"};
    for (const QString &port : c.ports)
        arguments << "--port" << port;
    const VeltoolRun result = run(arguments);
    // The exit status and the JSON summary must agree. A script may read either.
    EXPECT_EQ(result.status, c.status) << result.outText().toStdString() << result.errText().toStdString();
    EXPECT_EQ(jsonSummary(result.out).value("status"), QJsonValue(c.status))
        << result.outText().toStdString();

    // jsonRun splits the output into one result object per printer and the closing summary.
    const JsonLines lines = jsonRun(result.out);
    const QList<QJsonObject> &objects = lines.results;
    // For a 2 only COM1 and out.PRN are checked for bytes. COM2's device does not exist, so it has
    // nothing to drain.
    if (c.status == 2) {
        // Refused before the first byte: no printer's result, the summary names the file.
        EXPECT_TRUE(objects.isEmpty()) << result.outText().toStdString();
        EXPECT_TRUE(lines.summary.value("error").toString().contains("nothing was sent"));
        EXPECT_TRUE(first.drain().isEmpty());
        EXPECT_FALSE(dir.exists("out.PRN"));
        return;
    }
    // Where something was sent, each --port has exactly one result object, failed ones included.
    ASSERT_EQ(objects.size(), c.ports.size()) << result.outText().toStdString();
    EXPECT_EQ(lines.summary.value("status").toInt(), c.status);
    int failed = 0;
    for (int i = 0; i < objects.size(); ++i) {
        const QString port = objects[i].value("port").toString();
        // In these cases COM2 is the only port that can fail. Every other port is either a
        // terminal that takes the bytes ("sent") or a writable file ("written").
        const bool fails = port == "COM2";
        failed += fails ? 1 : 0;
        EXPECT_EQ(objects[i].value("outcome").toString(), fails                      ? "failed"
                                                          : port.startsWith("file:") ? "written"
                                                                                     : "sent")
            << port.toStdString();
    }
    // Traced for "a printer fails and a file takes them": COM2 gives "failed" and file:out.PRN
    // gives "written". That makes failed = 1, status 3, and a non-empty message.
    EXPECT_EQ(lines.summary.value("failed").toInt(), failed);
    // The summary's message is empty exactly when the status is 0.
    EXPECT_EQ(lines.summary.value("message").toString().isEmpty(), c.status == 0)
        << lines.summary.value("message").toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Outputs, ExitStatus, ::testing::ValuesIn(kStatusCases), ByCaseName());

// ---------------------------------------------------------------------------------------------
// What the JSON tells of each printer: that its send is in the history, whether the settings wait
// for its restart

TEST_F(ApplyCommand, JsonSaysEachSendIsRecordedAndWhichPrinterWaitsForItsRestart)
{
    // No --no-record here, so both sends go into the history and the state file, and the JSON must
    // say so for each printer.
    const VeltoolRun result =
        run({"apply", "--settings", "first.CFG", "--port", "COM1", "--port", "COM2", "--json"});
    // COM1 took the bytes and COM2 failed, so the status is 3.
    EXPECT_EQ(result.status, 3);
    const QList<QJsonObject> objects = jsonRun(result.out).results;
    ASSERT_EQ(objects.size(), 2) << result.outText().toStdString();
    for (const QJsonObject &object : objects) {
        const bool took = object.value("port").toString() == "COM1";
        // The history takes a row for a failed send as well, so "recorded" is true for COM2 too.
        EXPECT_EQ(object.value("recorded"), QJsonValue(true)) << "a failed send has its row too";
        EXPECT_EQ(object.value("kind").toString(), "main");
        // Without --restart, COM1 keeps the settings until the printer restarts.
        // QJsonValue::Undefined is what value() gives for an absent key, so this demands that COM2
        // has no "restartNeeded" key at all, rather than a false one.
        EXPECT_EQ(object.value("restartNeeded"), took ? QJsonValue(true) : QJsonValue(QJsonValue::Undefined))
            << "only a printer that took the settings without the restart waits for it";
        // COM2 failed before its first byte, so its count is 0.
        EXPECT_EQ(object.value("bytes").toInt(), took ? examples::FirstMain.size() : 0);
    }
    EXPECT_EQ(first.receive(examples::FirstMain.size()), examples::FirstMain);
    // The state file records the settings because at least one printer took them.
    EXPECT_EQ(recorded("Ribbon low"), "36.0") << "the printer that took them holds what was recorded";
    // The failure is also told on standard error, with the port and the byte count.
    EXPECT_TRUE(result.errText().startsWith("veltool: COM2: failed after 0 bytes: "))
        << result.errText().toStdString();

    // With --restart the restart loads the settings at once, and --no-record leaves out the
    // "recorded" key entirely.
    const VeltoolRun restarted =
        run({"apply", "--settings", "first.CFG", "--port", "COM1", "--restart", "--no-record", "--json"});
    EXPECT_EQ(restarted.status, 0);
    const QList<QJsonObject> again = jsonRun(restarted.out).results;
    ASSERT_EQ(again.size(), 1);
    EXPECT_FALSE(again[0].contains("restartNeeded")) << "the restart loads them now";
    EXPECT_FALSE(again[0].contains("recorded")) << "--no-record records nothing, for no printer";
}

// Two printers both wait for a restart, yet the note comes once. The two "sent" lines are matched
// with contains, so their order is left open, while the restart note and the record line must be
// the third and fourth lines.
TEST_F(ApplyCommand, TextSaysTheRestartOnceAndWhereTheSettingsWereRecorded)
{
    const VeltoolRun result = run({"apply", "--settings", "first.CFG", "--port", "COM1", "--port", "COM3"});
    ASSERT_EQ(result.status, 0) << result.errText().toStdString();
    const QStringList lines = result.outText().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << result.outText().toStdString();
    EXPECT_TRUE(lines.contains(QString("COM1: sent %1 bytes").arg(examples::FirstMain.size())));
    EXPECT_TRUE(lines.contains(QString("COM3: sent %1 bytes").arg(examples::FirstMain.size())));
    EXPECT_TRUE(lines[2].contains("take effect the next time the printer is restarted"))
        << lines[2].toStdString();
    EXPECT_EQ(lines[3], "Recorded as applied to Veltrane VT-4 Industrial in " + dir.path("VLTCurr.ini"));
}

TEST_F(ApplyCommand, WhenNoPrinterTakesThemTheStateStaysAndOnlyTheFailureIsInTheHistory)
{
    // The bytes of the state file are kept so the test can show that a run where no printer took
    // the settings leaves the file unchanged.
    const QByteArray before = dir.read("VLTCurr.ini");
    const VeltoolRun result = run({"apply", "--settings", "first.CFG", "--port", "COM2", "--json"});
    EXPECT_EQ(result.status, 3);
    const JsonLines lines = jsonRun(result.out);
    ASSERT_EQ(lines.results.size(), 1);
    EXPECT_EQ(lines.results[0].value("outcome").toString(), "failed");
    EXPECT_TRUE(lines.results[0].value("reason").toString().contains("/dev/veltrane-gone"));
    // The message counts the failed printers against all printers given, here 1 of 1.
    EXPECT_EQ(lines.summary.value("message").toString(), "1 of 1 printers failed");
    EXPECT_EQ(dir.read("VLTCurr.ini"), before);

    // The history is read straight from its file in the program folder; it must hold only this one
    // failed send.
    const QList<HistoryRow> rows = History(dir.path("history.sqlite")).rows({}).value;
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].outcome, SendOutcome::Failed);
    // The printer of the row is the device path that COM2 stands for in the map, while the port
    // keeps the name as given.
    EXPECT_EQ(rows[0].printer, "/dev/veltrane-gone");
    EXPECT_EQ(rows[0].port, "COM2");
    EXPECT_TRUE(rows[0].reason.contains("/dev/veltrane-gone")) << rows[0].reason.toStdString();
}

// Making the state file read-only means the record would fail. The run must find this before it
// sends anything, so that no printer holds settings the file does not show.
TEST_F(ApplyCommand, ARecordThatCouldNotBeWrittenStopsTheSendBeforeTheFirstByte)
{
    const QByteArray before = dir.read("VLTCurr.ini");
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path("VLTCurr.ini")).constData(), 0444), 0);
    const VeltoolRun result =
        run({"apply", "--settings", "first.CFG", "--port", "COM1", "--port", "file:out.PRN"});
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(first.drain().isEmpty()) << "no printer took settings that would not be recorded";
    EXPECT_FALSE(dir.exists("out.PRN"));
    EXPECT_TRUE(result.errText().startsWith("veltool: Unable to write to " + dir.path("VLTCurr.ini")))
        << result.errText().toStdString();
    EXPECT_TRUE(result.errText().contains("--no-record")) << result.errText().toStdString();
    EXPECT_EQ(dir.read("VLTCurr.ini"), before);

    // Without the record, the send goes ahead.
    const VeltoolRun unrecorded = run({"apply", "--settings", "first.CFG", "--port", "COM1", "--no-record"});
    EXPECT_EQ(unrecorded.status, 0) << unrecorded.errText().toStdString();
    EXPECT_EQ(first.receive(examples::FirstMain.size()), examples::FirstMain);
}

// ---------------------------------------------------------------------------------------------
// Which port is recorded with the settings

struct RecordedPortCase {
    const char *name;
    // Replaced by the first terminal's device path, so the port is given as a path rather than by
    // its name in the list.
    QStringList ports; // "<pty>" is the first pseudo-terminal by its path
    // Compared with the "Port" key of the type's section after the run.
    const char *port;  // what the state file holds afterwards
};

// Worked cases. With {"COM2", "COM3", "COM1"}, COM2 fails and COM3 is the first that took the
// settings, so COM3 is recorded. An output file is recorded as FILE. The first terminal given by
// its path took the settings but is no port of the list, so COM3 after it is recorded. In the last
// case only that path took them and COM2 failed, so the Port=LPT3 of ports.CFG stays.
const RecordedPortCase kRecordedPortCases[] = {
    {"the first that took them after one that failed", {"COM2", "COM3", "COM1"}, "COM3"},
    {"an output file is FILE", {"COM2", "file:out.PRN", "COM1"}, "FILE"},
    {"a device by its path is no port of the list", {"<pty>", "COM3"}, "COM3"},
    {"only a device path took them: the settings keep their port", {"<pty>", "COM2"}, "LPT3"},
};

class RecordedPort : public ApplyCommand, public ::testing::WithParamInterface<RecordedPortCase> {};

TEST_P(RecordedPort, IsTheFirstPortOfTheListThatTookTheSettings)
{
    const RecordedPortCase &c = GetParam();
    // The settings carry Port=LPT3, a port none of the cases sends to. When it shows up in the
    // state file afterwards, it can only have come from the settings themselves.
    dir.write("ports.CFG",
              "[Current]\nPrinter Type=Veltrane VT-4 Industrial\n[Veltrane VT-4 Industrial]\nPort=LPT3\n");
    // --restart is given in every case, and --jobs 1 sends to the ports in the order given.
    QStringList arguments{"apply", "--settings", "ports.CFG", "--restart", "--jobs", "1"};
    for (const QString &port : c.ports)
        arguments << "--port" << (port == "<pty>" ? first.path() : port);
    const VeltoolRun result = run(arguments);
    // Every case must record something, including the one where no port of the list took the
    // settings.
    ASSERT_TRUE(result.outText().contains("Recorded as applied")) << result.outText().toStdString();
    EXPECT_EQ(recorded("Port"), QLatin1String(c.port));
}

INSTANTIATE_TEST_SUITE_P(Ports, RecordedPort, ::testing::ValuesIn(kRecordedPortCases), ByCaseName());

// ---------------------------------------------------------------------------------------------
// The keys as the files write them

// Every key the program writes for a printer type, spelt as the files have always spelt them: a
// file written by any earlier copy of the program must read back, and the model's table is where a
// typo would creep in.
const QStringList kWrittenKeys = {
    "Baud",
    "Parity",
    "Data bits",
    "Stop bits",
    "Ribbon low",
    "Ribbon out",
    "Rewind high",
    "Rewind full",
    "Measure at every error",
    "Measure at power on",
    "Realign every error",
    "Measure error only",
    "Dont realign",
    "Use dip switch",
    "Auto detect",
    "Gap sensor",
    "Mark sensor",
    "Align leading edge",
    "Heat Setting",
    "Print Speed",
    "Thermal Transfer",
    "Label mode",
    "Label Present sensor",
    "LPS threshold",
    "Cutter Fitted",
    "Print head type",
    "Resistance",
    "Sensor offset",
    "Measurement",
    "Motor current",
    "Ribbon max",
    "Rewind max",
    "Auto Advance Distance",
    "Thermal transfer fitted",
    "Internal rewinder fitted",
    "Extra cache",
    "Tear bar offset",
    "Default cache",
    "Standard advance",
    "Head alignment",
    "Cutter offset",
    "No Print Overrun",
    "Port",
};

TEST_F(ApplyCommand, RecordsEveryKeyAsTheFilesSpellIt)
{
    // A plain apply to COM1, which takes the settings, so the type's whole section is written.
    const VeltoolRun result = run({"apply", "--settings", "first.CFG", "--port", "COM1"});
    ASSERT_EQ(result.status, 0) << result.errText().toStdString();
    // The keys of the type's section as the file's bytes hold them: names match in any case when
    // read, so only the bytes show the spelling.
    QStringList keys;
    // Only key lines inside the industrial type's section count. Any other header turns the flag
    // off again.
    bool inSection = false;
    for (const QByteArray &line : dir.read("VLTCurr.ini").split('\n')) {
        if (line.startsWith('['))
            inSection = line == QByteArray("[") + kIndustrial + "]";
        else if (const qsizetype equals = line.indexOf('='); inSection && equals > 0)
            keys << QString::fromUtf8(line.left(equals));
    }
    // QStringList equality compares order as well, so the order in which the keys are written is
    // checked too.
    EXPECT_EQ(keys, kWrittenKeys);

    // show --json lists the same keys. Its order is not under test, so both lists are sorted
    // before they are compared.
    const QJsonObject shown = jsonObjects(run({"show", "--settings", "first.CFG", "--json"}).out).value(0);
    QStringList shownKeys = shown.value("settings").toObject().keys();
    QStringList expected = kWrittenKeys;
    shownKeys.sort();
    expected.sort();
    EXPECT_EQ(shownKeys, expected);
}

// ---------------------------------------------------------------------------------------------
// Values on the command line and options that are refused before anything is sent

TEST_F(ApplyCommand, SetTakesKeysAndValuesWithBlanksAsTheFilesDo)
{
    // Blanks around a key or a value, a key in lower case and a tab before the value are all
    // accepted, the way a settings file's own lines are read.
    const VeltoolRun shown =
        run({"show", "--settings", "first.CFG", "--json", "--set", "  print speed = 120 ", "--set",
             "Print head type = 104 mm, 8 dots/mm, near edge ", "--set", "Baud=\t19200"});
    ASSERT_EQ(shown.status, 0) << shown.errText().toStdString();
    const QJsonObject settings = jsonObjects(shown.out).value(0).value("settings").toObject();
    EXPECT_EQ(settings.value("Print Speed").toString(), "120");
    // Only the blanks around the value are dropped. The commas and blanks inside it remain.
    EXPECT_EQ(settings.value("Print head type").toString(), "104 mm, 8 dots/mm, near edge")
        << "the blanks inside a value stay";
    EXPECT_EQ(settings.value("Baud").toString(), "19200");

    // The value given with --set also reaches the bytes sent, not just what show reports.
    const VeltoolRun sent = run(
        {"apply", "--settings", "first.CFG", "--no-record", "--port", "COM1", "--set", " Print Speed= 120"});
    ASSERT_EQ(sent.status, 0) << sent.errText().toStdString();
    QByteArray expected = examples::FirstMain;
    // The example bytes carry 70 in this escape sequence. The run must send 120 in its place and
    // leave every other byte as it was.
    expected.replace("\x1B#70S", "\x1B#120S");
    EXPECT_EQ(first.receive(expected.size()), expected);
}

struct RefusedCase {
    const char *name;
    QStringList arguments;
    const char *says;
};

// The "says" text is matched as the start of standard error, so the shorter entries check only the
// opening words. A key written with two blanks inside it is refused: blanks are dropped only
// around a key. TCP ports must lie between 1 and 65535, and a queue name may not hold a blank.
const RefusedCase kRefusedCases[] = {
    {"no printers at once", {"--jobs", "0"}, "--jobs takes a number from 1 to 64, not \"0\""},
    {"fewer than none", {"--jobs", "-2"}, "--jobs takes a number from 1 to 64, not \"-2\""},
    {"more than the most", {"--jobs", "65"}, "--jobs takes a number from 1 to 64, not \"65\""},
    {"no number", {"--jobs", "two"}, "--jobs takes a number from 1 to 64, not \"two\""},
    {"a key that is not there", {"--set", "Print  Speed=120"}, "--set: there is no setting \"Print  Speed\""},
    {"a blank value for a number",
     {"--set", "Print Speed= "},
     "--set: \"\" is not a whole number for Print Speed"},
    {"a network port past the last",
     {"--port", "tcp://127.0.0.1:65536"},
     "--port \"tcp://127.0.0.1:65536\" is no printer address: write a printer on the network as tcp://HOST "
     "or "
     "tcp://HOST:PORT, with a port from 1 to 65535"},
    {"network port 0", {"--port", "tcp://127.0.0.1:0"}, "--port \"tcp://127.0.0.1:0\" is no printer address"},
    {"a network port that is no number",
     {"--port", "tcp://printer:abc"},
     "--port \"tcp://printer:abc\" is no printer address"},
    {"an empty network port", {"--port", "TCP://[::1]:"}, "--port \"TCP://[::1]:\" is no printer address"},
    {"a queue with a blank",
     {"--port", "cups:a b"},
     "--port \"cups:a b\" is no print queue: write a queue as cups:QUEUE"},
};

class RefusedBeforeSending : public ApplyCommand, public ::testing::WithParamInterface<RefusedCase> {};

// An option that is refused fails with status 1 before anything is sent, even though COM1 and
// out.PRN would both take the bytes. Nothing goes to standard output, and neither the terminal,
// the file nor the state file changes.
TEST_P(RefusedBeforeSending, IsAUsageErrorAndNothingGoesOut)
{
    const RefusedCase &c = GetParam();
    const QByteArray before = dir.read("VLTCurr.ini");
    const VeltoolRun result =
        run(QStringList{"apply", "--settings", "first.CFG", "--port", "COM1", "--port", "file:out.PRN"} +
            c.arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.errText().startsWith("veltool: " + QLatin1String(c.says)))
        << result.errText().toStdString();
    EXPECT_TRUE(result.out.isEmpty()) << result.outText().toStdString();
    EXPECT_TRUE(first.drain().isEmpty());
    EXPECT_FALSE(dir.exists("out.PRN"));
    EXPECT_EQ(dir.read("VLTCurr.ini"), before);
}

INSTANTIATE_TEST_SUITE_P(Options, RefusedBeforeSending, ::testing::ValuesIn(kRefusedCases), ByCaseName());

TEST_F(ApplyCommand, AStandardPortTheListLacksIsTakenInAnyCaseAndRecordedAsTheWindowsNameIt)
{
    // The ports were looked for before the adapter behind COM3 was plugged in.
    dir.write("VLTCurr.ini", "[Port Devices]\nCOM3=" + QFile::encodeName(second.path()) +
                                 "\n[Ports]\nPort1=FILE\nEnumerated=1\n");
    // The name is given in lower case.
    const VeltoolRun result = run({"apply", "--settings", "first.CFG", "--restart", "--port", "com3"});
    ASSERT_EQ(result.status, 0) << result.errText().toStdString();
    EXPECT_TRUE(result.outText().startsWith("com3: sent ")) << result.outText().toStdString();
    // --restart follows the settings with four more bytes, which is why four more than the
    // settings are read.
    EXPECT_EQ(second.receive(examples::FirstMain.size() + 4), examples::FirstMain + "\x1B#!!");
    EXPECT_EQ(recorded("Port"), "COM3");
}

TEST_F(ApplyCommand, OnePrinterAtATimeSendsToEachInTurn)
{
    // COM3 is given before COM1, the reverse of the list's order.
    const VeltoolRun result = run({"apply", "--settings", "first.CFG", "--no-record", "--jobs", "1", "--port",
                                   "COM3", "--port", "COM1"});
    ASSERT_EQ(result.status, 0) << result.errText().toStdString();
    // Only the first two lines are compared. Without --restart a note about the restart follows
    // them.
    EXPECT_EQ(result.outText().split('\n', Qt::SkipEmptyParts).mid(0, 2),
              QStringList({QString("COM3: sent %1 bytes").arg(examples::FirstMain.size()),
                           QString("COM1: sent %1 bytes").arg(examples::FirstMain.size())}))
        << "told in the order given";
    EXPECT_EQ(second.receive(examples::FirstMain.size()), examples::FirstMain);
    EXPECT_EQ(first.receive(examples::FirstMain.size()), examples::FirstMain);
}

// ---------------------------------------------------------------------------------------------
// Without --port: the port VELTRANE_PORT names, else the one the windows remember, and the user is
// told which; never the first port of the list by itself.

struct DefaultPortCase {
    const char *name;
    // A default-built QByteArray is null and leaves the variable unset, while the blank "  " of
    // one case is set but counts as unset.
    QByteArray environment; // VELTRANE_PORT; null when unset
    // Appended to the state file as the [Current] section's Port.
    QByteArray remembered;  // "Current"/"Port"; empty when the windows remember none
    QStringList arguments;  // after apply --settings first.CFG --no-record --json
    int status;
    const char *sentTo; // the port of the one result line; empty when nothing is sent
    // Matched with contains. An empty text is contained in any output, so the case where --port is
    // given asks nothing of standard error.
    const char *says;   // on standard error
    // A summary without "portFrom" reads as an empty string, so "" stands for its absence.
    const char *from;   // the summary's "portFrom"; empty when it has none
};

// One case a line or two, read as a table.
// clang-format off
const DefaultPortCase kDefaultPortCases[] = {
    {"the remembered port", {}, "COM3", {}, 0, "COM3",
     "veltool: no --port given: sending to COM3, named by the port remembered in ", "remembered"},
    {"the environment before the remembered port", "COM1", "COM3", {}, 0, "COM1",
     "veltool: no --port given: sending to COM1, named by VELTRANE_PORT", "VELTRANE_PORT"},
    {"an address in the environment", "file:env.PRN", {}, {}, 0, "file:env.PRN",
     "veltool: no --port given: sending to file:env.PRN, named by VELTRANE_PORT", "VELTRANE_PORT"},
    {"a blank environment counts as unset", "  ", "COM3", {}, 0, "COM3", "named by the port remembered",
     "remembered"},
    {"a port given beats both", "COM1", "COM3", {"--port", "file:given.PRN"}, 0, "file:given.PRN", "", ""},
    {"neither names one", {}, {}, {}, 1, "",
     "veltool: say where to send: --port PORT (repeat it for several printers); no port is remembered "
     "and VELTRANE_PORT is not set",
     ""},
    {"the remembered port writes a file", {}, "FILE", {}, 1, "",
     "veltool: no --port given, and the port remembered in ", ""},
    {"the environment names no port", "COM9", "COM3", {}, 1, "",
     "veltool: no --port given, and VELTRANE_PORT names a port that cannot be used: unknown port \"COM9\"",
     ""},
    {"the environment names no address", "tcp://127.0.0.1:0", {}, {}, 1, "",
     "veltool: no --port given, and VELTRANE_PORT names a port that cannot be used: --port "
     "\"tcp://127.0.0.1:0\" is no printer address",
     ""},
};
// clang-format on

class DefaultPort : public ApplyCommand, public ::testing::WithParamInterface<DefaultPortCase> {};

TEST_P(DefaultPort, IsNamedOrNothingIsSent)
{
    const DefaultPortCase &c = GetParam();
    // The guard sets VELTRANE_PORT, or leaves it unset, for this case only.
    const EnvironmentGuard environment("VELTRANE_PORT", c.environment);
    if (!c.remembered.isEmpty())
        dir.write("VLTCurr.ini", dir.read("VLTCurr.ini") + "[Current]\nPort=" + c.remembered + "\n");
    const VeltoolRun result =
        run(QStringList{"apply", "--settings", "first.CFG", "--no-record", "--json"} + c.arguments);
    EXPECT_EQ(result.status, c.status) << result.errText().toStdString();
    EXPECT_TRUE(result.errText().contains(QLatin1String(c.says))) << result.errText().toStdString();
    const JsonLines lines = jsonRun(result.out);
    EXPECT_EQ(lines.summary.value("portFrom").toString(), QLatin1String(c.from));
    // An empty sentTo means nothing is to be sent, and then no result object may appear at all.
    if (*c.sentTo) {
        ASSERT_EQ(lines.results.size(), 1) << result.outText().toStdString();
        EXPECT_EQ(lines.results[0].value("port").toString(), QLatin1String(c.sentTo));
        EXPECT_EQ(lines.results[0].value("outcome").toString(),
                  QByteArray(c.sentTo).startsWith("file:") ? "written" : "sent");
    } else {
        EXPECT_TRUE(lines.results.isEmpty()) << result.outText().toStdString();
    }
    // COM1 is the first port of the list. It may receive bytes only in the case where
    // VELTRANE_PORT names it.
    if (QByteArray(c.sentTo) == "COM1")
        EXPECT_EQ(first.receive(examples::FirstMain.size()), examples::FirstMain);
    else
        EXPECT_TRUE(first.drain().isEmpty()) << "the first port of the list is never taken by itself";
    // COM3's terminal receives only when COM3 was chosen, as the remembered port or through the
    // blank environment that falls back to it.
    if (QByteArray(c.sentTo) == "COM3")
        EXPECT_EQ(second.receive(examples::FirstMain.size()), examples::FirstMain);
    else
        EXPECT_TRUE(second.drain().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(NoPortGiven, DefaultPort, ::testing::ValuesIn(kDefaultPortCases), ByCaseName());

TEST_F(ApplyCommand, PrintTakesTheDefaultPortAsApplyDoes)
{
    // A lower-case name in the environment is taken too, and it is told back as it was written.
    const EnvironmentGuard environment("VELTRANE_PORT", "com3");
    const VeltoolRun result = run({"print", "info", "--no-record"});
    ASSERT_EQ(result.status, 0) << result.errText().toStdString();
    // Standard error holds exactly this one line, so print tells where the bytes go just as apply
    // does.
    EXPECT_EQ(result.errText(), "veltool: no --port given: sending to com3, named by VELTRANE_PORT\n");
    EXPECT_TRUE(result.outText().startsWith("com3: sent ")) << result.outText().toStdString();
    EXPECT_FALSE(second.drain().isEmpty());
}

TEST_F(ApplyCommand, AStaleLockClearedOnTheWayIsToldWithThePrintersResult)
{
    // Opening a terminal that is in exclusive mode is refused to anyone but root, so the test
    // needs root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can open a terminal left locked";
    // Left locked by a program that ended without releasing it.
    {
        // TIOCEXCL puts the terminal into exclusive mode. Closing the descriptor without TIOCNXCL
        // leaves the mode set, so the terminal stays locked with no program holding it.
        const int fd = ::open(QFile::encodeName(first.path()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ioctl(fd, TIOCEXCL), 0);
        ::close(fd);
    }
    const QString notice = first.path() + " was still locked for a program that ended without releasing it "
                                          "(such as a send that was killed); that stale lock was cleared.";
    const VeltoolRun result =
        run({"apply", "--settings", "first.CFG", "--port", "COM1", "--no-record", "--json"});
    ASSERT_EQ(result.status, 0) << result.errText().toStdString();
    // The notice goes to standard error exactly once, and in the JSON it travels with the
    // printer's result as a one-item "notices" array.
    EXPECT_EQ(result.errText(), "veltool: " + notice + "\n");
    const JsonLines lines = jsonRun(result.out);
    ASSERT_EQ(lines.results.size(), 1);
    EXPECT_EQ(lines.results[0].value("notices").toArray(), QJsonArray{notice});
    EXPECT_EQ(first.receive(examples::FirstMain.size()), examples::FirstMain);

    // The first run cleared the lock, so a second run to the same terminal says nothing on
    // standard error and gives no "notices".
    const VeltoolRun again =
        run({"apply", "--settings", "first.CFG", "--port", "COM1", "--no-record", "--json"});
    EXPECT_TRUE(again.err.isEmpty()) << "the lock is gone: " << again.errText().toStdString();
    EXPECT_FALSE(jsonRun(again.out).results.value(0).contains("notices"));
}

// ---------------------------------------------------------------------------------------------
// One spool unit fitted without the other: the largest roll of the unit fitted is checked, the
// other's is not sent and not checked

struct FittedCase {
    const char *name;
    const char *settings; // the type's section of the settings file
    // Written under the type's header in fitted.CFG, after the [Current] section that names the
    // type.
    const char *string;   // --advanced or --main
    // A setting that is not checked may not appear anywhere on standard error.
    const char *refused;  // in the refusal
    QStringList notChecked;
};

// For example, in the first case only the thermal transfer unit is fitted: Ribbon max=250 is
// refused as too large, and Rewind max=999 is neither sent nor named. The second case is the
// reverse. In the third, the main string refuses Ribbon low=100, and neither "Ribbon max" nor
// anything with "Rewind" in it appears among the findings.
const FittedCase kFittedCases[] = {
    {"thermal transfer alone, advanced string",
     "Thermal transfer fitted=1\nInternal rewinder fitted=0\nRibbon max=250\nRewind max=999\n",
     "--advanced",
     "Ribbon max=250: The value is above this field's maximum",
     {"Rewind max"}},
    {"rewinder alone, advanced string",
     "Thermal transfer fitted=0\nInternal rewinder fitted=1\nRibbon max=250\nRewind max=999\n",
     "--advanced",
     "Rewind max=999: The value is above this field's maximum",
     {"Ribbon max"}},
    {"thermal transfer alone, main string under a small ribbon spool",
     "Thermal transfer fitted=1\nInternal rewinder fitted=0\nRibbon max=50\nRewind max=999\nRibbon low=100\n",
     "--main",
     "Ribbon low=100: The value is above this field's maximum",
     {"Ribbon max", "Rewind"}},
};

class OneUnitFitted : public ApplyCommand, public ::testing::WithParamInterface<FittedCase> {};

TEST_P(OneUnitFitted, TheSendCheckRefusesItsLargestRollOutOfRange)
{
    const FittedCase &c = GetParam();
    dir.write("fitted.CFG", QByteArray("[Current]\nPrinter Type=Veltrane VT-4 Industrial\n"
                                       "[Veltrane VT-4 Industrial]\n") +
                                c.settings);
    const QByteArray before = dir.read("VLTCurr.ini");
    // Neither --restart nor --no-record is given. The refusal with status 2 must still leave COM1
    // and the state file untouched.
    const VeltoolRun result = run({"apply", c.string, "--settings", "fitted.CFG", "--port", "COM1"});
    EXPECT_EQ(result.status, 2) << result.outText().toStdString();
    EXPECT_TRUE(result.errText().contains(QLatin1String(c.refused))) << result.errText().toStdString();
    for (const QString &other : c.notChecked)
        EXPECT_FALSE(result.errText().contains(other)) << result.errText().toStdString();
    EXPECT_TRUE(result.errText().contains("Nothing was built or sent"));
    EXPECT_TRUE(first.drain().isEmpty());
    EXPECT_EQ(dir.read("VLTCurr.ini"), before);
}

INSTANTIATE_TEST_SUITE_P(Units, OneUnitFitted, ::testing::ValuesIn(kFittedCases), ByCaseName());

// ---------------------------------------------------------------------------------------------
// What the user wrote is printed as written, percent signs and all

TEST_F(ApplyCommand, APercentSignInAnAddressOrAPathIsPrintedAsGiven)
{
    // A network printer on the IPv6 loopback that takes every byte sent to it.
    LoopbackPrinter printer(LoopbackPrinter::Behaviour::TakesEverything, LoopbackPrinter::Family::IPv6);
    // No print system: the queue fails, and its line must still name it as given.
    EnvironmentGuard noPrintSystem("CUPS_SERVER", QFile::encodeName(dir.path("no-print-system.sock")));
    // The loopback interface's number as the address's scope: "%1" on most systems.
    const QString scoped = QString("tcp://[::1%") + QString::number(::if_nametoindex("lo")) +
                           "]:" + QString::number(printer.port());
    // Each of the three outputs contains a '%' followed by a digit or by letters. Its result line
    // must show it exactly as it was typed.
    const VeltoolRun result = run({"apply", "--settings", "first.CFG", "--no-record", "--port", scoped,
                                   "--port", "file:out%1x.PRN", "--port", "cups:%2e%2e"});
    const QStringList lines = result.outText().split('\n', Qt::SkipEmptyParts);
    const QString bytes = QString::number(examples::FirstMain.size());
    EXPECT_TRUE(lines.contains(scoped + ": sent " + bytes + " bytes")) << result.outText().toStdString();
    EXPECT_EQ(printer.firstJob().value_or("none"), examples::FirstMain);
    EXPECT_TRUE(lines.contains("file:out%1x.PRN: wrote " + bytes + " bytes"))
        << result.outText().toStdString();
    // The file is written under its name as given, literal %1 and all.
    EXPECT_EQ(dir.read("out%1x.PRN"), examples::FirstMain);
    // A failed queue names itself three times on its line, each time as it was given.
    const QStringList queue = lines.filter("cups:%2e%2e: failed after 0 bytes: cups:%2e%2e (cups:%2e%2e) ");
    EXPECT_EQ(queue.size(), 1) << result.outText().toStdString();
}

// A value found in a settings file may itself contain '%' sequences. The description must repeat
// that value unchanged, followed by the limits and the correction.
TEST(Finding, AValueWithPercentSignsIsDescribedAsItWasFound)
{
    cli::Finding finding;
    finding.setting = Setting::HeatSetting;
    finding.message = 5;
    finding.found = "%5%6";
    finding.minimum = 1;
    finding.maximum = 30;
    finding.correction = "30";
    const QString text = cli::describeFinding(finding, false);
    EXPECT_TRUE(text.contains("=%5%6: ")) << text.toStdString();
    // The text ends with the limits 1 to 30 and the value that would be set in place of the one
    // found.
    EXPECT_TRUE(text.endsWith("; limits 1 to 30); --fix sets 30")) << text.toStdString();
}

} // namespace
