/*
 * Tests how History reacts when its SQLite file or the file's surroundings fail. A damaged file is
 * moved aside with its log and a fresh history is started. An unwritable or link-replaced file is
 * reported without losing rows or writing through the link. A writer holding its lock past the
 * wait is reported, and a full disk or file-size limit is reported without anything being moved
 * aside. Several tests run work in ChildProcess instances coordinated through pipes, and the last
 * one has twenty processes recording at once. Every call returns a notice with ok(), a problem
 * text and any path moved aside.
 */
#include "storage/History.h"

#include "CaseName.h"
#include "ConcurrentWriters.h"
#include "HistoryRows.h"
#include "OrdinaryUser.h"
#include "storage/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using testcases::PrintTo;

// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// equal to empty contents.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the file's contents and throws on any failure, so a damage step never silently does
// nothing.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the file");
}

// Lists files named like moved-aside copies. Hidden and system entries are included so none
// escapes the count.
QStringList movedAsideIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.damaged-*")}, QDir::Files | QDir::Hidden | QDir::System);
}

// A history of rows large enough to fill many pages, all in the database file itself.
void writeHistoryOfManyPages(const QString &path)
{
    // Two hundred rows with 2000-character settings each, spread over seven port names, so the
    // file spans many pages.
    QList<HistoryRow> rows;
    for (int i = 0; i < 200; ++i) {
        HistoryRow row = sendRow(QStringLiteral("/dev/ttyUSB%1").arg(i % 7), SendKind::Main,
                                 SendOutcome::Sent, QByteArray::number(i));
        row.settings = QString(2000, QLatin1Char('a' + i % 26));
        rows << row;
    }
    if (!History(path).record(rows).ok())
        throw std::runtime_error("cannot make the history");
    // The checkpoint carries the logged pages into the main file, so damage done to that file hits
    // real rows.
    checkpoint(path);
}

struct DamageCase {
    const char *name;
    // Changes the file at path before any History opens it.
    void (*damage)(const QString &path);
    bool foundByRecord; // where opening reads nothing damaged
};

// Each case gets its own temporary folder, removed with the fixture.
class DamagedHistory : public ::testing::TestWithParam<DamageCase> {
protected:
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/history.sqlite");
};

TEST_P(DamagedHistory, IsMovedAsideWithItsLogAndANewOneStarted)
{
    // The contents and whether a log exists are captured before History opens, to compare with
    // what is found moved aside.
    GetParam().damage(path);
    const QByteArray damaged = contentsOf(path);
    const bool hadLog = QFile::exists(path + QStringLiteral("-wal"));
    const HistoryRow row = sendRow(QStringLiteral("/dev/ttyS0"), SendKind::Main, SendOutcome::Sent);

    History history(path);
    const HistoryNotice opened = history.openNotice();
    // Both the open and a first record are taken, since some damage shows only when a record
    // reaches deeper pages.
    const HistoryNotice recorded = history.record({row});
    EXPECT_TRUE(opened.ok()) << opened.problem.toStdString();
    EXPECT_TRUE(recorded.ok()) << recorded.problem.toStdString();
    // Told once, where it was found.
    EXPECT_EQ(opened.movedAside.isEmpty(), GetParam().foundByRecord);
    EXPECT_EQ(recorded.movedAside.isEmpty(), !GetParam().foundByRecord);
    const QString aside = opened.movedAside + recorded.movedAside;
    // The moved file keeps the history's path plus ".damaged-" and a stamp of eight digits, "T",
    // six digits and "Z". The two notices are concatenated because exactly one of them names it.
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^%1\\.damaged-\\d{8}T\\d{6}Z$").arg(QRegularExpression::escape(path)))
                    .match(aside)
                    .hasMatch())
        << aside.toStdString();
    // The file is moved unchanged, byte for byte.
    EXPECT_EQ(contentsOf(aside), damaged);
    EXPECT_EQ(QFile::exists(aside + QStringLiteral("-wal")), hadLog);

    // The fresh history holds only the row recorded after the move, and reading it reports nothing
    // further.
    const auto rows = history.rows({});
    EXPECT_TRUE(rows.notice.ok());
    EXPECT_TRUE(rows.notice.movedAside.isEmpty());
    ASSERT_EQ(rows.value.size(), 1);
    EXPECT_EQ(rows.value[0], withId(row, rows.value[0].id));
    EXPECT_EQ(movedAsideIn(dir.path()).size(), hadLog ? 3 : 1) << "the file, and its log and index";
}

