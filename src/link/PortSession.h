#pragma once
// One user action's use of a channel: whatever way the action ends, a return, a failure or an
// error thrown half-way, the channel is released when the session goes (a port closed, an output
// file that was not finished dropped). Only one session's channel is
// open at a time: a new session closes one that an earlier action left open.

#include "link/PortChannel.h"

#include <memory>

class PortSession {
public:
    explicit PortSession(std::unique_ptr<PortChannel> channel);
    ~PortSession();
    PortSession(const PortSession &) = delete;
    PortSession &operator=(const PortSession &) = delete;

    PortChannel &channel() { return *m_channel; }
    PortChannel *operator->() { return m_channel.get(); }

private:
    std::unique_ptr<PortChannel> m_channel;
};
