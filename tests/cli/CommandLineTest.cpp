// The command line as a user runs it, on the shipped profiles in a temporary program folder,
// pseudo-terminals for serial ports, real files: most commands run inside the test's own process,
// as the program runs them; a few runs of the real veltool in a child process show the whole
// program doing the same.

#include "CaseName.h"
#include "InsideRun.h"
#include "LoopbackPrinter.h"
#include "Pty.h"
#include "TempProgramDir.h"
#include "Veltool.h"
#include "WorkedExampleStrings.h"
#include "commands/Sequences.h"
#include "storage/ProfileFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <sys/stat.h>

namespace {

using testcases::PrintTo;

// Each worked example's bytes are bound by reference, so every test compares against the one
// shared copy.
const QByteArray &kFirstMain = examples::FirstMain;
const QByteArray &kSecondMain = examples::SecondMain;
const QByteArray &kGeneral = examples::General;
const QByteArray &kHead = examples::Head;

// This name is both the printer type and the section name that settings and state files use for
// that type's values.
const char kIndustrial[] = "Veltrane VT-4 Industrial";

// A settings file that names the industrial type and holds no section for it: every value is its
// read default, which with that type's display rules (no soft DIP switches, a cutter) is the first
// worked example.
const QByteArray kFirstSettings("[Current]\nPrinter Type=Veltrane VT-4 Industrial\n");

// The second worked example, for the wide type, whose profile enables the soft DIP switches.
const QByteArray
    kSecondSettings("[Veltrane VT-6 Wide]\nBaud=19200\nParity=Even\nData bits=7\nStop bits=2\n"
                    "Ribbon low=30\nRibbon out=20.1875\nRewind high=150.125\nRewind full=160\n"
                    "Measure at every error=0\nDont realign=1\nUse dip switch=0\nGap sensor=1\n"
                    "Align leading edge=1\nHeat Setting=120\nPrint Speed=100\nThermal Transfer=0\n"
                    "Label mode=1\nLabel Present sensor=0\nLPS threshold=50\nCutter Fitted=0\n"
                    "[Current]\nPrinter Type=Veltrane VT-6 Wide\n");

// Fixture for every test here: a fresh program folder with three files written into it, plus two
// pseudo-terminals for serial ports.
class CommandLine : public ::testing::Test {
protected:
    // Only these three files exist at first; tests that need ports call mapPorts, so VLTCurr.ini
    // is absent until something writes it.
    CommandLine()
    {
        // A type whose profile holds no settings and no heads: the advanced and head examples'
        // own conditions.
        dir.write("Example.VLT", "[Printer]\nName=Example\n");
        // first.CFG and second.CFG are what --settings names in the tests below.
        dir.write("first.CFG", kFirstSettings);
        dir.write("second.CFG", kSecondSettings);
        first.releaseLine();
        second.releaseLine();
    }

    // The current-state file maps COM1 and COM3 to the two pseudo-terminals, COM2 to a device
    // that is gone, and the other ports nowhere on this machine.
    void mapPorts(const QByteArray &more = {}) const
    {
        // Any extra text in `more` lands after the last [Ports] key, so it adds to that section.
        // COM4 and the LPT ports are mapped to nothing, which the all-fail test relies on.
        dir.write("VLTCurr.ini",
                  "[Port Devices]\nCOM1=" + QFile::encodeName(first.path()) + "\nCOM2=/dev/veltrane-gone\n" +
                      "COM3=" + QFile::encodeName(second.path()) + "\nCOM4=\nLPT1=\nLPT2=\nLPT3=\nLPT4=\n" +
                      "[Ports]\nPort1=COM1\nPort2=COM2\nPort3=COM3\nPort4=FILE\nEnumerated=1\n" + more);
    }

    // Runs the command in this process against the temporary folder; tests that need the real
    // executable use the veltool member instead.
    VeltoolRun run(const QStringList &arguments) const { return runInside(dir.dir(), arguments); }

