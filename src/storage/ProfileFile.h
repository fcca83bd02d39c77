#pragma once
// INI ("profile") files with the rules the program's files were written for: names match
// regardless of case, the first of duplicate sections and keys counts, and a write keeps every
// other line of the file byte for byte.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "storage/FileLock.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

class ProfileFile {
public:
    static constexpr int MaxValueLength = 2047;
    // Larger files are not read at all: the program's own files are a few kilobytes, and a file
    // this size is a mistake or an attack, not settings.
    static constexpr qint64 MaxFileSize = 1024 * 1024;

    enum class Start { FromDisk, Empty };

    // Why the file's contents were not read; a missing file is not a problem.
    enum class LoadProblem {
        None,
        TooLarge,   // over MaxFileSize
        NotAFile,   // a folder, device or pipe stands at the path
        Unreadable, // the file is there but could not be read
    };

    // Loads the file; a missing file reads as empty, and so does one with a load problem. Start::Empty
    // ignores what the file holds, so save() replaces it whole.
    explicit ProfileFile(const QString &path, Start start = Start::FromDisk);

    const QString &path() const { return m_path; }
    bool existed() const { return m_existed; }
    LoadProblem loadProblem() const { return m_problem; }
    // A sentence for the user that names the file and says what is wrong with it; empty without a
    // problem.
    QString loadProblemMessage() const;
    // The size found for a file too large to read, and the system's reason for an unreadable one.
    qint64 loadedSize() const { return m_loadedSize; }
    const QString &loadProblemReason() const { return m_problemReason; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // The same value as the bytes the file holds for it, in the file's own encoding (UTF-8 or
    // Windows-1252), for text that goes out to a printer unchanged; the default when the key is
    // missing.
    QByteArray readBytes(const QString &section, const QString &key, const QByteArray &defaultValue) const;
    bool hasKey(const QString &section, const QString &key) const;
    bool hasSection(const QString &section) const;
    QStringList sectionKeys(const QString &section) const;

    // Changes in memory; save() puts them on disk. A write that could not be read back as written
    // (a line break or NUL anywhere, a key that would read as a comment, section or nothing, a
    // section name holding "]", a character the file's encoding lacks) throws FileWriteError
    // naming the file and the key, and changes nothing.
    void writeString(const QString &section, const QString &key, const QString &value);
    void eraseSection(const QString &section);
    bool isModified() const { return m_modified; }

    // The bytes save() would write.
    QByteArray contents() const;

    // Writes through symbolic links to the final file. Where the folder can take a new file and the
    // file's owner can be kept, a complete new file replaces the old one, so a failure leaves the
    // old file byte for byte; a file with several hard links, one whose owner cannot be kept, or
    // one in a folder that takes no new file is overwritten in place instead. Throws
    // FileWriteError naming the file when it cannot be written, also for a file that was too large
    // or unreadable when loaded.
    void save();

    // The one way to change a file on disk that other processes change too: takes the file's lock
    // (FileLock), reads the file as it is now, lets change act on it, saves it when anything
    // changed, and lets go of the lock. Throws FileWriteError when the lock is not to be had within
    // the patience or the file cannot be written; the file is then unchanged. Change must not take
    // the same file's lock again.
    static void change(const QString &path, const std::function<void(ProfileFile &)> &change,
                       std::chrono::milliseconds patience = LockPatience);

    // One operation each: open, act, release; the writes through change().
    static QString read(const QString &path, const QString &section, const QString &key,
                        const QString &defaultValue);
    static void write(const QString &path, const QString &section, const QString &key, const QString &value);
    static void erase(const QString &path, const QString &section);
    static QStringList keys(const QString &path, const QString &section);

private:
    enum class Kind : unsigned char { Other, Section, Entry };
    enum class LineEnd : unsigned char { None, Lf, CrLf, Cr };
    struct Parts {
        Kind kind = Kind::Other;
        QStringView name;
        QStringView value;
    };
    struct Line {
        QByteArray raw; // exactly as in the file, without its line end
        LineEnd end = LineEnd::None;
        Kind kind = Kind::Other;
        QString name;  // section or key name, trimmed
        QString value; // entry value, trimmed and unquoted
    };
    // Names compare as QString::compare without case does; the hash folds case to match.
    struct NameHash {
        std::size_t operator()(const QString &name) const noexcept;
    };
    struct NameEqual {
        bool operator()(const QString &a, const QString &b) const noexcept;
    };
    using NameIndex = std::unordered_map<QString, int, NameHash, NameEqual>;
    struct Section {
        bool hasHeader = false; // false only for the lines before the first section
        Line header;
        std::vector<Line> lines; // up to the next header
        NameIndex keys;          // first entry of each key name
        int lastEntry = -1;
    };

    void load();
    void parse(const QByteArray &data);
    static Parts classify(QStringView text);
    Line makeLine(const QString &text) const;
    QByteArray encode(const QString &text) const;
    void checkWritable(const QString &section, const QString &key, const QString &value) const;
    int findSection(const QString &section) const; // index into m_sections, or -1
    void reindexSections();
    void endLastLine();
    QByteArray serialise(bool legacyAsUtf8) const;
    bool legacyWouldReadAsUtf8(const QByteArray &data) const;

    QString m_path;
    QByteArray m_source;             // the bytes read; parsed lines point into them
    QString m_text;                  // the same as text; parsed names and values point into it
    std::vector<Section> m_sections; // the first one holds the lines before any section
    NameIndex m_sectionIndex;        // first section of each name
    bool m_existed = false;
    bool m_replaceWhole = false;
    LoadProblem m_problem = LoadProblem::None;
    qint64 m_loadedSize = 0;
    QString m_problemReason;
    bool m_bom = false;
    bool m_legacyEncoding = false; // read as Windows-1252 because it was not valid UTF-8
    LineEnd m_eol = LineEnd::Lf;   // the file's first line end, for new lines
    bool m_modified = false;
};
