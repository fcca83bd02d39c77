#pragma once
// The printer history: one row per send per printer, in an SQLite database that every process of
// the program shares (history.sqlite beside the current-state file). It is kept in addition to the
// current-state file, and it never stands in a send's way: nothing here throws, and a history that
// cannot be opened, read or written answers with a notice the caller shows beside the send's result.

#include "storage/HistoryPath.h"
#include "storage/HistoryRow.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

// What became of the history in one operation.
struct HistoryNotice {
    QString path;       // the history file
    QString problem;    // why it could not be read or written, in a few words; empty when it could
    QString movedAside; // where a file that was no history or was damaged went, a new one started in
                        // its place; empty when none was moved
    bool ok() const { return problem.isEmpty(); }
};

template <typename T> struct HistoryAnswer {
    T value{};
    HistoryNotice notice;
};

struct HistoryFilter {
    QStringList printers; // identities; empty for every printer
    QDateTime since;      // only rows from then on; invalid for all
    int limit = 0;        // at most this many rows, the newest; 0 for all
};

// How long an operation waits while other programs write the history before it gives up.
inline constexpr std::chrono::milliseconds HistoryPatience{5000};

class History {
public:
    // Opens the history at path: makes its folder (mode 0700) and the file (mode 0600) where they
    // are missing, upgrades an older file, and moves aside a file that is no history or is damaged.
    // The file is never reached through a symbolic link. Where the file or its folder may not be
    // written, what is there is still read.
    explicit History(const QString &path = historyPath(),
                     std::chrono::milliseconds patience = HistoryPatience);
    // Makes the successful sends recorded through this object last through a power cut before it
    // lets go of the file: they decide what a later send skips.
    ~History();
    History(const History &) = delete;
    History &operator=(const History &) = delete;

    // What opening found: a problem that every record gives back. Each notice, this one or an
    // operation's, tells once of a file moved aside since the last one told.
    HistoryNotice openNotice();

    // Adds the rows in one transaction: all of them, or none and the notice says why. A row without
    // a valid time gets the present one.
    HistoryNotice record(const QList<HistoryRow> &rows);

    // The rows, newest first.
    HistoryAnswer<QList<HistoryRow>> rows(const HistoryFilter &filter);
    // For each printer (all when none is named), its last successful send of each kind, by printer
    // in the order given (or by identity) and then by kind.
    HistoryAnswer<QList<HistoryRow>> lastSuccessfulSends(const QStringList &printers = {});
    // For each printer, in the order given, when its last successful send of the kind took bytes of
    // this hash; an invalid time where that send carried other bytes, or where it never took this
    // kind. Reads no more of each row than that.
    HistoryAnswer<QList<QDateTime>> heldSince(const QStringList &printers, const QString &kind,
                                              const QString &sha256);
    // The printer's last successful send of the kind, if it had one.
    HistoryAnswer<std::optional<HistoryRow>> lastSuccessfulSend(const QString &printer, const QString &kind);
    // The same for many printers at once, keyed by identity; a printer that never took this kind
    // has no entry.
    HistoryAnswer<QHash<QString, HistoryRow>> lastSuccessfulSends(const QStringList &printers,
                                                                  const QString &kind);

    // The schema version of the file as it was found; 0 for a new one.
    int foundVersion() const { return m_foundVersion; }

private:
    struct Database;

    void openOrStartAgain();
    void openPatiently();
    void open();
    QString createFile(const QByteArray &path);
    void startAgain();
    HistoryNotice notice(const QString &problem);
    template <typename Body> QString attempt(bool writes, Body &&body);

    std::mutex m_mutex;
    QString m_path;
    std::chrono::milliseconds m_patience;
    std::unique_ptr<Database> m_db;
    QString m_openProblem;  // nothing can be read or written
    QString m_writeProblem; // nothing can be written
    QString m_movedAside;   // not yet told to a caller
    bool m_durableOnClose = false;
    int m_foundVersion = 0;
};
