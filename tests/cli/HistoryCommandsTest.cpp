// The printer history from the command line: every send leaves a row per printer, apply
// --if-changed leaves out the printers that hold the settings already, diff and status read what
// each printer holds, and a history that cannot be written or is damaged never stops a send.
// Commands run inside the test's process, printers on the network are listeners on the loopback
// address, and the history is a real SQLite file in the test's program folder.

#include "CaseName.h"
#include "InsideRun.h"
#include "LoopbackPrinter.h"
#include "Pty.h"
#include "QStringPrinter.h"
#include "TempProgramDir.h"
#include "storage/History.h"
#include "storage/TextCatalogue.h"
#include "storage/TextTables.h"

#include <QDir>
#include <QJsonArray>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each apply in this file names the same type.
const QStringList kIndustrial{"--type", "Veltrane VT-4 Industrial"};

class HistoryCommands : public ::testing::Test {
protected:
    // Fixture: three listeners become NET1 to NET3, and the pseudo-terminal becomes COM1. [Port
    // Devices] maps each port to its device, and [Ports] lists them in the order NET1, NET2, NET3,
    // COM1, FILE.
    HistoryCommands()
    {
        copyShippedData(dir.dir());
        QByteArray state = "[Port Devices]\n";
        QByteArray ports = "[Ports]\n";
        for (int i = 0; i < 3; ++i) {
            printers.push_back(
                std::make_unique<LoopbackPrinter>(LoopbackPrinter::Behaviour::TakesEverything));
            // The listener's device() text is the NETn entry, and it is also the printer identity
            // that sends record.
            state += "NET" + QByteArray::number(i + 1) + "=" + printers.back()->device().toUtf8() + "\n";
            ports += "Port" + QByteArray::number(i + 1) + "=NET" + QByteArray::number(i + 1) + "\n";
        }
        serial.releaseLine();
        state += "COM1=" + QFile::encodeName(serial.path()) + "\n";
        dir.write("VLTCurr.ini", state + ports + "Port4=COM1\nPort5=FILE\nEnumerated=1\n");
    }

    // Each command runs in the test's process, in the fixture's folder.
    VeltoolRun run(const QStringList &arguments) const { return runInside(dir.dir(), arguments); }
    VeltoolRun apply(const QStringList &more) const { return run(QStringList{"apply"} + kIndustrial + more); }
    // An empty filter gives every row of the history file, newest first.
    QList<HistoryRow> rows() const { return History(dir.path("history.sqlite")).rows({}).value; }
    // Each listener's connections that ended, NET1 to NET3, once each has at least as many as
    // expected: no more can come of a command that has returned.
    std::vector<int> connections(const std::vector<int> &expected) const
    {
        // jobs(n) waits for n ended connections and returns what arrived. A count above the
        // expected one therefore shows an extra send.
        std::vector<int> counts;
        for (std::size_t i = 0; i < printers.size(); ++i)
            counts.push_back(int(printers[i]->jobs(expected[i]).size()));
        return counts;
    }

    TempProgramDir dir;
    std::vector<std::unique_ptr<LoopbackPrinter>> printers;
    Pty serial;
};

const QStringList kAllThree{"--port", "NET1", "--port", "NET2", "--port", "NET3"};

