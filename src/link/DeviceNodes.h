#pragma once
// What a character device is, by the kernel's own account: a serial port, a parallel or USB
// printer port, or a pseudo-terminal, which a port may write to; or something else, which is named
// for what it is. A device is known by its numbers and by the class the kernel files it under in
// /sys, so its name in /dev counts for nothing.

#include <QString>
#include <optional>
#include <sys/types.h>

enum class NodeKind {
    SerialPort,     // a line of a serial driver: ttyS, ttyUSB, ttyACM, rfcomm, ...
    ParallelPort,   // a parallel printer port (lp) or a USB printer (usb/lp)
    PseudoTerminal, // the side of a pseudo-terminal that a terminal program opens (/dev/pts/N)
    NullDevice,
    ZeroDevice,
    FullDevice,
    RandomSource,
    MemoryDevice, // the computer's memory or its I/O ports
    KernelLog,
    VirtualConsole,
    Console,
    OwnTerminal,   // /dev/tty: the terminal of whoever opens it
    TerminalMaker, // /dev/ptmx: makes a new pseudo-terminal at every open
    Other,
};

struct NodeIdentity {
    NodeKind kind = NodeKind::Other;
    unsigned major = 0;
    unsigned minor = 0;
    QString sysClass; // the kernel's class for it ("tty", "mem"); empty where /sys says nothing
    // A port may write to it.
    bool isPort() const
    {
        return kind == NodeKind::SerialPort || kind == NodeKind::ParallelPort ||
               kind == NodeKind::PseudoTerminal;
    }
};

// The device with these numbers, looked up in /sys under the device root (systemPath).
NodeIdentity identifyNode(dev_t device);

// The character device at path (a system path, after its links), or nothing when no character
// device stands there.
std::optional<NodeIdentity> identifyDevice(const QString &path);
