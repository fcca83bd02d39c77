#pragma once
// INI ("profile") files with the rules the program's files were written for: names match
// regardless of case, the first of duplicate sections and keys counts, and a write keeps every
// other line of the file byte for byte.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class ProfileFile {
public:
    static constexpr int MaxValueLength = 2047;

    enum class Start { FromDisk, Empty };

    // Loads the file; a missing or unreadable file reads as empty. Start::Empty ignores what the
    // file holds, so save() replaces it whole.
    explicit ProfileFile(const QString &path, Start start = Start::FromDisk);

    const QString &path() const { return m_path; }
    bool existed() const { return m_existed; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    bool hasKey(const QString &section, const QString &key) const;
    bool hasSection(const QString &section) const;
    QStringList sectionKeys(const QString &section) const;

    // Changes in memory; save() puts them on disk.
    void writeString(const QString &section, const QString &key, const QString &value);
    void eraseSection(const QString &section);
    bool isModified() const { return m_modified; }

    // Replaces the file as a whole (new file, then rename), so a failure never leaves a partly
    // written file. Throws FileWriteError naming the file; the old file is then unchanged.
    void save();

    // One operation each: open, act, release.
    static QString read(const QString &path, const QString &section, const QString &key,
                        const QString &defaultValue);
    static void write(const QString &path, const QString &section, const QString &key,
                      const QString &value);
    static void erase(const QString &path, const QString &section);
    static QStringList keys(const QString &path, const QString &section);

private:
    enum class Kind { Other, Section, Entry };
    struct Line {
        QByteArray raw; // exactly as in the file, without its line ending
        Kind kind = Kind::Other;
        QString name;   // section or key name, trimmed
        QString value;  // entry value, trimmed and unquoted
    };

    void parse(const QByteArray &data);
    void classify(Line &line) const;
    QByteArray encode(const QString &text) const;
    int findSection(const QString &section) const;           // index of its header line, or -1
    int sectionEnd(int header) const;                        // index after its last line
    int findEntry(int header, const QString &key) const;     // index of the first entry, or -1

    QString m_path;
    std::vector<Line> m_lines;
    bool m_existed = false;
    bool m_bom = false;
    bool m_legacyEncoding = false; // read as Windows-1252 because it was not valid UTF-8
    QByteArray m_eol = "\n";
    bool m_endsWithEol = true;
    bool m_modified = false;
};
