#pragma once
// What a send to several printers came to, as one value: the report tells it, the record keeps the
// settings by it.

#include "commands/Sequences.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace cli {

// What a user wrote after --port, and where it leads.
struct Target {
    QString given;
    OutputRequest request;
    QString printer; // the printer's identity, as the history names it
};

// What became of a printer's row in the history.
struct HistoryMark {
    bool asked = false;  // the run records
    QString notRecorded; // why the row could not be written; empty when it was
    bool recorded() const { return asked && notRecorded.isEmpty(); }
};

// One printer's part of a send.
struct PrinterResult {
    Target target;
    PortResult outcome;        // success (with a print queue's job number), or the first step that failed
    qsizetype bytesSent = 0;   // what the channel took
    qsizetype bytesHanded = 0; // what the sequence asked the channel to write
    QList<int> messages;       // the messages the sequence gave, in order (storage/Messages.h)
    // Not sent to: its last successful send of this kind, at that time, carried these very bytes.
    std::optional<QDateTime> unchangedSince;
    HistoryMark history;

    // It holds the bytes: it took them now, or held them already.
    bool took() const { return outcome.ok(); }
    bool unchanged() const { return unchangedSince.has_value(); }
    bool isFile() const { return target.request.choice == OutputRequest::Choice::File; }
    // A port named by its device's path, or a printer by its address: no port of the port list.
    bool outsideThePortList() const;
};

struct SendResult {
    std::vector<PrinterResult> printers; // in the order the ports were given
};

} // namespace cli
