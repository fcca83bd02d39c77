#pragma once
// What a send to several printers came to, as one value: the report tells it, the record keeps the
// settings by it.

#include "commands/Sequences.h"

#include <QList>
#include <QString>
#include <vector>

namespace cli {

// What a user wrote after --port, and where it leads.
struct Target {
    QString given;
    OutputRequest request;
};

// One printer's part of a send.
struct PrinterResult {
    Target target;
    PortResult outcome;      // success (with a print queue's job number), or the first step that failed
    qsizetype bytesSent = 0; // what the channel took
    QList<int> messages;     // the messages the sequence gave, in order (storage/Messages.h)

    bool took() const { return outcome.ok(); }
    bool isFile() const { return target.request.choice == OutputRequest::Choice::File; }
    // A port named by its device's path, or a printer by its address: no port of the port list.
    bool outsideThePortList() const;
};

struct SendResult {
    std::vector<PrinterResult> printers; // in the order the ports were given
};

} // namespace cli
