// The printer history through the SQLite library itself: a QCoreApplication that prints one line
// (the start cost of linking it), or that opens a history and records rows one transaction each.
//   history_probe_sqlite                          prints one line
//   history_probe_sqlite DB ROWS full|normal      records ROWS rows, prints the times

#include "ProbeRow.h"

#include <QCoreApplication>

#include <sqlite3.h>

namespace {

// sqlite3_exec runs the text without a row callback; on failure it allocates the error message,
// which must be released with sqlite3_free.
bool run(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "%s: %s\n", sql, error);
    sqlite3_free(error);
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto request = probeRequest(argc, argv);
    if (!request)
        return 0;
    const int rows = request->rows;
    const bool full = request->full;
    // The settings are converted to UTF-8 once, before timing, and the same buffer is bound on
    // every row.
    const QByteArray settings = probeSettings().toUtf8();

    const auto opening = ProbeClock::now();
    sqlite3 *db = nullptr;
    // CREATE makes the file when it is missing; NOFOLLOW refuses a path that is a symbolic link.
    if (sqlite3_open_v2(request->database, &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK)
        return 1;
    sqlite3_busy_timeout(db, 5000);
    if (!run(db, "PRAGMA journal_mode=WAL") || !run(db, request->synchronous()) || !run(db, ProbeSchema))
        return 1;
    sqlite3_stmt *insert = nullptr;
    // PERSISTENT tells SQLite the statement will be reused many times; -1 means the SQL text runs
    // to its terminating NUL.
    if (sqlite3_prepare_v3(db, ProbeInsert, -1, SQLITE_PREPARE_PERSISTENT, &insert, nullptr) != SQLITE_OK)
        return 1;
    const double openUs = microsecondsSince(opening);

    std::vector<double> times;
    for (int i = 0; i < rows; ++i) {
        const auto start = ProbeClock::now();
        // Formatting the index happens inside the timed span, just as in the Qt SQL probe.
        const QByteArray time = QByteArray::number(i);
        if (!run(db, "BEGIN IMMEDIATE"))
            return 1;
        // TRANSIENT makes SQLite copy the text, because `time` is destroyed at the end of each
        // pass while the binding stays with the statement. The literal and `settings` outlive
        // every step, so they are bound STATIC without a copy.
        sqlite3_bind_text(insert, 1, time.constData(), int(time.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", -1,
                          SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, settings.constData(), int(settings.size()), SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE)
            return 1;
        // Reset rewinds the statement so the next pass can step it again; the old bindings remain
        // until they are overwritten.
        sqlite3_reset(insert);
        if (!run(db, "COMMIT"))
            return 1;
        times.push_back(microsecondsSince(start));
    }
    // The statement is finalized before the connection is closed, so the close is not left waiting
    // on an open statement.
    sqlite3_finalize(insert);
    sqlite3_close(db);
    std::printf("%-44s %8.1f us\n", "open, set up (SQLite library)", openUs);
    printTimes(full ? "record one row (SQLite library, FULL)" : "record one row (SQLite library, NORMAL)",
               times);
    return 0;
}
