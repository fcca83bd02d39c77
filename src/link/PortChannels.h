#pragma once
// Which channel reaches a port: the one its device calls for.

#include "link/PortChannel.h"
#include "link/PortNames.h"

#include <QString>
#include <memory>

// A printer on the network (TcpChannel) or a print queue (CupsChannel) by the port's entry in
// "Port Devices" or by its name, else the serial or parallel port (TCommPort). The channel finds
// the port's device in the same map.
std::unique_ptr<PortChannel> channelForPort(const QString &port, const PortDeviceMap &devices);
