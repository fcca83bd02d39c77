/*
 * Turns a failed port step, recorded as a PortFailure, into the lines of advice shown to the user.
 * portFailureText checks in a fixed order: first the file channel, then a missing port or device,
 * then a refused device, then the program's own open-file limit. After that it hands network and
 * queue channels to their own builders, and gives a serial or parallel port a step headline plus
 * advice chosen by the system error. Every text passes through Wording, so the catalogue can
 * replace any default by its key. describedFailure fills in the user and the text once, and
 * stepFailure builds the bare record a channel returns.
 */
#include "link/PortFailure.h"

#include "link/DeviceHolder.h"
#include "link/DeviceNodes.h"
#include "link/Devices.h"
#include "link/NetworkDevices.h"
#include "storage/CurrentState.h"
#include "storage/Errors.h"
#include "storage/FileBytes.h"
#include "storage/TextCatalogue.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <netdb.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isParallelPort(const PortFailure &failure)
{
    // Case-insensitive, so "lpt2" counts as parallel too; this decides both the fallback group and
    // the wording for a vanished device.
    return failure.port.startsWith(QLatin1String("LPT"), Qt::CaseInsensitive);
}

// The group whose members may use the device: its own group where that group may read and write
// it, else the group a Debian-like system gives such devices.
QString deviceGroup(const PortFailure &failure)
{
    // The device's own group is named only when stat succeeds, the group is not gid 0 and it has
    // both the read and the write bit. A node crw-rw---- with a group gives that group; crw-r-----
    // or a root group falls to the fallback.
    struct stat node {};
    if (::stat(QFile::encodeName(systemPath(failure.device)).constData(), &node) == 0 && node.st_gid != 0 &&
        (node.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP)) {
        // The reentrant lookup: ports that fail at the same moment on several threads each get
        // their own answer.
        group entry{};
        group *owner = nullptr;
        char buffer[4096];
        // An unknown gid leaves owner null, and an entry larger than the 4096-byte buffer makes
        // getgrgid_r fail with ERANGE; both fall through to the fallback below.
        if (::getgrgid_r(node.st_gid, &entry, buffer, sizeof buffer, &owner) == 0 && owner)
            return QString::fromLocal8Bit(owner->gr_name);
    }
    // Parallel ports fall back to "lp", every other port to "dialout".
    return isParallelPort(failure) ? QStringLiteral("lp") : QStringLiteral("dialout");
}

QString userName()
{
    passwd entry{};
    passwd *user = nullptr;
    char buffer[4096];
    // Looked up by the effective uid, the identity an open is checked against. A failed lookup or
    // too small a buffer gives the number instead, such as "1000".
    if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &user) == 0 && user)
        return QString::fromLocal8Bit(user->pw_name);
    return QString::number(::geteuid());
}

QString systemError(int error)
{
    // The local error text with the symbolic name appended, such as "Permission denied [EACCES]".
    // strerrorname_np returns null for a number it does not know, and then only the text remains.
    QString text = QString::fromLocal8Bit(std::strerror(error));
    if (const char *name = ::strerrorname_np(error))
        text += QStringLiteral(" [%1]").arg(QLatin1String(name));
    return text;
}

// An output file's failure reads as the file layer's own error does; a step without the file
// layer's words gives the system's.
QString fileText(const PortFailure &failure)
{
    // The file layer's own reason wins. The errno text is used only when there is no reason and
    // the error is nonzero, so with neither the message gets an empty reason.
    const QString reason =
        failure.reason.isEmpty() && failure.error != 0 ? errnoText(failure.error) : failure.reason;
    return FileWriteError(failure.port, reason).message();
}

// A text of the "Labels" section, or its built-in default.
class Wording {
public:
    // Holds only a reference, so the catalogue must outlive every Wording; the temporary in
    // describedFailure does, for the whole call.
    explicit Wording(const TextCatalogue &texts) : m_texts(texts) {}
    QString operator()(const char *key, const char *defaultText) const
    {
        return m_texts.label(QLatin1String(key), QLatin1String(defaultText));
    }

private:
    const TextCatalogue &m_texts;
};

