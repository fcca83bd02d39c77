#pragma once
// What the commands that read the printer history share: the printers their --port options name,
// the history read or the reason it cannot be, and a row's settings as an object.

#include "cli/Output.h"
#include "cli/SendResult.h"
#include "storage/History.h"

#include <QCommandLineParser>
#include <QJsonObject>

class ProfileFile;

namespace cli {

// The printers the --port options name, as a send would reach them; none without --port. Throws
// CliError (usage) as a send's --port does.
std::vector<Target> namedPrinters(const QCommandLineParser &given, const ProfileFile &state);
QStringList identities(const std::vector<Target> &targets);

// The answer's value; a file moved aside is told through out. Throws CliError (a file error) where
// the history could not be read.
template <typename T> T historyValue(HistoryAnswer<T> answer, const Output &out);
void tellHistoryNotice(const HistoryNotice &notice, const Output &out);

// "Key=Value" lines as an object of texts.
QJsonObject settingsObject(const QString &settings);

// Ends a command that lists what it found: the text, or with --json (whose objects were written as
// they were found) the counts for the summary line. Returns the status.
int endListing(const Output &out, const QString &text, int status, const QJsonObject &counts);

template <typename T> T historyValue(HistoryAnswer<T> answer, const Output &out)
{
    tellHistoryNotice(answer.notice, out);
    return std::move(answer.value);
}

} // namespace cli