    // Declared before veltool, so the folder exists when veltool is constructed from dir.dir();
    // members are initialised in declaration order.
    TempProgramDir dir;
    Veltool veltool{dir.dir()};
    Pty first;
    Pty second;
};

// ---------------------------------------------------------------------------------------------
// preview: every view of the worked examples gives back their bytes exactly

enum class View { Raw, Readable, Hex, Json };

// One parameterised preview case: the command to run, the bytes it must show, and how to read
// those bytes back from the output.
struct PreviewCase {
    const char *name;
    QStringList arguments;
    // The exact bytes the printer would get, which the view must decode back to.
    QByteArray expected;
    View view;
};

// The bytes a view shows, read back from what it printed.
QByteArray fromView(View view, const QByteArray &out)
{
    // Each view is undone here, so all four views can be compared with the same expected bytes.
    switch (view) {
    case View::Raw:
        return out;
    // The readable view ends with one newline, and shows the escape byte as the text <ESC>. Only
    // that name is turned back into a byte, and the chop drops only the final newline.
    case View::Readable: {
        QByteArray text = out;
        EXPECT_TRUE(text.endsWith('\n'));
        text.chop(1);
        EXPECT_FALSE(text.contains('\x1B')) << "the escape byte is shown, not sent to the terminal";
        return text.replace("<ESC>", "\x1B");
    }
    // A hex line is taken as dump text up to its '|'. The first 8 characters are dropped before
    // the hex words are read, and any line without a bar, such as the empty one after the final
    // newline, is skipped.
    case View::Hex: {
        QByteArray bytes;
        const QList<QByteArray> lines = out.split('\n');
        for (const QByteArray &line : lines) {
            const qsizetype bar = line.indexOf('|');
            if (bar < 0)
                continue;
            // simplified() folds runs of spaces into one, so split(' ') gives only the hex words,
            // and each is turned back into bytes.
            for (const QByteArray &word : line.left(bar).mid(8).simplified().split(' '))
                bytes += QByteArray::fromHex(word);
        }
        return bytes;
    }
    // The JSON view must hold exactly one result object and a summary with status 0. Its "bytes"
    // count must equal half the hex text's length, since each byte is two hex digits.
    case View::Json: {
        const QList<QJsonObject> objects = jsonObjects(out);
        EXPECT_EQ(objects.size(), 1);
        const QJsonObject object = objects.value(0);
        EXPECT_EQ(jsonSummary(out).value("status"), QJsonValue(0));
        EXPECT_EQ(object.value("bytes").toInt(), object.value("hex").toString().size() / 2);
        return QByteArray::fromHex(object.value("hex").toString().toLatin1());
    }
    }
    // Reached only if the view has none of the four values; it returns no bytes.
    return {};
}

// Builds the cross product of four examples and four views: 16 cases, named by joining the two
// names, such as "FirstMainRaw".
std::vector<PreviewCase> previewCases()
{
    struct Example {
        const char *name;
        QStringList arguments;
        QByteArray bytes;
    };
    // The four commands: default string from a settings file, --main from the wide type's file,
    // --advanced and --head 1 on the Example type, whose profile holds no settings and no heads.
    const Example examples[] = {
        {"FirstMain", {"preview", "--settings", "first.CFG"}, kFirstMain},
        {"SecondMain", {"preview", "--main", "--settings", "second.CFG"}, kSecondMain},
        {"General", {"preview", "--advanced", "--type", "Example"}, kGeneral},
        {"Head", {"preview", "--head", "1", "--type", "Example"}, kHead},
    };
    // The readable view is the default, so it is the one view that adds no flag.
    const std::pair<const char *, View> views[] = {
        {"Raw", View::Raw}, {"Readable", View::Readable}, {"Hex", View::Hex}, {"Json", View::Json}};
    std::vector<PreviewCase> cases;
    for (const Example &example : examples)
        for (const auto &[viewName, view] : views) {
            QStringList arguments = example.arguments;
            if (view == View::Raw)
                arguments << "--raw";
            else if (view == View::Hex)
                arguments << "--hex";
            else if (view == View::Json)
                arguments << "--json";
            // A deque keeps each name where it is while more are added: the cases point into them.
            static std::deque<std::string> names;
            names.push_back(std::string(example.name) + viewName);
            cases.push_back({names.back().c_str(), arguments, example.bytes, view});
        }
    return cases;
}

// Combines the fixture with gtest's parameter interface, so each preview case gets its own fresh
// program folder.
class Preview : public CommandLine, public ::testing::WithParamInterface<PreviewCase> {};

// Besides the bytes, a preview must succeed, print nothing on standard error and create no state
// file. The file is absent at the start because this test never calls mapPorts.
TEST_P(Preview, ShowsTheExactBytes)
{
    const PreviewCase &c = GetParam();
    const VeltoolRun result = run(c.arguments);
    ASSERT_EQ(result.status, 0) << result.errText().toStdString();
    EXPECT_TRUE(result.err.isEmpty()) << result.errText().toStdString();
    EXPECT_EQ(fromView(c.view, result.out), c.expected) << result.outText().toStdString();
    EXPECT_FALSE(dir.exists("VLTCurr.ini")) << "a preview writes nothing";
}

// ByCaseName gives each instantiated test its case name.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, Preview, ::testing::ValuesIn(previewCases()), ByCaseName());

TEST_F(CommandLine, PreviewOfTheRestartAndThePrintsIsWhatTheSequencesSend)
{
    // --restart appends the four bytes "\x1B#!!" after the main string.
    EXPECT_EQ(run({"preview", "--settings", "first.CFG", "--restart", "--raw"}).out, kFirstMain + "\x1B#!!");
    EXPECT_EQ(run({"preview", "--advanced", "--type", "Example", "--restart", "--raw"}).out,
              kGeneral + "\x1B#2C\x1B#8B\x1B#!!")
        << "as a serial port takes it with the link's framing";
    // No VLTText.ini exists here, yet the label matches testLabelWrites("ABC abc 123"), so that
    // text is used when no text file is present.
    EXPECT_EQ(run({"preview", "--label", "--raw"}).out, testLabelWrites("ABC abc 123").join());
    EXPECT_EQ(run({"preview", "--info", "--raw"}).out, informationPageWrites().join());
    EXPECT_EQ(run({"preview", "--calibrate", "--raw"}).out, QByteArray(CalibrationCommand));
    // One line per write, the control bytes named.
    const QStringList lines = run({"preview", "--label"}).outText().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[2], "<ESC>V1<STX><ESC>N6221<ESC>B00020001610ABCD1234567890q");
    EXPECT_EQ(lines[3], "<ESC>Y0001201201<ESC>T00020018ABC abc 123<EOT>");
}