// The devices every system has that are no port, each by its own name.
struct KindText {
    NodeKind kind;
    const char *key;
    const char *text;
};
// Searched for the first entry of the device's kind. Each key lets the catalogue replace the
// default text, whose %1 takes the device path.
constexpr KindText KindTexts[] = {
    {NodeKind::NullDevice, "PortKindNull",
     "%1 is the system's null device, which takes anything and keeps nothing, not a printer port"},
    {NodeKind::ZeroDevice, "PortKindZero", "%1 is the system's zero device, not a printer port"},
    {NodeKind::FullDevice, "PortKindFull",
     "%1 is the system's full device, which refuses every write, not a printer port"},
    {NodeKind::RandomSource, "PortKindRandom",
     "%1 is the system's source of random numbers, not a printer port"},
    {NodeKind::MemoryDevice, "PortKindMemory", "%1 reaches the computer's memory, not a printer port"},
    {NodeKind::KernelLog, "PortKindKernelLog", "%1 is the kernel's log, not a printer port"},
    {NodeKind::VirtualConsole, "PortKindVirtualConsole",
     "%1 is one of this computer's virtual consoles, not a printer port"},
    {NodeKind::Console, "PortKindConsole", "%1 is the system console, not a printer port"},
    {NodeKind::OwnTerminal, "PortKindOwnTerminal",
     "%1 stands for the terminal of whichever program opens it, not for a printer port"},
    {NodeKind::TerminalMaker, "PortKindTerminalMaker",
     "%1 makes a new pseudo-terminal at every opening; give the pseudo-terminal itself (such as /dev/pts/3) "
     "instead"},
};

// What a device that is no port is, in words: the common ones by name, the rest by their numbers
// and the kernel's class for them.
QString whatTheDeviceIs(const QString &device, const Wording &text)
{
    // A device with no identity gets the generic text. A kind without an entry in KindTexts falls
    // through to the texts that cite the major number and, when it is known, the kernel's class.
    const auto identity = identifyDevice(device);
    if (!identity)
        return text("PortKindNoPort", "%1 is no serial or parallel port").arg(device);
    for (const KindText &kind : KindTexts)
        if (kind.kind == identity->kind)
            return text(kind.key, kind.text).arg(device);
    if (identity->sysClass.isEmpty())
        return text("PortKindOther",
                    "%1 is a character device of major %2 that is no serial or parallel port")
            .arg(device, QString::number(identity->major));
    return text("PortKindOtherClass",
                "%1 is a character device of major %2 (class %3) that is no serial or parallel port")
        .arg(device, QString::number(identity->major), identity->sysClass);
}

bool isTerminalDevice(const QString &device)
{
    const auto identity = identifyDevice(device);
    // Only these two kinds are terminals, the devices whose exclusive mode the stale-lock advice
    // speaks of.
    return identity && (identity->kind == NodeKind::SerialPort || identity->kind == NodeKind::PseudoTerminal);
}

// Rounds up to whole seconds, so a limit never reads shorter than it was: 1500 ms gives "2", 1000
// gives "1", 1 gives "1".
QString seconds(int ms) { return QString::number((ms + 999) / 1000); }

// What failed in a step that the system's error explains, or that ran out of time.
QString cause(const PortFailure &failure, const Wording &text)
{
    // A write step with no system error was ended by the channel's deadline; the counts show how
    // far it got, such as "only 512 of 2048 bytes".
    if (failure.step == PortStep::Write && failure.error == 0)
        return text("PortReasonShortWrite", "only %1 of %2 bytes went out before the time-out")
            .arg(failure.written)
            .arg(failure.length);
    // ETIMEDOUT reads as the program's own limit only when a limit was recorded; with limitMs 0 it
    // falls through to the system's text.
    if (failure.error == ETIMEDOUT && failure.limitMs > 0)
        return text("PortReasonNoAnswer", "no answer within %1 seconds").arg(seconds(failure.limitMs));
    return systemError(failure.error);
}

