#include "storage/History.h"

#include "storage/Errors.h"
#include "storage/FileBytes.h"
#include "storage/FileLock.h"
#include "storage/HistorySchema.h"
#include "storage/SqliteConnection.h"

#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <numeric>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How often opening asks again for a lock that another program holds while it sets the file up.
constexpr int RetryMs = 10;

// The write-ahead log's size past which closing copies it into the database: about as much as
// SQLite lets it grow to before copying it on its own (a thousand pages).
constexpr qint64 LogLimitBytes = 4 * 1024 * 1024;

struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId &) const = default;
};

std::optional<FileId> fileIdAt(const QByteArray &path)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

bool hasWriteBit(const struct stat &st)
{
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// Makes the folder and any missing folder above it, each for the user alone, as the base-directory
// rules ask of the folders they make. Empty, or why it could not.
QString makeFolder(const QByteArray &folder)
{
    struct stat st {};
    if (::stat(folder.constData(), &st) == 0)
        return S_ISDIR(st.st_mode) ? QString()
                                   : QStringLiteral("%1 is not a folder").arg(QFile::decodeName(folder));
    for (qsizetype slash = folder.indexOf('/', 1);; slash = folder.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? folder : folder.left(slash);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return QStringLiteral("its folder %1 could not be made: %2")
                .arg(QFile::decodeName(part), errnoText(errno));
        if (slash < 0)
            return {};
    }
}

// The folder part of a file's path ("." for a bare name).
QByteArray folderOf(const QByteArray &file)
{
    const qsizetype slash = file.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : file.left(slash);
}

// Why the history may not be written here, or empty. A folder or file without any write bit is
// read-only, for root too, as for every file the program writes. The folder must take new files,
// since the database makes its log beside it and a damaged file is moved aside there.
QString whyNotWritable(const QByteArray &folder, const QByteArray &path, const struct stat *file)
{
    const int fd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errnoText(errno);
    const FolderAccess access = folderAccess(fd);
    const int error = errno;
    ::close(fd);
    switch (access) {
    case FolderAccess::Writable:
        break;
    case FolderAccess::ReadOnly:
        return QStringLiteral("its folder is read-only");
    case FolderAccess::Forbidden:
        return QStringLiteral("no permission to write in its folder");
    case FolderAccess::Failed:
        return errnoText(error);
    }
    if (!file)
        return {};
    if (!hasWriteBit(*file))
        return QStringLiteral("the file is read-only");
    if (::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0)
        return errno == EACCES ? QStringLiteral("no permission to write the file") : errnoText(errno);
    return {};
}

// Another program's database is treated as a damaged history: kept unchanged, and out of the way.
SqliteFailure notAHistory()
{
    SqliteFailure failure;
    failure.code = SQLITE_NOTADB;
    failure.message = QStringLiteral("it is no printer history");
    return failure;
}

QString newerForm(int version)
{
    return QStringLiteral(
               "a newer version of the program keeps it (form %1), and this one does not change it")
        .arg(version);
}

QString notMovedAside(const QString &why)
{
    return QStringLiteral("it is damaged, and could not be moved aside: %1").arg(why);
}

QString seconds(std::chrono::milliseconds patience)
{
    return QString::number(double(patience.count()) / 1000.0);
}

// A failure in the few words a result line gives it.
QString describe(const SqliteFailure &failure, std::chrono::milliseconds patience)
{
    if (failure.systemError == ENOSPC || failure.code == SQLITE_FULL)
        return QStringLiteral("the disk is full");
    switch (failure.code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("another program kept it busy for longer than %1 s").arg(seconds(patience));
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("no permission to write it");
    case SQLITE_CANTOPEN:
        if (failure.systemError == ELOOP)
            return QStringLiteral(
                "a symbolic link stands in place of one of its files, and the history never "
                "follows one");
        if (failure.systemError == EACCES)
            return QStringLiteral("no permission to open it");
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("it is damaged");
    default:
        break;
    }
    if (failure.systemError != 0)
        return errnoText(failure.systemError);
    return failure.message;
}

// The columns of a row, in the order rowFrom reads them, of the rows table named "s".
#define HISTORY_COLUMNS                                                                                      \
    "s.id, s.time, s.printer, s.port, s.printer_type, s.kind, s.settings, s.sha256, s.length, s.outcome, "   \
    "s.reason, s.bytes_out, s.user, s.host, s.program_version, s.front_end, s.restart"

// A newer program may keep outcomes or front ends this one has no word for: such a row is left out
// of the answers rather than told as something it is not.
std::optional<HistoryRow> rowFrom(const SqliteStatement &statement)
{
    const auto outcome = outcomeNamed(statement.text(9));
    const auto frontEnd = frontEndNamed(statement.text(15));
    if (!outcome || !frontEnd)
        return std::nullopt;
    HistoryRow row;
    row.id = statement.number(0);
    row.time = historyTimeFromText(statement.text(1));
    row.printer = statement.text(2);
    row.port = statement.text(3);
    row.printerType = statement.text(4);
    row.kind = statement.text(5);
    row.settings = statement.text(6);
    row.sha256 = statement.text(7);
    row.length = statement.number(8);
    row.outcome = *outcome;
    row.reason = statement.text(10);
    row.bytesOut = statement.number(11);
    row.user = statement.text(12);
    row.host = statement.text(13);
    row.programVersion = statement.text(14);
    row.frontEnd = *frontEnd;
    row.restart = statement.number(16) != 0;
    return row;
}

void collectRows(SqliteStatement &statement, QList<HistoryRow> &rows)
{
    while (statement.step())
        if (auto row = rowFrom(statement))
            rows.append(std::move(*row));
}

// One look-up after another in one read transaction: the file is locked, and its log looked at,
// once rather than for each.
class ReadTransaction {
public:
    explicit ReadTransaction(SqliteConnection &db) : m_db(db) { m_db.run("BEGIN"); }
    ~ReadTransaction() { m_db.rollback(); }
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

private:
    SqliteConnection &m_db;
};

// The texts as a JSON array, for json_each.
QByteArray jsonList(const QStringList &texts)
{
    QByteArray json;
    json.reserve(std::accumulate(texts.begin(), texts.end(), qsizetype(2),
                                 [](qsizetype size, const QString &text) { return size + text.size() + 3; }));
    json += '[';
    for (const QString &text : texts) {
        if (json.size() > 1)
            json += ',';
        json += '"';
        const QByteArray utf8 = text.toUtf8();
        const auto special = [](char c) {
            return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
        };
        if (std::none_of(utf8.begin(), utf8.end(), special)) {
            json += utf8;
        } else {
            for (const char c : utf8) {
                if (!special(c)) {
                    json += c;
                } else if (c == '"' || c == '\\') {
                    json += '\\';
                    json += c;
                } else {
                    json += "\\u00";
                    json += "0123456789abcdef"[(c >> 4) & 0xf];
                    json += "0123456789abcdef"[c & 0xf];
                }
            }
        }
        json += '"';
    }
    return json + ']';
}

} // namespace