INSTANTIATE_TEST_SUITE_P(
    History, DamagedHistory,
    ::testing::Values(DamageCase{"garbage bytes",
                                 [](const QString &path) {
                                     // 8192 bytes of a fixed pattern from i*37 mod 251, so every
                                     // run damages the file the same way.
                                     QByteArray bytes(8192, '\0');
                                     for (int i = 0; i < bytes.size(); ++i)
                                         bytes[i] = char(i * 37 % 251);
                                     writeFile(path, bytes);
                                 },
                                 false},
                      DamageCase{"a text file",
                                 [](const QString &path) { writeFile(path, "this is no database\n"); },
                                 false},
                      DamageCase{"a database cut short",
                                 [](const QString &path) {
                                     writeHistoryOfManyPages(path);
                                     // Keeps only the first half of the file's bytes.
                                     writeFile(path, contentsOf(path).left(QFileInfo(path).size() / 2));
                                 },
                                 false},
                      DamageCase{"damaged pages behind a sound first page, found by the first record",
                                 [](const QString &path) {
                                     writeHistoryOfManyPages(path);
                                     QByteArray bytes = contentsOf(path);
                                     // Everything after the first 4096 bytes becomes 0xa5. Opening
                                     // succeeds on the sound first page, and the damage is met
                                     // only when the record reaches later pages.
                                     bytes.replace(4096, bytes.size() - 4096,
                                                   QByteArray(bytes.size() - 4096, '\xa5'));
                                     writeFile(path, bytes);
                                 },
                                 true},
                      DamageCase{"another program's database",
                                 [](const QString &path) {
                                     // An empty file turned into a valid database that has only an
                                     // unrelated table.
                                     writeFile(path, {});
                                     connectionTo(path).run("CREATE TABLE songs (title TEXT)");
                                 },
                                 false}),
    ByCaseName());

TEST(History, ADamagedFileInAFolderThatMayNotBeWrittenStaysWhereItIs)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/history.sqlite");
    writeFile(path, "this is no database\n");
    // Mode 0555 lets the folder be read but not changed, so the damaged file cannot be renamed out
    // of the way.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
    {
        History history(path);
        // Open, record and read each meet the damaged file, so each reports the same problem.
        const QString problem =
            QStringLiteral("it is damaged, and could not be moved aside: its folder is read-only");
        EXPECT_EQ(history.openNotice().problem, problem);
        EXPECT_EQ(history.record({sendRow(QStringLiteral("/dev/ttyS0"), SendKind::Main, SendOutcome::Sent)})
                      .problem,
                  problem);
        EXPECT_EQ(history.rows({}).notice.problem, problem);
    }
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    // With write permission back, the damaged file is still there unchanged and no copy of it was
    // made.
    EXPECT_EQ(contentsOf(path), "this is no database\n");
    EXPECT_TRUE(movedAsideIn(dir.path()).isEmpty());
}

// A history that cannot be written: every record says why, the history is read where it can be,
// and once the cause is gone nothing recorded before is missing.
struct UnwritableCase {
    const char *name;
    // Makes the history unwritable; victim is a file outside the folder that a planted link may
    // point to.
    void (*make)(const QString &folder, const QString &path, const QString &victim);
    // Restores the folder so that a later History can write again.
    void (*undo)(const QString &folder, const QString &path);
    // The problem that both the open and the record must report.
    const char *problem;
    // Whether rows() still returns the earlier rows.
    bool readable;
    bool asOrdinaryUser; // root passes every permission check
};

// Throws rather than leave a case half made.
void setMode(const QString &path, mode_t mode)
{
    if (::chmod(QFile::encodeName(path).constData(), mode) != 0)
        throw std::runtime_error("cannot change the mode");
}

