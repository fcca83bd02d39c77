// veltool listen: plays a printer on a TCP port or a pseudo-terminal, showing each sequence it is
// sent as it arrives and keeping what such a printer stores.

#include "cli/BytesType.h"
#include "cli/CliError.h"
#include "cli/Command.h"
#include "cli/DecodedText.h"
#include "cli/Options.h"
#include "cli/StopOnSignals.h"
#include "commands/DecodedSettings.h"
#include "commands/PlayedPrinter.h"
#include "link/NetworkDevices.h"
#include "link/PtyListener.h"
#include "link/TcpListener.h"
#include "storage/CurrentState.h"
#include "storage/Errors.h"
#include "storage/ProfileFile.h"

#include <QJsonArray>
#include <QJsonObject>
#include <map>

namespace cli {

namespace {

// Option names shared by addOwnOptions and run, so the name the parser is given is the one looked
// up later; --json comes from the shared Json set instead.
const QString TypeOption = QStringLiteral("type");
const QString PtyOption = QStringLiteral("pty");
const QString StateOption = QStringLiteral("state");
const QString ConnectionsOption = QStringLiteral("connections");
// A played printer is a tool for one bench, not a server: a bound keeps a stray client from
// taking every descriptor.
constexpr int MostConnections = 64;

// "tcp://HOST:PORT" as sending takes it, and port 0, which asks the system for a free one.
TcpAddress listenAddress(const QString &text)
{
    std::optional<TcpAddress> address;
    if (text.endsWith(QLatin1String(":0"))) {
        address = parseTcpAddress(text.chopped(2));
        if (address)
            address->port = 0;
    } else {
        address = parseTcpAddress(text);
    }
    // Text that neither branch accepts is a usage error, quoted as given.
    if (!address)
        throw CliError{ExitUsage,
                       QStringLiteral("listen takes tcp://HOST:PORT (or --pty), not \"%1\"").arg(text)};
    return *address;
}

// Without --connections the listener's own default applies; otherwise the value must be a whole
// number from 1 to MostConnections, so "0", "65" and "abc" are all refused.
int connectionBound(const QCommandLineParser &given)
{
    if (!given.isSet(ConnectionsOption))
        return TcpListener::DefaultMaxConnections;
    bool ok = false;
    const int n = given.value(ConnectionsOption).toInt(&ok);
    if (!ok || n < 1 || n > MostConnections)
        throw CliError{ExitUsage, QStringLiteral("--connections takes a number from 1 to %1, not \"%2\"")
                                      .arg(MostConnections)
                                      .arg(given.value(ConnectionsOption))};
    return n;
}

// What the played printer tells as bytes come: each sequence as it ends, writers coming and going,
// and the settings file rewritten whenever the printer's store changes.
class PrinterLog {
public:
    // The Output is held by reference and must outlive the log. An empty statePath means no
    // settings file is ever written.
    PrinterLog(const Output &out, std::shared_ptr<const PrinterTypeFacts> type, QString statePath)
        : m_out(out), m_printer(std::move(type)), m_statePath(std::move(statePath))
    {
    }

    // Each of the three callbacks captures this, so the log must outlive the serving, as it does
    // in run. Open stores the peer before telling, and close shows what finish flushes, tells
    // "closed" and only then erases the peer, because tell and show look the writer up with
    // m_peers.at, which throws for a writer not in the map.
    ListenEvents events()
    {
        return {[this](int writer, const QString &peer) {
                    m_peers[writer] = peer;
                    tell(writer, QStringLiteral("opened"));
                },
                [this](int writer, QByteArrayView bytes) { show(writer, m_printer.take(writer, bytes)); },
                [this](int writer) {
                    show(writer, m_printer.finish(writer));
                    tell(writer, QStringLiteral("closed"));
                    m_peers.erase(writer);
                }};
    }

    // Whether every change reached the settings file.
    bool stateKept() const { return m_stateKept; }

private:
    // Under --json this writes an object with event, writer and peer; otherwise it writes the line
    // "PEER EVENT".
    void tell(int writer, const QString &event) const
    {
        if (m_out.json())
            m_out.object({{QStringLiteral("event"), event},
                          {QStringLiteral("writer"), writer},
                          {QStringLiteral("peer"), m_peers.at(writer)}});
        else
            m_out.text(m_peers.at(writer) + QLatin1Char(' ') + event + QLatin1Char('\n'));
    }

    // Each finished sequence is shown with its writer's peer, either as the SequenceJson object
    // plus writer and peer keys or as one text line. The file is rewritten only when this take
    // changed the store and a --state path was given.
    void show(int writer, const PlayedPrinter::Taken &taken)
    {
        for (const DecodedSequence &sequence : taken.sequences) {
            if (m_out.json()) {
                QJsonObject object = m_json(sequence);
                object.insert(QStringLiteral("writer"), writer);
                object.insert(QStringLiteral("peer"), m_peers.at(writer));
                m_out.object(object);
            } else {
                m_out.text(m_peers.at(writer) + QLatin1Char(' ') + sequenceLine(sequence) +
                           QLatin1Char('\n'));
            }
        }
        if (taken.changed && !m_statePath.isEmpty())
            keepState();
    }

    // A file that cannot be written is told and tried again at the next change; the printer
    // goes on taking bytes.
    void keepState()
    {
        try {
            // run refuses --state when there are no type facts, so a non-empty path here always
            // comes with a played printer type.
            writeSettingsFile(m_statePath, *m_printer.settings());
        } catch (const AppError &error) {
            // Once any write fails, the flag stays false even if later writes succeed, and run
            // then ends with ExitRefused.
            m_stateKept = false;
            m_out.problem(error.message());
        }
    }