TEST_F(CommandLine, SetOverridesOneKeyAsTheFilesWriteIt)
{
    // The key "print speed" is given in lower case, so this also asserts that --set matches a key
    // whatever its case.
    const VeltoolRun result = run({"preview", "--settings", "first.CFG", "--set", "print speed=120", "--set",
                                   "Baud=19200", "--set", "Gap sensor=1", "--raw"});
    ASSERT_EQ(result.status, 0) << result.errText().toStdString();
    QByteArray expected = kFirstMain;
    // Each override changes exactly one sequence of the first example's string, and everything
    // else must match byte for byte.
    expected.replace("\x1B#0A", "\x1B#6A").replace("\x1B#8B", "\x1B#16B").replace("\x1B#70S", "\x1B#120S");
    EXPECT_EQ(result.out, expected);
}

TEST_F(CommandLine, TypesAndShowListWhatTheWindowsWouldShow)
{
    // The types listing has 5 lines. Each line starts with the type's name and ends with its
    // profile path, in the same order the windows list them.
    const VeltoolRun types = run({"types"});
    ASSERT_EQ(types.status, 0);
    const QStringList lines = types.outText().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith("Example ")) << "in the window's order";
    EXPECT_TRUE(lines[0].endsWith(dir.path("Example.VLT")));
    EXPECT_TRUE(lines[3].startsWith(kIndustrial));

    const VeltoolRun show = run({"show", "--type", kIndustrial});
    ASSERT_EQ(show.status, 0);
    // What it shows is a settings file: read back, it gives the same string.
    dir.write("shown.CFG", show.out);
    // The industrial type's default print speed shows as 150. The round trip below checks that the
    // shown text previews the same as the type itself.
    EXPECT_TRUE(show.outText().contains("\nPrint Speed=150\n")) << show.outText().toStdString();
    EXPECT_EQ(run({"preview", "--settings", "shown.CFG", "--raw"}).out,
              run({"preview", "--type", kIndustrial, "--raw"}).out);

    const QJsonObject json = jsonObjects(run({"show", "--settings", "second.CFG", "--json"}).out).value(0);
    EXPECT_EQ(json.value("type").toString(), "Veltrane VT-6 Wide");
    // The wide type's JSON shows 43 settings. Ribbon out keeps its file text "20.1875" as a string
    // rather than a rounded number.
    EXPECT_EQ(json.value("settings").toObject().size(), 43);
    EXPECT_EQ(json.value("settings").toObject().value("Ribbon out").toString(), "20.1875");
}

// ---------------------------------------------------------------------------------------------
// apply and print, to one printer

TEST_F(CommandLine, ApplySendsTheStringWithTheRestartAndRecordsItAsTheWindowsDo)
{
    // The state file's bytes are kept so the test can check later that the apply only added to
    // them.
    mapPorts();
    const QByteArray before = dir.read("VLTCurr.ini");
    // The real program, end to end.
    const VeltoolRun result = veltool.run({"apply", "--settings", "first.CFG", "--port", "COM1", "--restart"});
    ASSERT_EQ(result.status, 0) << result.errText().toStdString();
    EXPECT_EQ(first.receive(84), kFirstMain + "\x1B#!!");
    EXPECT_TRUE(result.outText().startsWith("COM1: sent 84 bytes\n")) << result.outText().toStdString();
    const ProfileFile state(dir.path("VLTCurr.ini"));
    EXPECT_EQ(state.readString("Current", "Printer Type", ""), kIndustrial);
    // first.CFG holds no Ribbon low, yet "36.0" is recorded, so the applied value is the type's
    // read default in that text form.
    EXPECT_EQ(state.readString(kIndustrial, "Ribbon low", ""), "36.0");
    EXPECT_EQ(state.readString(kIndustrial, "Port", ""), "COM1");
    EXPECT_TRUE(dir.read("VLTCurr.ini").startsWith(before)) << "the rest of the file stays";

    // What was recorded is what the next command reads.
    EXPECT_EQ(run({"preview", "--raw"}).out, kFirstMain);
}

