#pragma once
// What the print and apply sequences talk to: a port or an output file, opened, set up, written and
// closed within one user action.

#include "link/PortFailure.h"

#include <QByteArray>
#include <QString>

class PortChannel {
public:
    virtual ~PortChannel() = default;

    // Each gives back success or what failed, and never speaks to the user.
    virtual PortResult OpenPort(const QString &name) = 0;
    virtual PortResult ConfigurePort() = 0;
    virtual bool IsComPort() const = 0;
    // All of text or failure: a write that has not finished within the channel's deadline is short.
    virtual PortResult SendString(const QByteArray &text) = 0;
    virtual PortResult ClosePort() = 0;
    virtual bool isOpen() const = 0;
    // Lets go of a channel that an action left open without finishing: a port is closed, a file
    // that was not completed is dropped.
    virtual void release() noexcept = 0;
};
