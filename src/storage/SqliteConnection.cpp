#include "storage/SqliteConnection.h"

#include <sqlite3.h>

#include <poll.h>

bool SqliteFailure::isDamage() const
{
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

namespace {

// The error number of the last failed system call on the database file or its log. SQLite keeps
// the one the connection reports from errno at the end of its own clean-up, which may be gone by
// then; each file keeps its own.
int fileError(sqlite3 *db)
{
    int error = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &error) == SQLITE_OK && error != 0)
        return error;
    sqlite3_file *log = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log &&
        log->pMethods && log->pMethods->xFileControl(log, SQLITE_FCNTL_LAST_ERRNO, &error) == SQLITE_OK)
        return error;
    return 0;
}

} // namespace

SqliteFailure lastFailure(sqlite3 *db, int code)
{
    SqliteFailure failure;
    failure.code = code & 0xff;
    failure.extended = db ? sqlite3_extended_errcode(db) : code;
    failure.systemError = db ? sqlite3_system_errno(db) : 0;
    if (db && failure.systemError == 0 && failure.code == SQLITE_IOERR)
        failure.systemError = fileError(db);
    failure.message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    return failure;
}

SqliteStatement::SqliteStatement(sqlite3 *db, const char *sql) : m_db(db)
{
    const int code = sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr);
    if (code != SQLITE_OK)
        fail(code);
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

void SqliteStatement::fail(int code) const
{
    throw lastFailure(m_db, code);
}

void SqliteStatement::bind(int index, const QString &text)
{
    bindUtf8(index, text.toUtf8());
}

void SqliteStatement::bindUtf8(int index, const QByteArray &utf8)
{
    const int code = sqlite3_bind_text64(m_statement, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
    if (code != SQLITE_OK)
        fail(code);
}

void SqliteStatement::bind(int index, qint64 number)
{
    const int code = sqlite3_bind_int64(m_statement, index, number);
    if (code != SQLITE_OK)
        fail(code);
}

bool SqliteStatement::step()
{
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    // The failure is read before the reset, which would report it once more as its own.
    const SqliteFailure failure = lastFailure(m_db, code);
    sqlite3_reset(m_statement);
    throw failure;
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_statement);
}

QString SqliteStatement::text(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column));
}

qint64 SqliteStatement::number(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

SqliteConnection::SqliteConnection(const QByteArray &path, Access access, std::chrono::milliseconds patience)
    : m_patience(patience)
{
    const int flags = (access == Access::ReadWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) |
                      SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_EXRESCODE;
    const int code = sqlite3_open_v2(path.constData(), &m_db, flags, nullptr);
    if (code != SQLITE_OK) {
        const SqliteFailure failure = lastFailure(m_db, code);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw failure;
    }
    sqlite3_busy_handler(m_db, waitWhileBusy, this);
    // Closing leaves the write-ahead log as it is instead of copying it into the database, which
    // costs two disk synchronisations: the history syncs the log itself where a row must last.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

// Asks again every millisecond until the patience is spent. SQLite's own wait sleeps longer and
// longer, up to a tenth of a second between tries, while writers that ask more often take the
// lock each time it is let go: with many programs recording at once, one of them could wait past
// its patience while each record holds the lock for well under a millisecond.
int SqliteConnection::waitWhileBusy(void *connection, int count)
{
    auto *self = static_cast<SqliteConnection *>(connection);
    const auto now = std::chrono::steady_clock::now();
    if (count == 0)
        self->m_busySince = now;
    if (now - self->m_busySince >= self->m_patience)
        return 0;
    ::poll(nullptr, 0, 1);
    return 1;
}

SqliteConnection::~SqliteConnection()
{
    sqlite3_close_v2(m_db);
}

void SqliteConnection::run(const char *sql)
{
    char *message = nullptr;
    const int code = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    sqlite3_free(message);
    if (code != SQLITE_OK)
        throw lastFailure(m_db, code);
}

qint64 SqliteConnection::number(const char *sql)
{
    SqliteStatement statement(m_db, sql);
    return statement.step() ? statement.number(0) : 0;
}

QString SqliteConnection::text(const char *sql)
{
    SqliteStatement statement(m_db, sql);
    return statement.step() ? statement.text(0) : QString();
}

void SqliteConnection::rollback() noexcept
{
    if (m_db && sqlite3_get_autocommit(m_db) == 0)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

qint64 SqliteConnection::logSize() const noexcept
{
    sqlite3_file *log = nullptr;
    sqlite3_int64 size = 0;
    if (m_db && sqlite3_file_control(m_db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log &&
        log->pMethods && log->pMethods->xFileSize(log, &size) == SQLITE_OK)
        return size;
    return 0;
}

void SqliteConnection::checkpointOnClose() noexcept
{
    if (m_db)
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

void SqliteConnection::syncLog() noexcept
{
    sqlite3_file *log = nullptr;
    if (m_db && sqlite3_file_control(m_db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log &&
        log->pMethods)
        log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
}