// With --no-record the string is still sent, but VLTCurr.ini must stay byte for byte what mapPorts
// wrote.
TEST_F(CommandLine, NoRecordLeavesTheStateFileAlone)
{
    mapPorts();
    const QByteArray before = dir.read("VLTCurr.ini");
    const VeltoolRun result = run({"apply", "--settings", "second.CFG", "--port", "COM1", "--no-record"});
    ASSERT_EQ(result.status, 0) << result.errText().toStdString();
    // Here there is no --restart, so exactly the main string's length arrives and the program
    // prints the notice that the values take effect at the next restart.
    EXPECT_EQ(first.receive(kSecondMain.size()), kSecondMain);
    EXPECT_TRUE(result.outText().contains("take effect the next time the printer is restarted"))
        << "message 34's words after a send without the restart";
    EXPECT_EQ(dir.read("VLTCurr.ini"), before);
}

TEST_F(CommandLine, ADevicePathIsASerialPortWhenItIsATerminalAndAFileTakesNoRestart)
{
    mapPorts();
    // A device path given directly, instead of a COM name, is sent to as a serial port. The 12
    // extra bytes are three 4-byte sequences added after the advanced string.
    const VeltoolRun device =
        run({"apply", "--advanced", "--type", "Example", "--restart", "--port", first.path(), "--no-record"});
    ASSERT_EQ(device.status, 0) << device.errText().toStdString();
    EXPECT_EQ(first.receive(kGeneral.size() + 12), kGeneral + "\x1B#2C\x1B#8B\x1B#!!");

    const VeltoolRun file =
        run({"apply", "--type", "Example", "--head", "1", "--restart", "--port", "file:head.PRN"});
    ASSERT_EQ(file.status, 0) << file.errText().toStdString();
    EXPECT_EQ(dir.read("head.PRN"), kHead);
    EXPECT_EQ(ProfileFile(dir.path("VLTCurr.ini")).readString("Example", "Port", ""), "FILE");
}

TEST_F(CommandLine, PrintLabelSendsTheTestLabelAndRecordsNothing)
{
    mapPorts();
    // The label text comes from VLTText.ini's [Labels] section when that file exists.
    dir.write("VLTText.ini", "[Labels]\nTest Print Text=Line 1\n");
    const QByteArray before = dir.read("VLTCurr.ini");
    const VeltoolRun result = run({"print", "label", "--port", "COM1"});
    ASSERT_EQ(result.status, 0) << result.errText().toStdString();
    const QByteArray label = testLabelWrites("Line 1").join();
    EXPECT_EQ(first.receive(label.size()), label);
    // Standard output is exactly one result line, and printing records nothing in the state file.
    EXPECT_EQ(result.outText(), QString("COM1: sent %1 bytes\n").arg(label.size()));
    EXPECT_EQ(dir.read("VLTCurr.ini"), before);

    // The text goes out as the file's bytes, as the windows send it.
    dir.write("VLTText.ini", "[Labels]\nTest Print Text=Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC\n");
    EXPECT_EQ(run({"preview", "--label", "--raw"}).out,
              testLabelWrites("Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC").join());

    // "com3" is resolved to COM3 and so to the second pseudo-terminal.
    EXPECT_EQ(run({"print", "calibrate", "--port", "com3"}).status, 0) << "port names in any case";
    EXPECT_EQ(second.receive(10), QByteArray(CalibrationCommand));
}

// ---------------------------------------------------------------------------------------------
// several printers at once

