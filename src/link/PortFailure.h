#pragma once
// What a channel operation gives back: success, or what failed (the port or output file, its
// device, the step, the system's error) with the reason and advice in plain words, for the problem
// window, the error box and the command line alike.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

class TextCatalogue;

enum class PortStep { Open, Configure, Write, Close };

// Why a port's device was refused before anything was opened or written.
enum class DeviceRefusal {
    None,
    NotADevice,           // a regular file, FIFO, folder or socket: writing a file is FILE's job
    NotAPort,             // a device that is no serial or parallel port, such as /dev/zero
    OutsideProgramFolder, // a relative entry of "Port Devices" that climbs out of the program folder
    NotAnAddress,         // a "tcp://" or "cups:" entry that names no printer or queue
};

// What a print queue's answer meant, where the system's error does not say it.
enum class QueueProblem {
    None,
    NoQueue,      // the print system has no queue of that name
    Stopped,      // the queue holds its jobs
    NotAccepting, // the queue takes no new jobs
    Refused,      // the print system refused a request for another reason (in reason)
};

struct PortFailure {
    enum class Channel {
        Port,    // a serial or parallel port
        File,    // an output file
        Network, // a printer on the network, over a raw TCP connection
        Queue,   // a queue of the print system
    };
    Channel channel = Channel::Port;
    QString port;   // as the program names it ("COM1"); for an output file, the file as chosen
    QString device; // the device the name stands for ("/dev/ttyS0"); empty when it stands for none
    PortStep step = PortStep::Open;
    int error = 0;         // the errno of the failed call; 0 for a write the port did not take in time
    // For a job that failed once bytes were given to it: how many of them went out (reached the
    // printer or its connection), and how many the job had been given by then, over all its writes
    // since the open; the part of a failed write that never left is not counted.
    qsizetype written = 0;
    qsizetype length = 0;
    DeviceRefusal refusal = DeviceRefusal::None;
    int lookupError = 0;   // a network printer's name that did not resolve: getaddrinfo's EAI_ code
    int limitMs = 0;       // the time limit that ran out, where one did (error ETIMEDOUT or a look-up)
    QueueProblem queue = QueueProblem::None;
    QString server; // a print queue's print system, as the client library names it
    QString user;   // who tried
    // Why, in another layer's words: an output file's file layer, a print queue's print system.
    QString reason;
    QString text;   // the whole failure in words, as they were when it happened
};

// Success, or the failure of one step; a sequence of steps keeps its first failure, since what
// follows a failed step fails because of it. Either way it may carry notices: what the user may
// want to know although nothing failed, such as a stale lock that was cleared.
class [[nodiscard]] PortResult {
public:
    PortResult() = default;
    PortResult(PortFailure failure) : m_failure(std::move(failure)) {}
    // Success, with the number the print queue gave the job.
    static PortResult queuedAs(int job)
    {
        PortResult result;
        result.m_job = job;
        return result;
    }

    bool ok() const { return !m_failure; }
    explicit operator bool() const { return ok(); }
    // Only for a result that is not ok.
    const PortFailure &failure() const
    {
        Q_ASSERT(m_failure);
        return *m_failure;
    }

    // The print queue's number for the job the bytes became; 0 for any other channel, and before
    // the job was complete.
    int job() const { return m_job; }

    // The notices in words, in the order the steps gave them.
    const QStringList &notices() const { return m_notices; }
    PortResult &notice(const QString &text)
    {
        m_notices << text;
        return *this;
    }

    // Takes the later step's failure unless this one failed already, the job it completed, and
    // its notices.
    PortResult &also(const PortResult &later)
    {
        if (ok() && !later.ok())
            m_failure = later.m_failure;
        if (later.m_job != 0)
            m_job = later.m_job;
        m_notices << later.m_notices;
        return *this;
    }

private:
    std::optional<PortFailure> m_failure;
    int m_job = 0;
    QStringList m_notices;
};

// The failure as a channel gives it back: the user who tried is filled in, and the whole failure is
// put in words with the text file as it is now. The link never tells anyone itself: the windows and
// the command line tell the user from the result.
PortFailure describedFailure(PortFailure failure);

// What a channel of the given kind knows when one of its steps fails: the port, its device, the
// step and the system's error number.
PortFailure stepFailure(PortFailure::Channel channel, const QString &port, const QString &device,
                        PortStep step, int error);

// The failure in words: first what failed ("COM1 (/dev/ttyS0) could not be opened: Permission
// denied [EACCES]."), then, for the common causes, what to do: the group to join for a device the
// user may not use, the program holding a busy port, a device that is gone, a printer that took
// nothing within the write time-out, a serial port on something that is no serial line, a device
// entry that is no device, a device that is no port (named for what it is), an entry that lies
// outside the program folder, a terminal still locked for a program that is gone; for a printer on
// the network a name
// not found, a connection refused, no route, no answer, or broken off; for a print queue a print
// system that does not answer, and a queue that is missing, stopped or takes no jobs. Texts are the
// "Labels" keys "PortReason..." of the text file, with built-in defaults.
QString portFailureText(const PortFailure &failure, const TextCatalogue &texts);
