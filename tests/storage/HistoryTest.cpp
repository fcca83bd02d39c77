/*
 * Exercises the on-disk send history. Rows are recorded in batches through History::record and
 * read back newest first through rows, lastSuccessfulSend(s) and heldSince, and every answer
 * carries a notice saying whether the file could be used. A fixture gives each test a fresh
 * temporary folder, and several tests close one History and open another on the same path, so what
 * is checked comes from the file rather than from memory. Other tests cover the time text stored
 * with each row, file permissions and the SQLite log, upgrading an older form, refusing to write a
 * newer one, and where historyPath puts the file.
 */
#include "storage/History.h"

#include "CaseName.h"
#include "EnvironmentGuard.h"
#include "HistoryRows.h"
#include "TempProgramDir.h"
#include "storage/HistoryPath.h"
#include "storage/ProgramDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using testcases::PrintTo;

// Returns only the permission bits (mask 07777), or mode_t(-1) when stat fails, so a file that is
// missing never matches an expected mode such as 0600.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// A fixed UTC instant that differs only by minute, so tests can order rows by number; the 250 ms
// part checks that milliseconds survive a round trip through the file.
QDateTime at(int minute)
{
    return QDateTime(QDate(2026, 12, 17), QTime(6, minute, 0, 250), Qt::UTC);
}

// Reduces rows to their port field, which the filter tests use as a label (r1..r6) so expected
// results read as a short list.
QStringList portsOf(const QList<HistoryRow> &rows)
{
    QStringList ports;
    for (const HistoryRow &row : rows)
        ports << row.port;
    return ports;
}

// Each test gets its own temporary folder, removed when the fixture is destroyed, so no test sees
// another's history file.
class HistoryFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Initialised from dir, which is declared above it and so is constructed first; reversing the
    // two members would read the path of a folder not yet made.
    QString path = dir.path() + QStringLiteral("/history.sqlite");
};

TEST_F(HistoryFile, KeepsEveryFieldOfEachRowInItsOwnFolderAndFile)
{
    // Two folder levels that do not exist yet, so the History constructor must create them, with
    // the modes checked at the end of the test.
    const QString nested = dir.path() + QStringLiteral("/state/veltrane/history.sqlite");
    HistoryRow sent = sendRow(QStringLiteral("/dev/serial/by-id/usb-FTDI_A50285BI-if00-port0"),
                              SendKind::Main, SendOutcome::Sent);
    sent.restart = true;
    HistoryRow failed =
        sendRow(QStringLiteral("tcp://192.0.2.7:9100"), SendKind::head(2), SendOutcome::Failed, "\x1b#1360F");
    failed.frontEnd = FrontEnd::Window;
    failed.port = QStringLiteral("NET1");
    failed.bytesOut = 3;
    failed.settings = QStringLiteral("Name=Größe \"7\"\nEmpty=\n");
    HistoryRow written =
        sendRow(QStringLiteral("file:/home/tech/line3.prn"), SendKind::Label, SendOutcome::Written);
    HistoryRow unchanged =
        sendRow(QStringLiteral("cups:localhost/Zebra"), SendKind::Main, SendOutcome::Unchanged);
    {
        // Scoped so this History is destroyed before the second one opens the same path, making
        // the reads below come from disk.
        History history(nested);
        EXPECT_TRUE(history.openNotice().ok()) << history.openNotice().problem.toStdString();
        const HistoryNotice first = history.record({sent, failed});
        EXPECT_TRUE(first.ok()) << first.problem.toStdString();
        EXPECT_EQ(first.path, nested);
        EXPECT_TRUE(first.movedAside.isEmpty());
        EXPECT_TRUE(history.record({written, unchanged}).ok());
    }

    History again(nested);
    // An empty filter asks for every row, newest first.
    const auto answer = again.rows({});
    ASSERT_TRUE(answer.notice.ok()) << answer.notice.problem.toStdString();
    ASSERT_EQ(answer.value.size(), 4);
    const QList<HistoryRow> newestFirst{unchanged, written, failed, sent};
    for (int i = 0; i < 4; ++i) {
        // Ids are assigned by storage, so the expected row takes the stored id before the whole
        // row is compared.
        EXPECT_EQ(answer.value[i], withId(newestFirst[i], answer.value[i].id)) << "row " << i;
        if (i > 0) {
            // Newest first with ids strictly falling means each later record call got a larger id.
            EXPECT_LT(answer.value[i].id, answer.value[i - 1].id);
        }
    }
    // Times read back must come out in UTC, not converted to local time.
    EXPECT_EQ(answer.value[3].time.timeSpec(), Qt::UTC);

    // The history tells who set which printer when: for the user alone, whatever the umask.
    EXPECT_EQ(modeOf(nested), 0600);
    // modeOf returns -1 for a missing file, so these checks also require the SQLite -wal and -shm
    // files to exist while the history is open.
    for (const char *log : {"-wal", "-shm"})
        EXPECT_EQ(modeOf(nested + QLatin1String(log)), 0600) << log;
    // Folders made for the history are private to the user as well.
    EXPECT_EQ(modeOf(dir.path() + QStringLiteral("/state")), 0700);
    EXPECT_EQ(modeOf(dir.path() + QStringLiteral("/state/veltrane")), 0700);
}