TEST_F(CommandLine, ThreePrintersWithOneGoneTwoSucceedAndTheFailureIsToldWithItsReason)
{
    // COM1 and COM3 are live pseudo-terminals and COM2 names a device path that does not exist.
    mapPorts();
    // The real program, end to end, with its printers on threads of their own.
    const VeltoolRun result = veltool.run({"apply", "--settings", "first.CFG", "--restart", "--port", "COM1",
                                           "--port", "COM2", "--port", "COM3"});
    // Status 3 means at least one printer failed while the others were still sent to; both live
    // ports get the full 84 bytes.
    EXPECT_EQ(result.status, 3) << result.outText().toStdString();
    EXPECT_EQ(first.receive(84), kFirstMain + "\x1B#!!");
    EXPECT_EQ(second.receive(84), kFirstMain + "\x1B#!!");
    const QStringList lines = result.outText().split('\n', Qt::SkipEmptyParts);
    // Four lines: one result per port in any order (hence contains), then the recording line last.
    ASSERT_EQ(lines.size(), 4) << result.outText().toStdString();
    EXPECT_TRUE(lines.contains("COM1: sent 84 bytes"));
    EXPECT_TRUE(lines.contains("COM3: sent 84 bytes"));
    const QStringList failed = lines.filter(QRegularExpression("^COM2: failed after 0 bytes: "));
    ASSERT_EQ(failed.size(), 1) << result.outText().toStdString();
    EXPECT_TRUE(failed[0].contains("/dev/veltrane-gone")) << failed[0].toStdString();
    EXPECT_TRUE(lines.last().startsWith("Recorded as applied to"))
        << "the printers that took the settings hold them";
    // Only the failure line is repeated on standard error, prefixed with "veltool: ".
    EXPECT_EQ(result.errText(), "veltool: " + failed[0] + "\n")
        << "the failure, and only it, on standard error too: " << result.errText().toStdString();

    // In JSON, each result on a line of its own; the failed printer is the one recorded as not holding them.
    const VeltoolRun json = run({"apply", "--settings", "first.CFG", "--port", "COM1", "--port", "COM2",
                                 "--port", "COM3", "--json", "--no-record"});
    EXPECT_EQ(json.status, 3);
    // Without --restart each live port gets the 80-byte string; the test reads those bytes off
    // without checking them.
    first.receive(80);
    second.receive(80);
    const JsonLines jsonResult = jsonRun(json.out);
    EXPECT_EQ(jsonResult.summary.value("status").toInt(), 3);
    EXPECT_EQ(jsonResult.summary.value("sent").toInt(), 2);
    EXPECT_EQ(jsonResult.summary.value("failed").toInt(), 1);
    int objects = 0;
    // Only the per-port results are walked here; the summary is checked on its own. The failed
    // port is the only one with a reason and the only one at 0 bytes.
    for (const QJsonObject &object : jsonResult.results) {
        ++objects;
        const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
        const bool gone = object.value("port").toString() == "COM2";
        EXPECT_EQ(object.value("outcome").toString(), gone ? "failed" : "sent") << line.toStdString();
        EXPECT_EQ(object.value("bytes").toInt(), gone ? 0 : 80);
        EXPECT_EQ(object.contains("reason"), gone);
        EXPECT_FALSE(object.contains("recorded")) << "--no-record records nothing";
    }
    EXPECT_EQ(objects, 3);
    const QJsonObject summary = jsonSummary(json.out);
    EXPECT_EQ(summary.value("status"), QJsonValue(3));
    EXPECT_EQ(summary.value("message").toString(), "1 of 3 printers failed");
    EXPECT_EQ(summary.value("sent"), QJsonValue(2));
    EXPECT_EQ(summary.value("failed"), QJsonValue(1));
    // A port failure is reported through status and counts, with no "error" key, which the
    // refusals in the tests below do carry.
    EXPECT_FALSE(summary.contains("error")) << "a failed port is no usage error or refusal";
}

TEST_F(CommandLine, PrintersOnTheNetworkByTheirNameOrAddressGetTheSameBytes)
{
    // Two loopback network printers: one is mapped under NET1 in the state file, and the other is
    // named only by its device string on the command line.
    LoopbackPrinter named(LoopbackPrinter::Behaviour::TakesEverything);
    LoopbackPrinter addressed(LoopbackPrinter::Behaviour::TakesEverything);
    mapPorts();
    // The file mapPorts wrote is edited as text: NET1 is added to [Port Devices] after the COM4
    // line, and Port5=NET1 to [Ports].
    dir.write("VLTCurr.ini", dir.read("VLTCurr.ini")
                                 .replace("COM4=\n", "COM4=\nNET1=" + named.device().toUtf8() + "\n")
                                 .replace("Port4=FILE", "Port4=FILE\nPort5=NET1"));
    const VeltoolRun result = run({"apply", "--settings", "first.CFG", "--restart", "--port", "net1",
                                   "--port", addressed.device(), "--port", "COM1"});
    ASSERT_EQ(result.status, 0) << result.outText().toStdString() << result.errText().toStdString();
    // value_or("") turns a missing job into an empty string, so a printer that got nothing fails
    // the comparison rather than the optional access.
    EXPECT_EQ(named.firstJob().value_or(""), kFirstMain + "\x1B#!!");
    EXPECT_EQ(addressed.firstJob().value_or(""), kFirstMain + "\x1B#!!");
    EXPECT_EQ(first.receive(84), kFirstMain + "\x1B#!!");
    // The result line keeps the port name as typed, "net1", not the form in the state file.
    EXPECT_TRUE(result.outText().contains("net1: sent 84 bytes\n")) << result.outText().toStdString();
}

