/*
 * Keeps a profile file in memory as sections of lines that each hold their original bytes, so that
 * save() writes back every untouched line unchanged. The constructor calls load(), which checks
 * the path with stat and reads at most MaxFileSize bytes. parse() then splits the bytes into
 * lines, sorts each with classify(), and fills the section and key indexes, which ignore case.
 * Writes go through checkWritable() and makeLine(). save() joins the lines with serialise() and
 * writes them through SafeReplace, and it may move a Windows-1252 file to UTF-8. The static
 * helpers each use a fresh object, and change() holds FileLock around reading, changing and
 * saving.
 */
#include "storage/ProfileFile.h"

#include "storage/Blanks.h"
#include "storage/Errors.h"
#include "storage/FileBytes.h"
#include "storage/SafeReplace.h"
#include "storage/TextEncoding.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isAscii(QByteArrayView bytes)
{
    // A byte with the high bit set makes the view non-ASCII; an empty view counts as ASCII.
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isValidUtf8(QByteArrayView bytes)
{
    // One stateless pass over the whole view, so that hasError reports any invalid sequence in it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(utf8(bytes));
    return !utf8.hasError();
}

bool holdsLineBreakOrNul(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        // Each of these would split a written line when it is read back, or, as NUL does in
        // classify, cut it short.
        return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0);
    });
}

// A name as an error message shows it: control characters spelt out, and not endless.
QString shownName(const QString &name)
{
    // The name is cut to 100 characters before escaping, so the escapes can still lengthen it;
    // "..." marks the cut.
    QString out = name.left(100);
    out.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    out.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    out.replace(QChar(0), QLatin1String("\\0"));
    return name.size() > 100 ? out + QStringLiteral("...") : out;
}

// Names and values of parsed lines point into the object's buffers; what leaves the object is copied.
QString ownCopy(const QString &text, qsizetype limit)
{
    // Constructing from the pointer copies the characters, so the result stays valid after the
    // object and its buffers are gone.
    return QString(text.constData(), std::min(text.size(), limit));
}

QString tooLargeReason(qint64 size)
{
    return QStringLiteral("it is too large to be a profile file: %1 bytes, more than the %2 allowed")
        .arg(size)
        .arg(ProfileFile::MaxFileSize);
}

[[noreturn]] void refuse(const QString &shownPath, const QString &reason)
{
    throw FileWriteError(shownPath, reason);
}

} // namespace

// ---------------------------------------------------------------------------------------------

std::size_t ProfileFile::NameHash::operator()(const QString &name) const noexcept
{
    // Folded ASCII letters hash as themselves; any other character hashes alike, since characters
    // beyond ASCII may fold onto ASCII ones (the Kelvin sign onto "k").
    std::size_t h = 14695981039346656037ull;
    for (QChar c : name) {
        char32_t u = c.unicode();
        if (u >= 0x80) {
            u = QChar::toCaseFolded(u);
            if (u >= 0x80)
                u = 0x80;
        } else if (u >= 'A' && u <= 'Z') {
            // ASCII capitals are lowered, so "KEY" and "key" hash alike, as NameEqual requires.
            u += 'a' - 'A';
        }
        // Each character is mixed in by xor and then a multiply, so order and length change the
        // hash.
        h = (h ^ u) * 1099511628211ull;
    }
    return h;
}

bool ProfileFile::NameEqual::operator()(const QString &a, const QString &b) const noexcept
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Start::Empty sets m_replaceWhole, which lets save() skip its refusals for a file that was too
// large or unreadable.
ProfileFile::ProfileFile(const QString &path, Start start)
    : m_path(path), m_replaceWhole(start == Start::Empty)
{
    // Section 0 has no header and holds the lines before the first one; parse() and endLastLine()
    // rely on m_sections never being empty.
    m_sections.emplace_back();
    if (start == Start::FromDisk)
        load();
}