TEST_F(HistoryCommands, IfChangedSendsOnlyToThePrinterThatHoldsOtherSettings)
{
    // Each apply records its settings as the ones last applied: each names its own heat.
    const QStringList firstHeat{"--set", "Heat Setting=100"};
    // Three rows, one per printer, all with the hash of these settings.
    ASSERT_EQ(apply(kAllThree + firstHeat).status, 0);
    const QList<HistoryRow> first = rows();
    ASSERT_EQ(first.size(), 3);
    // NET2 takes other settings meanwhile.
    ASSERT_EQ(apply({"--port", "NET2", "--set", "Heat Setting=140"}).status, 0);
    // Checked before the if-changed run, so that 1, 3, 1 afterwards shows exactly one new
    // connection, the one to NET2.
    ASSERT_EQ(connections({1, 2, 1}), (std::vector<int>{1, 2, 1}));

    // The same settings as the first apply. By the history, NET1 and NET3 still hold them, but
    // NET2's latest row holds heat 140.
    const VeltoolRun result = apply(kAllThree + firstHeat + QStringList{"--if-changed", "--json"});
    ASSERT_EQ(result.status, 0) << result.outText().toStdString() << result.errText().toStdString();
    const JsonLines lines = jsonRun(result.out);
    ASSERT_EQ(lines.results.size(), 3) << result.outText().toStdString();
    for (const QJsonObject &object : lines.results) {
        const QString port = object.value("port").toString();
        const bool sent = port == "NET2";
        EXPECT_EQ(object.value("outcome").toString(), sent ? "sent" : "unchanged") << port.toStdString();
        // Unchanged printers are recorded too, not just the one that was sent to.
        EXPECT_EQ(object.value("recorded"), QJsonValue(true));
        EXPECT_EQ(object.value("kind").toString(), "main");
        if (!sent) {
            // When it took them: the first apply's row for that printer.
            const QString printer = object.value("printer").toString();
            const auto row = std::find_if(first.begin(), first.end(),
                                          [&](const HistoryRow &r) { return r.printer == printer; });
            ASSERT_NE(row, first.end()) << printer.toStdString();
            // since is the time of the first apply's row for that printer, formatted by
            // historyTimeText.
            EXPECT_EQ(object.value("since").toString(), historyTimeText(row->time));
            EXPECT_EQ(object.value("bytes").toInt(), 0);
        }
    }
    EXPECT_EQ(lines.summary.value("status").toInt(), 0);
    EXPECT_EQ(lines.summary.value("sent").toInt(), 1);
    EXPECT_EQ(lines.summary.value("unchanged").toInt(), 2);
    EXPECT_EQ(lines.summary.value("failed").toInt(), 0);
    EXPECT_EQ(connections({1, 3, 1}), (std::vector<int>{1, 3, 1}))
        << "the unchanged printers are never opened";
    // NET2's third job, the resend, has the same bytes as its first.
    EXPECT_EQ(printers[1]->jobs()[2], printers[1]->jobs()[0]) << "NET2 takes back the first settings";

    // Every printer has its row; the unchanged ones keep the settings' hash but sent nothing.
    const QList<HistoryRow> after = rows();
    // Three rows from the first apply, one from the NET2 apply and three from this run make 7.
    ASSERT_EQ(after.size(), 7);
    int unchanged = 0;
    // Newest first, so after[0] to after[2] are this run's rows. Each carries the first settings'
    // hash, whether it was sent or unchanged.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(after[i].sha256, first[0].sha256);
        if (after[i].outcome == SendOutcome::Unchanged) {
            ++unchanged;
            EXPECT_EQ(after[i].bytesOut, 0);
        }
    }
    EXPECT_EQ(unchanged, 2);
}

TEST_F(HistoryCommands, IfChangedHashesTheSettingsWithoutTheRestart)
{
    // With --restart the bytes grow by the restart sequence, and both the row's length and
    // bytesOut count it.
    ASSERT_EQ(apply({"--port", "NET1", "--restart"}).status, 0);
    const HistoryRow sent = rows().value(0);
    EXPECT_TRUE(sent.restart);
    EXPECT_EQ(sent.bytesOut, sent.length);
    EXPECT_EQ(sent.length, printers[0]->firstJob()->size()) << "the length counts the restart";

    // The restart only made the printer load what it holds: without it, the same settings are
    // unchanged.
    const VeltoolRun again = apply({"--port", "NET1", "--if-changed"});
    EXPECT_EQ(again.status, 0);
    // One line per printer, giving the time of the row that first took these settings.
    EXPECT_EQ(again.outText(), "NET1: unchanged since " + historyTimeText(sent.time) + "\n");
}

