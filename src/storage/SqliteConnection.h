#pragma once
// A thin owner of an SQLite connection and its statements, for the printer history: every failure
// becomes one exception value with SQLite's code and the system's error number, which the history
// turns into the notice its callers show. Nothing of it leaves the storage floor's history.

#include <QByteArray>
#include <QString>

#include <chrono>
#include <exception>

struct sqlite3;
struct sqlite3_stmt;

struct SqliteFailure : std::exception {
    int code = 0;        // the primary result code (SQLITE_BUSY, ...)
    int extended = 0;    // the extended one
    int systemError = 0; // the errno behind an I/O failure, 0 when none
    QString message;     // SQLite's words
    const char *what() const noexcept override { return "SQLite failure"; }

    // The file is not a database, or is damaged.
    bool isDamage() const;
};

class SqliteStatement {
public:
    SqliteStatement(sqlite3 *db, const char *sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // Parameters count from 1, as SQLite's do.
    void bind(int index, const QString &text);
    void bindUtf8(int index, const QByteArray &text);
    void bind(int index, qint64 number);
    // True while a row is there to read; false once the statement is done.
    bool step();
    // Ready to run again, its parameters kept.
    void reset();

    QString text(int column) const;
    qint64 number(int column) const;

private:
    [[noreturn]] void fail(int code) const;

    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};

class SqliteConnection {
public:
    enum class Access { ReadWrite, ReadOnly };

    // Opens an existing file, never through a symbolic link, waiting up to patience whenever
    // another connection holds a lock it needs.
    SqliteConnection(const QByteArray &path, Access access, std::chrono::milliseconds patience);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    sqlite3 *handle() const { return m_db; }
    // Runs statements that return nothing the caller reads.
    void run(const char *sql);
    // The first column of the first row of a statement (a pragma's value).
    qint64 number(const char *sql);
    QString text(const char *sql);
    // Rolls back the open transaction, if one is open; never fails.
    void rollback() noexcept;
    // Brings what was committed to the write-ahead log onto the disk, where a commit left it to the
    // system's cache; never fails.
    void syncLog() noexcept;
    // The write-ahead log's size in bytes; 0 where there is none.
    qint64 logSize() const noexcept;
    // Lets closing copy the log into the database and remove it, where no other connection is
    // open then: the next program to open the file need not read the log through first.
    void checkpointOnClose() noexcept;

private:
    static int waitWhileBusy(void *connection, int count);

    sqlite3 *m_db = nullptr;
    std::chrono::milliseconds m_patience;
    std::chrono::steady_clock::time_point m_busySince;
};

// The failure SQLite reported last on the connection.
SqliteFailure lastFailure(sqlite3 *db, int code);