// A null time on a recorded row is replaced by the current UTC time.
TEST_F(HistoryFile, ARowWithoutATimeGetsThePresentOne)
{
    HistoryRow row = sendRow(QStringLiteral("/dev/ttyS0"), SendKind::Restart, SendOutcome::Sent);
    row.time = QDateTime();
    const QDateTime before = QDateTime::currentDateTimeUtc();
    History history(path);
    ASSERT_TRUE(history.record({row}).ok());
    const QDateTime recorded = history.rows({}).value.value(0).time;
    // Allows one millisecond of slack below the time taken just before recording.
    EXPECT_GE(recorded, before.addMSecs(-1));
    EXPECT_LE(recorded, QDateTime::currentDateTimeUtc());
}

// A row's time text, written and read by hand for speed, says what Qt's ISO 8601 says.
TEST(HistoryTimeText, IsQtsIso8601InUtcToTheMillisecond)
{
    // Cases include the last millisecond of a day, leap days, a time before 1970, a two-digit year
    // that must be padded, and an offset time that must be turned into UTC.
    const QDateTime times[] = {
        QDateTime(QDate(2026, 12, 17), QTime(6, 0, 0, 0), Qt::UTC),
        QDateTime(QDate(1999, 1, 2), QTime(23, 59, 59, 999), Qt::UTC),
        QDateTime(QDate(33, 3, 4), QTime(0, 1, 2, 30), Qt::UTC),
        QDateTime(QDate(2024, 2, 29), QTime(12, 0, 0, 1), Qt::UTC),
        QDateTime(QDate(2000, 2, 29), QTime(23, 59, 59, 999), Qt::UTC),
        QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 999), Qt::UTC),
        QDateTime(QDate(2026, 6, 30), QTime(23, 30, 0, 7), Qt::OffsetFromUTC, -3600),
    };
    for (const QDateTime &time : times) {
        const QString text = historyTimeText(time);
        // The hand-written text has to equal Qt's own ISO form of the same instant in UTC.
        EXPECT_EQ(text, time.toUTC().toString(Qt::ISODateWithMs));
        // QDateTime equality compares instants, so the offset case passes once its UTC reading is
        // right; the next line checks the spec separately.
        EXPECT_EQ(historyTimeFromText(text), time) << text.toStdString();
        EXPECT_EQ(historyTimeFromText(text).timeSpec(), Qt::UTC) << text.toStdString();
    }
    // Milliseconds and the Z are always written, even when the time falls on a whole minute.
    EXPECT_EQ(historyTimeText(QDateTime(QDate(2026, 12, 17), QTime(6, 0), Qt::UTC)),
              QStringLiteral("2026-12-17T06:00:00.000Z"));
    // Other spellings, and texts that are no time, read as Qt reads them.
    for (const char *text :
         {"2026-12-17T06:00:00Z", "2026-12-17T07:00:00.250+01:00", "2026-12-16T24:00:00.000Z",
          "2026-13-17T06:00:00.000Z", "2026-02-29T06:00:00.000Z", "1900-02-29T06:00:00.000Z",
          "2026-04-31T06:00:00.000Z", "2026-12-17T06:60:00.000Z", "2026-12-17T06:00:00.000z", "",
          "yesterday"})
        EXPECT_EQ(historyTimeFromText(QLatin1String(text)),
                  QDateTime::fromString(QLatin1String(text), Qt::ISODateWithMs).toUTC())
            << text;
}