// A fleet's run: the printers that hold the settings are recorded together, every one of them,
// and where the history cannot take their rows, each printer's line says so.
TEST_F(HistoryCommands, IfChangedRecordsEveryUnchangedPrinterAndTellsEachWhenItCannot)
{
    // These bytes stand for what each port once took; historyRowForBytes turns them into a row
    // with their hash.
    const VeltoolRun preview = run(QStringList{"preview", "--raw"} + kIndustrial);
    ASSERT_EQ(preview.status, 0) << preview.errText().toStdString();
    // Printers on the loopback address where nothing listens, which held these settings once.
    constexpr int Printers = 120;
    QStringList ports;
    QList<HistoryRow> held;
    for (int i = 0; i < Printers; ++i) {
        const QString address = QStringLiteral("tcp://127.0.0.1:%1").arg(1 + i);
        ports << "--port" << address;
        HistoryRow row = historyRowForBytes(preview.out, FrontEnd::CommandLine);
        // Each row's time is i milliseconds later, so the held rows have a fixed order, later
        // ports newer.
        row.time = QDateTime(QDate(2026, 12, 17), QTime(6, 0, 0, i), Qt::UTC);
        row.printer = row.port = address;
        row.printerType = QStringLiteral("Veltrane VT-4 Industrial");
        row.kind = SendKind::Main;
        row.outcome = SendOutcome::Sent;
        held << row;
    }
    // record takes a list, and all 120 rows are written in one call.
    ASSERT_TRUE(History(dir.path("history.sqlite")).record(held).ok());

    // Each port matches its held row. The lines come in the order the ports were given.
    const VeltoolRun recorded = apply(ports + QStringList{"--if-changed"});
    EXPECT_EQ(recorded.status, 0) << recorded.errText().toStdString();
    QString expected;
    for (const HistoryRow &row : held)
        expected += row.port + ": unchanged since " + historyTimeText(row.time) + "\n";
    EXPECT_EQ(recorded.outText(), expected);
    History history(dir.path("history.sqlite"));
    const QList<HistoryRow> after = history.rows({}).value;
    // 120 held rows plus 120 unchanged rows.
    ASSERT_EQ(after.size(), 2 * Printers);
    for (int i = 0; i < Printers; ++i) {
        // Newest first: the last printer's row is the newest.
        const HistoryRow &row = after[Printers - 1 - i];
        EXPECT_EQ(row.printer, held[i].printer);
        EXPECT_EQ(row.port, held[i].port);
        EXPECT_EQ(row.outcome, SendOutcome::Unchanged);
        EXPECT_EQ(row.sha256, held[i].sha256);
        // Filtered to one printer: two rows, this run's first and then the held one with its
        // original time.
        HistoryFilter one;
        one.printers = QStringList{held[i].printer};
        const QList<HistoryRow> own = history.rows(one).value;
        ASSERT_EQ(own.size(), 2) << held[i].printer.toStdString();
        EXPECT_EQ(own[0].id, row.id);
        EXPECT_EQ(own[1].time, held[i].time);
    }

    ::chmod(QFile::encodeName(dir.path("history.sqlite")).constData(), 0444);
    const VeltoolRun refused = apply(ports + QStringList{"--if-changed", "--json"});
    EXPECT_EQ(refused.status, 0) << "a history that cannot be written stops nothing";
    const JsonLines lines = jsonRun(refused.out);
    ASSERT_EQ(lines.results.size(), Printers);
    for (const QJsonObject &object : lines.results) {
        EXPECT_EQ(object.value("outcome").toString(), "unchanged") << "read where it cannot be written";
        EXPECT_EQ(object.value("recorded"), QJsonValue(false));
        EXPECT_EQ(object.value("notRecorded").toString(), "the file is read-only");
    }
    EXPECT_EQ(lines.summary.value("unchanged").toInt(), Printers);
    // The row count is unchanged, since the read-only run added nothing.
    EXPECT_EQ(History(dir.path("history.sqlite")).rows({}).value.size(), 2 * Printers);
}

