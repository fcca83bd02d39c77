// Arbitrary bytes as a profile file: parse them, read sections and keys, write values (refused ones
// too), erase sections, save into a temporary folder and read the result again. Every answer is held
// against a plain line-by-line reading of the same bytes, and every accepted write must read back.
//
// Input: the file's bytes, optionally followed by "\n#ops#" and a script of operations; without a
// script a fixed set of writes runs, so plain INI files serve as seeds.

#include "FuzzSupport.h"
#include "ReferenceProfile.h"
#include "storage/Errors.h"
#include "storage/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Set once by LLVMFuzzerInitialize. Each Session writes t.ini inside it, and saveAndReload
// requires t.ini to be the folder's only entry.
QString g_folder;
// Default passed to every readString, so that an absent key reads as this marker instead of as an
// empty value.
const QString kMissing = QStringLiteral("\x01<missing>");

// The detail is built only for a failure: building it for every check would be most of the work.
#define CHECK(ok, what, ...)                                                                                 \
    do {                                                                                                     \
        if (!(ok))                                                                                           \
            fail(what __VA_OPT__(, ) __VA_ARGS__);                                                           \
    } while (false)

// Puts the text in quotes and writes each character below 0x20 as \x with two hex digits, e.g. a
// tab becomes \x09, so line breaks and NULs stay visible in failure details.
QString show(const QString &text)
{
    QString out;
    for (QChar c : text)
        out += c.unicode() < 0x20 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                                  : QString(c);
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// What reading a written value gives: blanks trimmed, one pair of matching quotes removed, cut.
QString asRead(const QString &value)
{
    QString v = trimmedOfBlanks(value);
    // Only one matching pair is removed, and only with at least two characters: "'x\"" keeps both
    // quotes, and a lone quote stays.
    if (v.size() >= 2 && v.front() == v.back() &&
        (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')))
        v = v.mid(1, v.size() - 2);
    // 2047 is the same cut the reference applies to values, so a 2110-character write reads back
    // as its first 2047 characters.
    return v.left(2047);
}

// True when the text survives Windows-1252: the encoder must report no error, and decoding its
// bytes must give the same text back.
bool encodableInCp1252(const QString &text)
{
    QStringEncoder encoder("windows-1252", QStringEncoder::Flag::Stateless);
    const QByteArray bytes = encoder(text);
    static QStringDecoder decoder("windows-1252", QStringDecoder::Flag::Stateless);
    return !encoder.hasError() && QString(decoder(bytes)) == text;
}

// The writes that the reader promises to refuse: those that would not read back as written.
bool mustRefuse(const QString &section, const QString &key, const QString &value, bool legacy)
{
    // A CR, LF or NUL in any of the three would split or cut the written line. In legacy mode each
    // part must also be encodable in Windows-1252; otherwise it must be valid UTF-16, which an
    // unpaired 0xD800 from kTricky is not.
    for (const QString *text : {&section, &key, &value}) {
        if (text->contains(QLatin1Char('\r')) || text->contains(QLatin1Char('\n')) ||
            text->contains(QChar(0)))
            return true;
        if (legacy ? !encodableInCp1252(*text) : !text->isValidUtf16())
            return true;
    }
    // The key is judged after trimming blanks, as the reader sees it. An all-blank key is empty, a
    // leading ';' reads as a comment, a leading '[' as a header, and an '=' splits the line early.
    // A ']' in the section would close its header early.
    const QString name = trimmedOfBlanks(key);
    return trimmedOfBlanks(section).contains(QLatin1Char(']')) || name.isEmpty() ||
           name.contains(QLatin1Char('=')) || name.startsWith(QLatin1Char(';')) ||
           name.startsWith(QLatin1Char('[')) || name.startsWith(QChar(0xFEFF));
}

// One accepted write: the names as passed, and the value as it should read back, that is asRead of
// what was written.
struct Written {
    QString section;
    QString key;
    QString expected;
};

// Matches names the way the reference does, ignoring surrounding blanks and letter case; ' Port\t'
// and 'PORT' are the same name.
bool sameName(const QString &a, const QString &b)
{
    return trimmedOfBlanks(a).compare(trimmedOfBlanks(b), Qt::CaseInsensitive) == 0;
}

// Wraps one ProfileFile over the input, saved as t.ini, together with the writes accepted so far.
// write, erase and readBack change or query that record, and saveAndReload checks the saved file
// against all of it.
class Session {
public:
    // The input is written to t.ini before m_file is built on that path.
    explicit Session(const QByteArray &bytes) : m_path(g_folder + QStringLiteral("/t.ini")), m_original(bytes)
    {
        QFile out(m_path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            fail("cannot write the input file");
        out.close();
        // emplace is used because the file object can only be created once the bytes are on disk.
        m_file.emplace(m_path);
        // LLVMFuzzerTestOneInput skips inputs above MaxFileSize, so any load problem at this size
        // counts as a failure.
        CHECK(m_file->loadProblem() == ProfileFile::LoadProblem::None, "small file has a load problem");
        const ReferenceProfile reference(bytes);
        m_legacy = reference.legacyEncoding();
        // Builds the name pool for pickName: up to 12 section names, then reachable keys until 24
        // are held. For example, 3 sections and 30 keys give 3 names plus 21 keys.
        m_names = reference.sectionNames().mid(0, 12);
        for (const auto &e : reference.reachable())
            if (m_names.size() < 24)
                m_names << e.key;
        compareWithReference(*m_file, bytes, "after loading");
    }

    const QStringList &names() const { return m_names; }

    // Compares one writeString with mustRefuse. A refusal must be a FileWriteError that names the
    // file and must leave contents and the modified flag unchanged. An accepted write must read
    // back at once.
    void write(const QString &section, const QString &key, const QString &value)
    {
        const bool refuse = mustRefuse(section, key, value, m_legacy);
        // These are snapshots, so that a refused write can be shown to have changed nothing.
        const QByteArray before = m_file->contents();
        const bool modifiedBefore = m_file->isModified();
        bool refused = false;
        try {
            m_file->writeString(section, key, value);
        } catch (const FileWriteError &e) {
            refused = true;
            CHECK(e.message().contains(m_path), "refusal does not name the file", e.message());
        }
        const QString what = show(section) + QLatin1Char('/') + show(key) + QLatin1Char('=') + show(value);
        CHECK(refused == refuse, refuse ? "write not refused" : "write refused", what);
        if (refused) {
            CHECK(m_file->contents() == before, "refused write changed the contents", what);
            CHECK(m_file->isModified() == modifiedBefore, "refused write changed the modified flag", what);
            return;
        }
        // A later write to the same names, in any letter case or blanks, supersedes the earlier
        // record, so only the latest expected value is kept.
        std::erase_if(m_written,
                      [&](const Written &w) { return sameName(w.section, section) && sameName(w.key, key); });
        m_written.push_back({section, key, asRead(value)});
        CHECK(m_file->readString(section, key, kMissing) == asRead(value), "written value does not read back",
              what);
    }

    void erase(const QString &section)
    {
        m_file->eraseSection(section);
        // The next section of that name, if any, now answers for it.
        std::erase_if(m_written, [&](const Written &w) { return sameName(w.section, section); });
        // After any erase, original keys may legitimately be gone, so saveAndReload skips its
        // unchanged-keys check from now on.
        m_erased = true;
    }

    // Checks only names that have a recorded write; all other reads are compared against the
    // reference when the file is saved.
    void readBack(const QString &section, const QString &key) const
    {
        for (const Written &w : m_written)
            if (sameName(w.section, section) && sameName(w.key, key))
                CHECK(m_file->readString(section, key, kMissing) == w.expected,
                      "read differs from last write", show(section) + QLatin1Char('/') + show(key));
    }

    // Saves and then checks the following: the modified flag is cleared; the folder holds only
    // t.ini; the file bytes equal contents(); a fresh reading agrees with the reference; every
    // recorded write survives; untouched original keys keep their values; and this object answers
    // like the saved file.
    void saveAndReload()
    {
        // Taken before saving, so that the bytes on disk can be compared with what the object
        // held.
        const QByteArray expected = m_file->contents();
        m_file->save();
        CHECK(!m_file->isModified(), "modified after save");
        CHECK(QDir(g_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                       QDir::NoDotAndDotDot) == QStringList{QStringLiteral("t.ini")},
              "temporary file left behind");
        QFile in(m_path);
        if (!in.open(QIODevice::ReadOnly))
            fail("cannot read the saved file");
        const QByteArray saved = in.readAll();
        CHECK(saved == expected, "saved bytes differ from contents()");

        const ProfileFile fresh(m_path);
        compareWithReference(fresh, saved, "after saving");
        // The fresh object must reach every recorded write, not only this object.
        for (const Written &w : m_written)
            CHECK(fresh.readString(w.section, w.key, kMissing) == w.expected, "write lost in the saved file",
                  show(w.section) + QLatin1Char('/') + show(w.key) + QStringLiteral(" expected ") +
                      show(w.expected) + QStringLiteral(" got ") +
                      show(fresh.readString(w.section, w.key, kMissing)));
        // Nothing but the written keys changed, unless a section was erased.
        const ReferenceProfile original(m_original);
        if (!m_erased)
            for (const auto &e : original.reachable()) {
                bool written = false;
                for (const Written &w : m_written)
                    written = written || (sameName(w.section, e.section) && sameName(w.key, e.key));
                if (!written)
                    CHECK(fresh.readString(e.section, e.key, kMissing) == e.value, "an unwritten key changed",
                          show(e.section) + QLatin1Char('/') + show(e.key));
            }
        // The object after saving answers as a fresh reading does.
        const ReferenceProfile reference(saved);
        for (const auto &e : reference.reachable())
            CHECK(m_file->readString(e.section, e.key, kMissing) == e.value,
                  "saved object differs from a fresh reading",
                  show(e.section) + QLatin1Char('/') + show(e.key));
        // Later writes are judged by the encoding in which the saved bytes read.
        m_legacy = reference.legacyEncoding();
    }

private:
    // Holds file against the reference reading of bytes. Every reachable entry must read the same
    // and count as a key, and the first 24 headers must exist with the same key lists. Each pooled
    // name, upper- or lower-cased or wrapped in blanks, must give the same hasSection answer and
    // the same read in the first 12 sections; when labels the failure.
    void compareWithReference(const ProfileFile &file, const QByteArray &bytes, const char *when) const
    {
        const ReferenceProfile reference(bytes);
        for (const auto &e : reference.reachable()) {
            const QString got = file.readString(e.section, e.key, kMissing);
            CHECK(got == e.value, when,
                  QStringLiteral("read ") + show(e.section) + QLatin1Char('/') + show(e.key) +
                      QStringLiteral(": ") + show(got) + QStringLiteral(" instead of ") + show(e.value));
            CHECK(file.hasKey(e.section, e.key), when, QStringLiteral("hasKey ") + show(e.key));
        }
        for (const QString &section : reference.sectionNames().mid(0, 24)) {
            CHECK(file.hasSection(section), when, QStringLiteral("hasSection ") + show(section));
            CHECK(file.sectionKeys(section) == reference.keys(section), when,
                  QStringLiteral("keys of ") + show(section));
        }
        // Names the file may or may not hold, in other letter cases and with blanks around.
        for (const QString &name : m_names) {
            for (const QString &asked :
                 {name.toUpper(), name.toLower(), QStringLiteral(" \t") + name + QLatin1Char(' ')}) {
                CHECK(file.hasSection(asked) == reference.hasSection(asked), when,
                      QStringLiteral("hasSection ") + show(asked));
                for (const QString &section : reference.sectionNames().mid(0, 12)) {
                    // An absent key in the reference is expected to read as kMissing in the file.
                    const std::optional<QString> expected = reference.value(section, asked);
                    CHECK(file.readString(section, asked, kMissing) == expected.value_or(kMissing), when,
                          QStringLiteral("read ") + show(section) + QLatin1Char('/') + show(asked));
                }
            }
        }
    }

    // Path of t.ini inside g_folder; failure messages must contain it.
    QString m_path;
    // The input bytes as first loaded, used for the unchanged-keys check at each save.
    QByteArray m_original;
    // Optional only so that it can be built after the constructor body has written the file.
    std::optional<ProfileFile> m_file;
    QStringList m_names;
    std::vector<Written> m_written;
    // Whether the file reads as Windows-1252; this decides what mustRefuse allows.
    bool m_legacy = false;
    bool m_erased = false;
};

// Pieces that the reading rules treat specially; coverage alone rarely steers random bytes to them,
// because a rule that is missing leaves no branch to find.
const QString kTricky[] = {
    QStringLiteral("]"),    QStringLiteral("["),    QStringLiteral("="),        QStringLiteral(";"),
    QStringLiteral("\r"),   QStringLiteral("\n"),   QStringLiteral("\r\n"),     QStringLiteral(" "),
    QStringLiteral("\t"),   QStringLiteral("\""),   QStringLiteral("'"),        QString(QChar(0)),
    QString(QChar(0xFEFF)), QString(QChar(0x212A)), QString(QChar(0x00E9)),     QString(QChar(0x20AC)),
    QString(QChar(0x65E5)), QString(QChar(0xD800)), QStringLiteral("\xC3\xA9"),
};

// Picks one kTricky piece by an index taken from the script bytes.
QString tricky(FuzzedDataProvider &ops)
{
    return kTricky[ops.ConsumeIntegralInRange<std::size_t>(0, std::size(kTricky) - 1)];
}

// Takes a pooled name, when the pool is non-empty and a script bool says so, or else a random
// string of up to 24 bytes. Choices 0 to 4 then vary it: upper case, blanks around, or a tricky
// piece before, after or inside it. Choices 5 to 7 keep the name as it is.
QString pickName(FuzzedDataProvider &ops, const QStringList &pool)
{
    QString name = !pool.isEmpty() && ops.ConsumeBool()
                       ? pool[ops.ConsumeIntegralInRange<qsizetype>(0, pool.size() - 1)]
                       : QString::fromStdString(ops.ConsumeRandomLengthString(24));
    switch (ops.ConsumeIntegralInRange(0, 7)) {
    case 0:
        return name.toUpper();
    case 1:
        return QStringLiteral(" ") + name + QStringLiteral("\t");
    case 2:
        return tricky(ops) + name;
    case 3:
        return name + tricky(ops);
    case 4:
        // Puts a piece after a prefix, then the whole name: 'Port' cut at 2 with '=' gives
        // 'Po=Port'.
        return name.left(ops.ConsumeIntegralInRange<qsizetype>(0, name.size())) + tricky(ops) + name;
    default:
        return name;
    }
}

// Takes a random string of up to 48 bytes. Choice 0 repeats it past 2100 characters to pass the
// 2047 cut; 10 characters repeated 211 times give 2110, and an empty value stays empty. Choice 1
// wraps it in one piece, which makes matching quotes when the piece is a quote. Choice 2 puts a
// piece between two copies.
QString pickValue(FuzzedDataProvider &ops)
{
    QString value = QString::fromStdString(ops.ConsumeRandomLengthString(48));
    switch (ops.ConsumeIntegralInRange(0, 15)) {
    case 0:
        return value.repeated(2100 / std::max<qsizetype>(1, value.size()) + 1);
    case 1: {
        const QString quote = tricky(ops);
        return quote + value + quote;
    }
    case 2:
        return value + tricky(ops) + value;
    default:
        return value;
    }
}

// Runs at most 48 steps while script bytes remain. Of the seven choices, three write, one erases,
// two read back and one saves.
void runScript(Session &session, FuzzedDataProvider &ops)
{
    int saves = 0;
    for (int step = 0; step < 48 && ops.remaining_bytes() > 0; ++step) {
        switch (ops.ConsumeIntegralInRange(0, 6)) {
        case 0:
        case 1:
        case 2: {
            const QString section = pickName(ops, session.names());
            const QString key = pickName(ops, session.names());
            session.write(section, key, pickValue(ops));
            break;
        }
        case 3:
            session.erase(pickName(ops, session.names()));
            break;
        case 4:
        case 5: {
            const QString section = pickName(ops, session.names());
            session.readBack(section, pickName(ops, session.names()));
            break;
        }
        default:
            // Saving checks everything against a fresh reading, which is most of a run's time.
            if (saves++ < 3)
                session.saveAndReload();
            break;
        }
    }
}

// Used when there is no script. It makes one plain write and one quoted value with blanks around.
// When the pool has two or more names, it writes under the last pooled name in the first name's
// section. It ends with two writes mustRefuse rejects: a value holding a line feed and a key
// starting with '['.
void runFixedWrites(Session &session)
{
    const QStringList &names = session.names();
    // If the file has no names, its writes go to the section Current.
    const QString first = names.isEmpty() ? QStringLiteral("Current") : names.first();
    session.write(QStringLiteral("Current"), QStringLiteral("Port"), QStringLiteral("COM1"));
    session.write(first, QStringLiteral("New Key"), QStringLiteral(" \"quoted value\" "));
    if (names.size() > 1)
        session.write(first, names.last(), QStringLiteral("x"));
    session.write(QStringLiteral("Current"), QStringLiteral("Port"), QStringLiteral("COM2\n[Injected]"));
    session.write(QStringLiteral("Ports"), QStringLiteral("[Port1]"), QStringLiteral("COM1"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    g_folder = makeScratchFolder("profile-fuzz-");
    return 0;
}

// The input splits at the last "\n#ops#": the file bytes are what comes before it, and the script
// is what follows its 6 characters. For example, "a=1\n#ops#xyz" gives the file "a=1" and the
// script "xyz".
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype marker = input.lastIndexOf("\n#ops#");
    const QByteArray bytes = marker < 0 ? input : input.left(marker);
    // Larger inputs are skipped, because Session treats any load problem as a failure.
    if (bytes.size() > ProfileFile::MaxFileSize)
        return 0;

    Session session(bytes);
    if (marker < 0) {
        runFixedWrites(session);
    } else {
        const QByteArray script = input.mid(marker + 6);
        FuzzedDataProvider ops(reinterpret_cast<const uint8_t *>(script.constData()), size_t(script.size()));
        runScript(session, ops);
    }
    // Every input ends with a save, so the fixed writes and scripts without a save step still get
    // the full check.
    session.saveAndReload();
    return 0;
}