QString stepHeadline(PortStep step, const Wording &text)
{
    // Each headline takes the port as %1, the device as %2 and the cause as %3. Close is returned
    // after the switch, so every enumerator, and any other value, yields a text.
    switch (step) {
    case PortStep::Open:
        return text("PortReasonOpen", "%1 (%2) could not be opened: %3.");
    case PortStep::Configure:
        return text("PortReasonConfigure", "%1 (%2) could not be set up: %3.");
    case PortStep::Write:
        return text("PortReasonWrite", "Sending to %1 (%2) failed: %3.");
    case PortStep::Close:
        break;
    }
    return text("PortReasonClose", "%1 (%2) could not be closed: %3.");
}

// A printer's address given as it is (on the command line), rather than as an entry of "Port
// Devices": the advice speaks of the address, not of an entry the user never wrote.
bool addressGivenAsIs(const PortFailure &failure)
{
    return failure.port == failure.device;
}

QString networkText(const PortFailure &failure, const Wording &text)
{
    const auto address = parseTcpAddress(failure.device);
    // An address that does not parse is shown whole as the host, with RawPrintPort as the port in
    // the advice.
    const QString host = address ? address->host : failure.device;
    const QString port = QString::number(address ? address->port : RawPrintPort);
    QStringList lines;
    // A failed name lookup is checked before the system error, and ends the text with its own
    // advice.
    if (failure.lookupError != 0) {
        // EAI_AGAIN is getaddrinfo's temporary failure, meaning the name server gave no answer;
        // any other lookup error reads as an unknown name.
        const bool noAnswer = failure.lookupError == EAI_AGAIN;
        // A recorded limit means the program's deadline ended the lookup, so the time is reported
        // instead of gai_strerror's text.
        const QString why = failure.limitMs > 0
                                ? text("PortReasonNoAnswer", "no answer within %1 seconds").arg(seconds(failure.limitMs))
                                : QString::fromLocal8Bit(::gai_strerror(failure.lookupError));
        lines << text("PortReasonLookup", "%1 (%2) could not be reached: looking up %3 failed: %4.")
                     .arg(failure.port, failure.device, host, why);
        // An address given as is gets advice about that address; a port from "Port Devices" gets
        // advice that points at the section in the state file.
        if (addressGivenAsIs(failure))
            lines << (noAnswer
                          ? text("PortReasonNameServerGiven",
                                 "The name server did not answer. Check this computer's network connection, "
                                 "or give the printer's address in place of its name (such as "
                                 "tcp://192.0.2.7:9100).")
                          : text("PortReasonNameUnknownGiven",
                                 "No computer of that name is known. Check the name in %1, or give the "
                                 "printer's address instead (such as tcp://192.0.2.7:9100).")
                                .arg(failure.device));
        else
            lines << (noAnswer
                          ? text("PortReasonNameServer",
                                 "The name server did not answer. Check this computer's network connection, "
                                 "or write the printer's address in place of its name in the section \"Port "
                                 "Devices\" of %1.")
                          : text("PortReasonNameUnknown",
                                 "No computer of that name is known. Check the name in the section \"Port "
                                 "Devices\" of %1, or write the printer's address there instead (such as "
                                 "tcp://192.0.2.7:9100)."))
                         .arg(currentStatePath());
        return lines.join(QLatin1Char('\n'));
    }
    // Opening a network channel is connecting, so it reads "could not be reached"; later steps use
    // the common headlines.
    const QString headline = failure.step == PortStep::Open
                                 ? text("PortReasonConnect", "%1 (%2) could not be reached: %3.")
                                 : stepHeadline(failure.step, text);
    lines << headline.arg(failure.port, failure.device, cause(failure, text));
    // The second line depends on the error. 0 is a write that stalled against the deadline, and
    // refused means nothing takes data on that port. The four route errors share one text, and any
    // other error adds no line.
    switch (failure.error) {
    case 0:
        lines << text("PortReasonNetworkStalled", "The printer stopped taking data. Check that it is online and "
                                                  "not busy with another job, then try again.");
        break;
    case ECONNREFUSED:
        lines << text("PortReasonRefused",
                      "The computer at that address answered, but takes no print data on port %1. Check the port "
                      "number (raw printing normally uses 9100), and that the printer is switched on and has "
                      "finished starting.")
                     .arg(port);
        break;
    case EHOSTUNREACH:
    case ENETUNREACH:
    case ENETDOWN:
    case EADDRNOTAVAIL:
        lines << text("PortReasonNoRoute", "This computer has no way to that address. Check the address, and "
                                           "that this computer is connected to the printer's network.");
        break;
    case ETIMEDOUT:
        lines << text("PortReasonNetworkTimeout",
                      "Check that the printer is switched on and connected to the network, that the address is "
                      "right, and that no firewall blocks port %1.")
                     .arg(port);
        break;
    case ECONNRESET:
    case EPIPE:
        lines << text("PortReasonReset", "The printer broke the connection off before it had taken everything. "
                                         "Check that no other computer is printing to it at this moment, then "
                                         "try again.");
        break;
    default:
        break;
    }
    return lines.join(QLatin1Char('\n'));
}