void ProfileFile::load()
{
    const QByteArray name = QFile::encodeName(m_path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        // A missing path is not a problem: the file reads as empty, and m_existed stays false.
        if (errno != ENOENT && errno != ENOTDIR) {
            m_problem = LoadProblem::Unreadable;
            m_problemReason = errnoText(errno);
        }
        return;
    }
    // Neither a pipe nor a device is opened: either could block or act on being opened.
    if (!S_ISREG(st.st_mode)) {
        m_problem = LoadProblem::NotAFile;
        return;
    }
    // Set as soon as a regular file is seen, even one that turns out to be too large.
    m_existed = true;
    if (st.st_size > MaxFileSize) {
        m_problem = LoadProblem::TooLarge;
        m_loadedSize = st.st_size;
        return;
    }
    // O_NONBLOCK keeps open from waiting if a pipe took the file's place after stat; the fstat
    // below checks what was really opened.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        m_problem = LoadProblem::Unreadable;
        m_problemReason = errnoText(errno);
        return;
    }
    QByteArray data;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const bool read = regular && readUpTo(fd, data, MaxFileSize);
    // errno is kept before close() can change it.
    const int error = errno;
    ::close(fd);
    if (!regular) {
        m_existed = false;
        m_problem = LoadProblem::NotAFile;
    } else if (!read) {
        m_problem = LoadProblem::Unreadable;
        m_problemReason = errnoText(error);
    } else if (data.size() > MaxFileSize) {
        // It grew after it was measured.
        m_problem = LoadProblem::TooLarge;
        m_loadedSize = data.size();
    } else {
        parse(data);
    }
}

QString ProfileFile::loadProblemMessage() const
{
    // None and any case that does not return give an empty message.
    switch (m_problem) {
    case LoadProblem::None:
        break;
    case LoadProblem::TooLarge:
        return QStringLiteral(
                   "The file %1 is too large (%2 bytes; a profile file may have at most %3 bytes). "
                   "It was not read, and it will not be written.")
            .arg(m_path, QString::number(m_loadedSize), QString::number(MaxFileSize));
    case LoadProblem::NotAFile:
        return QStringLiteral("%1 is not a file (a folder or device has that name). It was not read.")
            .arg(m_path);
    case LoadProblem::Unreadable:
        return QStringLiteral("The file %1 could not be read (%2).").arg(m_path, m_problemReason);
    }
    return QString();
}

