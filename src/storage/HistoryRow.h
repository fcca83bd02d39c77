#pragma once
// One send to one printer as the printer history keeps it: what went where, carrying which
// settings, with what outcome, from whom. Plain values, so the windows and the command line record
// the same thing.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <optional>

// How a send ended for its printer.
enum class SendOutcome {
    Sent,      // the printer or print system took every byte
    Written,   // the bytes went to an output file
    Failed,    // the send stopped; the row's reason says why
    Unchanged, // not sent: the printer's last successful send of this kind carried these bytes
};

// Which program recorded the send.
enum class FrontEnd {
    Window,
    CommandLine,
};

// The words the history file keeps for them ("sent", "command line"); nothing for a word it does
// not know, such as one a newer program wrote.
QString outcomeName(SendOutcome outcome);
std::optional<SendOutcome> outcomeNamed(const QString &name);
QString frontEndName(FrontEnd frontEnd);
std::optional<FrontEnd> frontEndNamed(const QString &name);

// Whether the printer holds what the row carries: it took the bytes, or they went to their file.
bool isSuccessful(SendOutcome outcome);

// What was sent, in the history's words. The last successful send is kept per printer and kind, so
// each head is a kind of its own.
namespace SendKind {
inline const QString Main = QStringLiteral("main");
inline const QString Advanced = QStringLiteral("advanced");
inline const QString Label = QStringLiteral("label");
inline const QString Info = QStringLiteral("info");
inline const QString Calibrate = QStringLiteral("calibrate");
inline const QString Restart = QStringLiteral("restart");
inline QString head(int number)
{
    return QStringLiteral("head %1").arg(number);
}
} // namespace SendKind

struct HistoryRow {
    qint64 id = 0;       // given by the history, rising in the order rows were recorded; 0 before
    QDateTime time;      // when the send ended, in UTC to the millisecond
    QString printer;     // the printer's identity (link/PrinterIdentity.h)
    QString port;        // the port as the user named it: "COM1", "NET1", an address, a path
    QString printerType; // the printer type's name
    QString kind;        // a SendKind
    QString settings;    // the settings the bytes carry, "Key=Value" lines as a settings file has them
    QString sha256;      // of the bytes the printer holds afterwards, in lower-case hex (bytesSha256):
                         // a settings string without the restart that may follow it
    qint64 length = 0;   // of every byte the send was to carry, the restart included
    SendOutcome outcome = SendOutcome::Failed;
    QString reason;      // why it failed; empty otherwise
    qint64 bytesOut = 0; // how many bytes went out
    QString user;        // who ran the program
    QString host;        // on which computer
    QString programVersion;
    FrontEnd frontEnd = FrontEnd::CommandLine;
    bool restart = false; // the restart command went after the settings string

    bool operator==(const HistoryRow &) const = default;
};

// The SHA-256 of the bytes in lower-case hex, as a row keeps it.
QString bytesSha256(const QByteArray &bytes);

// A row for a send that ends now: the time, this program's user, host and version and the front
// end filled in, the bytes' hash and length taken from the bytes; the caller adds the rest.
HistoryRow historyRowForBytes(const QByteArray &bytes, FrontEnd frontEnd);

// The text a row keeps for its time, "2026-12-17T06:00:00.000Z": ISO 8601 in UTC to the
// millisecond, so that texts sort as the times do. The time from such a text, or an invalid time.
QString historyTimeText(const QDateTime &time);
QDateTime historyTimeFromText(const QString &text);
