#pragma once
// A channel that counts what passes through it: the bytes a sequence handed it, and the bytes the
// port or file took. A send's result and its history row tell both.

#include "link/PortChannel.h"

#include <memory>

struct ChannelCount {
    qsizetype handed = 0; // every byte of every write asked for
    qsizetype taken = 0;  // what went out: the writes taken, or what a failure says reached the printer
};

class CountingChannel : public PortChannel {
public:
    CountingChannel(std::unique_ptr<PortChannel> channel, ChannelCount &count)
        : m_channel(std::move(channel)), m_count(count)
    {
    }

    PortResult OpenPort(const QString &name) override { return m_channel->OpenPort(name); }
    PortResult ConfigurePort() override { return m_channel->ConfigurePort(); }
    bool IsComPort() const override { return m_channel->IsComPort(); }
    PortResult SendString(const QByteArray &text) override
    {
        m_count.handed += text.size();
        PortResult result = m_channel->SendString(text);
        if (result)
            m_count.taken += text.size();
        else
            counted(result.failure());
        return result;
    }
    PortResult ClosePort() override
    {
        PortResult result = m_channel->ClosePort();
        if (!result)
            counted(result.failure());
        return result;
    }
    bool isOpen() const override { return m_channel->isOpen(); }
    void release() noexcept override { m_channel->release(); }

private:
    // A failure, of a write or of the close, says how much of the whole job went out after all (a
    // printer may drop what its connection had taken), and that is the count; one without the
    // job's figures (a step that never wrote) leaves the count as it was.
    void counted(const PortFailure &failure)
    {
        if (failure.length > 0)
            m_count.taken = failure.written;
    }

    std::unique_ptr<PortChannel> m_channel;
    ChannelCount &m_count;
};
