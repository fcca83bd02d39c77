#pragma once
// The serial and parallel devices behind the program's port names: exclusive open, line settings,
// writes with a deadline, bounded close and probing, over POSIX termios and flock.

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>
#include <termios.h>

inline constexpr int InvalidDevice = -1;

// Where a path of the system's device, kernel or process tree ("/dev", "/sys", "/proc") is found
// now: under the device root (deviceRoot, storage/ProgramDir.h) when one is set, else unchanged. The program keeps
// naming devices by their system paths ("/dev/ttyS0"); only the file system is asked at this place.
QString systemPath(const QString &path);

// Whether the kernel reports a serial node without a UART behind it (the port type "unknown").
// Asked of the open descriptor where it answers, else of the node's entry in /sys/class/tty.
bool reportsNoUart(const QString &path, int fd = -1);

// The write time-outs of a port in milliseconds, with the meaning a Windows port gives them: a
// write may take writeTotalConstant + writeTotalPerByte * length. The program never reads from a
// port, so it keeps no read time-outs.
struct DeviceTimeouts {
    int writeTotalPerByte = 0;
    int writeTotalConstant = 0;
    bool operator==(const DeviceTimeouts &) const = default;
};

// What a port gets once set up: a write may take 500 ms, whatever its length.
inline constexpr DeviceTimeouts PortTimeouts{0, 500};

// How long a write of that many bytes may take; 500 ms when the time-outs were never set: a
// single-threaded program cannot wait for ever.
std::chrono::milliseconds writeLimit(const DeviceTimeouts &timeouts, qsizetype bytes);

// Whether something other than a character device stands at the path, after its links: a regular
// file, FIFO, folder or socket. A port writes only to a device; writing a file is FILE's job.
bool standsForNoDevice(const QString &path);

struct OpenedDevice {
    int fd = InvalidDevice;
    int error = 0;           // why there is no descriptor: an errno value, or 0 with a refusal below
    bool notADevice = false; // something other than a character device stands at the path
    bool notAPort = false;   // a character device that is no serial or parallel port (DeviceNodes.h)
    // The terminal was still kept for one program's sole use although no program had it open: a
    // program that ended without closing it left it so. That mode was cleared.
    bool clearedStaleLock = false;
};

// Opens the device at path (a system path, found through systemPath) for accessMode (O_RDWR or
// O_RDONLY), without becoming its controlling process and without waiting for a carrier, and takes
// it for this program alone. Only a serial port, a parallel or USB printer port or a pseudo-terminal
// is opened: anything else is refused before it is opened (notADevice, notAPort). A serial node
// without a UART behind it counts as absent (ENODEV). Without a descriptor, error says why:
// EWOULDBLOCK or EBUSY when another program holds the device (locked, exclusive, or simply open in
// another process), EACCES when the user may not use it, ENOENT, ENODEV or ENXIO when there is
// none. A serial port stays in exclusive mode until closeDevice; a pseudo-terminal is never put in
// it (see openDevice).
OpenedDevice openDevice(const QString &path, int accessMode);

// Lets the line take what is still queued for as long as it keeps taking it, discards what is
// left once it has taken nothing for patience (a serial close would otherwise wait for it up to
// 30 s), releases the device and closes the descriptor.
bool closeDevice(int fd, std::chrono::milliseconds patience);

// Whether the device at path is there: it opens, or another program holds it, or the user lacks
// the right to use it. A serial node without a UART is not there, nor is anything but a port.
bool probeDevice(const QString &path);

// Writes data in one go, for no longer than limit. False when the write itself failed; a deadline
// that passes first still succeeds with fewer bytes in written.
bool writeDevice(int fd, const QByteArray &data, qsizetype &written, std::chrono::milliseconds limit);
// The same for a connected socket; a connection the other side broke off fails with EPIPE or
// ECONNRESET instead of raising the signal that would end the program.
bool writeSocket(int fd, const QByteArray &data, qsizetype &written, std::chrono::milliseconds limit);

// Empties the input and output queues, dropping what they hold.
bool purgeDevice(int fd);

bool getLineSettings(int fd, termios &settings);
// Applies at once: waiting for queued output to drain first could block for as long as the
// printer holds the line.
bool setLineSettings(int fd, const termios &settings);

