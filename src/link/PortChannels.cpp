#include "link/PortChannels.h"

#include "link/CommPort.h"
#include "link/CupsChannel.h"
#include "link/NetworkDevices.h"
#include "link/PortNames.h"
#include "link/TcpChannel.h"

std::unique_ptr<PortChannel> channelForPort(const QString &port)
{
    switch (deviceKind(portDevicePath(port))) {
    case DeviceKind::Network:
        return std::make_unique<TcpChannel>();
    case DeviceKind::Queue:
        return std::make_unique<CupsChannel>();
    case DeviceKind::Node:
        break;
    }
    return std::make_unique<TCommPort>();
}
