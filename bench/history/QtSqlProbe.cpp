// The printer history through Qt SQL's SQLite driver: a QCoreApplication that prints one line
// (the start cost of linking Qt SQL), or that opens a history and records rows one transaction each.
//   history_probe_qtsql                          prints one line
//   history_probe_qtsql DB ROWS full|normal      records ROWS rows, prints the times

#include "ProbeRow.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Runs one statement on a fresh QSqlQuery and, on failure, prints the statement and the driver's
// error text to stderr; the caller decides whether to stop.
bool run(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(query.lastError().text()));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // The application object is built before the arguments are looked at, so a run with fewer than
    // three arguments still pays Qt's start cost; probeRequest then prints its one line and main
    // returns 0.
    QCoreApplication app(argc, argv);
    const auto request = probeRequest(argc, argv);
    if (!request)
        return 0;
    const int rows = request->rows;
    const bool full = request->full;
    const QString settings = probeSettings();

    // The open figure covers adding the connection, opening, the three set-up statements and
    // preparing the insert; the settings text is built before the clock starts, so it is not
    // counted.
    const auto opening = ProbeClock::now();
    {
        // The connection and query live in this inner block so they are destroyed before
        // removeDatabase below; Qt treats a connection still held by a QSqlDatabase or query as in
        // use when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(QString::fromLocal8Bit(request->database));
        // A writer waits up to 5000 ms for a lock held by another connection instead of failing at
        // once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
            return 1;
        }
        if (!run(db, QStringLiteral("PRAGMA journal_mode=WAL")) ||
            !run(db, QLatin1String(request->synchronous())) || !run(db, QLatin1String(ProbeSchema)))
            return 1;
        QSqlQuery insert(db);
        if (!insert.prepare(QLatin1String(ProbeInsert)))
            return 1;
        const double openUs = microsecondsSince(opening);

        std::vector<double> times;
        // Each row is its own transaction: BEGIN IMMEDIATE takes the write lock at the start, so
        // each measured time includes waiting for the lock, the insert and the commit.
        for (int i = 0; i < rows; ++i) {
            const auto start = ProbeClock::now();
            if (!run(db, QStringLiteral("BEGIN IMMEDIATE")))
                return 1;
            // Only the three placeholders are bound (time, printer, settings); every other column
            // is a literal in ProbeInsert. The time column gets the row index as text: "0", "1",
            // and so on.
            insert.bindValue(0, QString::number(i));
            insert.bindValue(
                1, QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"));
            insert.bindValue(2, settings);
            if (!insert.exec())
                return 1;
            if (!run(db, QStringLiteral("COMMIT")))
                return 1;
            times.push_back(microsecondsSince(start));
        }
        insert.finish();
        db.close();
        std::printf("%-44s %8.1f us\n", "open, set up (Qt SQL)", openUs);
        printTimes(full ? "record one row (Qt SQL, FULL)" : "record one row (Qt SQL, NORMAL)", times);
    }
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    return 0;
}
