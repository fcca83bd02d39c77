/*
 * Turns each --port value into a checked Target before anything is sent, or falls back to a
 * default port from the environment or the current-state file. Each value is tried in turn as
 * file:PATH, a network address or queue, a device path, a standard port name, then a port-list
 * name; anything else, a bare FILE, or a second value reaching the same place throws a usage
 * CliError. targetsOf reads the port list and device map once per call and attaches each target's
 * printer identity. sendTargetsOrDefault rewords errors for the default port to say where it was
 * named, then reports the choice on standard error and in the JSON summary.
 */
#include "cli/SendTargets.h"

#include "cli/CliError.h"
#include "commands/SendHistory.h"
#include "link/NetworkDevices.h"
#include "link/PortList.h"
#include "link/PortNames.h"
#include "storage/ProfileFile.h"

#include <QFileInfo>
#include <QSet>

namespace cli {

namespace {

// The standard names come first, followed by any extra names of the port list, with duplicates and
// the FILE entry left out; the result feeds the unknown-port message.
QString portChoices(const QStringList &listed)
{
    QStringList names = allPortNames();
    for (const QString &port : listed)
        if (!names.contains(port) && port != QLatin1String("FILE"))
            names << port;
    return names.join(QStringLiteral(", "));
}

// Only the form is checked: a network address must parse as a TCP address and a queue name as a
// queue; other kinds of value pass unchecked.
void checkAddress(const QString &given)
{
    if (deviceKind(given) == DeviceKind::Network && !parseTcpAddress(given))
        throw CliError{
            ExitUsage,
            QStringLiteral("--port \"%1\" is no printer address: write a printer on the network as "
                           "tcp://HOST or tcp://HOST:PORT, with a port from 1 to 65535 (an IPv6 "
                           "address in brackets, such as tcp://[2001:db8::7]:9100)")
                .arg(given)};
    if (deviceKind(given) == DeviceKind::Queue && !parseQueueName(given))
        throw CliError{ExitUsage,
                       QStringLiteral("--port \"%1\" is no print queue: write a queue as cups:QUEUE, "
                                      "its name without blanks, \"/\", \"\\\", \"#\" or quotes")
                           .arg(given)};
}

Target target(const QString &given, bool restart, const QStringList &listed)
{
    // The printer identity is left empty here; targetsOf fills it in once the target has passed
    // the duplicate check.
    Target t{given, {}, {}};
    OutputRequest &request = t.request;
    request.restart = restart;
    if (given.startsWith(QLatin1String("file:"))) {
        // "file:" is five characters, so file:out.prn yields out.prn; an empty remainder is
        // rejected just below.
        const QString path = given.mid(5);
        if (path.isEmpty())
            throw CliError{ExitUsage, QStringLiteral("--port file: needs the file's path, as file:PATH")};
        request.choice = OutputRequest::Choice::File;
        // Made absolute so that two spellings of one file, such as out.prn and ./out.prn, meet in
        // the duplicate check.
        request.file = QFileInfo(path).absoluteFilePath();
        return t;
    }
    request.choice = OutputRequest::Choice::Port;
    // A printer on the network or a print queue by its address stands for itself, as it does in
    // the port list; a typing error in it is found here, before any printer gets anything.
    if (isRemoteDevice(given)) {
        checkAddress(given);
        request.port = given;
        return t;
    }
    // Any slash outside a remote address marks a device path, so even ./ttyS0 counts as one;
    // making it absolute gives it the leading '/' by which the run and the report recognise a
    // device path.
    if (given.contains(QLatin1Char('/'))) {
        // A device by its path; the channel checks that it is one.
        request.port = QFileInfo(given).absoluteFilePath();
        return t;
    }
    // Rejected before the name lookups, so a bare FILE can never resolve to a port, whatever
    // letter case it is written in.
    if (given.compare(QLatin1String("FILE"), Qt::CaseInsensitive) == 0)
        throw CliError{ExitUsage, QStringLiteral("to write a file, give --port file:PATH")};
    // Standard names match in any letter case and are stored upper-cased, so com1 and COM1 end up
    // as the same port.
    const QString upper = given.toUpper();
    if (allPortNames().contains(upper)) {
        request.port = upper;
        return t;
    }
    // Port-list names match in any letter case but are kept in the list's own spelling.
    for (const QString &port : listed)
        if (port.compare(given, Qt::CaseInsensitive) == 0 && port != QLatin1String("FILE")) {
            request.port = port;
            return t;
        }
    throw CliError{ExitUsage,
                   QStringLiteral("unknown port \"%1\": give a port (%2), a network address "
                                  "(tcp://HOST:PORT, cups:QUEUE), a device path such as /dev/ttyUSB0, "
                                  "or file:PATH")
                       .arg(given, portChoices(listed))};
}

std::vector<Target> targetsOf(const QStringList &given, bool restart, const ProfileFile &state)
{
    // Read once per call so that every target is resolved against the same port list and device
    // map.
    const QStringList listed = listPorts(state).ports;
    const PortDeviceMap devices = PortDeviceMap::from(state);
    std::vector<Target> result;
    QSet<QString> seen;
    for (const QString &port : given) {
        Target t = target(port, restart, listed);
        // Files compare by absolute path and ports by their normalised name, so duplicates are
        // caught after normalisation: com1 then COM1 both give COM1, and the second throws.
        const QString where =
            t.request.choice == OutputRequest::Choice::File ? t.request.file : t.request.port;
        if (seen.contains(where))
            throw CliError{ExitUsage, QStringLiteral("--port %1 is given twice").arg(port)};
        seen << where;
        t.printer = outputIdentity(t.request, devices);
        result.push_back(std::move(t));
    }
    return result;
}

} // namespace

std::vector<Target> sendTargets(const QCommandLineParser &parser, bool restart, const ProfileFile &state)
{
    const QStringList given = parser.values(QStringLiteral("port"));
    if (given.isEmpty())
        throw CliError{ExitUsage,
                       QStringLiteral("say where to send: --port PORT (repeat it for several printers)")};
    return targetsOf(given, restart, state);
}

std::vector<Target> sendTargetsOrDefault(const QCommandLineParser &parser, bool restart,
                                         const ProfileFile &state, const Output &out)
{
    // An explicit --port always wins, even when it names nothing usable; the default is consulted
    // only when the option is absent.
    if (parser.isSet(QStringLiteral("port")))
        return sendTargets(parser, restart, state);
    const DefaultPort chosen = defaultPort(state);
    if (chosen.port.isEmpty())
        throw CliError{ExitUsage,
                       QStringLiteral("say where to send: --port PORT (repeat it for several printers); "
                                      "no port is remembered and VELTRANE_PORT is not set")};
    const QString from = chosen.from == DefaultPort::From::Environment
                             ? QStringLiteral("VELTRANE_PORT")
                             : QStringLiteral("the port remembered in %1").arg(state.path());
    // FILE is caught here so the message can say where the default came from, rather than giving
    // the message target would throw.
    if (chosen.port.compare(QLatin1String("FILE"), Qt::CaseInsensitive) == 0)
        throw CliError{ExitUsage, QStringLiteral("no --port given, and %1 is FILE, which asks for a file "
                                                 "name: give --port file:PATH")
                                      .arg(from)};
    std::vector<Target> targets;
    try {
        // The default goes through the same checks as a given port; its usage errors keep their
        // status but are reworded to name the source.
        targets = targetsOf({chosen.port}, restart, state);
    } catch (const CliError &error) {
        throw CliError{error.status, QStringLiteral("no --port given, and %1 names a port that cannot "
                                                    "be used: %2")
                                         .arg(from, error.message)};
    }
    // Told both on standard error and as portFrom in the summary, so a user who gave no port
    // learns which one was used.
    out.problem(QStringLiteral("no --port given: sending to %1, named by %2").arg(chosen.port, from));
    out.conclude(QString(), {{QStringLiteral("portFrom"), chosen.from == DefaultPort::From::Environment
                                                              ? QStringLiteral("VELTRANE_PORT")
                                                              : QStringLiteral("remembered")}});
    return targets;
}

DefaultPort defaultPort(const ProfileFile &state)
{
    // The environment variable wins over the remembered port; both are trimmed, so a value of only
    // blanks counts as unset.
    const QString named = qEnvironmentVariable("VELTRANE_PORT").trimmed();
    if (!named.isEmpty())
        return {named, DefaultPort::From::Environment};
    const QString remembered =
        state.readString(QStringLiteral("Current"), QStringLiteral("Port"), QString()).trimmed();
    if (!remembered.isEmpty())
        return {remembered, DefaultPort::From::Remembered};
    // An empty port with From::Nowhere, which sendTargetsOrDefault turns into a usage error.
    return {};
}

} // namespace cli