// One parametrised filter query; name labels the generated test through ByCaseName.
struct FilterCase {
    const char *name;
    // Empty means every printer.
    QStringList printers;
    int sinceMinute; // -1 for no bound
    // 0 means no limit, as the "every row" case returns all six rows.
    int limit;
    QStringList ports; // the rows expected, newest first
};

// Adds parameters to HistoryFile, so each case records into its own fresh file.
class HistoryFilters : public HistoryFile, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(HistoryFilters, GiveTheNewestRowsOfThePrintersAskedFor)
{
    const FilterCase &c = GetParam();
    History history(path);
    // Recorded out of time order, as parallel sends may finish: "newest" is the order recorded.
    const struct {
        const char *printer;
        int minute;
    } sends[] = {{"A", 1}, {"B", 2}, {"A", 4}, {"C", 3}, {"B", 5}, {"A", 6}};
    int n = 0;
    for (const auto &send : sends) {
        HistoryRow row = sendRow(QLatin1String(send.printer), SendKind::Main, SendOutcome::Sent);
        row.time = at(send.minute);
        // Ports r1..r6 mark the record order, which is what "newest" means here.
        row.port = QStringLiteral("r%1").arg(++n);
        ASSERT_TRUE(history.record({row}).ok());
    }
    HistoryFilter filter;
    filter.printers = c.printers;
    // Left unset for -1, so the filter has no lower time bound.
    if (c.sinceMinute >= 0)
        filter.since = at(c.sinceMinute);
    filter.limit = c.limit;
    const auto answer = history.rows(filter);
    ASSERT_TRUE(answer.notice.ok());
    EXPECT_EQ(portsOf(answer.value), c.ports);
}

// For "all three at once", printers A and B since minute 2 keep r2, r3, r5 and r6; newest first
// that is r6, r5, r3, r2, and the limit of 2 leaves r6, r5.
INSTANTIATE_TEST_SUITE_P(
    History, HistoryFilters,
    ::testing::Values(FilterCase{"every row", {}, -1, 0, {"r6", "r5", "r4", "r3", "r2", "r1"}},
                      FilterCase{"one printer", {"A"}, -1, 0, {"r6", "r3", "r1"}},
                      FilterCase{"two printers", {"C", "B"}, -1, 0, {"r5", "r4", "r2"}},
                      FilterCase{"a printer never sent to", {"D"}, -1, 0, {}},
                      FilterCase{"since a time, which counts itself", {}, 4, 0, {"r6", "r5", "r3"}},
                      FilterCase{"the newest few", {}, -1, 2, {"r6", "r5"}},
                      FilterCase{"all three at once", {"A", "B"}, 2, 2, {"r6", "r5"}}),
    ByCaseName());

