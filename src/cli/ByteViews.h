#pragma once
// Printer bytes shown to a person: as text with the control bytes named, or as a hex dump.

#include <QByteArray>
#include <QString>

namespace cli {

// Printable ASCII as it is; the escape byte as "<ESC>", and the other control bytes the printer
// language uses as "<STX>", "<EOT>", "<RS>"; any other byte as "<xNN>" (two hex digits).
QString readableBytes(const QByteArray &bytes);

// Lines of 16 bytes: the offset (8 hex digits), the bytes in hex, and the printable ones between
// bars, as `hexdump -C` writes them. Ends with a line break, and with the total's offset line.
QString hexDump(const QByteArray &bytes);

} // namespace cli