struct History::Database {
    Database(const QByteArray &path, SqliteConnection::Access access, std::chrono::milliseconds patience,
             FileId id)
        : connection(path, access, patience), readOnly(access == SqliteConnection::Access::ReadOnly), id(id)
    {
    }
    SqliteConnection connection;
    bool readOnly;
    FileId id; // the file opened, to tell whether another program has moved it aside meanwhile
};

History::History(const QString &path, std::chrono::milliseconds patience) : m_path(path), m_patience(patience)
{
    std::lock_guard lock(m_mutex);
    openOrStartAgain();
}

History::~History()
{
    if (!m_db)
        return;
    if (m_durableOnClose)
        m_db->connection.syncLog();
    // A short log is left as it is, which saves closing two disk synchronisations; a long one,
    // such as a thousand printers' rows leave, would cost every later program's opening a read
    // through it.
    if (!m_db->readOnly && m_db->connection.logSize() > LogLimitBytes)
        m_db->connection.checkpointOnClose();
}

void History::openOrStartAgain()
{
    try {
        openPatiently();
    } catch (const SqliteFailure &failure) {
        if (failure.isDamage()) {
            startAgain();
            return;
        }
        m_db.reset();
        m_openProblem = describe(failure, m_patience);
    }
}

void History::openPatiently()
{
    const auto deadline = std::chrono::steady_clock::now() + m_patience;
    for (;;) {
        try {
            open();
            return;
        } catch (const SqliteFailure &failure) {
            // Opening a file that another program is setting up at the same moment (making it a
            // log-keeping file, bringing its form up to date) can meet a lock that SQLite reports
            // at once rather than wait for, so that two programs never wait for each other.
            if (failure.code != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline)
                throw;
            m_db.reset();
            ::poll(nullptr, 0, RetryMs);
        }
    }
}

