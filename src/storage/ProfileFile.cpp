#include "storage/ProfileFile.h"

#include "storage/Blanks.h"
#include "storage/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bytes 0x80-0x9F of Windows-1252; the other bytes are Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeCp1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out += (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return out;
}

QByteArray encodeCp1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            out += char(u);
            continue;
        }
        char replacement = '?';
        for (int i = 0; i < 32; ++i)
            if (kCp1252High[i] == u)
                replacement = char(0x80 + i);
        out += replacement;
    }
    return out;
}

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

ProfileFile::ProfileFile(const QString &path, Start start) : m_path(path)
{
    if (start == Start::Empty)
        return;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        m_existed = true;
        parse(file.readAll());
    }
}

void ProfileFile::parse(const QByteArray &input)
{
    QByteArray data = input;
    if (data.startsWith("\xEF\xBB\xBF")) {
        m_bom = true;
        data.remove(0, 3);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(utf8(data));
    m_legacyEncoding = utf8.hasError();

    const qsizetype firstLf = data.indexOf('\n');
    m_eol = (firstLf > 0 && data.at(firstLf - 1) == '\r') ? QByteArray("\r\n") : QByteArray("\n");
    m_endsWithEol = data.isEmpty() || data.endsWith('\n');

    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        QByteArray raw = data.mid(start, end - start);
        if (raw.endsWith('\r'))
            raw.chop(1);
        Line line;
        line.raw = raw;
        classify(line);
        m_lines.push_back(std::move(line));
        start = end + 1;
    }
}

void ProfileFile::classify(Line &line) const
{
    const QString text = trimBlanks(m_legacyEncoding ? decodeCp1252(line.raw) : QString::fromUtf8(line.raw));
    line.kind = Kind::Other;
    if (text.isEmpty() || text.startsWith(QLatin1Char(';')))
        return;
    if (text.startsWith(QLatin1Char('['))) {
        qsizetype close = text.indexOf(QLatin1Char(']'));
        line.kind = Kind::Section;
        line.name = trimBlanks(text.mid(1, close < 0 ? -1 : close - 1));
        return;
    }
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return;
    line.name = trimBlanks(text.left(eq));
    if (line.name.isEmpty())
        return;
    QString value = trimBlanks(text.mid(eq + 1));
    if (value.size() >= 2 && value.front() == value.back()
        && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
        value = value.mid(1, value.size() - 2);
    line.kind = Kind::Entry;
    line.value = value;
}

QByteArray ProfileFile::encode(const QString &text) const
{
    return m_legacyEncoding ? encodeCp1252(text) : text.toUtf8();
}

int ProfileFile::findSection(const QString &section) const
{
    const QString wanted = trimBlanks(section);
    for (int i = 0; i < int(m_lines.size()); ++i)
        if (m_lines[i].kind == Kind::Section && sameName(m_lines[i].name, wanted))
            return i;
    return -1;
}

int ProfileFile::sectionEnd(int header) const
{
    int i = header + 1;
    while (i < int(m_lines.size()) && m_lines[i].kind != Kind::Section)
        ++i;
    return i;
}

int ProfileFile::findEntry(int header, const QString &key) const
{
    const QString wanted = trimBlanks(key);
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (m_lines[i].kind == Kind::Entry && sameName(m_lines[i].name, wanted))
            return i;
    return -1;
}

QString ProfileFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const int header = findSection(section);
    if (header < 0)
        return defaultValue.left(MaxValueLength);
    const int entry = findEntry(header, key);
    if (entry < 0)
        return defaultValue.left(MaxValueLength);
    return m_lines[entry].value.left(MaxValueLength);
}

bool ProfileFile::hasKey(const QString &section, const QString &key) const
{
    const int header = findSection(section);
    return header >= 0 && findEntry(header, key) >= 0;
}

bool ProfileFile::hasSection(const QString &section) const { return findSection(section) >= 0; }

QStringList ProfileFile::sectionKeys(const QString &section) const
{
    QStringList keys;
    const int header = findSection(section);
    if (header < 0)
        return keys;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        if (m_lines[i].kind != Kind::Entry)
            continue;
        const bool seen = std::any_of(keys.cbegin(), keys.cend(),
                                      [&](const QString &k) { return sameName(k, m_lines[i].name); });
        if (!seen)
            keys << m_lines[i].name;
    }
    return keys;
}

void ProfileFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString sectionName = trimBlanks(section);
    const QString keyName = trimBlanks(key);
    m_modified = true;
    int header = findSection(sectionName);
    if (header < 0) {
        Line head;
        head.raw = encode(QLatin1Char('[') + sectionName + QLatin1Char(']'));
        classify(head);
        m_lines.push_back(head);
        header = int(m_lines.size()) - 1;
    }
    const int entry = findEntry(header, keyName);
    if (entry >= 0) {
        Line &line = m_lines[entry];
        line.raw = encode(line.name + QLatin1Char('=') + value);
        classify(line);
        return;
    }
    Line line;
    line.raw = encode(keyName + QLatin1Char('=') + value);
    classify(line);
    int insertAt = header + 1;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (m_lines[i].kind == Kind::Entry)
            insertAt = i + 1;
    m_lines.insert(m_lines.begin() + insertAt, line);
}

void ProfileFile::eraseSection(const QString &section)
{
    const int header = findSection(section);
    if (header < 0)
        return;
    m_lines.erase(m_lines.begin() + header, m_lines.begin() + sectionEnd(header));
    m_modified = true;
}

void ProfileFile::save()
{
    QByteArray data;
    if (m_bom)
        data += "\xEF\xBB\xBF";
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        data += m_lines[i].raw;
        const bool last = i + 1 == m_lines.size();
        // The last line keeps a missing line ending unless we added lines after it.
        if (!last || m_endsWithEol || m_modified)
            data += m_eol;
    }

    // Write where a link points, so the link itself survives.
    QString target = m_path;
    const QFileInfo info(m_path);
    if (info.isSymLink())
        target = info.symLinkTarget();
    const QFileInfo targetInfo(target);
    const QString dir = targetInfo.absolutePath();
    const QByteArray dirBytes = QFile::encodeName(dir);

    // A file or directory without any write bit counts as read-only, also for root.
    struct stat st{};
    mode_t mode = 0644;
    const QByteArray targetBytes = QFile::encodeName(target);
    if (::stat(targetBytes.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            throw FileWriteError(m_path, QStringLiteral("not a regular file"));
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            throw FileWriteError(m_path, QStringLiteral("the file is read-only"));
        mode = st.st_mode & 07777;
    }
    struct stat dirStat{};
    if (::stat(dirBytes.constData(), &dirStat) != 0)
        throw FileWriteError(m_path, QString::fromLocal8Bit(std::strerror(errno)));
    if ((dirStat.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw FileWriteError(m_path, QStringLiteral("the folder is read-only"));

    QByteArray temp = dirBytes + "/." + QFile::encodeName(targetInfo.fileName()) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        throw FileWriteError(m_path, QString::fromLocal8Bit(std::strerror(errno)));
    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temp.constData());
        throw FileWriteError(m_path, QString::fromLocal8Bit(std::strerror(error)));
    };
    const char *p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        p += n;
        left -= n;
    }
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
        fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        throw FileWriteError(m_path, QString::fromLocal8Bit(std::strerror(error)));
    }
    if (::rename(temp.constData(), targetBytes.constData()) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        throw FileWriteError(m_path, QString::fromLocal8Bit(std::strerror(error)));
    }
    m_existed = true;
    m_endsWithEol = true;
    m_modified = false;
}

QString ProfileFile::read(const QString &path, const QString &section, const QString &key,
                          const QString &defaultValue)
{
    return ProfileFile(path).readString(section, key, defaultValue);
}

void ProfileFile::write(const QString &path, const QString &section, const QString &key, const QString &value)
{
    ProfileFile file(path);
    file.writeString(section, key, value);
    file.save();
}

void ProfileFile::erase(const QString &path, const QString &section)
{
    ProfileFile file(path);
    file.eraseSection(section);
    if (file.isModified())
        file.save();
}

QStringList ProfileFile::keys(const QString &path, const QString &section)
{
    return ProfileFile(path).sectionKeys(section);
}