void ProfileFile::parse(const QByteArray &input)
{
    // Parsed lines point into the file's bytes and their decoded text instead of holding copies,
    // so a large file costs few allocations; both buffers live as long as the object.
    m_source = input;
    // The byte order mark is dropped from the view but remembered, so serialise() writes it back.
    QByteArrayView data(m_source);
    if (data.startsWith("\xEF\xBB\xBF")) {
        m_bom = true;
        data = data.sliced(3);
    }
    m_text = decodeFileText(data, &m_legacyEncoding);
    const QChar *text = m_text.constData();

    bool eolSeen = false;
    const qsizetype size = data.size();
    qsizetype start = 0;
    qsizetype textStart = 0;
    while (start < size) {
        qsizetype end = start;
        // The byte line runs to the next CR or LF.
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
        // Line ends are single bytes in both encodings, so the text splits where the bytes do.
        qsizetype textEnd = textStart;
        // The decoded text is walked in step with the bytes.
        while (textEnd < m_text.size() && text[textEnd] != QLatin1Char('\n') &&
               text[textEnd] != QLatin1Char('\r'))
            ++textEnd;
        Line line;
        // raw points into m_source without a copy.
        line.raw = QByteArray::fromRawData(data.data() + start, end - start);
        QStringView lineText(text + textStart, textEnd - textStart);
        qsizetype endSize = 0;
        if (end < size) {
            // For "a\r\nb" the first line ends at index 1 with CR followed by LF, so CrLf, and the
            // next line starts at 3.
            line.end = data[end] == '\n'                         ? LineEnd::Lf
                       : end + 1 < size && data[end + 1] == '\n' ? LineEnd::CrLf
                                                                 : LineEnd::Cr;
            endSize = line.end == LineEnd::CrLf ? 2 : 1;
            // Only the first line end sets m_eol; a file without any keeps Lf.
            if (!eolSeen) {
                m_eol = line.end;
                eolSeen = true;
            }
        }
        start = end + endSize;
        textStart = textEnd + endSize;

        // UTF-8 text drops a byte order mark at the start of each line, as the system's decoder does.
        if (!m_legacyEncoding && lineText.startsWith(QChar(0xFEFF)))
            lineText = lineText.sliced(1);
        const Parts parts = classify(lineText);
        line.kind = parts.kind;
        // name and value point into m_text without copies.
        line.name = QString::fromRawData(parts.name.constData(), parts.name.size());
        line.value = QString::fromRawData(parts.value.constData(), parts.value.size());

        // A repeated section name still gets its own Section, but reindexSections() keeps the
        // first.
        if (line.kind == Kind::Section) {
            Section section;
            section.hasHeader = true;
            section.header = std::move(line);
            m_sections.push_back(std::move(section));
            continue;
        }
        Section &section = m_sections.back();
        section.lines.push_back(std::move(line));
        const Line &added = section.lines.back();
        // Entries before any header are kept as lines but never indexed, so no read finds them.
        // emplace keeps the first of duplicate keys, while lastEntry follows the latest entry
        // line.
        if (section.hasHeader && added.kind == Kind::Entry) {
            const int index = int(section.lines.size()) - 1;
            section.keys.emplace(added.name, index);
            section.lastEntry = index;
        }
    }
    reindexSections();
}

ProfileFile::Parts ProfileFile::classify(QStringView text)
{
    // What follows a NUL is not text: the line ends there, as it does for the system's own readers.
    const qsizetype nul = text.indexOf(QChar(0));
    // "a=b\0c" is read as "a=b".
    if (nul >= 0)
        text = text.first(nul);
    text = trimmedBlanks(text);
    // Blank lines and ';' comments are Other and carry no name.
    if (text.isEmpty() || text.startsWith(QLatin1Char(';')))
        return {};
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        // "[ Name ] x" gives "Name"; without ']' the rest is taken, so "[Name" gives "Name".
        return {Kind::Section, trimmedBlanks(close < 0 ? text.sliced(1) : text.sliced(1, close - 1)), {}};
    }
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    // No '=', or '=' as the first character as in "=x", makes the line Other.
    if (eq <= 0)
        return {};
    const QStringView name = trimmedBlanks(text.first(eq));
    if (name.isEmpty())
        return {};
    QStringView value = trimmedBlanks(text.sliced(eq + 1));
    // Quotes go only when the same quote stands at both ends: "\"a\"" gives a, while "\"a'" stays
    // as it is.
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
        value = value.sliced(1, value.size() - 2);
    return {Kind::Entry, name, value};
}

ProfileFile::Line ProfileFile::makeLine(const QString &text) const
{
    // The parts point into the temporary text, so below they become owning strings with
    // toString().
    const Parts parts = classify(text);
    Line line;
    line.raw = encode(text);
    line.end = m_eol;
    line.kind = parts.kind;
    line.name = parts.name.toString();
    line.value = parts.value.toString();
    return line;
}

QByteArray ProfileFile::encode(const QString &text) const
{
    return m_legacyEncoding ? encodeCp1252(text) : text.toUtf8();
}

void ProfileFile::reindexSections()
{
    // Section 0 has no header and is skipped; emplace keeps the first section of each name.
    m_sectionIndex.clear();
    for (int i = 1; i < int(m_sections.size()); ++i)
        m_sectionIndex.emplace(m_sections[i].header.name, i);
}

int ProfileFile::findSection(const QString &section) const
{
    const auto found = m_sectionIndex.find(trimBlanks(section));
    return found == m_sectionIndex.end() ? -1 : found->second;
}