TEST_F(HistoryCommands, DiffSaysWhichKeysDifferAndExitsFourWhenOneDoes)
{
    // NET1 and NET2 hold the type's defaults; NET3 has no row.
    ASSERT_EQ(apply({"--port", "NET1", "--port", "NET2"}).status, 0);

    // Diff against a printer holding the same settings: status 0, no changes, and before equal to
    // after.
    const VeltoolRun same = run(QStringList{"diff"} + kIndustrial + QStringList{"--port", "NET1", "--json"});
    EXPECT_EQ(same.status, 0) << same.errText().toStdString();
    const JsonLines sameLines = jsonRun(same.out);
    ASSERT_EQ(sameLines.results.size(), 1);
    EXPECT_FALSE(sameLines.results[0].value("differs").toBool());
    EXPECT_TRUE(sameLines.results[0].value("changes").toArray().isEmpty());
    EXPECT_EQ(sameLines.results[0].value("before"), sameLines.results[0].value("after"));
    EXPECT_EQ(sameLines.summary.value("same").toInt(), 1);

    // A new heat against all three gives status 4, since at least one printer differs.
    const VeltoolRun differs = run(QStringList{"diff"} + kIndustrial + kAllThree +
                                   QStringList{"--set", "Heat Setting=140", "--json"});
    EXPECT_EQ(differs.status, 4);
    const JsonLines lines = jsonRun(differs.out);
    ASSERT_EQ(lines.results.size(), 3);
    for (const QJsonObject &object : lines.results) {
        // NET3 has no history, so never is true and since is null. Each key of after counts as a
        // change there.
        const bool never = object.value("port").toString() == "NET3";
        EXPECT_TRUE(object.value("differs").toBool());
        EXPECT_EQ(object.value("never").toBool(), never);
        EXPECT_EQ(object.value("since").isNull(), never);
        const QJsonArray changes = object.value("changes").toArray();
        if (never) {
            EXPECT_TRUE(object.value("before").toObject().isEmpty());
            EXPECT_EQ(changes.size(), object.value("after").toObject().size()) << "every key is new to it";
            continue;
        }
        ASSERT_EQ(changes.size(), 1) << QJsonDocument(changes).toJson().toStdString();
        EXPECT_EQ(changes[0].toObject().value("key").toString(), "Heat Setting");
        EXPECT_EQ(changes[0].toObject().value("after").toString(), "140");
        // The earlier value comes from the defaults and is only checked to differ from 140.
        EXPECT_NE(changes[0].toObject().value("before").toString(), "140");
    }
    EXPECT_EQ(lines.summary.value("status").toInt(), 4);
    EXPECT_EQ(lines.summary.value("differs").toInt(), 3);
    // The counts are still those of the apply: diff opened no printer, and NET3 has had none.
    EXPECT_EQ(connections({1, 1, 0}), (std::vector<int>{1, 1, 0})) << "diff sends nothing";

    const VeltoolRun text = run(QStringList{"diff"} + kIndustrial + QStringList{"--port", "NET3"});
    EXPECT_EQ(text.status, 4);
    // The text form for a printer with no history ends with "never set here".
    EXPECT_TRUE(text.outText().endsWith("): never set here\n")) << text.outText().toStdString();
}

