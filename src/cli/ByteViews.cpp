/*
 * Two renderings of printer bytes for a person: readableBytes keeps printable ASCII (0x20 to 0x7E)
 * and names four control bytes, while hexDump lays the bytes out sixteen to a line. Both share the
 * printable test and the two-digit lowercase hex form.
 */
#include "cli/ByteViews.h"

namespace cli {

namespace {

bool printable(unsigned char byte) { return byte >= 0x20 && byte < 0x7F; }

QString hex2(unsigned char byte) { return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')); }

} // namespace

QString readableBytes(const QByteArray &bytes)
{
    QString text;
    // Only an estimate: a named byte grows to four or five characters and an unnamed one to five,
    // so longer text simply reallocates.
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
        case 0x1B: text += QLatin1String("<ESC>"); break;
        case 0x02: text += QLatin1String("<STX>"); break;
        case 0x04: text += QLatin1String("<EOT>"); break;
        case 0x1E: text += QLatin1String("<RS>"); break;
        default:
            if (printable(byte))
                text += QLatin1Char(c);
            else
                text += QLatin1String("<x") + hex2(byte) + QLatin1Char('>');
        }
    }
    return text;
}

QString hexDump(const QByteArray &bytes)
{
    QString out;
    for (qsizetype line = 0; line < bytes.size(); line += 16) {
        out += QStringLiteral("%1 ").arg(line, 8, 16, QLatin1Char('0'));
        QString chars;
        for (qsizetype i = line; i < line + 16; ++i) {
            if (i - line == 8)
                out += QLatin1Char(' ');
            if (i < bytes.size()) {
                const auto byte = static_cast<unsigned char>(bytes[i]);
                out += QLatin1Char(' ') + hex2(byte);
                chars += printable(byte) ? QLatin1Char(bytes[i]) : QLatin1Char('.');
            } else {
                out += QLatin1String("   ");
            }
        }
        out += QLatin1String("  |") + chars + QLatin1String("|\n");
    }
    out += QStringLiteral("%1\n").arg(bytes.size(), 8, 16, QLatin1Char('0'));
    return out;
}

} // namespace cli
