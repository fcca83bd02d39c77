#pragma once
// The serial and parallel devices behind the program's port names: exclusive open, line settings,
// writes with a deadline, bounded close and probing, over POSIX termios and flock.

#include <QByteArray>
#include <QString>
#include <optional>
#include <termios.h>

inline constexpr int InvalidDevice = -1;

// The folder the system's "/dev" and "/sys" are looked up in: empty (the default) for the machine's
// own, or a tree laid out like them. Paths elsewhere are used as they are. Tests set a tree of their
// own so that no result depends on the devices of the machine that runs them.
void setDeviceRoot(const QString &root);
QString deviceRoot();

// Where a path of the system's device or kernel tree is found now: under the device root when one
// is set, else unchanged. The program keeps naming devices by their system paths ("/dev/ttyS0");
// only the file system is asked at this place.
QString systemPath(const QString &path);

// Whether the kernel reports a serial node without a UART behind it (the port type "unknown").
// Asked of the open descriptor where it answers, else of the node's entry in /sys/class/tty.
bool reportsNoUart(const QString &path, int fd = -1);

// Read and write time-outs of an open device in milliseconds, with the meaning a Windows port gives
// them: a write may take writeTotalConstant + writeTotalPerByte * length. Only the write pair is
// used here; the program never reads from a port.
struct DeviceTimeouts {
    int readInterval = 0;
    int readTotalPerByte = 0;
    int readTotalConstant = 0;
    int writeTotalPerByte = 0;
    int writeTotalConstant = 0;
    bool operator==(const DeviceTimeouts &) const = default;
};

// A serial line's settings: the terminal attributes plus the software flow-control thresholds,
// which the Linux driver fixes itself and only keeps here as values.
struct LineSettings {
    termios attributes{};
    int xonLimit = 0;
    int xoffLimit = 0;
};

// Everything a Windows driver would keep for an open handle that has no Linux counterpart (queue
// sizes, flow-control thresholds, event mask), plus the time-outs. Starts zeroed at each open and
// goes with the close.
struct DriverValues {
    int inputQueue = 0;
    int outputQueue = 0;
    int xonLimit = 0;
    int xoffLimit = 0;
    unsigned eventMask = 0;
    DeviceTimeouts timeouts;
};

// Opens the device at path (a system path, found through systemPath) for accessMode (O_RDWR or
// O_RDONLY), without becoming its controlling process and without waiting for a carrier, and takes
// it for this program alone. A serial node without a UART behind it counts as absent (ENODEV), a
// directory as no device (EISDIR). Returns
// the descriptor, or InvalidDevice with the reason in *error: EWOULDBLOCK or EBUSY when another
// program holds the device (locked, exclusive, or simply open in another process), EACCES when the
// user may not use it, ENOENT, ENODEV or ENXIO when there is none. A terminal stays in exclusive
// mode until closeDevice.
int openDevice(const QString &path, int accessMode, int *error = nullptr);

// Lets the line take what is still queued for as long as it keeps taking it, discards what is
// left once it has taken nothing for the write time-out (a serial close would otherwise wait for
// it up to 30 s), releases the device and closes the descriptor.
bool closeDevice(int fd);

// Whether the device at path is there: it opens, or another program holds it, or the user lacks
// the right to use it. A serial node without a UART is not there.
bool probeDevice(const QString &path);

// Writes data in one go, for no longer than the device's write time-outs allow (500 ms when they
// were never set: a single-threaded program cannot wait for ever). False when the write itself
// failed; a deadline that passes first still succeeds with fewer bytes in written.
bool writeDevice(int fd, const QByteArray &data, qsizetype &written);

// Empties the input and output queues, dropping what they hold.
bool purgeDevice(int fd);

bool getLineSettings(int fd, LineSettings &settings);
// Applies at once: waiting for queued output to drain first could block for as long as the
// printer holds the line.
bool setLineSettings(int fd, const LineSettings &settings);

bool setQueueSizes(int fd, int inputQueue, int outputQueue);
bool setDeviceEventMask(int fd, unsigned mask);
bool getDeviceTimeouts(int fd, DeviceTimeouts &timeouts);
bool setDeviceTimeouts(int fd, const DeviceTimeouts &timeouts);

// The values kept for a descriptor that openDevice gave and closeDevice has not yet taken.
std::optional<DriverValues> driverValues(int fd);
