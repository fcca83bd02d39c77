#pragma once
// A queue of the print system (CUPS): "cups:QUEUE" in "Port Devices". The bytes become one raw job
// of that queue, sent through the print system's own client library, after the queue was asked
// whether it is there, running and taking jobs.

#include "link/PortChannel.h"
#include "link/PortNames.h"
#include "link/StepFailures.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>

// How long the channel waits, at most, for the print system to take the connection, and then for
// each answer or each write on it.
inline constexpr std::chrono::milliseconds PrintSystemLimit{5000};

class CupsChannel : public PortChannel {
public:
    // The port's name leads to the queue through the map the action read at its start.
    explicit CupsChannel(PortDeviceMap devices);
    ~CupsChannel() override;
    CupsChannel(const CupsChannel &) = delete;
    CupsChannel &operator=(const CupsChannel &) = delete;

    // Asks the queue's state and starts a raw job on it; a job this channel had started and not
    // finished is cancelled first.
    PortResult OpenPort(const QString &name) override;
    // A queue has no line settings.
    PortResult ConfigurePort() override;
    bool IsComPort() const override { return false; }
    // Adds text to the job.
    PortResult SendString(const QByteArray &text) override;
    // Completes the job and asks the print system whether it holds the whole document: only then
    // does the result carry the queue's number for it. A print system that does not answer, or a
    // job it does not keep, fails, and the job is cancelled, as it is after a failed write, so that
    // the printer gets none of it.
    PortResult ClosePort() override;
    bool isOpen() const override;
    // Cancels a job that was not completed.
    void release() noexcept override;

private:
    struct Connection;
    PortFailure failureAt(PortStep step, int error) const;
    PortResult refused(PortStep step, QueueProblem problem, const QString &reason) const;
    PortResult printSystemFailure(PortStep step) const;
    PortResult dropped(PortResult result);

    PortDeviceMap m_devices;
    std::unique_ptr<Connection> m_connection;
    bool m_broken = false; // a write failed: the job must not be completed
    qsizetype m_given = 0; // bytes given to the job since the open
    StepFailures m_failures{PortFailure::Channel::Queue};
    QString m_queue;
};

// The names of the print system's queues, printers and classes, in its order; nothing when the
// print system does not answer.
std::optional<QStringList> printQueues();
