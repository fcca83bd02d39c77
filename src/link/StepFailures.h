#pragma once
// How every channel gives back a step that failed: the kind of channel, the port as it was asked
// for and the device it stands for, the step and the system's error, put in words. One place for
// them, so that the failures of every channel carry the same facts.

#include "link/PortFailure.h"

#include <QString>
#include <cerrno>

class StepFailures {
public:
    explicit StepFailures(PortFailure::Channel channel) : m_channel(channel) {}

    // What the failures from now on are about; a channel sets it when it is asked to open a port.
    void setTarget(const QString &port, const QString &device)
    {
        m_port = port;
        m_device = device;
    }
    const QString &port() const { return m_port; }
    const QString &device() const { return m_device; }

    // The facts of a failed step, for a channel to add what only it knows (a look-up's error, a
    // time limit, a print queue's answer) before it gives them back through describedFailure.
    PortFailure at(PortStep step, int error) const
    {
        return stepFailure(m_channel, m_port, m_device, step, error);
    }
    // A step that failed with the system's error; for a write that went out in part, how much of
    // how much.
    PortResult failed(PortStep step, int error, qsizetype written = 0, qsizetype length = 0) const
    {
        PortFailure failure = at(step, error);
        failure.written = written;
        failure.length = length;
        return describedFailure(std::move(failure));
    }
    // Why, in another layer's words (an output file's file layer).
    PortResult failedBecause(PortStep step, const QString &reason) const
    {
        PortFailure failure = at(step, 0);
        failure.reason = reason;
        return describedFailure(std::move(failure));
    }
    // The port's device, refused before anything was opened.
    PortResult refused(DeviceRefusal refusal) const
    {
        PortFailure failure = at(PortStep::Open, 0);
        failure.refusal = refusal;
        return describedFailure(std::move(failure));
    }
    // A step asked of a channel that is not open: the step that left it closed is the failure that
    // counts.
    PortResult notOpen(PortStep step) const { return failed(step, EBADF); }
    // A step after a write that failed, so that nothing more reaches the printer.
    PortResult broken(PortStep step) const { return failed(step, EPIPE); }

private:
    PortFailure::Channel m_channel;
    QString m_port;
    QString m_device;
};
