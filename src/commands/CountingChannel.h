#pragma once
// A channel that counts what passes through it: the bytes a sequence handed it, and the bytes the
// port or file took. A send's result and its history row tell both.

#include "link/PortChannel.h"

#include <memory>

struct ChannelCount {
    qsizetype handed = 0; // every byte of every write asked for
    qsizetype taken = 0;  // whole writes, and the part of a short one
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
        else if (result.failure().step == PortStep::Write)
            m_count.taken += result.failure().written;
        return result;
    }
    PortResult ClosePort() override { return m_channel->ClosePort(); }
    bool isOpen() const override { return m_channel->isOpen(); }
    void release() noexcept override { m_channel->release(); }

private:
    std::unique_ptr<PortChannel> m_channel;
    ChannelCount &m_count;
};
