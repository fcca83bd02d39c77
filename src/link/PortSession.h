#pragma once
// One user action's use of a channel: whatever way the action ends, a return, a failure or an
// error thrown half-way, the channel is released when the session goes (a port closed, an output
// file that was not finished dropped). The sequences reach a channel only through a session on
// the stack of one user action, and actions never interleave, so only one port is open at a time.

#include "link/PortChannel.h"

#include <memory>

class PortSession {
public:
    explicit PortSession(std::unique_ptr<PortChannel> channel) : m_channel(std::move(channel)) {}
    ~PortSession() { m_channel->release(); }
    PortSession(const PortSession &) = delete;
    PortSession &operator=(const PortSession &) = delete;

    PortChannel &channel() { return *m_channel; }
    PortChannel *operator->() { return m_channel.get(); }

private:
    std::unique_ptr<PortChannel> m_channel;
};
