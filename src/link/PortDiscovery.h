#pragma once
// Devices for ports whose standard node has nothing behind it: USB and Bluetooth serial adapters for
// COM ports, USB printers for LPT ports, chosen in a stable order and recorded in "Port Devices".

#include <QList>
#include <QString>
#include <QStringList>

class ProfileFile;

// The system's serial devices besides the standard ttyS nodes, in the order ports take them:
// /dev/serial/by-id/* (names that survive re-plugging), then /dev/rfcomm*, then the /dev/ttyACM* and
// /dev/ttyUSB* that no by-id name leads to (a system without udev has no by-id names; such a name
// may change when the adapter is plugged in again). Only devices that are there.
QStringList otherSerialDevices();
// /dev/usb/lp*, the USB printers, that are there.
QStringList otherParallelDevices();

// The section that remembers which entries of "Port Devices" the program chose itself, with the
// value it chose. An entry whose value differs from that record, or that has none, is the user's.
inline constexpr const char *FoundDevicesSection = "Port Devices Found";

struct FoundDevice {
    QString port;   // "COM1"
    QString device; // "/dev/serial/by-id/..."
    bool operator==(const FoundDevice &) const = default;
};

// Gives every port that the user's own "Port Devices" entries leave out, and whose standard node
// (/dev/ttyS<n-1>, /dev/lp<n-1>) is not there or has no UART, the next free device of its kind,
// and writes the choice into "Port Devices" and its record, in memory. A port keeps the device it
// was given before while that is still there. Entries the program chose earlier that no longer
// apply go; the user's entries are never changed. Returns the ports given a device, in port order.
QList<FoundDevice> discoverPortDevices(ProfileFile &state);
