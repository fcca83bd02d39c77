#pragma once
// Which printer a send reached, as the printer history names it: one name for one printer, however
// the port was written, whichever link led to its device, and in whatever letter case its host was
// typed.

#include <QString>

// The identity of the printer at a port's device or address (the port map resolves a port's name
// to it first):
// - a serial or parallel device: the stable /dev/serial/by-id path that leads to the same device,
//   where there is one (an adapter keeps it when plugged in again, unlike /dev/ttyUSB0), else its
//   path after links; a device that is not there stands for itself. Looked up in deviceRoot's tree.
// - "tcp://HOST[:PORT]": "tcp://host:port" with the host in lower case, an IPv6 address in brackets
//   and in its shortest form, and the port written out (9100 when none is given).
// - "cups:QUEUE": "cups:SERVER/QUEUE", SERVER being the print system the client library reaches:
//   CUPS_SERVER, else the ServerName of the user's or the system's client.conf, else this computer
//   ("localhost", which a local socket stands for too); in lower case, without the default port 631.
// - "file:PATH": "file:" and the absolute path, a relative one taken from the working directory.
// An address that does not parse stands for itself.
QString printerIdentity(const QString &device);