QString ProfileFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const int index = findSection(section);
    if (index >= 0) {
        const Section &found = m_sections[index];
        const auto entry = found.keys.find(trimBlanks(key));
        if (entry != found.keys.end())
            return ownCopy(found.lines[entry->second].value, MaxValueLength);
    }
    return defaultValue.left(MaxValueLength);
}

QByteArray ProfileFile::readBytes(const QString &section, const QString &key, const QByteArray &defaultValue) const
{
    // Decoding either encoding and encoding the text again gives back the file's bytes: every
    // Windows-1252 byte has a character of its own, and valid UTF-8 has one spelling.
    if (!hasKey(section, key))
        return defaultValue;
    // The key is known to exist, so the empty default is never returned.
    QString value = readString(section, key, QString());
    // The length limit can split a pair of surrogates; half a character has no bytes in the file.
    if (!value.isEmpty() && value.back().isHighSurrogate())
        value.chop(1);
    return encode(value);
}

bool ProfileFile::hasKey(const QString &section, const QString &key) const
{
    const int index = findSection(section);
    return index >= 0 && m_sections[index].keys.count(trimBlanks(key)) > 0;
}

bool ProfileFile::hasSection(const QString &section) const
{
    return findSection(section) >= 0;
}

QStringList ProfileFile::sectionKeys(const QString &section) const
{
    QStringList keys;
    const int index = findSection(section);
    if (index < 0)
        return keys;
    const Section &found = m_sections[index];
    for (int i = 0; i < int(found.lines.size()); ++i) {
        const Line &line = found.lines[i];
        // Only the line that the index holds for its name is listed, so a duplicate key appears
        // once, where it first occurs.
        if (line.kind == Kind::Entry && found.keys.find(line.name)->second == i)
            keys << ownCopy(line.name, line.name.size());
    }
    return keys;
}

void ProfileFile::checkWritable(const QString &section, const QString &key, const QString &value) const
{
    // refuseKey throws, so the first failed check ends the call before anything is changed.
    const auto refuseKey = [&](const QString &why) {
        refuse(
            m_path,
            QStringLiteral("key \"%1\" in section \"%2\": %3").arg(shownName(key), shownName(section), why));
    };
    if (holdsLineBreakOrNul(section))
        refuseKey(QStringLiteral("the section name holds a line break or NUL character"));
    if (holdsLineBreakOrNul(key))
        refuseKey(QStringLiteral("the key holds a line break or NUL character"));
    if (holdsLineBreakOrNul(value))
        refuseKey(QStringLiteral("the value holds a line break or NUL character"));

    // Anything else that would be read back as something other than this key of this section.
    if (trimBlanks(section).contains(QLatin1Char(']')))
        refuseKey(QStringLiteral("a section name cannot hold \"]\""));
    const QString name = trimBlanks(key);
    if (name.isEmpty())
        refuseKey(QStringLiteral("the key is empty"));
    // A key "a=b" would be read back as key "a".
    if (name.contains(QLatin1Char('=')))
        refuseKey(QStringLiteral("a key cannot hold \"=\""));
    // Read back, such a line would be a comment or a section header.
    if (name.startsWith(QLatin1Char(';')) || name.startsWith(QLatin1Char('[')))
        refuseKey(QStringLiteral("a key cannot begin with \";\" or \"[\""));
    // A UTF-8 reader drops a byte order mark at the start of a line, and the key with it.
    if (name.startsWith(QChar(0xFEFF)))
        refuseKey(QStringLiteral("a key cannot begin with a byte order mark"));

    // cp1252Byte gives a negative value for a character that has no Windows-1252 byte; a UTF-8
    // file refuses broken surrogates instead.
    for (const QString *text : {&section, &key, &value}) {
        if (m_legacyEncoding) {
            if (std::any_of(text->cbegin(), text->cend(),
                            [](QChar c) { return cp1252Byte(c.unicode()) < 0; }))
                refuseKey(QStringLiteral("the file is in Windows-1252, which lacks some of its characters"));
        } else if (!text->isValidUtf16()) {
            refuseKey(QStringLiteral("it holds a broken character"));
        }
    }
}

