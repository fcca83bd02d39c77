/*
 * Keeps a pointer to the newest session, so a session made while another exists releases the
 * earlier session's channel first.
 */
#include "link/PortSession.h"

namespace {
PortSession *&activeSession()
{
    static PortSession *session = nullptr;
    return session;
}
} // namespace

PortSession::PortSession(std::unique_ptr<PortChannel> channel) : m_channel(std::move(channel))
{
    if (PortSession *earlier = activeSession())
        earlier->m_channel->release();
    activeSession() = this;
}

PortSession::~PortSession()
{
    m_channel->release();
    if (activeSession() == this)
        activeSession() = nullptr;
}
