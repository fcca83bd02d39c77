/*
 * Helpers shared by the commands that read the printer history. They turn the --port options into
 * send targets and printer identities, and report a history notice through the output, throwing
 * when the history could not be read. They also split "Key=Value" settings into JSON and end a
 * listing by writing its text or its --json summary counts.
 */
#include "cli/HistoryViews.h"

#include "cli/CliError.h"
#include "cli/SendTargets.h"
#include "commands/SendHistory.h"

namespace cli {

std::vector<Target> namedPrinters(const QCommandLineParser &given, const ProfileFile &state)
{
    if (!given.isSet(QStringLiteral("port")))
        return {};
    return sendTargets(given, false, state);
}

QStringList identities(const std::vector<Target> &targets)
{
    QStringList printers;
    for (const Target &target : targets)
        printers << target.printer;
    return printers;
}

void tellHistoryNotice(const HistoryNotice &notice, const Output &out)
{
    // A moved-aside notice is told as a problem first, so it still reaches the user when the read
    // then fails and a CliError is thrown.
    if (const QString text = movedAsideText(notice); !text.isEmpty())
        out.problem(text);
    if (!notice.ok())
        throw CliError{
            ExitRefused,
            QStringLiteral("the printer history %1 cannot be read: %2").arg(notice.path, notice.problem)};
}

QJsonObject settingsObject(const QString &settings)
{
    QJsonObject object;
    for (const auto &[key, value] : settingsPairs(settings))
        object.insert(key, value);
    return object;
}

int endListing(const Output &out, const QString &text, int status, const QJsonObject &counts)
{
    if (!out.json())
        out.text(text);
    // conclude runs in both modes, with no text of its own; the counts reach it whether or not
    // --json is set.
    out.conclude(QString(), counts);
    return status;
}

} // namespace cli
