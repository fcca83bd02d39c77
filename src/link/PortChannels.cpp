/*
 * Picks the channel class for a port from the kind of device path the map gives it: network, print
 * queue, or otherwise the local serial or parallel port.
 */
#include "link/PortChannels.h"

#include "link/CommPort.h"
#include "link/CupsChannel.h"
#include "link/NetworkDevices.h"
#include "link/TcpChannel.h"

std::unique_ptr<PortChannel> channelForPort(const QString &port, const PortDeviceMap &devices)
{
    switch (deviceKind(devices.devicePath(port))) {
    case DeviceKind::Network:
        return std::make_unique<TcpChannel>(devices);
    case DeviceKind::Queue:
        return std::make_unique<CupsChannel>(devices);
    case DeviceKind::Node:
        break;
    }
    return std::make_unique<TCommPort>(devices);
}