void History::open()
{
    m_db.reset();
    m_openProblem.clear();
    m_writeProblem.clear();
    if (m_path.isEmpty()) {
        m_openProblem = QStringLiteral("no file name was given");
        return;
    }
    const QByteArray path = QFile::encodeName(m_path);
    const QByteArray folder = folderOf(path);
    if (const QString problem = makeFolder(folder); !problem.isEmpty()) {
        m_openProblem = problem;
        return;
    }
    struct stat st {};
    const bool exists = ::lstat(path.constData(), &st) == 0;
    if (!exists && errno != ENOENT) {
        m_openProblem = errnoText(errno);
        return;
    }
    // A link planted in the history's place could point a user's writes at a file of someone
    // else's choosing; the history is a file of the program's own and never a link.
    if (exists && S_ISLNK(st.st_mode)) {
        m_openProblem =
            QStringLiteral("a symbolic link stands in its place, and the history never follows one");
        return;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        m_openProblem = QStringLiteral("it is not a regular file");
        return;
    }
    m_writeProblem = whyNotWritable(folder, path, exists ? &st : nullptr);
    if (!exists) {
        // Nothing was recorded here, so a history that may not be made reads as an empty one.
        if (!m_writeProblem.isEmpty())
            return;
        if (const QString problem = createFile(path); !problem.isEmpty()) {
            m_openProblem = problem;
            return;
        }
    }
    const auto id = fileIdAt(path);
    if (!id) {
        m_openProblem = errnoText(errno);
        return;
    }
    const auto access =
        m_writeProblem.isEmpty() ? SqliteConnection::Access::ReadWrite : SqliteConnection::Access::ReadOnly;
    m_db = std::make_unique<Database>(path, access, m_patience, *id);
    SqliteConnection &db = m_db->connection;
    m_foundVersion = historyForm(db);
    if (m_foundVersion == NotAHistory)
        throw notAHistory();
    if (m_foundVersion > HistorySchemaVersion) {
        m_writeProblem = newerForm(m_foundVersion);
        return;
    }
    if (m_db->readOnly) {
        if (m_foundVersion == 0)
            m_db.reset(); // nothing was ever recorded in it
        else if (m_foundVersion < HistorySchemaVersion)
            m_openProblem = QStringLiteral("it is of an older form, which cannot be brought up to date where "
                                           "it may not be written");
        return;
    }
    // The log lets readers go on while one program writes, and a commit needs no disk
    // synchronisation: a power cut may take the last rows of sends that did not succeed (those that
    // did are synced before the history is let go), never the file.
    if (db.text("PRAGMA journal_mode = WAL").compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        m_writeProblem = QStringLiteral("its file system cannot keep the history's write-ahead log");
    db.run("PRAGMA synchronous = NORMAL");
    // A log that started again is cut back to this size, so that its size tells how much of it
    // a program opening the file may have to read.
    db.run(QByteArray("PRAGMA journal_size_limit = " + QByteArray::number(LogLimitBytes)).constData());
    if (m_foundVersion < HistorySchemaVersion) {
        const int underLock = upgradeHistorySchema(db);
        if (underLock == NotAHistory)
            throw notAHistory();
        if (underLock > HistorySchemaVersion)
            m_writeProblem = newerForm(underLock);
    }
}

// A new, empty file for the user alone. Made under the history's lock, and only where there is
// none, so that the log files of a file that is gone can be cleared away without touching those of
// a file another program has just made.
QString History::createFile(const QByteArray &path)
{
    try {
        FileLock lock(m_path, m_patience);
        if (fileIdAt(path))
            return {};
        // A log left by a history that is gone would be taken as the new file's own.
        ::unlink(QByteArray(path + "-wal").constData());
        ::unlink(QByteArray(path + "-shm").constData());
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno == EEXIST ? QString() : errnoText(errno);
        // Whatever the umask says: the history tells who set which printer when.
        const bool owned = ::fchmod(fd, 0600) == 0;
        const int error = errno;
        ::close(fd);
        return owned ? QString() : errnoText(error);
    } catch (const FileWriteError &error) {
        return error.reason();
    }
}

// The file is no history or is damaged: it goes aside under a dated name, with its log files, and a
// new history starts in its place. Another program may have moved it already; then the new file is
// simply opened.
void History::startAgain()
{
    const std::optional<FileId> damaged = m_db ? std::optional(m_db->id) : std::nullopt;
    m_db.reset();
    if (!m_writeProblem.isEmpty()) {
        m_openProblem = notMovedAside(m_writeProblem);
        return;
    }
    const QByteArray path = QFile::encodeName(m_path);
    try {
        FileLock lock(m_path, m_patience);
        if (damaged && fileIdAt(path) == damaged) {
            const QString stamp =
                QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
            QByteArray aside = path + ".damaged-" + stamp.toLatin1();
            for (int n = 2; fileIdAt(aside) || fileIdAt(aside + "-wal"); ++n)
                aside = path + ".damaged-" + stamp.toLatin1() + '-' + QByteArray::number(n);
            // The log first: a log left behind would be read as part of the new file.
            for (const char *suffix : {"-wal", "-shm", ""}) {
                if (::rename(QByteArray(path + suffix).constData(), QByteArray(aside + suffix).constData()) !=
                        0 &&
                    errno != ENOENT) {
                    m_openProblem = notMovedAside(errnoText(errno));
                    return;
                }
            }
            m_movedAside = QFile::decodeName(aside);
        }
    } catch (const FileWriteError &error) {
        m_openProblem = notMovedAside(error.reason());
        return;
    }
    try {
        openPatiently();
    } catch (const SqliteFailure &failure) {
        m_db.reset();
        m_openProblem = describe(failure, m_patience);
    }
}

HistoryNotice History::notice(const QString &problem)
{
    HistoryNotice notice;
    notice.path = m_path;
    notice.problem = problem;
    notice.movedAside = std::exchange(m_movedAside, QString());
    return notice;
}

HistoryNotice History::openNotice()
{
    std::lock_guard lock(m_mutex);
    return notice(m_openProblem.isEmpty() ? m_writeProblem : m_openProblem);
}

template <typename Body> QString History::attempt(bool writes, Body &&body)
{
    for (int round = 0;; ++round) {
        if (!m_openProblem.isEmpty())
            return m_openProblem;
        if (writes && !m_writeProblem.isEmpty())
            return m_writeProblem;
        // Where nothing was ever recorded and nothing may be, there is nothing to read.
        if (!m_db)
            return {};
        try {
            body(m_db->connection);
            return {};
        } catch (const SqliteFailure &failure) {
            m_db->connection.rollback();
            if (!failure.isDamage() || round > 0)
                return describe(failure, m_patience);
            startAgain();
        }
    }
}

HistoryNotice History::record(const QList<HistoryRow> &rows)
{
    std::lock_guard lock(m_mutex);
    if (rows.isEmpty())
        return notice(m_openProblem.isEmpty() ? m_writeProblem : m_openProblem);
    bool successful = false;
    const QString problem = attempt(true, [&](SqliteConnection &db) {
        db.run("BEGIN IMMEDIATE");
        successful = insertHistoryRows(db, rows);
        db.run("COMMIT");
    });
    if (problem.isEmpty() && successful)
        m_durableOnClose = true;
    return notice(problem);
}

HistoryAnswer<QList<HistoryRow>> History::rows(const HistoryFilter &filter)
{
    std::lock_guard lock(m_mutex);
    HistoryAnswer<QList<HistoryRow>> answer;
    const QString problem = attempt(false, [&](SqliteConnection &db) {
        answer.value.clear();
        QByteArray sql = "SELECT " HISTORY_COLUMNS " FROM sends s WHERE 1";
        if (!filter.printers.isEmpty())
            sql += " AND s.printer IN (SELECT value FROM json_each(?1))";
        if (filter.since.isValid())
            sql += " AND s.time >= ?2";
        sql += " ORDER BY s.id DESC LIMIT ?3";
        SqliteStatement select(db.handle(), sql.constData());
        if (!filter.printers.isEmpty())
            select.bindUtf8(1, jsonList(filter.printers));
        if (filter.since.isValid())
            select.bind(2, historyTimeText(filter.since));
        select.bind(3, qint64(filter.limit > 0 ? filter.limit : -1));
        collectRows(select, answer.value);
    });
    answer.notice = notice(problem);
    return answer;
}

HistoryAnswer<QList<HistoryRow>> History::lastSuccessfulSends(const QStringList &printers)
{
    std::lock_guard lock(m_mutex);
    HistoryAnswer<QList<HistoryRow>> answer;
    const QString problem = attempt(false, [&](SqliteConnection &db) {
        answer.value.clear();
        if (printers.isEmpty()) {
            SqliteStatement select(db.handle(),
                                   "SELECT " HISTORY_COLUMNS " FROM latest l JOIN sends s ON s.id = "
                                   "l.send ORDER BY l.printer, l.kind");
            collectRows(select, answer.value);
            return;
        }
        SqliteStatement select(db.handle(), "SELECT " HISTORY_COLUMNS " FROM latest l JOIN sends s ON s.id = "
                                            "l.send WHERE l.printer = ?1 ORDER BY l.kind");
        ReadTransaction once(db);
        for (const QString &printer : printers) {
            select.bind(1, printer);
            collectRows(select, answer.value);
            select.reset();
        }
    });
    answer.notice = notice(problem);
    return answer;
}

HistoryAnswer<QHash<QString, HistoryRow>> History::lastSuccessfulSends(const QStringList &printers,
                                                                       const QString &kind)
{
    std::lock_guard lock(m_mutex);
    HistoryAnswer<QHash<QString, HistoryRow>> answer;
    const QString problem = attempt(false, [&](SqliteConnection &db) {
        answer.value.clear();
        SqliteStatement select(db.handle(), "SELECT " HISTORY_COLUMNS " FROM latest l JOIN sends s ON s.id = "
                                            "l.send WHERE l.printer = ?1 AND l.kind = ?2");
        select.bind(2, kind);
        ReadTransaction once(db);
        for (const QString &printer : printers) {
            select.bind(1, printer);
            if (select.step())
                if (auto row = rowFrom(select))
                    answer.value.insert(printer, std::move(*row));
            select.reset();
        }
    });
    answer.notice = notice(problem);
    return answer;
}

HistoryAnswer<QList<QDateTime>> History::heldSince(const QStringList &printers, const QString &kind,
                                                   const QString &sha256)
{
    std::lock_guard lock(m_mutex);
    HistoryAnswer<QList<QDateTime>> answer;
    const QString problem = attempt(false, [&](SqliteConnection &db) {
        answer.value = QList<QDateTime>(printers.size());
        // One statement for all the printers: a thousand look-ups cost the statement's own running
        // a thousand times over otherwise.
        SqliteStatement select(db.handle(), "SELECT p.key, s.time FROM json_each(?1) p "
                                            "JOIN latest l ON l.printer = p.value AND l.kind = ?2 "
                                            "JOIN sends s ON s.id = l.send WHERE s.sha256 = ?3");
        select.bindUtf8(1, jsonList(printers));
        select.bind(2, kind);
        select.bind(3, sha256);
        while (select.step()) {
            const qint64 index = select.number(0);
            if (index >= 0 && index < answer.value.size())
                answer.value[index] = historyTimeFromText(select.text(1));
        }
    });
    answer.notice = notice(problem);
    return answer;
}

HistoryAnswer<std::optional<HistoryRow>> History::lastSuccessfulSend(const QString &printer,
                                                                     const QString &kind)
{
    auto many = lastSuccessfulSends(QStringList{printer}, kind);
    HistoryAnswer<std::optional<HistoryRow>> answer;
    answer.notice = many.notice;
    if (const auto found = many.value.constFind(printer); found != many.value.constEnd())
        answer.value = *found;
    return answer;
}
