#include "link/FileChannel.h"

#include "storage/Errors.h"
#include "storage/FileBytes.h"

#include <cerrno>

PortResult FileChannel::notOpen(PortStep step) const { return fileFailure(m_path, step, errnoText(EBADF)); }

template <typename Step>
PortResult FileChannel::attempt(PortStep step, Step &&run)
{
    try {
        run();
    } catch (const FileWriteError &error) {
        m_file.reset();
        return fileFailure(m_path, step, error.reason());
    }
    return {};
}

PortResult FileChannel::OpenPort(const QString &path)
{
    release();
    m_path = path;
    return attempt(PortStep::Open, [&] { m_file.emplace(path); });
}

PortResult FileChannel::ConfigurePort()
{
    if (!isOpen())
        return notOpen(PortStep::Configure);
    return {};
}

PortResult FileChannel::SendString(const QByteArray &text)
{
    if (!isOpen())
        return notOpen(PortStep::Write);
    return attempt(PortStep::Write, [&] { m_file->write(text); });
}

PortResult FileChannel::ClosePort()
{
    if (!isOpen())
        return notOpen(PortStep::Close);
    PortResult result = attempt(PortStep::Close, [&] { m_file->commit(); });
    m_file.reset();
    return result;
}