TEST_F(HistoryCommands, StatusAndHistoryTellWhatEachPrinterTookAndWhen)
{
    // Main settings go to NET1 and COM1. Then a label print goes to NET1, then an advanced apply
    // that --no-record keeps out of the history.
    ASSERT_EQ(apply({"--port", "NET1", "--port", "COM1"}).status, 0);
    serial.drain();
    ASSERT_EQ(run({"print", "label", "--port", "NET1"}).status, 0);
    ASSERT_EQ(run({"apply", "--advanced", "--port", "NET1", "--no-record"}).status, 0);

    const VeltoolRun status = run({"status", "--port", "NET1", "--json"});
    ASSERT_EQ(status.status, 0) << status.errText().toStdString();
    const JsonLines lines = jsonRun(status.out);
    ASSERT_EQ(lines.results.size(), 1);
    const QJsonObject net1 = lines.results[0];
    EXPECT_EQ(net1.value("printer").toString(), printers[0]->device());
    EXPECT_EQ(net1.value("port").toString(), "NET1");
    const QJsonObject kinds = net1.value("kinds").toObject();
    // kinds holds one entry for each kind recorded for that printer: here label and main, with no
    // advanced.
    EXPECT_EQ(kinds.keys(), (QStringList{"label", "main"})) << "--no-record left the advanced apply out";
    const QJsonObject main = kinds.value("main").toObject();
    EXPECT_EQ(main.value("type").toString(), "Veltrane VT-4 Industrial");
    EXPECT_EQ(main.value("sha256").toString().size(), 64);
    EXPECT_GT(main.value("bytes").toInt(), 0);
    EXPECT_TRUE(main.value("settings").toObject().contains("Heat Setting"));
    // settings lists only the keys the main string carries.
    EXPECT_FALSE(main.value("settings").toObject().contains("Print head type")) << "not in the main string";
    EXPECT_EQ(lines.summary.value("printers").toInt(), 1);

    // Every printer the history knows, without --port.
    EXPECT_EQ(jsonRun(run({"status", "--json"}).out).summary.value("printers").toInt(), 2);

    const JsonLines history = jsonRun(run({"history", "--port", "NET1", "--json"}).out);
    ASSERT_EQ(history.results.size(), 2);
    // The label print came after the main apply, so it comes first in newest-first order.
    EXPECT_EQ(history.results[0].value("what").toString(), "label") << "newest first";
    EXPECT_EQ(history.results[0].value("frontEnd").toString(), "command line");
    EXPECT_EQ(history.results[1].value("what").toString(), "main");
    EXPECT_EQ(history.results[1].value("version").toString(), rows().value(0).programVersion);
    EXPECT_EQ(history.summary.value("rows").toInt(), 2);
    // --limit caps the number of rows, and a --since after every row gives none. A --since value
    // that is not a date is a usage error, status 1.
    EXPECT_EQ(jsonRun(run({"history", "--limit", "1", "--json"}).out).results.size(), 1);
    EXPECT_TRUE(jsonRun(run({"history", "--since", "2999-01-01", "--json"}).out).results.isEmpty());
    EXPECT_EQ(run({"history", "--since", "yesterday"}).status, 1);
}

TEST_F(HistoryCommands, PortsNameEachPortsDeviceAndPrinter)
{
    const VeltoolRun result = run({"ports", "--json"});
    ASSERT_EQ(result.status, 0);
    const JsonLines lines = jsonRun(result.out);
    QStringList seen;
    for (const QJsonObject &object : lines.results) {
        const QString port = object.value("port").toString();
        seen << port;
        if (port == "COM1") {
            EXPECT_EQ(object.value("kind").toString(), "serial");
            EXPECT_EQ(object.value("device").toString(), serial.path());
            continue;
        }
        // mid(3) takes the number after "NET": "NET2" gives 2, which indexes printers[1].
        const int n = port.mid(3).toInt();
        ASSERT_TRUE(port.startsWith("NET") && n >= 1 && n <= 3) << port.toStdString();
        EXPECT_EQ(object.value("kind").toString(), "network");
        EXPECT_EQ(object.value("device").toString(), printers[n - 1]->device());
        EXPECT_EQ(object.value("printer").toString(), printers[n - 1]->device())
            << "the identity a send records";
    }
    // The order is that of [Ports]. FILE is left out, as it has no printer.
    EXPECT_EQ(seen, (QStringList{"NET1", "NET2", "NET3", "COM1"})) << "the list's order; FILE is no printer";
    EXPECT_EQ(lines.summary.value("ports").toInt(), 4);
}

TEST_F(HistoryCommands, NoRecordLeavesTheHistoryUnmade)
{
    ASSERT_EQ(apply({"--port", "NET1", "--no-record"}).status, 0);
    ASSERT_EQ(run({"print", "info", "--port", "NET1", "--no-record"}).status, 0);
    // Not even an empty history file is created.
    EXPECT_FALSE(dir.exists("history.sqlite"));
}

// A history that cannot be written: the send goes, and its line says why it was not recorded.
struct UnwritableCase {
    const char *name;
    // spoil puts the history path in a state the program cannot write to; why is the reason
    // expected on the output line.
    void (*spoil)(const TempProgramDir &dir);
    const char *why;
};

const UnwritableCase kUnwritable[] = {
    {"a read-only file",
     [](const TempProgramDir &dir) {
         // Recording no rows creates the file, so chmod has a file to act on.
         History(dir.path("history.sqlite")).record({});
         ::chmod(QFile::encodeName(dir.path("history.sqlite")).constData(), 0444);
     },
     "the file is read-only"},
    {"a link in its place",
     [](const TempProgramDir &dir) {
         ::symlink("/tmp/elsewhere.sqlite", QFile::encodeName(dir.path("history.sqlite")).constData());
     },
     "a symbolic link stands in its place, and the history never follows one"},
    {"a folder in its place", [](const TempProgramDir &dir) { QDir(dir.dir()).mkdir("history.sqlite"); },
     "it is not a regular file"},
};

