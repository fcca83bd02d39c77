/*
 * Builds the port list from the current-state file. loadPortListing reads the file without a lock.
 * Only when the ports were never looked for does it take the lock through ProfileFile::change,
 * look for them there, and list them from that locked reading.
 */
#include "link/PortList.h"

#include "link/FindPorts.h"
#include "link/PortNames.h"
#include "storage/Errors.h"
#include "storage/ProfileFile.h"

PortListing listPorts(const ProfileFile &state)
{
    PortListing listing;
    const QString remembered = state.readString(QStringLiteral("Current"), QStringLiteral("Port"), QString());
    // Only Port1 to Port8 are read, and gaps leave no hole. For example, Port1 "COM1", Port2 empty
    // and Port3 "LPT1", with "LPT1" remembered, give [COM1, LPT1] with selected 1.
    for (int n = 1; n <= 8; ++n) {
        const QString port = state.readString(QStringLiteral("Ports"), QStringLiteral("Port%1").arg(n), QString());
        if (port.isEmpty())
            continue;
        listing.ports << port;
        if (port == remembered)
            listing.selected = int(listing.ports.size()) - 1;
    }
    if (listing.selected < 0 && !listing.ports.isEmpty())
        listing.selected = 0;
    return listing;
}

bool restartWantedFor(const QString &port, const PortDeviceMap &devices) { return !devices.isSerialPort(port); }

PortListLoad loadPortListing(const QString &statePath)
{
    PortListLoad load;
    ProfileFile state(statePath);
    // Most starts find the ports listed already: they change nothing and need no lock.
    if (portsWereEnumerated(state)) {
        load.listing = listPorts(state);
        load.devices = PortDeviceMap::from(state);
        return load;
    }
    bool listed = false;
    try {
        ProfileFile::change(statePath, [&](ProfileFile &locked) {
            // Another writer may have looked for them in the meantime.
            EnumeratePorts(locked);
            load.listing = listPorts(locked);
            load.devices = PortDeviceMap::from(locked);
            listed = true;
        });
    } catch (const FileWriteError &error) {
        // The ports found are still offered; only remembering them failed.
        load.saveError = error;
        // listed tells whether the locked reading got as far as listing. If the write failed after
        // that, the listing is kept. If it failed before, the ports are looked for in the unlocked
        // copy instead.
        if (!listed) {
            EnumeratePorts(state);
            load.listing = listPorts(state);
            load.devices = PortDeviceMap::from(state);
        }
    }
    return load;
}

void saveCurrentPort(const QString &statePath, const QString &port)
{
    ProfileFile::write(statePath, QStringLiteral("Current"), QStringLiteral("Port"), port);
}
