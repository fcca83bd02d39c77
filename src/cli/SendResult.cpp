/*
 * Tells whether a target that is not a file was named by a device path or a network address rather
 * than by a listed port.
 */
#include "cli/SendResult.h"

#include "link/NetworkDevices.h"

namespace cli {

bool PrinterResult::outsideThePortList() const
{
    const QString &port = target.request.port;
    return !isFile() && (port.startsWith(QLatin1Char('/')) || isRemoteDevice(port));
}

} // namespace cli