// Walks from the back to the last line of the file and gives it a line end if it has none, so text
// added after it starts on a line of its own.
void ProfileFile::endLastLine()
{
    for (auto section = m_sections.rbegin(); section != m_sections.rend(); ++section) {
        Line *last = !section->lines.empty() ? &section->lines.back()
                     : section->hasHeader    ? &section->header
                                             : nullptr;
        if (last) {
            if (last->end == LineEnd::None)
                last->end = m_eol;
            return;
        }
    }
}

void ProfileFile::writeString(const QString &section, const QString &key, const QString &value)
{
    checkWritable(section, key, value);
    const QString sectionName = trimBlanks(section);
    const QString keyName = trimBlanks(key);

    int index = findSection(sectionName);
    if (index < 0) {
        // The new header goes at the end of the file, so the current last line needs a line end.
        endLastLine();
        Section added;
        added.hasHeader = true;
        added.header = makeLine(QLatin1Char('[') + sectionName + QLatin1Char(']'));
        Q_ASSERT(added.header.kind == Kind::Section);
        m_sections.push_back(std::move(added));
        index = int(m_sections.size()) - 1;
        // The one new section is indexed directly, with no need to rebuild the index.
        m_sectionIndex.emplace(m_sections.back().header.name, index);
    }
    Section &target = m_sections[index];
    const auto entry = target.keys.find(keyName);
    if (entry != target.keys.end()) {
        // The line is rebuilt with the name as the file spells it and the new value, and it keeps
        // its own line end.
        Line &line = target.lines[entry->second];
        const LineEnd end = line.end;
        line = makeLine(line.name + QLatin1Char('=') + value);
        line.end = end;
    } else {
        // After the last entry, so blank lines and comments that close the section stay last; the
        // lines after it are no entries, so no index of an entry moves.
        const int at = target.lastEntry + 1;
        // In a section holding "[s]", "a=1" and ";c", lastEntry is 0, so the new entry goes in at
        // 1, between "a=1" and ";c"; with no entry it goes right after the header.
        Line &before = at == 0 ? target.header : target.lines[at - 1];
        // Only the file's last line can lack an end; without one the new line would join it.
        if (before.end == LineEnd::None)
            before.end = m_eol;
        target.lines.insert(target.lines.begin() + at, makeLine(keyName + QLatin1Char('=') + value));
        Q_ASSERT(target.lines[at].kind == Kind::Entry);
        target.keys.emplace(target.lines[at].name, at);
        target.lastEntry = at;
    }
    m_modified = true;
}

void ProfileFile::eraseSection(const QString &section)
{
    // Only the first section of that name goes; after reindexing, a later one of the same name
    // becomes the one found.
    const int index = findSection(section);
    if (index < 0)
        return;
    m_sections.erase(m_sections.begin() + index);
    reindexSections();
    m_modified = true;
}

QByteArray ProfileFile::serialise(bool legacyAsUtf8) const
{
    // Indexed by LineEnd's value, in the enum's order: None, Lf, CrLf, Cr.
    static const QByteArray ends[] = {QByteArray(), QByteArray("\n"), QByteArray("\r\n"), QByteArray("\r")};
    QByteArray out;
    if (m_bom)
        out += "\xEF\xBB\xBF";
    const auto append = [&](const Line &line) {
        // Only non-ASCII lines are recoded, since ASCII bytes are the same in both encodings.
        if (legacyAsUtf8 && !isAscii(line.raw))
            out += decodeCp1252(line.raw).toUtf8();
        else
            out += line.raw;
        out += ends[int(line.end)];
    };
    for (const Section &section : m_sections) {
        if (section.hasHeader)
            append(section.header);
        for (const Line &line : section.lines)
            append(line);
    }
    return out;
}