    const Output &m_out;
    PlayedPrinter m_printer;
    SequenceJson m_json;
    QString m_statePath;
    // Maps each open writer's number to its peer text, from open until close.
    std::map<int, QString> m_peers;
    bool m_stateKept = true;
};

class ListenCommand : public Command {
public:
    ListenCommand()
    {
        name = QStringLiteral("listen");
        synopsis =
            QStringLiteral("veltool listen [tcp://HOST:PORT | --pty [LINK]] [--type NAME] [--state FILE] "
                           "[--connections N] [--json]");
        summary =
            QStringLiteral("Play a printer on a TCP port or a pseudo-terminal and show what it is sent.");
        // Of the shared sets only --json is taken; the command's own options come from
        // addOwnOptions.
        options = Json;
        positional = QStringLiteral("ADDRESS");
        positionalHelp = QStringLiteral("tcp://HOST:PORT to listen on (default tcp://127.0.0.1:9100; port 0: "
                                        "one the system picks); with --pty, a path to make a link to the "
                                        "terminal.");
    }

    void addOwnOptions(QCommandLineParser &parser) const override
    {
        parser.addOption(
            {PtyOption, QStringLiteral("Play a serial printer on a new pseudo-terminal instead.")});
        parser.addOption(
            {TypeOption,
             QStringLiteral("The printer type played (`veltool types`); by default the one in use."),
             QStringLiteral("NAME")});
        parser.addOption(
            {StateOption,
             QStringLiteral("Rewrite this settings file (*.CFG) with what the printer stores, at "
                            "every change."),
             QStringLiteral("FILE")});
        parser.addOption({ConnectionsOption,
                          QStringLiteral("At most N connections at once; more wait their turn (default 8)."),
                          QStringLiteral("N")});
    }

    int run(const QCommandLineParser &given, const Output &out) const override
    {
        const QStringList positional = given.positionalArguments();
        if (positional.size() > 1)
            throw CliError{ExitUsage, QStringLiteral("listen plays one printer: give one address")};
        // value() would quietly use the last of repeated values, so a repeat of these options is
        // refused instead.
        for (const QString &option : {TypeOption, StateOption, ConnectionsOption})
            if (given.values(option).size() > 1)
                throw CliError{ExitUsage, QStringLiteral("--%1 may be given once").arg(option)};
        const bool pty = given.isSet(PtyOption);
        // --pty and --connections are checked together here, before anything is opened.
        if (pty && given.isSet(ConnectionsOption))
            throw CliError{ExitUsage,
                           QStringLiteral("a terminal has one writer at a time: --connections goes "
                                          "with tcp://")};
        const QString statePath = given.value(StateOption);
        const BytesType type = bytesType(given.value(TypeOption), readCurrentState());
        // The settings written come from the played printer's store, which needs a type's facts.
        if (!statePath.isEmpty() && !type.facts)
            throw CliError{ExitRefused,
                           QStringLiteral("--state needs a printer type, and none is installed")};
        // The note that a type was assumed goes to the error stream, keeping standard output for
        // results.
        if (const QString note = assumedTypeNote(type); !note.isEmpty())
            out.problem(note);

        PrinterLog log(out, type.facts, statePath);
        const ListenEvents events = log.events();
        // Handled from before the port is offered, so that a stop as soon as it is told ends the
        // serving cleanly too.
        StopSignal stop;
        const StopOnSignals onSignals(stop);
        std::optional<ListenProblem> failure;
        if (pty) {
            PtyListener port;
            // open returns a problem or nothing. A failure before serving is thrown, while one
            // during serving is reported below.
            if ((failure = port.open(positional.value(0))))
                throw CliError{ExitPortFailed, failure->text};
            // The listening line is written only after the port is open, so the paths it names
            // exist.
            listening(out, {port.portPath()}, port.linkPath(), type);
            failure = port.serve(events, stop);
        } else {
            const TcpAddress address =
                listenAddress(positional.value(0, QStringLiteral("tcp://127.0.0.1:9100")));
            TcpListener port;
            // The connection bound is read only on the TCP branch, since --pty with --connections
            // was already refused.
            if ((failure = port.listen(address.host, address.port, connectionBound(given))))
                throw CliError{ExitPortFailed, failure->text};
            listening(out, port.addresses(), QString(), type);
            // serve returns when stopped or on a failure.
            failure = port.serve(events, stop);
        }
        // A failure while serving is written as a problem and ends with ExitPortFailed, not
        // thrown.
        if (failure) {
            out.problem(failure->text);
            return ExitPortFailed;
        }
        // A run that served cleanly still ends with ExitRefused if any settings write failed.
        return log.stateKept() ? ExitDone : ExitRefused;
    }

private:
    // With --json, "listening" is an array of the addresses, and "link" and "type" appear only
    // when known. In text, addresses {A, B} give "listening on A, B", then the link and the type
    // if there are any.
    static void listening(const Output &out, const QStringList &where, const QString &link,
                          const BytesType &type)
    {
        if (out.json()) {
            QJsonObject object{{QStringLiteral("listening"), QJsonArray::fromStringList(where)}};
            if (!link.isEmpty())
                object.insert(QStringLiteral("link"), link);
            if (type.facts)
                object.insert(QStringLiteral("type"), type.facts->name);
            out.object(object);
            return;
        }
        QString text = QStringLiteral("listening on ") + where.join(QStringLiteral(", "));
        if (!link.isEmpty())
            text += QStringLiteral(" (linked from %1)").arg(link);
        if (type.facts)
            text += QStringLiteral(" as printer type \"%1\"").arg(type.facts->name);
        out.text(text + QLatin1Char('\n'));
    }
};

} // namespace

std::unique_ptr<Command> listenCommand()
{
    return std::make_unique<ListenCommand>();
}

} // namespace cli
