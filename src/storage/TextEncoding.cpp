/*
 * Converts file bytes to text and back: strict UTF-8 first, else Windows-1252 for the whole
 * buffer, with one shared table serving both decoding and the reverse byte lookup.
 */
#include "storage/TextEncoding.h"

#include <QStringDecoder>

namespace {

// Bytes 0x80-0x9F of Windows-1252; the other bytes are Latin-1.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QString decodeFileText(QByteArrayView bytes, bool *legacy)
{
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // All bytes are converted before hasError is read, so a single invalid sequence sends the
    // whole file to Windows-1252; "caf" plus a lone byte 0xE9 fails as UTF-8 and becomes "café".
    QString text = utf8(bytes);
    const bool notUtf8 = utf8.hasError();
    if (notUtf8)
        text = decodeCp1252(bytes);
    if (legacy)
        *legacy = notUtf8;
    return text;
}

QString decodeCp1252(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out += (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return out;
}

int cp1252Byte(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u < 0x100))
        return u;
    // Other characters need a search of the table; a match at index i gives byte 0x80 + i.
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == u)
            return 0x80 + i;
    return -1;
}

QByteArray encodeCp1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const int b = cp1252Byte(c.unicode());
        out += char(b < 0 ? '?' : b);
    }
    return out;
}
