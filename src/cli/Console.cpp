#include "cli/Console.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace cli {

namespace {

// The reason a write failed, or none.
QString put(std::FILE *stream, QByteArrayView bytes)
{
    errno = 0;
    const std::size_t written = std::fwrite(bytes.data(), 1, std::size_t(bytes.size()), stream);
    const bool flushed = std::fflush(stream) == 0;
    if (written == std::size_t(bytes.size()) && flushed)
        return {};
    const int error = errno != 0 ? errno : EIO;
    std::clearerr(stream);
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

void StandardConsole::out(QByteArrayView bytes)
{
    // Once lost, later results would reach the reader with a gap; they are dropped instead.
    if (!m_lost.isEmpty())
        return;
    m_lost = put(stdout, bytes);
}

void StandardConsole::err(QByteArrayView bytes)
{
    put(stderr, bytes);
}

bool StandardConsole::outputIsTerminal() const
{
    return ::isatty(STDOUT_FILENO) == 1;
}

void ignoreBrokenPipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace cli