// A print system on this computer: its local socket, or the loopback address.
bool isThisComputer(const QString &server)
{
    // A leading '/' is a local socket path; the other prefixes are loopback names followed by a
    // port, such as "localhost:631".
    return server.startsWith(QLatin1Char('/')) || server.startsWith(QLatin1String("localhost:")) ||
           server.startsWith(QLatin1String("127.")) || server.startsWith(QLatin1String("[::1]:"));
}

QString queueText(const PortFailure &failure, const Wording &text)
{
    // The queue's name from the device's queue form, or the whole device when that does not parse.
    const QString queue = parseQueueName(failure.device).value_or(failure.device);
    QStringList lines;
    // Adds the print system's own words only when it gave some, between the headline and the
    // remedy.
    auto printSystemSays = [&] {
        if (!failure.reason.isEmpty())
            lines << text("PortReasonPrintSystemSays", "The print system says: %1").arg(failure.reason);
    };
    // Each queue problem gets its own headline and remedy. None means the queue itself raised no
    // problem, and the step tells a server that was not reached from a job that broke off.
    switch (failure.queue) {
    case QueueProblem::NoQueue:
        lines << text("PortReasonNoQueue",
                      "%1 (%2) could not be used: the print system has no queue named %3.")
                     .arg(failure.port, failure.device, queue)
              << (addressGivenAsIs(failure)
                      ? text("PortReasonCheckQueueGiven", "\"veltool --find-ports\" lists the print system's "
                                                          "queues. Check the queue's name in %1.")
                            .arg(failure.device)
                      : text("PortReasonCheckQueue",
                             "\"veltool --find-ports\" lists the print system's queues. "
                             "Correct the queue's name in the section \"Port Devices\" of %1.")
                            .arg(currentStatePath()));
        break;
    case QueueProblem::Stopped:
        lines << text("PortReasonQueueStopped", "%1 (%2) could not be used: the queue %3 is stopped.")
                     .arg(failure.port, failure.device, queue);
        printSystemSays();
        lines << text("PortReasonStartQueue",
                      "Start it again once the printer is ready (for example: cupsenable %1), then try again.")
                     .arg(queue);
        break;
    case QueueProblem::NotAccepting:
        lines << text("PortReasonQueueRejecting", "%1 (%2) could not be used: the queue %3 does not accept jobs.")
                     .arg(failure.port, failure.device, queue);
        printSystemSays();
        lines << text("PortReasonAcceptQueue",
                      "Let it accept jobs again (for example: cupsaccept %1), then try again.")
                     .arg(queue);
        break;
    case QueueProblem::Refused:
        // Refused puts the print system's reason straight into the headline, without
        // printSystemSays.
        lines << text("PortReasonJobRefused", "The print system refused the job for %1 (%2): %3.")
                     .arg(failure.port, failure.device, failure.reason)
              << text("PortReasonJobNotKept",
                      "The printer gets none of this job. \"lpstat -t\" shows what the print "
                      "system says of its queues and jobs; check the queue there, then try "
                      "again.");
        break;
    case QueueProblem::None:
        if (failure.step == PortStep::Open) {
            // Chosen in order: with no lookup error the errno cause is used; a lookup that hit the
            // limit reads as no answer; otherwise gai_strerror's text is used.
            const QString why =
                failure.lookupError == 0 ? cause(failure, text)
                : failure.limitMs > 0
                    ? text("PortReasonNoAnswer", "no answer within %1 seconds").arg(seconds(failure.limitMs))
                    : text("PortReasonPrintSystemName", "its name could not be looked up: %1")
                          .arg(QString::fromLocal8Bit(::gai_strerror(failure.lookupError)));
            lines << text("PortReasonNoPrintSystem",
                          "%1 (%2) could not be reached: the print system at %3 does not answer: %4.")
                         .arg(failure.port, failure.device, failure.server, why);
            // A lookup failure points at the server's name settings, a server on this computer at
            // starting the service, and a remote one at that host or the settings.
            if (failure.lookupError != 0)
                lines << text("PortReasonPrintSystemUnknown",
                              "Check the print system's name in CUPS_SERVER, or in the line ServerName of "
                              "~/.cups/client.conf or /etc/cups/client.conf.");
            else if (isThisComputer(failure.server))
                lines << text("PortReasonStartPrintSystem",
                              "Check that the print system (CUPS) is installed and "
                              "running, for example with: sudo systemctl start cups.");
            else
                lines << text(
                    "PortReasonRemotePrintSystem",
                    "Check that the print system runs on that computer and takes connections at that "
                    "port, or correct CUPS_SERVER, or the line ServerName of ~/.cups/client.conf or "
                    "/etc/cups/client.conf.");
        } else {
            // After the open, ETIMEDOUT means the server fell silent before confirming the whole
            // job; any other error means it broke the connection off.
            lines
                << stepHeadline(failure.step, text).arg(failure.port, failure.device, cause(failure, text))
                << (failure.error == ETIMEDOUT
                        ? text("PortReasonPrintSystemSilent",
                               "The print system stopped answering before it said it held the whole job, so "
                               "the job does not count as sent, and the printer may get none of it. Check "
                               "that "
                               "the print system (CUPS) is running, for example with: systemctl status cups, "
                               "then try again.")
                        : text("PortReasonPrintSystemBroke",
                               "The print system broke the connection off before it held the whole job, so "
                               "the "
                               "printer gets none of it. Check that the print system (CUPS) is running, for "
                               "example with: systemctl status cups, then try again."));
        }
        break;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Takes the record by value and returns it with the user filled in when it is missing and the text
// composed from a default TextCatalogue, so callers need not hold a catalogue.
PortFailure describedFailure(PortFailure failure)
{
    if (failure.user.isEmpty())
        failure.user = userName();
    // The temporary catalogue lives until the end of this statement, long enough for every Wording
    // inside portFailureText.
    failure.text = portFailureText(failure, TextCatalogue());
    return failure;
}

PortFailure stepFailure(PortFailure::Channel channel, const QString &port, const QString &device,
                        PortStep step, int error)
{
    // Only the five fields below are set; everything else, such as refusal, queue problem and
    // lookup error, keeps what a default-built PortFailure holds.
    PortFailure failure;
    failure.channel = channel;
    failure.port = port;
    failure.device = device;
    failure.step = step;
    failure.error = error;
    return failure;
}

QString portFailureText(const PortFailure &failure, const TextCatalogue &texts)
{
    const Wording text(texts);

    // The file channel is checked first, so an output file's failure never reaches the port and
    // device checks below.
    if (failure.channel == PortFailure::Channel::File)
        return fileText(failure);
    // An empty port is checked before an empty device, so an empty list of ports gets its own
    // text.
    if (failure.port.isEmpty())
        return text("PortReasonNoPort", "No port was chosen: the list of ports is empty.");
    if (failure.device.isEmpty())
        return text("PortReasonNoDevice", "%1 stands for no device of this computer.").arg(failure.port);
    // Each refusal returns its own lines at once, and the step and the error are not consulted.
    switch (failure.refusal) {
    case DeviceRefusal::None:
        break;
    case DeviceRefusal::NotADevice:
        return text("PortReasonNotADevice", "%1 (%2) was not opened: it is not a device.")
                   .arg(failure.port, failure.device) +
               QLatin1Char('\n') +
               text("PortReasonChooseFile",
                    "A port writes only to a serial or parallel device; to write a file, choose FILE in the "
                    "list of ports. To use this port, correct its entry in the section \"Port Devices\" of %1.")
                   .arg(currentStatePath());
    case DeviceRefusal::NotAPort: {
        QStringList lines{text("PortReasonNotAPort", "%1 (%2) was not opened: %3.")
                              .arg(failure.port, failure.device, whatTheDeviceIs(failure.device, text)),
                          text("PortReasonPortsOnly", "A port writes only to a serial port, a parallel or "
                                                      "USB printer port, or a pseudo-terminal.")};
        // A device named by its path, as the command line takes one, has no entry to correct.
        if (failure.port != failure.device)
            lines << text("PortReasonFixEntry",
                          "To use this port, correct its entry in the section \"Port Devices\" of %1.")
                         .arg(currentStatePath());
        return lines.join(QLatin1Char('\n'));
    }
    case DeviceRefusal::OutsideProgramFolder:
        return text("PortReasonOutside", "%1 (%2) was not opened: a relative path in \"Port Devices\" must "
                                         "stay inside the program folder.")
                   .arg(failure.port, failure.device) +
               QLatin1Char('\n') +
               text("PortReasonFullPath",
                    "Give the device's full path (such as /dev/usb/lp0) in the section \"Port Devices\" of %1.")
                   .arg(currentStatePath());
    case DeviceRefusal::NotAnAddress:
        return text("PortReasonBadAddress", "%1 (%2) was not opened: that is no printer address.")
                   .arg(failure.port, failure.device) +
               QLatin1Char('\n') +
               text("PortReasonAddressForm",
                    "Write a printer on the network as tcp://HOST or tcp://HOST:PORT (an IPv6 address in "
                    "brackets, such as tcp://[2001:db8::7]:9100), and a print queue as cups:QUEUE, in the "
                    "section \"Port Devices\" of %1.")
                   .arg(currentStatePath());
    }
    // The program's own limit, not the printer: the advice must not send the user to the printer.
    if (failure.error == EMFILE || failure.error == ENFILE)
        return stepHeadline(failure.step, text)
                   .arg(failure.port, failure.device, systemError(failure.error)) +
               QLatin1Char('\n') +
               text("PortReasonOutOfFiles",
                    "This computer ran out of open files for this program; the printer is not at fault. Send "
                    "to "
                    "fewer printers at once (--jobs), or raise the limit of open files (ulimit -n), then try "
                    "again.");
    // The open-file check above runs before this dispatch, so network and queue channels get the
    // same limit advice as ports.
    if (failure.channel == PortFailure::Channel::Network)
        return networkText(failure, text);
    if (failure.channel == PortFailure::Channel::Queue)
        return queueText(failure, text);

    // A write with no error ran out of time; with error 0 it lands in case 0 of the switch below.
    const bool shortWrite = failure.step == PortStep::Write && failure.error == 0;
    // The headline always comes first; the switch adds at most two lines of advice beneath it.
    QStringList lines{stepHeadline(failure.step, text).arg(failure.port, failure.device, cause(failure, text))};

    switch (shortWrite ? 0 : failure.error) {
    case 0:
        lines << text("PortReasonTimeout",
                      "The printer took nothing more within the time-out. Check that it is switched on and "
                      "online, that the cable is secure, and that its handshake matches the port's.");
        break;
    case EACCES:
    case EPERM:
        lines << text("PortReasonPermission",
                      "Your user (%2) may not use this device. Ask an administrator to add it to the group "
                      "\"%1\" (for example: sudo adduser %2 %1), then log out and in again: a new group "
                      "counts only from the next login.")
                     .arg(deviceGroup(failure), failure.user.isEmpty() ? userName() : failure.user);
        break;
    case EBUSY:
    case EWOULDBLOCK:
        // Only the open takes the port; later a busy answer is the driver's, not another program's.
        if (failure.step != PortStep::Open)
            break;
        // A process found holding the device is named with its pid; one whose name could not be
        // read shows as "?".
        if (const auto holder = deviceHolder(failure.device)) {
            lines << text("PortReasonBusy", "Another program is using this port. Close it and try again.")
                  << text("PortReasonHolder", "It is held by %1 (process %2).")
                         .arg(holder->name.isEmpty() ? QStringLiteral("?") : holder->name,
                              QString::number(holder->pid));
        } else if (failure.error == EBUSY && isTerminalDevice(failure.device)) {
            // The terminal's exclusive mode refused the open, and no process in sight holds it.
            lines << text(
                "PortReasonStaleLock",
                "The port is kept for the sole use of one program, yet no program that your user "
                "can see has it open: a program of another user may be using it, or one that ended "
                "abruptly (such as a send that was killed) may have left it locked. Restarting the "
                "program that provides the port (such as socat or ser2net) clears such a stale lock, "
                "and so does sending to the port once as root.");
        } else {
            // EWOULDBLOCK, or EBUSY on a device that is no terminal, with no holder found, gets
            // only the plain busy line.
            lines << text("PortReasonBusy", "Another program is using this port. Close it and try again.");
        }
        break;
    case ENOENT:
    case ENODEV:
    case ENXIO:
    // All four errors mean the node, or the hardware behind it, is not there; the wording differs
    // only between parallel and other ports.
    case EIO:
        // A parallel port has no serial chip: its device is a printer port or a USB printer.
        lines << (isParallelPort(failure)
                      ? text("PortReasonGoneParallel",
                             "The printer port is not there. Check that the printer is switched on and that "
                             "its cable, or its USB cable, is plugged in. If it now sits in another socket, "
                             "run \"veltool --find-ports\" and start Veltrane again.")
                      : text("PortReasonGone",
                             "The device is not there, or has no serial chip behind it. Check that the "
                             "printer's cable or adapter is plugged in. If the adapter now sits in another "
                             "socket, run \"veltool --find-ports\" and start Veltrane again."));
        break;
    case ENOTTY:
    case EINVAL:
        // Only at setup do these errors mean the device is no serial line; at other steps they
        // leave just the headline.
        if (failure.step == PortStep::Configure)
            lines << text("PortReasonNotSerial",
                          "The device is no serial line, so its speed and framing cannot be set. Check the "
                          "port's entry in the section \"Port Devices\" of %1.")
                         .arg(currentStatePath());
        break;
    default:
        break;
    }
    return lines.join(QLatin1Char('\n'));
}