TEST_F(CommandLine, WhenEveryPrinterFailsNothingIsRecorded)
{
    mapPorts();
    const QByteArray before = dir.read("VLTCurr.ini");
    // COM2's device is gone and COM4 maps to nothing, so both fail. With no success there is
    // nothing to record and the file keeps its bytes.
    const VeltoolRun result = run({"apply", "--settings", "first.CFG", "--port", "COM2", "--port", "COM4"});
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(dir.read("VLTCurr.ini"), before);
}

// ---------------------------------------------------------------------------------------------
// values checked before they are sent, and check with --fix

// Out-of-range values as a hostile or mistaken settings file carries them.
QByteArray outOfRangeSettings()
{
    // Three values break the rules: a 2047-digit Heat Setting, a negative Print Speed padded with
    // zeros, and a Ribbon out (60) larger than Ribbon low (36). The print head type and resistance
    // keys are not among the findings.
    return "[Veltrane VT-4 Industrial]\nHeat Setting=" + QByteArray(2047, '9') +
           "\nPrint Speed=-0000000000000000000000075\nRibbon low=36\nRibbon out=60\n"
           "Print head type=104 mm, 8 dots/mm, flat\nResistance=800\n"
           "[Current]\nPrinter Type=Veltrane VT-4 Industrial\n";
}

TEST_F(CommandLine, ValuesOutOfTheirLimitsAreRefusedWithTheWindowsMessagesAndNothingIsSent)
{
    mapPorts();
    dir.write("bad.CFG", outOfRangeSettings());
    const QByteArray before = dir.read("VLTCurr.ini");
    // Both an apply and a preview must refuse the same file the same way: status 2, nothing on
    // standard output, every problem on standard error.
    for (const QStringList &command : {QStringList{"apply", "--port", "COM1"}, QStringList{"preview"}}) {
        const VeltoolRun result = run(command + QStringList{"--settings", "bad.CFG", "--restart"});
        EXPECT_EQ(result.status, 2) << command.join(' ').toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << result.outText().toStdString();
        const QString err = result.errText();
        EXPECT_TRUE(err.contains("Heat Setting=" + QString(2047, '9') +
                                 ": The text entered is not a valid number for this field"))
            << err.toStdString();
        EXPECT_TRUE(
            err.contains("Print Speed=-0000000000000000000000075: The value is below this field's minimum"))
            << err.toStdString();
        EXPECT_TRUE(err.contains("Ribbon out=60: Ribbon Out is larger than Ribbon Low")) << err.toStdString();
    }
    // Nothing reached the COM1 pseudo-terminal, and the state file is unchanged.
    EXPECT_TRUE(first.drain().isEmpty());
    EXPECT_EQ(dir.read("VLTCurr.ini"), before);
}

TEST_F(CommandLine, CheckReportsEachProblemAndFixCorrectsTheSettingsFile)
{
    dir.write("bad.CFG", outOfRangeSettings());
    // check --json prints one object per finding in file order, then a summary whose error counts
    // the refused values.
    const VeltoolRun check = run({"check", "--settings", "bad.CFG", "--json"});
    EXPECT_EQ(check.status, 2);
    QStringList keys;
    for (const QJsonObject &finding : jsonObjects(check.out))
        keys << finding.value("key").toString();
    EXPECT_EQ(keys, QStringList({"Heat Setting", "Print Speed", "Ribbon out"}));
    EXPECT_EQ(jsonSummary(check.out).value("error").toString(),
              "3 value(s) would be refused; nothing was changed");
    // The window's limits and the value OK would give.
    const QJsonObject speed = QJsonDocument::fromJson(check.out.split('\n').value(1)).object();
    EXPECT_EQ(speed.value("message").toInt(), 201);
    EXPECT_EQ(speed.value("minimum").toDouble(), 10);
    EXPECT_EQ(speed.value("maximum").toDouble(), 300);
    EXPECT_EQ(speed.value("correction").toString(), "10");
    EXPECT_EQ(dir.read("bad.CFG"), outOfRangeSettings()) << "check alone changes nothing";

    // --fix rewrites the settings file and returns 0. Ribbon out becomes Ribbon low minus 3.5: 36
    // - 3.5 = 32.5. A second check then finds nothing.
    const VeltoolRun fix = run({"check", "--settings", "bad.CFG", "--fix"});
    EXPECT_EQ(fix.status, 0) << fix.outText().toStdString();
    EXPECT_TRUE(
        fix.outText().contains("Ribbon out=60: Ribbon Out is larger than Ribbon Low. Set it to 3.5 mm below "
                               "Ribbon Low? (message 113; at most 36); set to 32.5"))
        << fix.outText().toStdString();
    const ProfileFile fixed(dir.path("bad.CFG"));
    EXPECT_EQ(fixed.readString(kIndustrial, "Print Speed", ""), "10");
    EXPECT_EQ(fixed.readString(kIndustrial, "Ribbon out", ""), "32.5");
    EXPECT_EQ(run({"check", "--settings", "bad.CFG"}).status, 0);

    // Values in range keep their exact text, as the printer takes them.
    dir.write("padded.CFG", "[Current]\nPrinter Type=Veltrane VT-4 Industrial\n[Veltrane VT-4 Industrial]\n"
                            "Print Speed=0075\n");
    // "0075" is in range, so it is sent as written, leading zeros kept, and not reformatted to
    // "75".
    EXPECT_TRUE(run({"preview", "--settings", "padded.CFG", "--raw"}).out.contains("\x1B#0075S"));
}

