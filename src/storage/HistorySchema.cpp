#include "storage/HistorySchema.h"

#include "storage/SqliteConnection.h"

#include <QByteArray>

#include <iterator>
#include <limits>
#include <utility>

namespace {

// 1: the rows alone. Finding a printer's last successful send meant reading all of them.
constexpr const char *Version1 = R"sql(
CREATE TABLE sends (
    id INTEGER PRIMARY KEY,
    time TEXT NOT NULL,
    printer TEXT NOT NULL,
    port TEXT NOT NULL,
    printer_type TEXT NOT NULL,
    kind TEXT NOT NULL,
    settings TEXT NOT NULL,
    sha256 TEXT NOT NULL,
    length INTEGER NOT NULL,
    outcome TEXT NOT NULL,
    reason TEXT NOT NULL,
    bytes_out INTEGER NOT NULL,
    user TEXT NOT NULL,
    host TEXT NOT NULL,
    program_version TEXT NOT NULL,
    front_end TEXT NOT NULL
);
)sql";

// 2: each printer's last successful send of each kind, kept up to date by the database itself as
// rows arrive, whichever program version writes them; and the rows by printer, for one printer's
// history. Both are filled from the rows already there. With a million rows, the status of a
// printer or the check before a send is a look-up instead of a scan.
constexpr const char *Version2 = R"sql(
CREATE INDEX sends_by_printer ON sends (printer, id);
CREATE TABLE latest (
    printer TEXT NOT NULL,
    kind TEXT NOT NULL,
    send INTEGER NOT NULL,
    PRIMARY KEY (printer, kind)
) WITHOUT ROWID;
INSERT INTO latest (printer, kind, send)
    SELECT printer, kind, max(id) FROM sends WHERE outcome IN ('sent', 'written') GROUP BY printer, kind;
CREATE TRIGGER sends_latest AFTER INSERT ON sends WHEN NEW.outcome IN ('sent', 'written')
BEGIN
    INSERT OR REPLACE INTO latest (printer, kind, send) VALUES (NEW.printer, NEW.kind, NEW.id);
END;
)sql";

// 3: whether the restart command went with a settings string. The row's hash is of the settings
// string alone, which is what the printer then holds; the restart only makes it load that.
constexpr const char *Version3 = R"sql(
ALTER TABLE sends ADD COLUMN restart INTEGER NOT NULL DEFAULT 0;
)sql";

// 4: no index by printer. A send to a thousand printers added an entry to a thousand pages of it,
// one page per printer, each written to the log and later into the file again: some six megabytes
// for the rows of a fleet's run that skips every printer. What each printer holds is still a
// look-up in "latest"; a printer's own rows are found by reading the rows newest first, which stops
// as soon as a limit is reached.
constexpr const char *Version4 = R"sql(
DROP INDEX sends_by_printer;
)sql";

constexpr const char *Steps[] = {Version1, Version2, Version3, Version4};
static_assert(std::size(Steps) == HistorySchemaVersion);

} // namespace

const char *historySchemaStep(int version)
{
    return version >= 1 && version <= HistorySchemaVersion ? Steps[version - 1] : nullptr;
}

int historyForm(SqliteConnection &db)
{
    // In one statement, so that all three come from the same moment: another program may be making
    // the file's tables just now.
    SqliteStatement form(db.handle(), R"sql(
        SELECT (SELECT count(*) FROM sqlite_schema),
               (SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'sends'),
               user_version
        FROM pragma_user_version)sql");
    form.step();
    const qint64 tables = form.number(0);
    const bool hasRows = form.number(1) > 0;
    const qint64 version = form.number(2);
    if (tables == 0)
        return version == 0 ? 0 : NotAHistory;
    if (version <= 0 || !hasRows)
        return NotAHistory;
    return int(qMin<qint64>(version, std::numeric_limits<int>::max()));
}

int upgradeHistorySchema(SqliteConnection &db)
{
    db.run("BEGIN IMMEDIATE");
    try {
        const int found = historyForm(db);
        if (found == NotAHistory || found >= HistorySchemaVersion) {
            db.rollback();
            return found;
        }
        for (int version = found + 1; version <= HistorySchemaVersion; ++version)
            db.run(historySchemaStep(version));
        db.run(QByteArray("PRAGMA user_version = " + QByteArray::number(HistorySchemaVersion)).constData());
        db.run("COMMIT");
        return found;
    } catch (...) {
        db.rollback();
        throw;
    }
}

void bindFirstFormFields(SqliteStatement &insert, const HistoryRow &row, const HistoryRow *before)
{
    // A parameter keeps its value from one row to the next: what the rows of one send share (all
    // but the printer and port, for a thousand printers left unchanged) is bound once.
    static constexpr std::pair<int, QString HistoryRow::*> Texts[] = {
        {2, &HistoryRow::printer},     {3, &HistoryRow::port},
        {4, &HistoryRow::printerType}, {5, &HistoryRow::kind},
        {6, &HistoryRow::settings},    {7, &HistoryRow::sha256},
        {10, &HistoryRow::reason},     {12, &HistoryRow::user},
        {13, &HistoryRow::host},       {14, &HistoryRow::programVersion},
    };
    static constexpr std::pair<int, qint64 HistoryRow::*> Numbers[] = {{8, &HistoryRow::length},
                                                                       {11, &HistoryRow::bytesOut}};
    const QDateTime time = row.time.isValid() ? row.time : QDateTime::currentDateTimeUtc();
    if (!before || !before->time.isValid() || before->time != time)
        insert.bind(1, historyTimeText(time));
    for (const auto &[index, field] : Texts) {
        const QString &value = row.*field;
        if (!before || (!(before->*field).isSharedWith(value) && before->*field != value))
            insert.bind(index, value);
    }
    for (const auto &[index, field] : Numbers)
        if (!before || before->*field != row.*field)
            insert.bind(index, row.*field);
    if (!before || before->outcome != row.outcome)
        insert.bind(9, outcomeName(row.outcome));
    if (!before || before->frontEnd != row.frontEnd)
        insert.bind(15, frontEndName(row.frontEnd));
}

bool insertHistoryRows(SqliteConnection &db, const QList<HistoryRow> &rows)
{
    SqliteStatement insert(db.handle(), R"sql(
        INSERT INTO sends (time, printer, port, printer_type, kind, settings, sha256, length, outcome,
                           reason, bytes_out, user, host, program_version, front_end, restart)
        VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16))sql");
    bool successful = false;
    const HistoryRow *before = nullptr;
    for (const HistoryRow &row : rows) {
        bindFirstFormFields(insert, row, before);
        before = &row;
        insert.bind(16, qint64(row.restart ? 1 : 0));
        insert.step();
        insert.reset();
        successful = successful || isSuccessful(row.outcome);
    }
    return successful;
}
