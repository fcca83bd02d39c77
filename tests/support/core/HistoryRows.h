#pragma once
// Rows for printer-history tests, and ways to look at a history file from outside the history: its
// rows as stored, its form's version, and a file of the first form as the first version wrote it.

#include "storage/HistoryRow.h"
#include "storage/HistorySchema.h"
#include "storage/SqliteConnection.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <chrono>
#include <stdexcept>

// A send of bytes to printer, as the command line would record it.
inline HistoryRow sendRow(const QString &printer, const QString &kind, SendOutcome outcome,
                          const QByteArray &bytes = QByteArray("\x1b#0A\x1b#w"))
{
    HistoryRow row = historyRowForBytes(bytes, FrontEnd::CommandLine);
    row.printer = printer;
    row.port = QStringLiteral("COM1");
    row.printerType = QStringLiteral("Veltrane VT-4 Desktop");
    row.kind = kind;
    row.settings = QStringLiteral("Baud=9600\nHeat=%1\n").arg(bytes.size());
    row.outcome = outcome;
    row.bytesOut = outcome == SendOutcome::Failed || outcome == SendOutcome::Unchanged ? 0 : bytes.size();
    if (outcome == SendOutcome::Failed)
        row.reason = QStringLiteral("the printer took nothing within the time-out");
    return row;
}

// The row as read back: the history gives it its id.
inline HistoryRow withId(HistoryRow row, qint64 id)
{
    row.id = id;
    return row;
}

// A connection of the test's own to an existing history file.
inline SqliteConnection connectionTo(const QString &path)
{
    return SqliteConnection(QFile::encodeName(path), SqliteConnection::Access::ReadWrite,
                            std::chrono::milliseconds(5000));
}

inline qint64 storedRowCount(const QString &path)
{
    return connectionTo(path).number("SELECT count(*) FROM sends");
}

inline qint64 formVersion(const QString &path)
{
    return connectionTo(path).number("PRAGMA user_version");
}

// Copies the write-ahead log into the database file and empties it, so that the rows are in the
// file itself.
inline void checkpoint(const QString &path)
{
    connectionTo(path).run("PRAGMA wal_checkpoint(TRUNCATE)");
}

// A history of the first form holding the rows, as the first version made it.
inline void writeFirstForm(const QString &path, const QList<HistoryRow> &rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot make the file");
    file.close();
    SqliteConnection db = connectionTo(path);
    db.run("PRAGMA journal_mode = WAL");
    db.run(historySchemaStep(1));
    db.run("PRAGMA user_version = 1");
    SqliteStatement insert(db.handle(), R"sql(
        INSERT INTO sends (time, printer, port, printer_type, kind, settings, sha256, length, outcome,
                           reason, bytes_out, user, host, program_version, front_end)
        VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15))sql");
    for (const HistoryRow &row : rows) {
        bindFirstFormFields(insert, row);
        insert.step();
        insert.reset();
    }
}