// Removes whatever is at the name first, since symlink fails on an existing one.
void plantLink(const QString &at, const QString &target)
{
    QFile::remove(at);
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()) != 0)
        throw std::runtime_error("cannot make the link");
}

class UnwritableHistory : public ::testing::TestWithParam<UnwritableCase> {
protected:
    QTemporaryDir dir;
    // A second folder, so that the link's target lies outside the history's folder.
    QTemporaryDir elsewhere;
    QString folder = dir.path() + QStringLiteral("/state");
    QString path = folder + QStringLiteral("/history.sqlite");
    QString victim = elsewhere.path() + QStringLiteral("/precious");
};

TEST_P(UnwritableHistory, SaysWhyAndLosesNothing)
{
    const UnwritableCase &c = GetParam();
    // The other-user case needs root to set up the history before an ordinary user opens it.
    if (c.asOrdinaryUser && ::geteuid() != 0)
        GTEST_SKIP() << "only root can make a history of another user";
    const QList<HistoryRow> before{sendRow(QStringLiteral("/dev/ttyS0"), SendKind::Main, SendOutcome::Sent),
                                   sendRow(QStringLiteral("/dev/ttyS1"), SendKind::Info, SendOutcome::Sent)};
    // Two rows recorded while everything is still writable; they must survive every case.
    ASSERT_TRUE(History(folder + QStringLiteral("/history.sqlite")).record(before).ok());
    writeFile(victim, "precious\n");
    // An ordinary user reaches the folder, as another user's history would be reached.
    setMode(dir.path(), 0755);
    c.make(folder, path, victim);
    {
        // Held only for the cases that ask for it, and only within this block, so undo and the
        // later checks run without it.
        std::optional<OrdinaryUser> user;
        if (c.asOrdinaryUser)
            user.emplace();
        History history(path);
        EXPECT_EQ(history.openNotice().problem.toStdString(), c.problem);
        const HistoryNotice notice =
            history.record({sendRow(QStringLiteral("/dev/ttyS2"), SendKind::Main, SendOutcome::Sent)});
        EXPECT_EQ(notice.problem.toStdString(), c.problem);
        EXPECT_EQ(notice.path, path);
        const auto rows = history.rows({});
        // A readable history returns both earlier rows and an ok notice; an unreadable one returns
        // none and a failed notice.
        EXPECT_EQ(rows.value.size(), c.readable ? before.size() : 0);
        EXPECT_EQ(rows.notice.ok(), c.readable) << rows.notice.problem.toStdString();
    }
    c.undo(folder, path);

    // Nothing was written through a planted link, and an unwritable history is never treated as
    // damaged.
    EXPECT_EQ(contentsOf(victim), "precious\n");
    EXPECT_TRUE(movedAsideIn(folder).isEmpty());
    // Once undone, a new History holds three rows: the two from before and this one. The row whose
    // record failed is not among them.
    History history(path);
    EXPECT_TRUE(
        history.record({sendRow(QStringLiteral("/dev/ttyS3"), SendKind::Main, SendOutcome::Sent)}).ok());
    EXPECT_EQ(history.rows({}).value.size(), before.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(
    History, UnwritableHistory,
    ::testing::Values(
        UnwritableCase{"a read-only folder",
                       [](const QString &folder, const QString &, const QString &) { setMode(folder, 0555); },
                       [](const QString &folder, const QString &) { setMode(folder, 0700); },
                       "its folder is read-only", true, false},
        UnwritableCase{"a read-only file",
                       [](const QString &, const QString &path, const QString &) { setMode(path, 0400); },
                       [](const QString &, const QString &path) { setMode(path, 0600); },
                       "the file is read-only", true, false},
        UnwritableCase{"another user's history",
                       [](const QString &folder, const QString &, const QString &) { setMode(folder, 0755); },
                       [](const QString &folder, const QString &) { setMode(folder, 0700); },
                       "no permission to open it", false, true},
        UnwritableCase{
            "a link planted in its place",
            [](const QString &, const QString &path, const QString &victim) {
                // The database and its two side files are renamed to .kept, so undo can bring them
                // all back once the link is removed.
                for (const char *log : {"-wal", "-shm"})
                    QFile::rename(path + QLatin1String(log), path + QLatin1String(log) + ".kept");
                QFile::rename(path, path + QStringLiteral(".kept"));
                // The history's own name now points at victim.
                plantLink(path, victim);
            },
            [](const QString &, const QString &path) {
                QFile::remove(path);
                for (const char *name : {"", "-wal", "-shm"})
                    QFile::rename(path + QLatin1String(name) + ".kept", path + QLatin1String(name));
            },
            "a symbolic link stands in its place, and the history never follows one", false, false},
        UnwritableCase{
            "a link planted in place of its log",
            [](const QString &, const QString &path, const QString &victim) {
                // The checkpoint puts the rows in the main file before the log is replaced by a
                // link, so removing the link in undo loses none.
                checkpoint(path);
                plantLink(path + QStringLiteral("-wal"), victim);
            },
            [](const QString &, const QString &path) { QFile::remove(path + QStringLiteral("-wal")); },
            "a symbolic link stands in place of one of its files, and the history never follows one", false,
            false}),
    ByCaseName());

// A fresh temporary folder and history path for each test.
class HistoryFaults : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/history.sqlite");
};

TEST_F(HistoryFaults, AHistoryBusyPastItsWaitSaysSoAndLosesNothing)
{
    // One row first, so the child's transaction adds a second.
    ASSERT_TRUE(History(path)
                    .record({sendRow(QStringLiteral("/dev/ttyS0"), SendKind::Main, SendOutcome::Sent)})
                    .ok());
    // held tells the parent that the child has its lock; release tells the child to commit.
    int held[2], release[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(release), 0);
    // Another program in the middle of its own record.
    ChildProcess other(
        [&] {
            SqliteConnection db = connectionTo(path);
            // BEGIN IMMEDIATE takes the write lock at once and keeps it until COMMIT, with one row
            // inserted but not yet committed.
            db.run("BEGIN IMMEDIATE");
            insertHistoryRows(db, {sendRow(QStringLiteral("/dev/ttyS1"), SendKind::Main, SendOutcome::Sent)});
            (void)!::write(held[1], "h", 1);
            char go;
            (void)!::read(release[0], &go, 1);
            db.run("COMMIT");
        },
        {held[1], release[0]});
    ::close(held[1]);
    ::close(release[0]);
    char in = 0;
    // Blocks until the child reports its lock, so the record below is sure to meet it.
    ASSERT_EQ(::read(held[0], &in, 1), 1);

    // A wait of 100 ms, which the message shows as 0.1 s.
    History history(path, std::chrono::milliseconds(100));
    const HistoryRow mine = sendRow(QStringLiteral("/dev/ttyS2"), SendKind::Main, SendOutcome::Sent);
    EXPECT_EQ(history.record({mine}).problem,
              QStringLiteral("another program kept it busy for longer than 0.1 s"));
    // Readers are not kept waiting by a writer.
    EXPECT_EQ(history.rows({}).value.size(), 1);

    // Releasing lets the child commit. The same row then records, giving three: the first, the
    // child's and this one.
    ASSERT_EQ(::write(release[1], "g", 1), 1);
    EXPECT_EQ(other.wait(), 0);
    EXPECT_TRUE(history.record({mine}).ok());
    EXPECT_EQ(history.rows({}).value.size(), 3);
    ::close(held[0]);
    ::close(release[1]);
}

// A history that runs out of room, in a child process of its own: what the record said, how many
// rows were still there, whether a file was moved aside, and whether a record went through once
// there was room again.
struct OutOfRoom {
    bool possible = false;
    QString problem;
    // The defaults fail the checks whenever the child reported fewer lines: -1 rows, a file moved
    // aside, no record again.
    qint64 rowsAfter = -1;
    bool movedAside = true;
    bool recordsAgain = false;
};

struct RoomCase {
    const char *name;
    // Prepares the folder in the child; false where this machine cannot.
    bool (*place)(const QString &folder);
    // Takes room away after the two seed rows are recorded.
    void (*narrow)(const QString &folder);
    // Gives room back before the last record.
    void (*widen)(const QString &folder);
    int error; // what the system reports
};

OutOfRoom runOutOfRoom(const RoomCase &c, const QString &folder)
{
    // The child writes its report into this pipe as lines, and the parent reads until end of file.
    int report[2];
    if (::pipe(report) != 0)
        throw std::runtime_error("no pipe");
    ChildProcess child(
        [&] {
            QStringList lines;
            const QString path = folder + QStringLiteral("/history.sqlite");
            // When placing fails nothing is reported, and the parent reads the result as not
            // possible.
            if (c.place(folder)) {
                lines << QStringLiteral("possible");
                const QList<HistoryRow> seeds{
                    sendRow(QStringLiteral("/dev/ttyS0"), SendKind::Main, SendOutcome::Sent),
                    sendRow(QStringLiteral("/dev/ttyS1"), SendKind::Main, SendOutcome::Sent)};
                History history(path);
                history.record(seeds);
                c.narrow(folder);
                HistoryRow large = sendRow(QStringLiteral("/dev/ttyS2"), SendKind::Main, SendOutcome::Sent);
                // A 1 MiB settings field (1 << 20 characters), which cannot fit once room has been
                // taken away.
                large.settings = QString(1 << 20, QLatin1Char('x'));
                // The report order is the problem, the row count, the moved-aside count, then
                // whether recording works again; the parser below reads them in that order.
                lines << history.record({large}).problem;
                lines << QString::number(history.rows({}).value.size());
                lines << QString::number(movedAsideIn(folder).size());
                c.widen(folder);
                // Three rows: the two seeds and seeds[0] recorded once more.
                lines << (history.record({seeds[0]}).ok() && history.rows({}).value.size() == 3
                              ? QStringLiteral("1")
                              : QStringLiteral("0"));
            }
            const QByteArray text = lines.join(QLatin1Char('\n')).toUtf8();
            (void)!::write(report[1], text.constData(), size_t(text.size()));
        },
        {report[1]});
    ::close(report[1]);
    QByteArray text;
    char buffer[4096];
    // Reads until the child's write end is closed.
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    ::close(report[0]);
    child.wait();
    // Worked case: an empty report splits into one empty line, so possible is false and every
    // other field keeps its default.
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    OutOfRoom result;
    result.possible = lines.value(0) == QLatin1String("possible");
    result.problem = lines.value(1);
    result.rowsAfter = lines.value(2, QStringLiteral("-1")).toLongLong();
    // Any reply other than "0" counts as moved aside, so a missing line counts against the test.
    result.movedAside = lines.value(3) != QLatin1String("0");
    result.recordsAgain = lines.value(4) == QLatin1String("1");
    return result;
}

class HistoryOutOfRoom : public ::testing::TestWithParam<RoomCase> {
protected:
    QTemporaryDir dir;
};

TEST_P(HistoryOutOfRoom, SaysSoAndLosesNothing)
{
    const OutOfRoom result = runOutOfRoom(GetParam(), dir.path() + QStringLiteral("/room"));
    if (!result.possible)
        GTEST_SKIP() << "this machine lets no test make a small file system";
    EXPECT_EQ(result.problem,
              GetParam().error == ENOSPC ? QStringLiteral("the disk is full") : errnoText(GetParam().error));
    EXPECT_EQ(result.rowsAfter, 2);
    EXPECT_FALSE(result.movedAside) << "a full disk is no damage";
    EXPECT_TRUE(result.recordsAgain);
}

QString fillerIn(const QString &folder)
{
    return folder + QStringLiteral("/filler");
}

INSTANTIATE_TEST_SUITE_P(
    History, HistoryOutOfRoom,
    ::testing::Values(
        // A small file system of the child's own, in a mount namespace of its own (root only).
        RoomCase{"a full disk",
                 [](const QString &folder) {
                     // Makes the folder, enters a new mount namespace and marks every mount
                     // private so nothing mounted here is seen outside. It then mounts a 512 KiB
                     // tmpfs on the folder, returning false if any step fails.
                     const QByteArray native = QFile::encodeName(folder);
                     return ::mkdir(native.constData(), 0700) == 0 && ::unshare(CLONE_NEWNS) == 0 &&
                            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                            ::mount("tmpfs", native.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                                    "size=512k") == 0;
                 },
                 [](const QString &folder) {
                     QFile filler(fillerIn(folder));
                     if (!filler.open(QIODevice::WriteOnly))
                         return;
                     const QByteArray block(4096, '\0');
                     // Writes 4096-byte blocks until one fails, leaving the file system full.
                     while (filler.write(block) == block.size() && filler.flush())
                         ;
                 },
                 [](const QString &folder) { QFile::remove(fillerIn(folder)); }, ENOSPC},
        // A limit on the size of the files the child writes, which anyone may set.
        RoomCase{
            "a limit on file sizes",
            [](const QString &folder) { return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0; },
            [](const QString &folder) {
                // By default SIGXFSZ ends a process that passes the limit; with it ignored, the
                // write fails with EFBIG instead.
                std::signal(SIGXFSZ, SIG_IGN);
                // At the log's end, where the next frame goes: the write of its first byte fails.
                const rlimit limit{rlim_t(QFileInfo(folder + QStringLiteral("/history.sqlite-wal")).size()),
                                   RLIM_INFINITY};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            },
            [](const QString &) {
                // Lifts the limit so the last record can grow the log.
                const rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            },
            EFBIG}),
    ByCaseName());

TEST_F(HistoryFaults, TwentyProcessesRecordingAtOnceLoseNoRow)
{
    // 20 × 50 = 1000 rows in all. Each process has its own printer and uses the send number as the
    // port.
    constexpr int Processes = 20;
    constexpr int Sends = 50;
    const auto printer = [](int process) { return QStringLiteral("tcp://printer-%1:9100").arg(process); };
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<std::unique_ptr<ChildProcess>> children;
    // Each starts on a history that is not there yet, so that they also race to make it.
    for (int process = 0; process < Processes; ++process)
        children.push_back(std::make_unique<ChildProcess>(
            [&, process] {
                char go;
                (void)!::read(start[0], &go, 1); // the end of the pipe: every child starts at once
                History history(path);
                for (int send = 0; send < Sends; ++send) {
                    HistoryRow row = sendRow(printer(process), SendKind::Main, SendOutcome::Sent,
                                             QByteArray::number(send));
                    row.port = QString::number(send);
                    // A failed record prints its problem to stderr and throws, so that child does
                    // not finish normally.
                    const HistoryNotice notice = history.record({row});
                    if (!notice.ok()) {
                        std::fprintf(stderr, "not recorded: %s\n", qPrintable(notice.problem));
                        throw std::runtime_error("not recorded");
                    }
                }
            },
            std::initializer_list<int>{start[0]}));
    ::close(start[0]);
    ::close(start[1]);
    // Every child must end with status 0.
    for (const auto &child : children)
        EXPECT_EQ(child->wait(), 0);

    History history(path);
    const auto rows = history.rows({});
    ASSERT_TRUE(rows.notice.ok());
    EXPECT_EQ(rows.value.size(), Processes * Sends);
    // Printer and port together identify one send, so 1000 distinct keys mean no row was lost or
    // duplicated.
    QSet<QString> sends;
    for (const HistoryRow &row : rows.value)
        sends.insert(row.printer + QLatin1Char('#') + row.port);
    EXPECT_EQ(sends.size(), Processes * Sends);
    QStringList printers;
    for (int process = 0; process < Processes; ++process)
        printers << printer(process);
    // For each of the 20 printers, the last successful main send is its final one, port 49.
    const auto last = history.lastSuccessfulSends(printers, SendKind::Main);
    ASSERT_EQ(last.value.size(), Processes);
    for (const QString &each : printers)
        EXPECT_EQ(last.value.value(each).port, QString::number(Sends - 1)) << each.toStdString();
    // Contention must never be taken for damage.
    EXPECT_TRUE(movedAsideIn(dir.path()).isEmpty());
}

} // namespace
