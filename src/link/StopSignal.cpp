#include "link/StopSignal.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

StopSignal::StopSignal()
{
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        m_pipe[0] = m_pipe[1] = -1;
}

StopSignal::~StopSignal()
{
    for (int fd : m_pipe)
        if (fd >= 0)
            ::close(fd);
}

void StopSignal::request() noexcept
{
    const int saved = errno;
    m_requested.store(true);
    // A full pipe already wakes the loop; the byte is only a wake-up.
    if (m_pipe[1] >= 0) {
        const char wake = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_pipe[1], &wake, 1);
    }
    errno = saved;
}
