/*
 * Drives a file output through open, write and close over a SafeReplace held in m_file. Every
 * file-layer step goes through attempt, which turns a FileWriteError into that step's failure and
 * drops the file, so any later step reports the channel not open.
 */
#include "link/FileChannel.h"

#include "storage/Errors.h"

template <typename Step>
PortResult FileChannel::attempt(PortStep step, Step &&run)
{
    try {
        run();
    } catch (const FileWriteError &error) {
        m_file.reset();
        return m_failures.failedBecause(step, error.reason());
    }
    return {};
}

PortResult FileChannel::OpenPort(const QString &path)
{
    release();
    m_failures.setTarget(path, path);
    return attempt(PortStep::Open, [&] { m_file.emplace(path); });
}

PortResult FileChannel::ConfigurePort()
{
    if (!isOpen())
        return m_failures.notOpen(PortStep::Configure);
    return {};
}

PortResult FileChannel::SendString(const QByteArray &text)
{
    if (!isOpen())
        return m_failures.notOpen(PortStep::Write);
    return attempt(PortStep::Write, [&] { m_file->write(text); });
}

PortResult FileChannel::ClosePort()
{
    if (!isOpen())
        return m_failures.notOpen(PortStep::Close);
    PortResult result = attempt(PortStep::Close, [&] { m_file->commit(); });
    // The file is dropped after a successful commit too, so a second close reports it not open.
    m_file.reset();
    return result;
}