TEST_F(CommandLine, FixWithAnApplySendsTheCorrectedValuesAndSaysWhich)
{
    mapPorts();
    dir.write("bad.CFG", outOfRangeSettings());
    // With --fix the apply sends corrected values instead of refusing. It still exits 0, and each
    // corrected value is named on standard error.
    const VeltoolRun result =
        run({"apply", "--settings", "bad.CFG", "--fix", "--port", "COM1", "--no-record"});
    ASSERT_EQ(result.status, 0) << result.errText().toStdString();
    EXPECT_TRUE(result.errText().contains("Print Speed=-0000000000000000000000075"))
        << result.errText().toStdString();
    const QByteArray sent = first.receive(80);
    EXPECT_TRUE(sent.contains("\x1B#10S")) << sent.toStdString();
    EXPECT_TRUE(sent.contains("\x1B#260K")) << "ribbon out 32.5 mm";
}

// ---------------------------------------------------------------------------------------------
// bad input: a clear message, the right status, nothing changed

struct BadInput {
    // One bad-input case: the command, the status it must end with, and text the message must
    // contain.
    const char *name;
    QStringList arguments;
    int status;
    const char *says;
};

// Statuses by kind: 1 for usage errors in the arguments, 2 for settings files that cannot be used,
// 3 for a port that refuses a path that is not a device.
const BadInput kBadInputs[] = {
    {"UnknownType", {"show", "--type", "VT-9"}, 1, "unknown printer type \"VT-9\""},
    {"MissingSettingsFile",
     {"show", "--settings", "gone.CFG"},
     2,
     "the settings file gone.CFG does not exist"},
    {"TooLargeSettingsFile", {"show", "--settings", "large.CFG"}, 2, "is too large"},
    {"NotASettingsFile", {"show", "--settings", "notes.txt"}, 2, "notes.txt is not a settings file"},
    {"SettingsFileOfAnUnknownType",
     {"show", "--settings", "other.CFG"},
     2,
     "printer type \"VT-9\", which has no profile"},
    {"UnknownKey", {"preview", "--set", "Colour=1"}, 1, "there is no setting \"Colour\""},
    {"NoNumber",
     {"preview", "--set", "Heat Setting=hot"},
     1,
     "\"hot\" is not a whole number for Heat Setting"},
    {"NoListEntry", {"preview", "--set", "Baud=9601"}, 1, "Baud takes one of \"1200\""},
    {"NoAssignment", {"preview", "--set", "Baud"}, 1, "--set takes KEY=VALUE"},
    {"TwoStrings", {"preview", "--main", "--advanced"}, 1, "--main, --advanced cannot be given together"},
    {"TwoViews", {"preview", "--hex", "--raw"}, 1, "cannot be given together"},
    {"UnknownOption", {"apply", "--port", "COM1", "--colour"}, 1, "Unknown option 'colour'"},
    {"NoPort", {"apply"}, 1, "say where to send: --port PORT"},
    {"UnknownPort", {"apply", "--port", "COM9"}, 1, "unknown port \"COM9\""},
    {"FileAsAPort", {"apply", "--port", "FILE"}, 1, "give --port file:PATH"},
    {"SamePortTwice", {"apply", "--port", "COM1", "--port", "com1"}, 1, "--port com1 is given twice"},
    {"NoSuchHead", {"preview", "--head", "7", "--type", "Example"}, 1, "--head 7: Example has heads 1 to 1"},
    {"NothingToPrint", {"print", "--port", "COM1"}, 1, "say what to print"},
    {"NoSuchPrint", {"print", "photo", "--port", "COM1"}, 1, "there is no print \"photo\""},
    {"RegularFileAsADevice",
     {"apply", "--port", "./victim.txt"},
     3,
     "victim.txt is not a device: a port writes only to a serial or parallel device; to write a file, give "
     "--port "
     "file:PATH."},
    {"FifoAsADevice", {"print", "info", "--port", "./fifo"}, 3, "/fifo is not a device"},
};

