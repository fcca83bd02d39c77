/*
 * Builds one JSON object as a single line of UTF-8 bytes, one key at a time. key puts a comma
 * before every key but the first, judging that by the buffer holding more than one byte. Each
 * value writer calls key and then appends its value, with strings escaped by appendString. line
 * returns a copy of the buffer closed with "}\n", so keys can still be added to the object
 * afterwards.
 */
#include "cli/JsonLine.h"

namespace cli {

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

char *escapeUnit(char *out, char16_t unit)
{
    *out++ = '\\';
    *out++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4)
        *out++ = HexDigits[(unit >> shift) & 0xf];
    return out;
}

// The letter of a control character's short escape, or 0.
char shortEscape(char16_t unit)
{
    switch (unit) {
    case u'"':
        return '"';
    case u'\\':
        return '\\';
    case u'\b':
        return 'b';
    case u'\f':
        return 'f';
    case u'\n':
        return 'n';
    case u'\r':
        return 'r';
    case u'\t':
        return 't';
    default:
        return 0;
    }
}

// As QJsonDocument escapes a string: the quote, the backslash and control characters escaped
// (the common ones by their letters), the rest in UTF-8, and a surrogate without its partner as
// its escaped code. Written into room made for the worst case, six bytes a unit.
void appendString(QByteArray &json, const QString &text)
{
    const qsizetype start = json.size();
    json.resize(start + 2 + 6 * text.size());
    char *out = json.data() + start;
    *out++ = '"';
    const auto *unit = reinterpret_cast<const char16_t *>(text.utf16());
    const char16_t *const end = unit + text.size();
    while (unit != end) {
        const char16_t u = *unit++;
        // Printable ASCII other than the quote and backslash is copied as it is.
        if (u >= 0x20 && u < 0x80 && u != u'"' && u != u'\\') {
            *out++ = char(u);
        } else if (const char letter = shortEscape(u)) {
            *out++ = '\\';
            *out++ = letter;
        } else if (u < 0x20) {
            out = escapeUnit(out, u);
        } else if (QChar::isHighSurrogate(u) && unit != end && QChar::isLowSurrogate(*unit)) {
            // A high surrogate followed by a low one becomes a four-byte UTF-8 sequence: U+1F600
            // (D83D DE00) gives F0 9F 98 80.
            const char32_t code = QChar::surrogateToUcs4(u, *unit++);
            *out++ = char(0xf0 | (code >> 18));
            *out++ = char(0x80 | ((code >> 12) & 0x3f));
            *out++ = char(0x80 | ((code >> 6) & 0x3f));
            *out++ = char(0x80 | (code & 0x3f));
        } else if (QChar::isSurrogate(u)) {
            out = escapeUnit(out, u);
        } else if (u < 0x800) {
            *out++ = char(0xc0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3f));
        } else {
            *out++ = char(0xe0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3f));
            *out++ = char(0x80 | (u & 0x3f));
        }
    }
    *out++ = '"';
    // The buffer is cut back from its worst-case size to the bytes actually written.
    json.truncate(out - json.constData());
}

} // namespace

void JsonLine::key(QLatin1String key)
{
    // Keys are copied as given, without escaping, so they must be text that needs none.
    if (m_json.size() > 1)
        m_json += ',';
    m_json += '"';
    m_json += QByteArrayView(key.data(), key.size());
    m_json += "\":";
}

JsonLine &JsonLine::text(QLatin1String key, const QString &value)
{
    this->key(key);
    appendString(m_json, value);
    return *this;
}

JsonLine &JsonLine::number(QLatin1String key, qint64 value)
{
    this->key(key);
    m_json += QByteArray::number(value);
    return *this;
}

JsonLine &JsonLine::flag(QLatin1String key, bool value)
{
    this->key(key);
    m_json += value ? "true" : "false";
    return *this;
}

JsonLine &JsonLine::texts(QLatin1String key, const QStringList &values)
{
    this->key(key);
    m_json += '[';
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            m_json += ',';
        appendString(m_json, values.at(i));
    }
    m_json += ']';
    return *this;
}

QByteArray JsonLine::line() const
{
    // The buffer is left open, so more keys can still be added after a line is taken.
    return m_json + "}\n";
}

} // namespace cli