class UnwritableHistory : public HistoryCommands, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableHistory, LetsTheSendGoAndSaysSoOnItsLine)
{
    // The history is spoiled before any command, so the first apply meets the fault.
    GetParam().spoil(dir);
    const VeltoolRun text = apply({"--port", "NET1"});
    EXPECT_EQ(text.status, 0) << text.errText().toStdString();
    EXPECT_TRUE(text.outText().startsWith("NET1: sent ")) << text.outText().toStdString();
    EXPECT_TRUE(text.outText().contains(
        QString(" bytes (not recorded in the printer history: %1)\n").arg(GetParam().why)))
        << text.outText().toStdString();
    // The state file is separate from the history and is still written.
    EXPECT_TRUE(text.outText().contains("Recorded as applied to"))
        << "the state file is written all the same";
    EXPECT_FALSE(printers[0]->firstJob().value_or(QByteArray()).isEmpty());

    // The JSON form carries the same reason in notRecorded, and the summary's message repeats it.
    const VeltoolRun json = apply({"--port", "NET2", "--json"});
    EXPECT_EQ(json.status, 0);
    const JsonLines lines = jsonRun(json.out);
    ASSERT_EQ(lines.results.size(), 1);
    EXPECT_EQ(lines.results[0].value("outcome").toString(), "sent");
    EXPECT_EQ(lines.results[0].value("recorded"), QJsonValue(false));
    EXPECT_EQ(lines.results[0].value("notRecorded").toString(), GetParam().why);
    EXPECT_TRUE(lines.summary.value("message").toString().contains(GetParam().why));
}

INSTANTIATE_TEST_SUITE_P(Faults, UnwritableHistory, ::testing::ValuesIn(kUnwritable), ByCaseName());

TEST_F(HistoryCommands, ADamagedHistoryIsMovedAsideAndTheSendRecordedInANewOne)
{
    // 4096 copies of one byte, which the history cannot read as a database.
    const QByteArray garbage(4096, '\x5a');
    dir.write("history.sqlite", garbage);
    const VeltoolRun result = apply({"--port", "NET1"});
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.outText().startsWith("NET1: sent ")) << result.outText().toStdString();
    EXPECT_FALSE(result.outText().contains("not recorded")) << result.outText().toStdString();

    // Exactly one file has the name history.sqlite followed by a suffix: the damaged one, moved
    // aside.
    const QStringList aside = QDir(dir.dir()).entryList({"history.sqlite.*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << aside.join(' ').toStdString();
    EXPECT_EQ(dir.read(aside[0]), garbage) << "the old file is kept as it was";
    EXPECT_EQ(result.errText(), "veltool: The printer history " + dir.path("history.sqlite") +
                                    " was damaged: it was moved to " + dir.path(aside[0]) +
                                    ", and a new one was started.\n");
    // The new history holds only this send's row.
    EXPECT_EQ(rows().size(), 1);
}

TEST(VeltoolVersion, IsTheVersionTheAboutWindowShows)
{
    TempProgramDir dir;
    copyShippedData(dir.dir());
    const VeltoolRun result = runInside(dir.dir(), {"--version"});
    EXPECT_EQ(result.status, 0);
    ASSERT_TRUE(result.outText().startsWith("veltool ")) << result.outText().toStdString();
    // mid(8) skips the 8 characters of "veltool " and keeps the version after them.
    const QString shown = "Version " + result.outText().mid(8).trimmed();
    // The About text's version line: built in, and in the shipped text file.
    const auto rows = windowTextRows();
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [](const TextRow &r) { return QLatin1String(r.key) == "mmoAbout2"; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(QString::fromLatin1(row->defaultText), shown);
    // The empty default means that a missing catalogue entry would not match.
    EXPECT_EQ(TextCatalogue().label(QStringLiteral("mmoAbout2"), QString()), shown);
}

} // namespace