// Sent and Written count as a successful send; Failed and Unchanged do not.
TEST_F(HistoryFile, KnowsEachPrintersLastSuccessfulSendOfEachKind)
{
    const QString a = QStringLiteral("/dev/serial/by-id/usb-A");
    const QString b = QStringLiteral("tcp://192.0.2.8:9100");
    const QString file = QStringLiteral("file:/tmp/out.prn");
    const QList<HistoryRow> rows{
        sendRow(a, SendKind::Main, SendOutcome::Sent, "one"),
        sendRow(a, SendKind::Main, SendOutcome::Failed, "two"),
        sendRow(a, SendKind::Main, SendOutcome::Unchanged, "one"),
        sendRow(a, SendKind::head(1), SendOutcome::Sent, "head"),
        sendRow(b, SendKind::Main, SendOutcome::Sent, "three"),
        sendRow(file, SendKind::Main, SendOutcome::Written, "four"),
        sendRow(a, SendKind::Advanced, SendOutcome::Sent, "advanced"),
        sendRow(b, SendKind::Main, SendOutcome::Sent, "five"),
    };
    History history(path);
    // Split over two record calls so the lookups must find rows across batches.
    ASSERT_TRUE(history.record(rows.mid(0, 5)).ok());
    ASSERT_TRUE(history.record(rows.mid(5)).ok());
    // Reversed to oldest first so stored[i] lines up with rows[i].
    const QList<HistoryRow> stored = [&] {
        QList<HistoryRow> oldestFirst = history.rows({}).value;
        std::reverse(oldestFirst.begin(), oldestFirst.end());
        return oldestFirst;
    }();
    ASSERT_EQ(stored.size(), rows.size());

    // A failed send, or one skipped as unchanged, leaves what the printer holds as it was.
    EXPECT_EQ(history.lastSuccessfulSend(a, SendKind::Main).value, stored[0]);
    EXPECT_EQ(history.lastSuccessfulSend(a, SendKind::head(1)).value, stored[3]);
    // Printer a never had a successful head(2) send.
    EXPECT_EQ(history.lastSuccessfulSend(a, SendKind::head(2)).value, std::nullopt);
    EXPECT_EQ(history.lastSuccessfulSend(file, SendKind::Main).value, stored[5]);
    EXPECT_EQ(history.lastSuccessfulSend(QStringLiteral("cups:localhost/Q"), SendKind::Main).value,
              std::nullopt);

    // Answers are keyed by printer, and a printer with no successful send is left out of the hash
    // rather than given an empty row.
    const auto many =
        history.lastSuccessfulSends({a, b, QStringLiteral("tcp://192.0.2.9:9100")}, SendKind::Main);
    ASSERT_TRUE(many.notice.ok());
    EXPECT_EQ(many.value, (QHash<QString, HistoryRow>{{a, stored[0]}, {b, stored[7]}}));

    // By printer in the order asked, then by kind.
    EXPECT_EQ(history.lastSuccessfulSends(QStringList{b, a}).value,
              (QList<HistoryRow>{stored[7], stored[6], stored[3], stored[0]}));
    // Every printer, by identity.
    EXPECT_EQ(history.lastSuccessfulSends().value,
              (QList<HistoryRow>{stored[6], stored[3], stored[0], stored[5], stored[7]}));

    // What each printer holds since when, by the hash of the bytes: a failure or a skip after the
    // last send changes nothing, other bytes or another kind are not held.
    const QString odd = QStringLiteral("file:/tmp/\"odd\\ name\x01\u00e9.prn");
    HistoryRow oddRow = sendRow(odd, SendKind::Main, SendOutcome::Written, "one");
    oddRow.time = at(9);
    ASSERT_TRUE(history.record({oddRow}).ok());
    // One entry per printer asked, in order: a holds "one" since its first send, despite the later
    // failure and skip; b and the file printer hold other bytes; the unknown printer and those
    // others give a null time; odd holds it since minute 9.
    const auto held = history.heldSince({a, b, file, QStringLiteral("tcp://192.0.2.9:9100"), odd},
                                        SendKind::Main, bytesSha256("one"));
    ASSERT_TRUE(held.notice.ok());
    EXPECT_EQ(held.value, (QList<QDateTime>{stored[0].time, {}, {}, {}, at(9)}));
    // a's last Main send was "one", so it does not hold "five"; b holds "five" since stored[7].
    EXPECT_EQ(history.heldSince({a, b}, SendKind::Main, bytesSha256("five")).value,
              (QList<QDateTime>{QDateTime(), stored[7].time}));
    // a's last Advanced send was "advanced", so it does not hold "one" under that kind.
    EXPECT_EQ(history.heldSince({a}, SendKind::Advanced, bytesSha256("one")).value,
              QList<QDateTime>{QDateTime()});
}

