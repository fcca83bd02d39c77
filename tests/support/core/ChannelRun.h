#pragma once
// Driving a channel as the sequences do, for the channel tests.

#include "link/PortChannel.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Every byte value, ESC and NUL among them: nothing on the way may change one.
inline QByteArray everyByte()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    return bytes;
}

// Open, set up, the writes, close, and the first failure.
inline PortResult sendThrough(PortChannel &channel, const QString &port, const QList<QByteArray> &writes)
{
    PortResult result = channel.OpenPort(port);
    result.also(channel.ConfigurePort());
    for (const QByteArray &bytes : writes)
        result.also(channel.SendString(bytes));
    result.also(channel.ClosePort());
    return result;
}