bool ProfileFile::legacyWouldReadAsUtf8(const QByteArray &data) const
{
    // Once the writes have replaced every byte that was not UTF-8, the file would read back as
    // UTF-8, and its Windows-1252 characters as something else.
    const QByteArrayView text = m_bom ? QByteArrayView(data).sliced(3) : QByteArrayView(data);
    // Applies only to a Windows-1252 file whose non-ASCII bytes now all form valid UTF-8.
    return m_legacyEncoding && !isAscii(text) && isValidUtf8(text);
}

QByteArray ProfileFile::contents() const
{
    QByteArray data = serialise(false);
    // Makes the same choice as save(), so the bytes match what it would write.
    return legacyWouldReadAsUtf8(data) ? serialise(true) : data;
}

void ProfileFile::save()
{
    SafeReplace file(m_path);
    // These refusals apply only to a file whose contents were to be kept.
    if (!m_replaceWhole) {
        if (m_problem == LoadProblem::TooLarge)
            refuse(m_path, tooLargeReason(m_loadedSize));
        if (m_problem == LoadProblem::Unreadable)
            refuse(m_path, QStringLiteral("it could not be read (%1), so writing it would lose what it holds")
                               .arg(m_problemReason));
    }
    QByteArray data = serialise(false);
    const bool toUtf8 = legacyWouldReadAsUtf8(data);
    if (toUtf8)
        data = serialise(true);

    // The size is measured again at saving, since the file may have grown after it was loaded.
    if (!m_replaceWhole && file.existingSize() > MaxFileSize)
        refuse(m_path, tooLargeReason(file.existingSize()));
    file.write(data);
    file.commit();

    // After the commit, the stored lines are recoded to match the disk, so later saves and
    // readBytes use UTF-8.
    if (toUtf8) {
        for (Section &section : m_sections) {
            if (section.hasHeader && !isAscii(section.header.raw))
                section.header.raw = decodeCp1252(section.header.raw).toUtf8();
            for (Line &line : section.lines)
                if (!isAscii(line.raw))
                    line.raw = decodeCp1252(line.raw).toUtf8();
        }
    }
    // As a fresh reading of what was written would decide: a file whose last foreign bytes are
    // gone takes UTF-8 from now on.
    m_legacyEncoding = !isValidUtf8(m_bom ? QByteArrayView(data).sliced(3) : QByteArrayView(data));
    m_existed = true;
    m_problem = LoadProblem::None;
    // The saved file is now what memory holds, so there is nothing pending.
    m_modified = false;
}

QString ProfileFile::read(const QString &path, const QString &section, const QString &key,
                          const QString &defaultValue)
{
    // A temporary object and no lock: a read may meet a write of another process.
    return ProfileFile(path).readString(section, key, defaultValue);
}

void ProfileFile::change(const QString &path, const std::function<void(ProfileFile &)> &change,
                         std::chrono::milliseconds patience)
{
    // The lock lives until the function returns or throws.
    const FileLock lock(path, patience);
    ProfileFile file(path);
    change(file);
    // An unchanged file is not written.
    if (file.isModified())
        file.save();
}

void ProfileFile::write(const QString &path, const QString &section, const QString &key, const QString &value)
{
    change(path, [&](ProfileFile &file) { file.writeString(section, key, value); });
}

void ProfileFile::erase(const QString &path, const QString &section)
{
    // When the file could not be read, eraseSection finds nothing; the save then throws the
    // refusal instead of claiming success.
    change(path, [&](ProfileFile &file) {
        file.eraseSection(section);
        // A file that was not read may hold the section: refusing says so.
        if (file.loadProblem() == LoadProblem::TooLarge || file.loadProblem() == LoadProblem::Unreadable)
            file.save();
    });
}

QStringList ProfileFile::keys(const QString &path, const QString &section)
{
    // A missing file or section gives an empty list.
    return ProfileFile(path).sectionKeys(section);
}