// A run over many printers leaves a long log; the next program to open the file would read
// through all of it first. A short one is left for the next record to add to.
TEST_F(HistoryFile, ALongLogIsCopiedIntoTheFileWhenTheHistoryIsLetGo)
{
    // The SQLite write-ahead log beside the history file.
    const QString log = path + QStringLiteral("-wal");
    QList<HistoryRow> many;
    // 2000 rows of 4000 settings characters each make roughly 8 MB of text, well over the 4 MiB
    // checked below.
    for (int i = 0; i < 2000; ++i) {
        // i / 250 and i % 250 give every row its own printer address.
        HistoryRow row = sendRow(QStringLiteral("tcp://10.0.%1.%2:9100").arg(i / 250).arg(i % 250),
                                 SendKind::Main, SendOutcome::Unchanged);
        row.settings = QString(4000, QLatin1Char('a' + i % 26));
        many << row;
    }
    {
        // A single short record, then the history is let go.
        History history(path);
        ASSERT_TRUE(history.record({many[0]}).ok());
    }
    EXPECT_GT(QFileInfo(log).size(), 0) << "one row's log stays";
    {
        History history(path);
        ASSERT_TRUE(history.record(many).ok());
        // Checked while still open, so the later size of 0 shows the closing History emptied the
        // log.
        ASSERT_GT(QFileInfo(log).size(), 4 * 1024 * 1024) << "the rows make a long log";
    }
    EXPECT_EQ(QFileInfo(log).size(), 0) << "no log left to read through";
    // 2001 rows: many[0] is stored a second time as its own row, not merged with the first.
    EXPECT_EQ(storedRowCount(path), many.size() + 1);
}

TEST_F(HistoryFile, UpgradesAFileOfTheFirstFormKeepingItsRows)
{
    const QString a = QStringLiteral("/dev/ttyUSB0");
    const QString b = QStringLiteral("cups:localhost/Zebra");
    QList<HistoryRow> old{
        sendRow(a, SendKind::Main, SendOutcome::Sent, "old main"),
        sendRow(b, SendKind::Label, SendOutcome::Sent, "label"),
        sendRow(a, SendKind::Main, SendOutcome::Sent, "newer main"),
        sendRow(a, SendKind::Main, SendOutcome::Failed, "failed main"),
    };
    // Minutes 0..3 in list order, so the last row in old is the newest.
    for (int i = 0; i < old.size(); ++i)
        old[i].time = at(i);
    // Builds a file in the first, version-1 form before any History opens it.
    writeFirstForm(path, old);

    History history(path);
    EXPECT_TRUE(history.openNotice().ok()) << history.openNotice().problem.toStdString();
    // foundVersion reports the form as it was before the upgrade, while the file on disk now
    // carries the current version.
    EXPECT_EQ(history.foundVersion(), 1);
    EXPECT_EQ(formVersion(path), HistorySchemaVersion);

    const auto rows = history.rows({});
    ASSERT_EQ(rows.value.size(), old.size());
    // Rows come back newest first, so row i matches old from the end.
    for (int i = 0; i < old.size(); ++i)
        EXPECT_EQ(rows.value[i], withId(old[old.size() - 1 - i], rows.value[i].id));
    // What the printers last took is found in the rows that were there.
    EXPECT_EQ(history.lastSuccessfulSend(a, SendKind::Main).value->sha256, bytesSha256("newer main"));
    EXPECT_EQ(history.lastSuccessfulSend(b, SendKind::Label).value->sha256, bytesSha256("label"));

    // And kept up to date from then on, with what the later forms keep.
    HistoryRow after = sendRow(a, SendKind::Main, SendOutcome::Sent, "after");
    after.restart = true;
    ASSERT_TRUE(history.record({after}).ok());
    const auto last = history.lastSuccessfulSend(a, SendKind::Main).value;
    ASSERT_TRUE(last);
    EXPECT_EQ(*last, withId(after, last->id));
    // A new History on the upgraded file finds the current version.
    EXPECT_EQ(History(path).foundVersion(), HistorySchemaVersion);

    // Each printer's rows, those found and the new one, newest first.
    HistoryFilter printerA;
    printerA.printers = QStringList{a};
    QStringList sha256s;
    for (const HistoryRow &row : history.rows(printerA).value)
        sha256s << row.sha256;
    EXPECT_EQ(sha256s, (QStringList{bytesSha256("after"), bytesSha256("failed main"),
                                    bytesSha256("newer main"), bytesSha256("old main")}));
    HistoryFilter printerB;
    printerB.printers = QStringList{b};
    EXPECT_EQ(history.rows(printerB).value.size(), 1);
}