// Each bad input runs in its own fixture, so the files written in the test body are fresh for
// every case.
class BadInputs : public CommandLine, public ::testing::WithParamInterface<BadInput> {};

TEST_P(BadInputs, GetAClearMessageAndChangeNothing)
{
    const BadInput &c = GetParam();
    mapPorts();
    // Every case gets the same surroundings: a 2 MiB file (2 * 1024 * 1024 = 2097152 bytes) for
    // the size limit, a text file with no settings, a settings file naming an unknown type, a
    // regular file and a FIFO posing as devices.
    dir.write("large.CFG", QByteArray(2 * 1024 * 1024, ';'));
    dir.write("notes.txt", "shopping: labels, ribbon\n");
    dir.write("other.CFG", "[Current]\nPrinter Type=VT-9\n");
    dir.write("victim.txt", "kept");
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.path("fifo")).constData(), 0600), 0);
    const QByteArray before = dir.read("VLTCurr.ini");

    const VeltoolRun result = run(c.arguments);
    EXPECT_EQ(result.status, c.status) << result.errText().toStdString();
    // For status 3 the reason is on standard output, as a port's result line; the other statuses
    // put it on standard error.
    const QString said = c.status == 3 ? result.outText() : result.errText();
    EXPECT_TRUE(said.contains(QLatin1String(c.says))) << said.toStdString();
    if (c.status == 1) {
        EXPECT_TRUE(result.errText().contains("\nveltool: Usage: veltool ")) << "a one-line usage follows";
    }
    // Whatever the input, the state file, the regular file and the first pseudo-terminal must be
    // untouched.
    EXPECT_EQ(dir.read("VLTCurr.ini"), before);
    EXPECT_EQ(dir.read("victim.txt"), "kept");
    EXPECT_TRUE(first.drain().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputs, ::testing::ValuesIn(kBadInputs), ByCaseName());

// The command line's start: no window, no display, so neither Qt Widgets nor Qt Gui is loaded (the
// dynamic loader says what it loads), and the windows' program is not run.
TEST_F(CommandLine, LoadsNeitherWidgetsNorGui)
{
    mapPorts();
    for (const QStringList &arguments : {QStringList{"preview", "--settings", "first.CFG"},
                                         QStringList{"apply", "--settings", "first.CFG", "--port", "COM1"},
                                         QStringList{"--find-ports"}}) {
        // LD_DEBUG=files makes the glibc dynamic loader list each library it loads on standard
        // error.
        const VeltoolRun result = veltool.run(arguments, {"LD_DEBUG=files"});
        ASSERT_EQ(result.status, 0) << arguments.join(' ').toStdString() << result.errText().toStdString();
        // The Qt Core check proves the loader's trace was actually produced, so the absent Widgets
        // and Gui names below mean something.
        EXPECT_TRUE(result.err.contains("libQt6Core.so")) << "the loader's own words: " << result.errText().toStdString();
        EXPECT_FALSE(result.err.contains("libQt6Widgets")) << arguments.join(' ').toStdString();
        EXPECT_FALSE(result.err.contains("libQt6Gui")) << arguments.join(' ').toStdString();
        EXPECT_FALSE(result.err.contains("veltool-windows")) << arguments.join(' ').toStdString();
    }
}

TEST_F(CommandLine, HelpNamesTheCommandsAndEachCommandsOptions)
{
    // General help lists each command on its own line, indented two spaces and followed by a
    // space.
    const VeltoolRun general = veltool.run({"--help"});
    EXPECT_EQ(general.status, 0);
    for (const char *command : {"types", "show", "check", "preview", "apply", "print", "settings", "decode",
                                "listen", "diff", "status", "history", "ports"})
        EXPECT_TRUE(general.outText().contains(QString("\n  %1 ").arg(command))) << command;
    const VeltoolRun apply = run({"apply", "--help"});
    EXPECT_EQ(apply.status, 0);
    // Help for one command starts with its usage line and names each of its options.
    EXPECT_TRUE(apply.outText().startsWith("Usage: veltool apply [--main | --advanced | --head N]"));
    for (const char *option :
         {"--port <PORT>", "--if-changed", "--no-record", "--restart", "--json", "--fix"})
        EXPECT_TRUE(apply.outText().contains(option)) << option;
    EXPECT_TRUE(apply.outText().contains("printer history")) << "--no-record keeps the run out of it too";
}

} // namespace
