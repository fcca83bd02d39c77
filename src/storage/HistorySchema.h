#pragma once
// The printer history's tables, version by version. A file's "PRAGMA user_version" says which
// steps it has had; opening it runs the ones it lacks, so every file, however old, ends up in the
// same form. A step never changes once released: files out there were made by it.

#include "storage/HistoryRow.h"

#include <QList>

class SqliteConnection;

// The version this program writes.
inline constexpr int HistorySchemaVersion = 4;

// The statements that take a file from version - 1 to version (1 to HistorySchemaVersion).
const char *historySchemaStep(int version);

// The form a file is in: its version, 0 for an empty file, NotAHistory for another program's
// database. Reading it finds a file that is no database, or a damaged one, before anything is
// written to it.
inline constexpr int NotAHistory = -1;
int historyForm(SqliteConnection &db);

// Brings an empty file, or one of an older form, to HistorySchemaVersion in one transaction.
// Another program may have done so meanwhile, or may even be newer: the form is read again under
// the write lock, and the form found there is returned; only a file of an older form is changed.
int upgradeHistorySchema(SqliteConnection &db);

class SqliteStatement;

// Binds the row's fields that every form keeps, in the order of the first form's columns, to
// parameters 1 to 15 of a statement that inserts them. Given the row the statement inserted
// before, only the fields that differ from it.
void bindFirstFormFields(SqliteStatement &insert, const HistoryRow &row, const HistoryRow *before = nullptr);

// Adds the rows to the rows table within the caller's transaction. True when one of them is a
// successful send.
bool insertHistoryRows(SqliteConnection &db, const QList<HistoryRow> &rows);