TEST_F(HistoryFile, AFileOfANewerFormIsReadButNotWritten)
{
    const HistoryRow row = sendRow(QStringLiteral("/dev/ttyS1"), SendKind::Main, SendOutcome::Sent);
    ASSERT_TRUE(History(path).record({row}).ok());
    // Marks the file as one form newer than this program knows.
    connectionTo(path).run(
        QByteArray("PRAGMA user_version = " + QByteArray::number(HistorySchemaVersion + 1)).constData());

    History history(path);
    EXPECT_EQ(history.foundVersion(), HistorySchemaVersion + 1);
    const QString problem = history.openNotice().problem;
    // The open notice says why the file cannot be written.
    EXPECT_TRUE(problem.contains(QLatin1String("newer version"))) << problem.toStdString();
    // Recording refuses with that same problem.
    EXPECT_EQ(history.record({row}).problem, problem);
    const auto rows = history.rows({});
    EXPECT_TRUE(rows.notice.ok());
    ASSERT_EQ(rows.value.size(), 1);
    EXPECT_EQ(rows.value[0], withId(row, rows.value[0].id));
    // Nothing was added and the version was left as found, while reading still worked.
    EXPECT_EQ(storedRowCount(path), 1);
    EXPECT_EQ(formVersion(path), HistorySchemaVersion + 1);
}

// One case of where historyPath should put the file, driven by environment variables and whether
// the program folder can be written.
struct PlaceCase {
    const char *name;
    bool programDirReadOnly;
    // nullptr gives the variable an empty value; a leading '=' means the rest is used as written,
    // which lets a case pass a relative path.
    const char *stateHome; // relative to the home folder; nullptr for none, "=..." as written
    const char *expected;  // relative to the home folder, or "<program>/..."
};

class HistoryPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(HistoryPlace, IsBesideTheCurrentStateFile)
{
    const PlaceCase &c = GetParam();
    // A temporary program folder; historyPath's first choice is to put the file in it.
    TempProgramDir program;
    QTemporaryDir home;
    const EnvironmentGuard homeVariable("HOME", QFile::encodeName(home.path()));
    QByteArray stateHome;
    if (c.stateHome)
        stateHome = c.stateHome[0] == '=' ? QByteArray(c.stateHome + 1)
                                          : QFile::encodeName(home.path()) + '/' + c.stateHome;
    const EnvironmentGuard stateVariable("XDG_STATE_HOME", stateHome);
    if (c.programDirReadOnly) {
        // A read-only program folder pushes the history out to the user's state folder.
        ASSERT_EQ(::chmod(QFile::encodeName(program.dir()).constData(), 0555), 0);
    }
    // mid(10) drops the ten characters of "<program>/" and puts the program folder in their place.
    const QString expected = QString::fromLatin1(c.expected).startsWith(QLatin1String("<program>/"))
                                 ? program.dir() + QString::fromLatin1(c.expected).mid(10)
                                 : home.path() + QLatin1Char('/') + QString::fromLatin1(c.expected);
    EXPECT_EQ(historyPath(), expected);
    // Working out the path must create nothing in the home folder.
    EXPECT_FALSE(QFile::exists(home.path() + QStringLiteral("/.local")))
        << "nothing is made before it is opened";
    ::chmod(QFile::encodeName(program.dir()).constData(), 0700);
}

// A relative XDG_STATE_HOME is passed over, and the path falls back to .local/state under home, as
// when the variable is empty.
INSTANTIATE_TEST_SUITE_P(
    History, HistoryPlace,
    ::testing::Values(PlaceCase{"a copy that keeps its state", false, "state", "<program>/history.sqlite"},
                      PlaceCase{"an installed copy", true, "state", "state/veltrane/history.sqlite"},
                      PlaceCase{"no state folder named", true, nullptr,
                                ".local/state/veltrane/history.sqlite"},
                      PlaceCase{"a relative state folder", true, "=relative/state",
                                ".local/state/veltrane/history.sqlite"}),
    ByCaseName());

} // namespace
