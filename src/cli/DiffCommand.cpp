// veltool diff: for each printer, which settings differ between these and what it last took of
// that string, as the printer history knows it. Nothing is sent; the exit status tells a script
// whether an apply would change anything.

#include "cli/CliError.h"
#include "cli/Command.h"
#include "cli/HistoryViews.h"
#include "cli/Options.h"
#include "cli/PrinterJobs.h"
#include "commands/SendHistory.h"
#include "storage/CurrentState.h"
#include "storage/ProfileFile.h"

#include <QJsonArray>

namespace cli {

namespace {

// One printer's result: the row it last took of this string (empty when it never took one), the
// settings about to be sent as ordered key/value pairs, and each changed key twice, as a JSON
// object for --json and as an indented text line. Only differs counts toward the exit status.
struct Comparison {
    std::optional<HistoryRow> before;
    QList<QPair<QString, QString>> after;
    QJsonArray changes;
    QStringList changeLines;
    bool differs = false;
};

// Builds a lookup of the old pairs, then walks the new pairs in their own order and keeps each key
// whose value is new or changed. A key that only the old row held is not reported. Example: before
// A=1, B=2 and after A=1, B=3 gives the single change "B: 2 -> 3"; with no row at all, every key
// is a change with a null before and "(none)" in the text.
Comparison compare(const std::optional<HistoryRow> &before, const QString &after, const QString &afterSha256)
{
    Comparison c;
    c.before = before;
    c.after = settingsPairs(after);
    QHash<QString, QString> old;
    if (before)
        for (const auto &[key, value] : settingsPairs(before->settings))
            old.insert(key, value);
    for (const auto &[key, value] : c.after) {
        const auto was = old.constFind(key);
        if (before && was != old.constEnd() && *was == value)
            continue;
        const QJsonValue beforeValue = was == old.constEnd() ? QJsonValue() : QJsonValue(*was);
        c.changes.append(QJsonObject{{QStringLiteral("key"), key},
                                     {QStringLiteral("before"), beforeValue},
                                     {QStringLiteral("after"), value}});
        c.changeLines << QStringLiteral("  %1: %2 -> %3")
                             .arg(key, was == old.constEnd() ? QStringLiteral("(none)") : *was, value);
    }
    // The same settings may still make other bytes, where the type's profile changed since.
    c.differs = !before || before->sha256 != afterSha256 || !c.changes.isEmpty();
    return c;
}

QJsonObject pairsObject(const QList<QPair<QString, QString>> &pairs)
{
    QJsonObject object;
    for (const auto &[key, value] : pairs)
        object.insert(key, value);
    return object;
}

class DiffCommand : public Command {
public:
    DiffCommand()
    {
        name = QStringLiteral("diff");
        synopsis =
            QStringLiteral("veltool diff [--main | --advanced | --head N] [--type NAME] [--settings FILE] "
                           "[--set KEY=VALUE]... --port PORT... [--json]");
        summary = QStringLiteral("Tell which settings differ from what each printer last took (exit status 4 "
                                 "when one does).");
        options = SettingsSet | HeadChoice | StringChoice | PortsOnly | Json;
    }

    // Checks for --port first, then resolves the printers and the settings, the kind the history
    // files them under, the carried text compared key by key, and the digest of the bytes a send
    // of this job would make.
    int run(const QCommandLineParser &given, const Output &out) const override
    {
        const ProfileFile state = readCurrentState();
        const Job job = chosenJob(given);
        // namedPrinters returns no printers without --port, so without this check the loop would
        // run over nothing and the command would report that nothing differs.
        if (!given.isSet(QStringLiteral("port")))
            throw CliError{ExitUsage,
                           QStringLiteral("say which printers: --port PORT (repeat it for several)")};
        const std::vector<Target> targets = namedPrinters(given, state);
        const ChosenSettings chosen = chooseSettings(settingsOptions(given), state);
        // Any job other than Main or Advanced is taken as Head here.
        const SettingsString string = job == Job::Main       ? SettingsString::Main
                                      : job == Job::Advanced ? SettingsString::Advanced
                                                             : SettingsString::Head;
        const QString kind = settingsKind(string, chosen.values);
        const QString after = carriedSettings(string, chosen.values);
        const QString sha256 = bytesSha256(settingsString(job, chosen));

        History history;
        // A single history query covers every named printer and is keyed by printer identity. A
        // printer missing from it has no successful send of this kind, and compare reports it as
        // never set.
        const QHash<QString, HistoryRow> last =
            historyValue(history.lastSuccessfulSends(identities(targets), kind), out);
        int differing = 0;
        QString text;
        for (const Target &target : targets) {
            const auto found = last.constFind(target.printer);
            const Comparison c =
                compare(found == last.constEnd() ? std::nullopt : std::optional(*found), after, sha256);
            differing += c.differs ? 1 : 0;
            if (out.json()) {
                out.object({{QStringLiteral("port"), target.given},
                            {QStringLiteral("printer"), target.printer},
                            {QStringLiteral("kind"), kind},
                            {QStringLiteral("differs"), c.differs},
                            {QStringLiteral("never"), !c.before.has_value()},
                            {QStringLiteral("since"),
                             c.before ? QJsonValue(historyTimeText(c.before->time)) : QJsonValue()},
                            {QStringLiteral("changes"), c.changes},
                            {QStringLiteral("before"),
                             c.before ? pairsObject(settingsPairs(c.before->settings)) : QJsonObject()},
                            {QStringLiteral("after"), pairsObject(c.after)}});
                // In --json mode each printer's object is written as soon as it is compared, and
                // no text is built.
                continue;
            }
            text += target.given + QStringLiteral(" (") + target.printer + QStringLiteral("): ");
            if (!c.before)
                text += QStringLiteral("never set here\n");
            else if (!c.differs)
                text += QStringLiteral("holds these settings since ") + historyTimeText(c.before->time) +
                        QLatin1Char('\n');
            else
                text +=
                    QStringLiteral("differs from what it took at ") + historyTimeText(c.before->time) +
                    (c.changeLines.isEmpty()
                         ? QStringLiteral(": the same settings make other bytes now\n")
                         : QStringLiteral("\n") + c.changeLines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        }
        // Exit status is ExitDiffers as soon as one printer differs. "same" is the rest of the
        // targets, so the two counts always add up to the number of printers named.
        return endListing(out, text, differing > 0 ? ExitDiffers : ExitDone,
                          {{QStringLiteral("differs"), differing},
                           {QStringLiteral("same"), int(targets.size()) - differing}});
    }
};

} // namespace

std::unique_ptr<Command> diffCommand()
{
    return std::make_unique<DiffCommand>();
}

} // namespace cli
