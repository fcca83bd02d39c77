#pragma once
// A send as the printer history keeps it: which printer an output reaches, the settings a string
// carries, and the row for one printer's part of a send. The windows and the command line make
// their rows here, so the same settings sent to the same printer leave the same row.

#include "commands/Sequences.h"
#include "storage/ControlValues.h"
#include "storage/History.h"

#include <QList>
#include <QPair>

// The identity (link/PrinterIdentity.h) of the printer an output reaches: a port through the
// device map, a device path or an address as it stands, an output file by its absolute path.
QString outputIdentity(const OutputRequest &output, const PortDeviceMap &devices);

// The three settings strings.
enum class SettingsString { Main, Advanced, Head };

// The history's kind for the string: "main", "advanced", or "head N" for the head the values pick
// in the type's list (N from 1).
QString settingsKind(SettingsString string, const ControlValues &values);

// The settings the string carries, one "Key=Value" line each, spelled and ordered as a settings
// file writes them: the settings whose items go out in it, the boxes that decide whether a size
// goes out, and for a head the head picked.
QString carriedSettings(SettingsString string, const ControlValues &values);

// Such lines read back, in order.
QList<QPair<QString, QString>> settingsPairs(const QString &text);

// What a send carries to every printer it goes to.
struct SendContent {
    QString kind;        // a SendKind
    QString printerType; // the type the settings are for; for a print, the type in use
    QString settings;    // carriedSettings; empty for a print
    QByteArray held;     // what the printer holds afterwards: a settings string without the restart
                         // command and framing restore, or a print's writes one after the other
};

// One printer's part of a send.
struct PrinterSend {
    QString port;    // as the user named it
    QString printer; // outputIdentity
    OutputRequest output;
    PortResult result;
    qsizetype handed = 0; // bytes the sequence handed the channel
    qsizetype taken = 0;  // bytes the channel took
};

// What every printer's row of a send shares: the content, the held bytes' hash and length, and
// this program's user, host, version and front end, at the present time. Made once for a send to
// many printers.
HistoryRow contentRow(const SendContent &content, FrontEnd frontEnd);

// The row of a printer's part of a send, from the send's contentRow. Its length is every byte handed
// to the channel (the restart included), or the held bytes' where the send stopped before its first
// write.
HistoryRow sendRow(const HistoryRow &shared, const PrinterSend &send);
// The same for a send that ends now.
HistoryRow sendRow(const SendContent &content, const PrinterSend &send, FrontEnd frontEnd);

// The row of a printer that was not sent to, as its last successful send of the kind held these
// bytes, from the send's contentRow.
HistoryRow unchangedRow(const HistoryRow &shared, const QString &port, const QString &printer);

// What the user is told of a history notice: "" when all went well; "not recorded in the printer
// history (PATH): WHY" for a row that could not be written.
QString notRecordedText(const HistoryNotice &notice);
// "The printer history PATH was damaged: it was moved to ASIDE, and a new one was started." for a
// notice that tells of a file moved aside; "" otherwise.
QString movedAsideText(const HistoryNotice &notice);
